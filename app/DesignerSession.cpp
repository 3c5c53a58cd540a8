/*
 * Joins the file watcher, the banner and the window's loop. Both the timed look and the immediate
 * one end in afterLook, which restarts the play if a change was taken up and then refreshes the
 * banner.
 */
#include "app/DesignerSession.h"

#include <cstdio>

#include "engine/platform/HostLoop.h"
#include "engine/scene/Director.h"
#include "src/barrage/PatternCache.h"
#include "src/data/PreviewBarrage.h"

namespace skyjoust {

DesignerSession::DesignerSession(std::function<void()> restart)
    : banner_(ReloadBanner::create()), restart_(std::move(restart)) {
    // A pattern taken up anew is parsed again at its next load; what is flying keeps the old one.
    reload_.onReloaded = [](const std::string& file) {
        PatternCache::getInstance().invalidateFile(file);
        PreviewBarrage::forgetFile(file);
    };
}

DesignerSession::~DesignerSession() {
    if (banner_) banner_->removeFromParent();
}

void DesignerSession::attach(eng::HostLoop& loop) {
    loop.designerKeys = true;
    clock_ = &loop.timeControls;
    // The loop's callbacks hold a bare pointer to this session, so it must outlive their last
    // call.
    loop.betweenFrames = [this](double now) { betweenFrames(now); };
    loop.onRestart = [this] { restart(); };
}

void DesignerSession::betweenFrames(double now) { afterLook(reload_.poll(now)); }

void DesignerSession::checkNow() { afterLook(reload_.check()); }

void DesignerSession::afterLook(bool takenUp) {
    // The restart goes first, so that the message, status and scene are read as it left them.
    if (takenUp) restart();
    banner_->setMessage(reload_.getMessage());
    banner_->setStatus(clockStatus());
    banner_->followRunningScene();
}

std::string DesignerSession::clockStatus() const {
    // No clock is known before attach, so the status stays empty until then. A pause shows even at
    // speed 1, and hides any other speed.
    if (!clock_ || (!clock_->isPaused() && clock_->getSpeed() == 1.0f)) return {};
    char line[64];
    const unsigned long long frame = eng::Director::getInstance().getTotalFrames();
    if (clock_->isPaused())
        std::snprintf(line, sizeof line, "paused at frame %llu", frame);
    else
        std::snprintf(line, sizeof line, "%gx at frame %llu", clock_->getSpeed(), frame);
    return line;
}

void DesignerSession::restart() {
    if (restart_) restart_();
    banner_->followRunningScene();
}

}  // namespace skyjoust
