#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/View.h"
#include "engine/render/Renderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"

namespace eng {

namespace {
Director* instance = nullptr;
}  // namespace

Director& Director::getInstance() {
    if (!instance) instance = new Director();
    return *instance;
}

bool Director::hasInstance() { return instance != nullptr; }

void Director::destroyInstance() {
    if (!instance) return;
    Director* director = instance;
    if (director->runningScene_) {
        director->runningScene_->onExitTransitionDidStart();
        director->runningScene_->onExit();
        director->runningScene_->cleanup();
    }
    director->runningScene_.reset();
    director->nextScene_.reset();
    director->fade_ = Fade{};
    director->renderer_ = nullptr;
    director->view_.reset();
    AutoreleasePool::getInstance().clear();
    director->actionManager_.removeAllActions();
    director->scheduler_.unscheduleAll();
    director->eventDispatcher_.removeAllEventListeners();
    AutoreleasePool::getInstance().clear();
    // Nodes released from here on find no director and skip unregistering.
    instance = nullptr;
    delete director;
}

Director::Director() { scheduler_.setActionManager(&actionManager_); }

Director::~Director() = default;

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    nextScene_ = scene;
    if (fade_.active) {
        // The latest request wins: a fade still under way would otherwise swap its own scene back in.
        fade_ = Fade{};
        eventDispatcher_.setEnabled(true);
    }
}

void Director::replaceScene(Scene* scene, float fadeDuration, const Color3B& color) {
    if (!scene) return;
    if (!runningScene_ || fadeDuration <= 0) {
        replaceScene(scene);
        return;
    }
    fade_ = Fade{true, false, fadeDuration, 0, color, scene};
    // Input stays with no one while the screen fades.
    eventDispatcher_.setEnabled(false);
}

void Director::advanceFade(float dt) {
    if (!fade_.active) return;
    fade_.elapsed += dt;
    // As for actions and timers: dt comes rounded, so a step short of a mark by a hundredth of itself reaches it.
    const float reached = fade_.elapsed + 0.01f * dt;
    if (!fade_.swapped && reached >= fade_.duration * 0.5f) {
        fade_.swapped = true;
        nextScene_ = fade_.incoming;
        setNextScene();
    }
    if (reached >= fade_.duration) {
        fade_.active = false;
        fade_.incoming.reset();
        eventDispatcher_.setEnabled(true);
        if (runningScene_) runningScene_->onEnterTransitionDidFinish();
    }
}

void Director::setNextScene() {
    RefPtr<Scene> next = std::move(nextScene_);
    nextScene_.reset();
    if (!next || next == runningScene_) return;
    // What the scene leaving saved is on disk before the next one starts.
    FileUtils::getInstance().flushWrites();
    if (runningScene_) {
        runningScene_->onExitTransitionDidStart();
        runningScene_->onExit();
        runningScene_->cleanup();
    }
    runningScene_ = next;
    runningScene_->onEnter();
    if (!fade_.active) runningScene_->onEnterTransitionDidFinish();
}

void Director::setView(View* view) {
    view_ = view;
    if (!view) {
        renderer_ = nullptr;  // it belonged to the view
        return;
    }
    frameSize_ = view->getFrameSize();
    renderer_ = view->getRenderer();
}

void Director::pause() { paused_ = true; }

void Director::resume() { paused_ = false; }

void Director::mainLoop(float dt, bool draw) {
    if (!paused_) scheduler_.update(dt);
    advanceFade(dt);
    if (nextScene_) setNextScene();
    if (draw) drawScene();
    AutoreleasePool::getInstance().clear();
    ++totalFrames_;
}

void Director::drawScene() {
    if (!renderer_) return;
    renderer_->beginFrame(clearColor_);
    if (runningScene_) runningScene_->visit(*renderer_, AffineTransform::IDENTITY);
    if (fade_.active && fade_.duration > 0) {
        // Opacity climbs to full at the midpoint and falls back to clear at the end.
        float half = fade_.duration * 0.5f;
        float t = fade_.elapsed < half ? fade_.elapsed / half : (fade_.duration - fade_.elapsed) / half;
        auto alpha = static_cast<uint8_t>(std::clamp(t, 0.0f, 1.0f) * 255);
        renderer_->fillRect(Rect{visibleOrigin_, visibleSize_}, Color4B{fade_.color, alpha});
    }
    renderer_->endFrame();
}

bool Director::saveScreenshot(const std::string& path) const {
    Image frame;
    return renderer_ && renderer_->readPixels(frame) && frame.saveToFile(path);
}

}  // namespace eng
