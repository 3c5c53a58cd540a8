#include "app/DesignerSession.h"

#include "engine/platform/HostLoop.h"

namespace skyjoust {

DesignerSession::DesignerSession(std::function<void()> restart)
    : banner_(ReloadBanner::create()), restart_(std::move(restart)) {}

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
