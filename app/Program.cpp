#include "app/Program.h"

#include "app/AutoplayDriver.h"

#include <SDL.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/HeadlessRunner.h"
#include "engine/platform/HeadlessView.h"
#include "engine/platform/InputPump.h"
#include "engine/platform/Window.h"
#include "engine/render/SdlRenderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/battle/FightBridge.h"
#include "src/data/FileKeys.h"
#include "src/shell/LaunchHandler.h"

namespace {

constexpr uint64_t kLastFrame = UINT64_MAX;

// The screenshot asked for: a PNG written after frame `at` (kLastFrame: when the run ends).
struct Screenshot {
    std::string path;
    uint64_t at = kLastFrame;
    void take() const {
        if (path.empty()) return;
        if (!eng::Director::getInstance().saveScreenshot(path))
            std::fprintf(stderr, "skyjoust: could not write the screenshot %s\n", path.c_str());
    }
};

bool parseWindowSize(const std::string& text, eng::Size& size) {
    int w = 0, h = 0;
    char tail = 0;
    // Beyond 8192 pixels a side no display or offscreen surface is worth the memory.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return false;
    size = eng::Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

eng::ValueMap scriptOptions(const ProgramOptions& options, bool headless, uint32_t seed) {
    eng::ValueMap values;
    values["headless"] = headless;
    values["autoplay"] = options.autoplay;
    values["seed"] = static_cast<long long>(seed);
    if (options.frames) values["frames"] = static_cast<long long>(*options.frames);
    if (options.stage) values["stage"] = *options.stage;
    if (options.prefight) values["prefight"] = *options.prefight;
    return values;
}

// Frames at the Director's interval until the window closes, the scripts quit or the frame count is
// reached. While the application is in the background the loop only listens for the way back.
uint64_t runWindowed(LaunchHandler& handler, eng::Window& window, uint64_t frames, const Screenshot& shot,
                     const std::function<void(uint64_t)>& beforeFrame) {
    bool quit = false;
    eng::Director& director = eng::Director::getInstance();
    eng::InputPump pump(director.getEventDispatcher(), window.getFrameSize(), director.getVisibleSize());
    pump.onBackground = [&] { handler.didEnterBackground(); };
    pump.onForeground = [&] { handler.willEnterForeground(); };
    pump.onQuit = [&] { quit = true; };
    uint64_t frame = 0;
    double next = eng::Clock::monotonicSeconds();
    while (!quit && (frames == 0 || frame < frames)) {
        pump.pump();
        if (director.isAnimating()) {
            if (beforeFrame) beforeFrame(frame);
            director.mainLoop(director.getAnimationInterval());
            ++frame;
            if (frame == shot.at) shot.take();
        } else if (!handler.isInBackground()) {
            break;  // the scripts stopped the frame loop: the program is done
        }
        next += director.getAnimationInterval();
        double wait = next - eng::Clock::monotonicSeconds();
        if (wait > 0) SDL_Delay(static_cast<uint32_t>(wait * 1000));
        else next = eng::Clock::monotonicSeconds();
    }
    if (shot.at == kLastFrame) shot.take();
    return frame;
}

// Headless frames as fast as the machine goes, in two runs around the screenshot.
uint64_t runHeadless(uint64_t frames, const Screenshot& shot, const std::function<void(uint64_t)>& beforeFrame) {
    uint64_t total = frames ? frames : UINT64_MAX;
    uint64_t first = std::min(shot.at, total);
    uint64_t ran = eng::HeadlessRunner::run(first, beforeFrame);
    if (shot.at != kLastFrame && ran == first) shot.take();
    if (ran == first)
        ran += eng::HeadlessRunner::run(total - first, [&](uint64_t frame) {
            if (beforeFrame) beforeFrame(first + frame);
        });
    if (shot.at == kLastFrame) shot.take();
    return ran;
}

}  // namespace

void ProgramOptions::addTo(CLI::App& app) {
    app.add_flag("--headless", headless, "Run without a window (also when there is no display)");
    app.add_option("--stage", stage, "Enter the fight of stage N at once (100: endless mode)");
    app.add_option("--prefight", prefight, "Enter the pre-fight scene for N at once");
    app.add_flag("--autoplay", autoplay, "Let the autoplay driver fly the fight");
    app.add_option("--seed", seed, "Seed of the random source (headless default: 1)");
    app.add_option("--frames", frames, "Stop after N frames (headless default: 3600; 0: until the game quits)");
    auto* shot = app.add_option("--screenshot", screenshot, "Write a PNG screenshot to FILE");
    app.add_option("--at", screenshotAt, "Frame of the screenshot (default: the last frame)")->needs(shot);
    app.add_option("--assets", assets, "Asset folder (default: the in-tree assets/)");
    app.add_option("--writable", writable, "Writable folder for saves (default: $XDG_DATA_HOME/skyjoust)");
    app.add_option("--device-id", deviceId, "Device identifier (part of the save-file key)");
    app.add_option("--script-key", scriptKey, "Script decryption key (default: the shipped configuration)");
    app.add_option("--window", window, "Window size WxH in pixels (default 480x800)");
}

bool applyFileOptions(const ProgramOptions& options) {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    if (!options.assets.empty()) files.setAssetRoot(options.assets);
    std::error_code error;
    if (!std::filesystem::is_directory(files.getAssetRoot(), error)) {
        std::fprintf(stderr, "skyjoust: the asset folder %s does not exist\n", files.getAssetRoot().c_str());
        return false;
    }
    if (!options.writable.empty()) files.setWritablePath(options.writable);
    LaunchSettings settings = LaunchSettings::fromFile();
    FileKeys::setScriptKey(options.scriptKey.empty() ? settings.scriptKey : options.scriptKey);
    FileKeys::setSignature(settings.scriptSignature);
    if (!options.deviceId.empty()) eng::DeviceId::set(options.deviceId);
    FileKeys::setDeviceId(eng::DeviceId::get());
    return true;
}

int runProgram(const ProgramOptions& options) {
    if (!applyFileOptions(options)) return 1;
    LaunchSettings settings = LaunchSettings::fromFile();
    if (!options.scriptKey.empty()) settings.scriptKey = options.scriptKey;
    if (!options.window.empty() && !parseWindowSize(options.window, settings.frameSize)) {
        std::fprintf(stderr, "skyjoust: --window wants WxH, each 1 to 8192, e.g. 480x800\n");
        return 1;
    }

    bool headless = options.headless || !eng::Window::isDisplayAvailable();
    uint32_t seed = options.seed ? *options.seed
                                 : headless ? 1u : static_cast<uint32_t>(eng::Clock::wallMilliseconds());
    eng::seedRandom(seed);
    settings.scriptOptions = scriptOptions(options, headless, seed);

    Screenshot shot;
    if (!options.screenshot.empty()) {
        std::error_code error;
        shot.path = std::filesystem::absolute(options.screenshot, error).string();
        shot.at = options.screenshotAt.value_or(kLastFrame);
    }

    eng::Director& director = eng::Director::getInstance();
    if (!headless) eng::AudioEngine::getInstance().openDevice();
    // Headless, the host supplies the view, so the launch opens no window. It draws only for a screenshot.
    std::unique_ptr<eng::SdlRenderer> offscreen;
    if (headless) {
        if (!shot.path.empty())
            offscreen = eng::SdlRenderer::createOffscreen(static_cast<int>(settings.frameSize.width),
                                                          static_cast<int>(settings.frameSize.height),
                                                          director.getVisibleSize());
        director.setView(eng::HeadlessView::create(settings.frameSize, offscreen.get()));
    }

    {
        AutoplayDriver autoplay;
        std::function<void(uint64_t)> beforeFrame;
        if (options.autoplay) beforeFrame = [&autoplay](uint64_t frame) { autoplay.beforeFrame(frame); };
        // The scripts open fights through the bridge, which sits below the fight.
        skyjoust::FightBridge::install();
        LaunchHandler handler(std::move(settings));
        handler.didFinishLaunching();
        if (auto* window = dynamic_cast<eng::Window*>(director.getView()))
            runWindowed(handler, *window, options.frames.value_or(0), shot, beforeFrame);
        else
            runHeadless(options.frames.value_or(3600), shot, beforeFrame);
    }
    eng::Director::destroyInstance();
    return 0;
}
