#include "src/shell/LaunchHandler.h"

#include "engine/base/Log.h"
#include "engine/platform/HeadlessView.h"
#include "engine/platform/Window.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/data/FileKeys.h"

LaunchHandler::LaunchHandler(LaunchSettings settings) : settings_(std::move(settings)) {}

LaunchHandler::~LaunchHandler() {}

bool LaunchHandler::didFinishLaunching() {
    eng::Director& director = eng::Director::getInstance();
    if (!director.getView()) {
        eng::View* view = eng::Window::create("skyjoust", settings_.frameSize, 1.0f);
        // No display here: the frames still run, with nothing to show them on.
        if (!view) view = eng::HeadlessView::create(settings_.frameSize);
        director.setView(view);
    }
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0f / 60);

    // The save and player-info files are unlocked with the same launch settings.
    FileKeys::setScriptKey(settings_.scriptKey);
    FileKeys::setSignature(settings_.scriptSignature);

    mountResourceArchive();

    return true;
}

void LaunchHandler::mountResourceArchive() {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    // Only the file on disk: the archive itself is what answers names under "res/" afterwards.
    std::string path = files.getAssetRoot() + kResourceArchive;
    eng::Bytes bytes = files.getDataFromFile(path);
    if (bytes.empty()) {
        eng::log("launch: no resource archive at %s", path.c_str());
        return;
    }
    files.mountArchive(std::move(bytes));
}

void LaunchHandler::didEnterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    eng::Director& director = eng::Director::getInstance();
    director.stopAnimation();
    director.pause();
    director.getEventDispatcher().dispatchCustomEvent(kBackgroundEvent);
}

void LaunchHandler::willEnterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    eng::Director& director = eng::Director::getInstance();
    director.startAnimation();
    director.resume();
}
