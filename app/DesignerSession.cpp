#include "app/DesignerSession.h"

#include "engine/platform/HostLoop.h"
#include "src/barrage/PatternCache.h"

namespace skyjoust {

DesignerSession::DesignerSession(std::function<void()> restart)
    : banner_(ReloadBanner::create()), restart_(std::move(restart)) {
    // A pattern taken up anew is parsed again at its next load; what is flying keeps the old one.
    reload_.onReloaded = [](const std::string& file) { PatternCache::getInstance().invalidateFile(file); };
}

DesignerSession::~DesignerSession() {
    if (banner_) banner_->removeFromParent();
}

void DesignerSession::attach(eng::HostLoop& loop) {
    loop.designerKeys = true;
    loop.betweenFrames = [this](double now) { betweenFrames(now); };
    loop.onRestart = [this] { restart(); };
}

void DesignerSession::betweenFrames(double now) { afterLook(reload_.poll(now)); }

void DesignerSession::checkNow() { afterLook(reload_.check()); }

void DesignerSession::afterLook(bool takenUp) {
    if (takenUp) restart();
    banner_->setMessage(reload_.getMessage());
    banner_->followRunningScene();
}

void DesignerSession::restart() {
    if (restart_) restart_();
    banner_->followRunningScene();
}

}  // namespace skyjoust
