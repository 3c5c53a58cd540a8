#pragma once

#include <functional>

#include "app/LiveReload.h"
#include "app/ReloadBanner.h"
#include "engine/base/RefPtr.h"

namespace eng {
class HostLoop;
class TimeControls;
}

namespace skyjoust {

// The designer's tools around what a command plays in a window: the files it read are watched and a
// good change plays it again from its start, a broken one keeps the last good version on screen with
// the lint lines in a banner (and on standard error); the time controls' restart key plays it again too.
// Create it before the command reads its files, so that every file read is watched.
class DesignerSession {
public:
    // `restart` plays what the command plays from its start (the command calls it once to begin, too).
    explicit DesignerSession(std::function<void()> restart);
    ~DesignerSession();
    DesignerSession(const DesignerSession&) = delete;
    DesignerSession& operator=(const DesignerSession&) = delete;

    // In the loop of a window: the designer keys, the look at the files between frames, the restart key.
    void attach(eng::HostLoop& loop);
    // Between frames: looks at the files when it is time, plays again after a good change, keeps the
    // banner up to date and over the running scene.
    void betweenFrames(double now);
    // Looks at the files now (as betweenFrames does when it is time).
    void checkNow();
    void restart();

    LiveReload& getReload() { return reload_; }
    ReloadBanner* getBanner() const { return banner_.get(); }

private:
    void afterLook(bool takenUp);
    // "paused at frame N" or "0.25x at frame N"; empty at normal speed.
    std::string clockStatus() const;

    LiveReload reload_;
    eng::RefPtr<ReloadBanner> banner_;
    std::function<void()> restart_;
    const eng::TimeControls* clock_ = nullptr;  // the attached loop's
};

}  // namespace skyjoust
