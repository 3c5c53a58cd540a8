#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/actions/ActionManager.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace eng {

class Renderer;
class View;

// Runs one scene at a time and drives the frame: scheduler (updates, timers, actions, all scaled by the
// time scale), a pending scene change, drawing when a renderer is installed, then the autorelease pool.
class Director {
public:
    static constexpr float kDesignWidth = 480;
    static constexpr float kDesignHeight = 800;

    static Director& getInstance();
    static bool hasInstance();
    // Tears everything down (running scene, schedules, actions, listeners); the next getInstance() starts fresh.
    static void destroyInstance();

    Scene* getRunningScene() const { return runningScene_.get(); }
    void runWithScene(Scene* scene) { replaceScene(scene); }
    void replaceScene(Scene* scene);
    // Fades the running scene out to the colour, swaps at the midpoint, and fades the new one in.
    void replaceScene(Scene* scene, float fadeDuration, const Color3B& color);
    bool isInTransition() const { return fade_.active; }

    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Stops the frames as the game having failed: the program ends with this (non-zero) status.
    void stopWithFailure(int status) {
        exitStatus_ = status;
        animating_ = false;
    }
    int getExitStatus() const { return exitStatus_; }

    // The window in pixels, and the design-space size and origin the scene sees.
    const Size& getWinSize() const { return visibleSize_; }
    const Size& getFrameSize() const { return frameSize_; }
    void setFrameSize(const Size& size) { frameSize_ = size; }
    const Size& getVisibleSize() const { return visibleSize_; }
    void setVisibleSize(const Size& size) { visibleSize_ = size; }
    Vec2 getVisibleOrigin() const { return visibleOrigin_; }
    float getAnimationInterval() const { return animationInterval_; }
    void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
    bool isDisplayStats() const { return displayStats_; }
    void setDisplayStats(bool show) { displayStats_ = show; }

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    EventDispatcher& getEventDispatcher() { return eventDispatcher_; }
    Renderer* getRenderer() const { return renderer_; }
    // Not owned. Null: frames are simulated but not drawn.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    void setClearColor(const Color4B& color) { clearColor_ = color; }
    // The view frames are shown on (window or headless), retained; installing one takes its frame size
    // and renderer. Null until the host installs one.
    View* getView() const { return view_.get(); }
    void setView(View* view);

    // One frame of dt seconds; draw false leaves the picture as it was (a window running faster than it
    // can draw shows only some of its frames).
    void mainLoop(float dt, bool draw = true);
    // Draws the running scene (and a fade overlay) through the renderer, if any.
    void drawScene();
    uint64_t getTotalFrames() const { return totalFrames_; }
    // Writes the last drawn frame as a PNG at an absolute path; false without a renderer that can read back.
    bool saveScreenshot(const std::string& path) const;

private:
    Director();
    ~Director();
    void setNextScene();
    void advanceFade(float dt);

    struct Fade {
        bool active = false;
        bool swapped = false;
        float duration = 0;
        float elapsed = 0;
        Color3B color;
        RefPtr<Scene> incoming;
    };

    ActionManager actionManager_;
    Scheduler scheduler_;
    EventDispatcher eventDispatcher_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    Fade fade_;
    Renderer* renderer_ = nullptr;
    RefPtr<View> view_;
    Size frameSize_{kDesignWidth, kDesignHeight};
    Size visibleSize_{kDesignWidth, kDesignHeight};
    Vec2 visibleOrigin_;
    Color4B clearColor_{0, 0, 0, 255};
    float animationInterval_ = 1.0f / 60;
    uint64_t totalFrames_ = 0;
    bool paused_ = false;
    bool animating_ = true;
    int exitStatus_ = 0;
    bool displayStats_ = false;
};

}  // namespace eng
