#include "src/shell/LaunchHandler.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/HeadlessView.h"
#include "engine/platform/Window.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/script/LuaEngine.h"
#include "src/data/BagInfoLogic.h"
#include "src/data/FileKeys.h"
#include "src/shell/CppToLua.h"
#include "src/shell/ShellBindings.h"

namespace skyjoust {

LaunchHandler::LaunchHandler(LaunchSettings settings) : settings_(std::move(settings)) {}

LaunchHandler::~LaunchHandler() { eng::AudioEngine::getInstance().shutdown(); }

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

    eng::LuaStack& stack = eng::LuaEngine::getInstance().getLuaStack();
    CppToLua::registerScriptFunctions(stack);
    registerShellBindings(stack);

    if (settings_.scriptKey.size() != 8) eng::log("launch: the script key is not 8 characters long");
    stack.setXXTEAKeyAndSign(settings_.scriptKey, settings_.scriptSignature);
    // The save and player-info files are unlocked with the same launch settings.
    FileKeys::setScriptKey(settings_.scriptKey);
    FileKeys::setSignature(settings_.scriptSignature);

    mountResourceArchive();

    // A missing or unreadable archive is logged by the script engine; the launch goes on.
    stack.loadChunksFromZip(kScriptArchive);

    // The bag's questions to the scripts go through the bridge.
    BagInfoLogic::getInstance().setDelegate(CppToLua::bagDelegate());
    stack.pushValueMap(settings_.scriptOptions);
    lua_setglobal(stack.getLuaState(), kOptionsGlobal);
    stack.executeString("require 'main'");
    return true;
}

void LaunchHandler::mountResourceArchive() {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    // Only the file on disk: the archive itself is what answers names under "res/" afterwards.
    std::string path = files.getAssetRoot() + kResourceArchive;
    // The archive is optional: without one the files come from the asset folder, and nothing is wrong.
    if (!files.isFileExist(path)) return;
    eng::Bytes bytes = files.getDataFromFile(path);
    if (bytes.empty()) {
        eng::log("launch: the resource archive %s is empty", path.c_str());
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
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    audio.pauseBackgroundMusic();
    audio.pauseAllEffects();
    director.getEventDispatcher().dispatchCustomEvent(kBackgroundEvent);
}

void LaunchHandler::willEnterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    eng::Director& director = eng::Director::getInstance();
    director.startAnimation();
    director.resume();
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    audio.resumeBackgroundMusic();
    audio.resumeAllEffects();
}

}  // namespace skyjoust
