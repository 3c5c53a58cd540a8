/*
 * Turns the command line into one complete run of the game, in a window or headless, and returns
 * its exit status. addTo binds the options; runProgram then sets up folders and keys, lets a
 * replay fix the options, checks them, opens the output files and hangs statistics, replay, video
 * and trace on the host loop's frame hooks. Only then does it launch the game, because the launch
 * may enter a fight at once and the class-wide choices must be made by then. Stage and wave are
 * checked after the launch, when the tables can be read.
 */
#include "app/Program.h"

#include "app/AutoplayDriver.h"
#include "app/DesignerSession.h"
#include "app/FrameTrace.h"
#include "app/DesktopSettings.h"
#include "app/FrameStats.h"
#include "app/ReplaySession.h"
#include "app/SettingsBindings.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/HeadlessView.h"
#include "engine/platform/HostLoop.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/Y4mWriter.h"
#include "engine/resources/Image.h"
#include "engine/resources/FileUtils.h"
#include "engine/script/LuaEngine.h"
#include "engine/scene/Director.h"
#include "src/battle/FightBridge.h"
#include "src/battle/FightCounters.h"
#include "src/battle/FightLayer.h"
#include "src/battle/FightOverlay.h"
#include "src/battle/PalyerPlane.h"
#include "src/prefight/PreFightBridge.h"
#include "src/data/FileKeys.h"
#include "src/data/TableManager.h"
#include "src/shell/LaunchHandler.h"
#include "src/waves/FightWave.h"

namespace skyjoust {

namespace {

// The %c after the second number catches anything left over: "480x800" reads two items and passes,
// "480x800p" reads three and fails, "480" reads one and fails. size is written only on success, so
// a bad text leaves the caller's value as it was.
bool parseWindowSize(const std::string& text, eng::Size& size) {
    int w = 0, h = 0;
    char tail = 0;
    // Beyond 8192 pixels a side no display or offscreen surface is worth the memory.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return false;
    size = eng::Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

// "DRAGON[,WINGMAN[,WINGMAN]]": a dragon 101-105 and up to two wing-men 301-305.
bool parseCraft(const std::string& text, skyjoust::FightLayer::CraftChoice& choice) {
    // The wing-men start at 1, which stays for those the text leaves out; the range check below
    // covers only the ids that were read.
    int ids[3] = {0, 1, 1};
    char tail = 0;
    int n = std::sscanf(text.c_str(), "%d,%d,%d%c", &ids[0], &ids[1], &ids[2], &tail);
    // sscanf stops at the first mismatch: the text must be exactly what was read.
    std::string again = std::to_string(ids[0]);
    // Printing the numbers back catches what %d lets through: "0104" reads as 104 and "104," stops
    // after one number, and neither matches "104". The bound of 3 keeps the loop inside ids when a
    // trailing character makes n 4.
    for (int i = 1; i < n && i < 3; ++i) again += "," + std::to_string(ids[i]);
    if (n < 1 || n > 3 || again != text) return false;
    if (ids[0] < 101 || ids[0] > 105) return false;
    for (int i = 1; i < n; ++i)
        if (ids[i] < 301 || ids[i] > 305) return false;
    choice = {ids[0], ids[1], ids[2]};
    return true;
}

// Packs what the scripts are told about the run. frames, stage and prefight get a key only when
// the option was given, so an absent key differs from a 0; headless and seed are the values
// runProgram settled on, not the raw options.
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

// The stage's fight can start at the wave asked for: false, with a message, when the run has no stage with
// such a wave.
bool fromWaveFound(const ProgramOptions& options) {
    if (options.fromWave.empty()) return true;
    const std::optional<int>& stage = options.stage ? options.stage : options.prefight;
    if (!stage) {
        std::fprintf(stderr, "skyjoust: --from-wave needs the stage of the fight (--stage N or --prefight N)\n");
        return false;
    }
    if (*stage == FightLayer::kEndlessStage) {
        std::fprintf(stderr, "skyjoust: --from-wave: the endless mode (stage %d) makes its waves as it goes\n",
                     FightLayer::kEndlessStage);
        return false;
    }
    std::vector<FightWave> waves = FightWave::readList(TableManager::getInstance().getStageTableValue(*stage, "Waves"));
    // The names are gathered before startFrom gets the list, so the message can show every wave
    // read for the stage, whatever that call does to the list.
    std::string known;
    for (const FightWave& wave : waves) known += " " + std::to_string(wave.id) + " (" + wave.name + ")";
    if (FightWave::startFrom(waves, options.fromWave)) return true;
    std::fprintf(stderr, "skyjoust: --from-wave %s: stage %d has no such wave; its waves:%s\n",
                 options.fromWave.c_str(), *stage, known.empty() ? " none" : known.c_str());
    return false;
}

}  // namespace

// Each option is bound to a member of this object, so the object has to stay where it is until the
// app has parsed its arguments. Optional members such as frames and seed stay empty unless given,
// which lets runProgram pick defaults that depend on whether the run is headless.
void ProgramOptions::addTo(CLI::App& app) {
    app.add_flag("--headless", headless, "Run without a window (also when there is no display)");
    app.add_option("--stage", stage, "Enter the fight of stage N at once (100: endless mode)");
    app.add_option("--prefight", prefight, "Enter the pre-fight scene for N at once");
    app.add_flag("--autoplay", autoplay, "Let the autoplay driver fly the fight");
    app.add_option("--seed", seed, "Seed of the random source (headless default: 1)");
    app.add_option("--frames", frames, "Stop after N frames (headless default: 3600; 0: until the game quits)")
        ->check(CLI::NonNegativeNumber);
    auto* shot = app.add_option("--screenshot", screenshot, "Write a PNG screenshot to FILE");
    app.add_option("--at", screenshotAt, "Frame of the screenshot (default: the last frame)")
        ->needs(shot)
        ->check(CLI::PositiveNumber);
    auto* videoOption = app.add_option("--video", video,
                                  "Write the frames of the run, drawn offscreen, as a YUV4MPEG2 stream to FILE "
                                  "(the run is headless)");
    // The lower bound of 1 also protects the frame hook in runProgram, which takes the frame
    // number modulo videoEvery.
    app.add_option("--video-every", videoEvery, "Put every Nth frame into the video (default 1: all 60 a second)")
        ->needs(videoOption)
        ->check(CLI::Range(1u, 3600u));
    app.add_option("--stats", stats,
                   "Write one JSON line per frame to FILE: its time in ms, the live bullets of each side, the "
                   "enemies and the draw calls");
    app.add_option("--assets", assets, "Asset folder (default: the in-tree assets/)");
    app.add_option("--writable", writable, "Writable folder for saves (default: $XDG_DATA_HOME/skyjoust)");
    app.add_option("--device-id", deviceId, "Device identifier (part of the save-file key)");
    app.add_option("--script-key", scriptKey, "Script decryption key (default: the shipped configuration)");
    app.add_option("--window", window, "Window size WxH in pixels (default 480x800)");
    app.add_option("--craft", craft,
                   "Fly every fight with DRAGON[,WINGMAN[,WINGMAN]] (101-105, 301-305) at their saved levels; "
                   "the save is not changed");
    app.add_option("--from-wave", fromWave,
                   "Start the fight of the stage at wave ID (its id in the stage table, or its wave file name): "
                   "the waves before it are skipped");
    auto* recordOption = app.add_option("--record", record,
                                        "Record the run's input and state hashes to FILE (a text replay)");
    auto* replayOption = app.add_option("--replay", replay,
                                        "Play the recording FILE back: its options, saves and input, no pilot")
                             ->excludes(recordOption);
    app.add_flag("--verify", verify, "With --replay: compare the state frame by frame (status 1 where it differs)")
        ->needs(replayOption);
    app.add_flag("--force", force, "With --replay: play it even when its content or version differ")
        ->needs(replayOption);
    app.add_option("--hash-every", hashEvery, "With --record: a state hash every N frames (default 1)")
        ->needs(recordOption)
        ->check(CLI::PositiveNumber);
    app.add_option("--state-every", stateEvery,
                   "With --record: the whole state every N frames, to name what differs (default 60; 0: never)")
        ->needs(recordOption);
    app.add_option("--speed", speed, "With --replay in a window: play this many times faster (default 1)")
        ->needs(replayOption)
        ->check(CLI::Range(0.05, 100.0));
    app.add_flag("--overlay", overlay,
                 "Show the designer's overlay over the fight (collision boxes, emitters, counters, waves); F3 in a "
                 "window switches it");
    app.add_flag("--designer", designer,
                 "In a fight's window, the designer's time keys: P pause, . one frame, - and = slower and faster, "
                 "R restart (Escape still pauses the fight)");
}

// Sets the folders and keys that later file access depends on, which is why runProgram calls it
// before all else. A script key from the command line wins over the one in the launch settings,
// while the signature comes from the settings alone. When it returns false, the message has
// already been printed.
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
    // Has to come before the get below, so that the file keys receive the device id given on the
    // command line.
    if (!options.deviceId.empty()) eng::DeviceId::set(options.deviceId);
    FileKeys::setDeviceId(eng::DeviceId::get());
    return true;
}

// frames is the length of the run, with 0 for a run without a fixed end, where no frame is too
// late. With 3600 frames, a screenshot at 3600 passes and one at 3601 fails.
bool screenshotFrameInRange(const std::optional<uint64_t>& at, uint64_t frames, const char* program) {
    if (!at || frames == 0 || *at <= frames) return true;
    std::fprintf(stderr, "%s: --at %llu is past the last frame (%llu)\n", program,
                 static_cast<unsigned long long>(*at), static_cast<unsigned long long>(frames));
    return false;
}

int runProgram(const ProgramOptions& given) {
    if (!applyFileOptions(given)) return 1;
    // A replay fixes the options its recording ran with.
    ProgramOptions options = given;
    ReplaySession replay;
    // Any result but kGoOn is the exit status of the whole program. The session starts before the
    // checks below, so options that come from a recording go through the same checks as typed
    // ones.
    if (int stop = replay.start(options); stop != ReplaySession::kGoOn) return stop;
    LaunchSettings settings = LaunchSettings::fromFile();
    // settings was read afresh from the file, so the key from the command line has to be put over
    // it again; this copy is the one handed to the launch.
    if (!options.scriptKey.empty()) settings.scriptKey = options.scriptKey;
    if (!options.window.empty() && !parseWindowSize(options.window, settings.frameSize)) {
        std::fprintf(stderr, "skyjoust: --window wants WxH, each 1 to 8192, e.g. 480x800\n");
        return 1;
    }

    skyjoust::FightLayer::CraftChoice craft;
    if (!options.craft.empty() && !parseCraft(options.craft, craft)) {
        std::fprintf(stderr, "skyjoust: --craft wants DRAGON[,WINGMAN[,WINGMAN]], a dragon 101-105 and wing-men "
                             "301-305, e.g. 104,301\n");
        return 1;
    }
    // Both choices are class-wide and are set even when their options are empty, to a default
    // craft and an empty wave name. They have to be in place before didFinishLaunching, which may
    // already make a fight.
    skyjoust::FightLayer::setCraftChoice(craft);
    skyjoust::FightLayer::setOnlyWave(options.wave);

    // A video is drawn offscreen, frame by frame as fast as the machine goes: its run is always headless.
    bool headless = options.headless || !options.video.empty() || !eng::Window::isDisplayAvailable();
    // The default length has to agree with the one given to loop.run further down: 3600 frames
    // headless, 0 in a window. Without --frames, --at 4000 is refused headless and accepted in a
    // window.
    if (!screenshotFrameInRange(options.screenshotAt, options.frames.value_or(headless ? 3600 : 0), "skyjoust"))
        return kUsageError;
    // By default a headless run gets the same random draws each time, while a windowed one takes
    // the low 32 bits of the clock in milliseconds and so varies from launch to launch.
    uint32_t seed = options.seed ? *options.seed
                                 : headless ? 1u : static_cast<uint32_t>(eng::Clock::wallMilliseconds());
    eng::seedRandom(seed);
    settings.scriptOptions = scriptOptions(options, headless, seed);
    replay.scriptOptions(settings.scriptOptions);

    // Collects the outcome: the Director's exit status first, then what replay.finish makes of it,
    // then 1 if an output file fails.
    int status = 0;
    eng::HostLoop loop;
    eng::Y4mWriter video;
    if (!options.video.empty() && !video.open(options.video, 60, static_cast<int>(options.videoEvery))) {
        std::fprintf(stderr, "skyjoust: could not create the video %s\n", options.video.c_str());
        return 1;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(nullptr, std::fclose);
    if (!options.trace.empty()) trace.reset(std::fopen(options.trace.c_str(), "w"));
    if (!options.trace.empty() && !trace) {
        std::fprintf(stderr, "skyjoust: cannot write %s\n", options.trace.c_str());
        return 1;
    }
    FrameStats stats;
    if (!options.stats.empty() && !stats.open(options.stats)) {
        std::fprintf(stderr, "skyjoust: could not create the stats file %s\n", options.stats.c_str());
        return 1;
    }
    eng::Image picture;
    // frameEnded comes before the replay hook and the video read-back, so that their work is not
    // charged to the frame. The fight is counted only when the stats file or the overlay wants the
    // numbers. The captures are references to locals of runProgram, which outlive loop.run.
    loop.afterFrame = [&video, &picture, &options, &replay, &stats](uint64_t frame) {
        const bool counted = stats.isOpen() || FightOverlay::isShown();
        const FightCounters counters = counted ? FightCounters::ofRunningFight() : FightCounters{};
        stats.frameEnded(frame, counters);
        if (FightOverlay::isShown()) FightOverlay::setLastFrame({frame, stats.getLastMilliseconds(), counters});
        replay.afterFrame(frame);
        // With videoEvery at 3, frames 3, 6 and 9 are written. Once the video has gone bad the run
        // goes on without feeding it, and the result is looked at when the video is closed.
        if (options.video.empty() || !video.good() || frame % options.videoEvery != 0) return;
        eng::Renderer* renderer = eng::Director::getInstance().getRenderer();
        if (renderer && renderer->readPixels(picture))
            video.writeFrame(picture.getData(), picture.getWidth(), picture.getHeight());
        else
            video.writeFrame(nullptr, 0, 0);  // no picture to read back: the video is bad
    };
    if (trace)
        loop.afterFrame = [before = loop.afterFrame, trace = trace.get()](uint64_t frame) {
            // The hook set above is kept and runs first, so tracing adds to the stats, replay and
            // video work instead of replacing it.
            if (before) before(frame);
            const std::string line = FrameTrace::fightLine(frame, FightLayer::getRunningFight());
            std::fprintf(trace, "%s\n", line.c_str());
            std::fflush(trace);  // a trace can be followed while the fight goes on
        };
    if (!options.screenshot.empty()) {
        std::error_code error;
        // Made absolute now, so a later change of the working directory cannot move the picture.
        loop.setScreenshot(std::filesystem::absolute(options.screenshot, error).string(),
                           options.screenshotAt.value_or(eng::HostLoop::kLastFrame));
    }

    eng::Director& director = eng::Director::getInstance();
    if (!headless) eng::AudioEngine::getInstance().openDevice();
    // The player's volumes and keys. Headless runs read them too (the volumes), but only a window has keys.
    const std::string settingsFolder = eng::FileUtils::getInstance().getWritablePath();
    DesktopSettings desktop = DesktopSettings::load(settingsFolder);
    desktop.applyVolumes();
    loop.bindings = desktop.bindings;
    // A replay brings its recorded input, and live input mixed into it would make the run differ
    // from the recording.
    loop.liveInput = !replay.isReplaying();
    loop.speed = options.speed;
    registerSettingsBindings(eng::LuaEngine::getInstance().getLuaStack(), desktop, settingsFolder);
    // The keys' finger comes down on the craft, so a skill the keys end ends where the craft is.
    loop.fingerHome = [&director] {
        if (FightLayer* fight = FightLayer::getRunningFight(); fight && fight->getPlayer())
            return fight->getPlayer()->getPosition();
        // Without a fight or a craft the finger goes to the middle of the view: (240, 400) for a
        // visible size of 480 by 800.
        eng::Size size = director.getVisibleSize();
        return eng::Vec2(size.width / 2, size.height / 2);
    };
    // Headless, the host supplies the view, so the launch opens no window. It draws only for a screenshot
    // or a video; with stats it walks every frame's scene for a renderer that only counts the draw calls, so
    // the frame's time holds the walk too (batches and particles count their quads without making vertices).
    eng::CallCountingRenderer countingRenderer;
    // The view is given the address of countingRenderer, which is therefore a local of the whole
    // function and not of this branch: the Director, which is given the view, is destroyed before
    // the function returns.
    if (headless)
        director.setView(!options.screenshot.empty() || !options.video.empty()
                             ? eng::HeadlessView::createOffscreen(settings.frameSize, director.getVisibleSize())
                             : eng::HeadlessView::create(settings.frameSize,
                                                         stats.isOpen() ? &countingRenderer : nullptr));

    // In a fight's window the files the fight reads are watched: a good change, or R with the designer's
    // keys, plays the fight again from its start.
    std::unique_ptr<DesignerSession> designer;
    if (!headless && (options.stage || !options.wave.empty())) {
        // This is the restart action. The old tables have to go before the new scene is made, or
        // the fight would be built from stale values; the running fight is still the old one here
        // and supplies the stage id. With no fight running there is nothing to restart.
        designer = std::make_unique<DesignerSession>([&director] {
            FightLayer* fight = FightLayer::getRunningFight();
            if (!fight) return;
            TableManager::destroyInstance();  // read again, with what changed
            director.replaceScene(FightLayer::scene(fight->getStageId()));
        });
        if (!options.wave.empty()) designer->getReload().addWave(options.wave);
        designer->attach(loop);
        loop.designerKeys = options.designer || !options.wave.empty();
    }
    {
        // On a full run, the end of this block destroys the handler and the autoplay driver before
        // the Director goes. The hooks set inside refer to both, so the loop must not run again
        // after the block.
        AutoplayDriver autoplay;
        loop.beforeFrame = [&autoplay, &options, &replay, &stats](uint64_t frame) {
            if (options.autoplay) autoplay.beforeFrame(frame);
            replay.beforeFrame(frame);
            stats.frameStarts();  // the frame's time starts once its input is in
        };
        // The scripts open fights through the bridge, which sits below the fight.
        FightBridge::install();
        PreFightBridge::install();
        // The move gives settings away, so its frame size has to be read, and its script options
        // filled in, before this line.
        LaunchHandler handler(std::move(settings));
        replay.setLifecycle(ReplaySession::BACKGROUND, [&handler] { handler.didEnterBackground(); });
        replay.setLifecycle(ReplaySession::FOREGROUND, [&handler] { handler.willEnterForeground(); });
        // A window that loses the focus pauses the fight as going to the background does, but keeps drawing.
        replay.setLifecycle(ReplaySession::FOCUS_LOST, [&director] {
            director.getEventDispatcher().dispatchCustomEvent(LaunchHandler::kBackgroundEvent);
        });
        // The host's events go through the replay session and not straight to the handler, so they
        // meet the actions registered above by their lifecycle names.
        loop.onBackground = [&replay] { replay.onLifecycle(ReplaySession::BACKGROUND); };
        loop.onForeground = [&replay] { replay.onLifecycle(ReplaySession::FOREGROUND); };
        loop.onFocusLost = [&replay] { replay.onLifecycle(ReplaySession::FOCUS_LOST); };
        // The launch may enter the fight at once: the fight reads its waves when it is made.
        FightLayer::setFromWave(options.fromWave);
        handler.didFinishLaunching();
        // The tables are read from the resource archive the launch mounts: a stage is looked up after it.
        if (options.stage && *options.stage != FightLayer::kEndlessStage && !TableManager::getInstance().hasStage(*options.stage)) {
            std::fprintf(stderr, "skyjoust: --stage %d: the stage table has no such stage (%d is the endless mode)\n",
                         *options.stage, FightLayer::kEndlessStage);
            designer.reset();
            eng::Director::destroyInstance();
            return kUsageError;
        }
        // Checked only after the launch because it reads the stage table, although setFromWave has
        // already passed the name on. An unknown wave ends the run before loop.run plays a frame.
        if (!fromWaveFound(options)) {
            designer.reset();
            eng::Director::destroyInstance();
            return kUsageError;
        }
        FightOverlay::setShown(options.overlay);
        loop.onOverlayKey = [] { FightOverlay::setShown(!FightOverlay::isShown()); };
        // The view itself is asked, since the launch has run by now. A frame count of 0 lets a
        // window run until the game quits; the other default, 3600 frames, is one minute at 60 a
        // second.
        bool windowed = dynamic_cast<eng::Window*>(director.getView()) != nullptr;
        uint64_t framesRun = loop.run(options.frames.value_or(windowed ? 0 : 3600));
        if (options.autoplay) autoplay.logSummary();
        if (director.getExitStatus() != 0) status = director.getExitStatus();
        // finish gets the status so far and its answer replaces it, so the Director's status has
        // to be read first. The file checks that follow can only turn the result into 1.
        status = replay.finish(framesRun, status);
        if (!loop.screenshotWritten()) {
            std::fprintf(stderr, "skyjoust: could not write the screenshot %s\n", options.screenshot.c_str());
            status = 1;
        }
        if (!options.stats.empty() && !stats.close()) {
            std::fprintf(stderr, "skyjoust: could not write the stats file %s\n", options.stats.c_str());
            status = 1;
        }
        if (!options.video.empty() && !video.close()) {
            std::fprintf(stderr, "skyjoust: could not write the video %s\n", options.video.c_str());
            status = 1;
        }
    }
    // The bindings were registered with desktop, a local of this function, so they are dropped
    // while it still exists. The designer goes next, ahead of the Director that its restart action
    // uses.
    forgetSettingsBindings();
    designer.reset();
    eng::Director::destroyInstance();
    // A trace that did not reach its file whole (a full disk or device) fails the run.
    if (trace && ((std::fflush(trace.get()) != 0 || std::ferror(trace.get()) != 0) | (std::fclose(trace.release()) != 0))) {
        std::fprintf(stderr, "skyjoust: cannot write %s: %s\n", options.trace.c_str(), std::strerror(errno));
        status = 1;
    }
    return status;
}

}  // namespace skyjoust
