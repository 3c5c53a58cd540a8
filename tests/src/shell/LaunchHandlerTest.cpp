/*
 * Takes the launch handler through start-up and through moves to and from the background. Each
 * launch test writes its files into a temporary asset folder, calls didFinishLaunching with the
 * fixture's settings and then reads the outcome from a Lua global, the director or the captured
 * log. Files, and any view the test supplies, must be in place before that call, because the main
 * script runs within it. The background tests instead record the order of events, sound calls and
 * director state.
 */
#include "src/shell/LaunchHandler.h"

#include <unistd.h>

#include <fstream>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/crypto/Xxtea.h"
#include "engine/platform/HeadlessView.h"
#include "tests/engine/ZipMaker.h"
#include "tests/src/shell/ShellTestSupport.h"

namespace skyjoust {

namespace {

namespace fs = std::filesystem;

class LaunchHandlerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Set after the base set-up, which replaces FileUtils. The folder lies inside the writable
        // one, so the base TearDown deletes it along with the files a test puts there.
        eng::FileUtils::getInstance().setAssetRoot(writable_ + "/assets");
        director().getEventDispatcher().addCustomEventListener(LaunchHandler::kBackgroundEvent,
                                                               [this](eng::EventCustom*) { ++backgroundEvents; });
        settings.scriptKey = "qel.vind";
        settings.scriptSignature = "vextoni";
        settings.frameSize = eng::Size(240, 400);
        settings.scriptOptions = {{"stage", 3}, {"headless", true}};
    }
    void put(const std::string& name, const eng::Bytes& bytes) {
        fs::path path = fs::path(writable_) / "assets" / name;
        // Names may contain folders, such as res/SCRIPTS, so the parents are created before the
        // file is written.
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(eng::FileUtils::writeFile(path, bytes));
    }
    void put(const std::string& name, const std::string& text) { put(name, eng::Bytes(text.begin(), text.end())); }
    std::string sealed(const std::string& plain) const {
        // Builds an encrypted script as the loader expects it: the signature in plain bytes,
        // followed by the XXTEA cipher text. Key and signature come from the same settings the
        // handler receives; a mismatch would leave the module unreadable.
        eng::Bytes cipher = eng::xxteaEncrypt(eng::Bytes(plain.begin(), plain.end()), settings.scriptKey);
        return settings.scriptSignature + std::string(cipher.begin(), cipher.end());
    }

    LaunchSettings settings;
    int backgroundEvents = 0;
};

// What the main script finds when it runs: everything the launch does before it.
int probe(lua_State* L) {
    // Called from main.lua, it packs the state at that moment into one string, so a single
    // comparison covers all the steps before the script. A missing view reads as width 0. Adding
    // 0.5 before the cut to int rounds the frame rate, so 59.99 gives 60 and not 59.
    eng::Director& d = eng::Director::getInstance();
    eng::LuaStack& s = eng::LuaEngine::getInstance().getLuaStack();
    std::string state = "view " + std::to_string(int(d.getView() ? d.getView()->getFrameSize().width : 0)) +
                        ", stats " + std::to_string(d.isDisplayStats()) + ", fps " +
                        std::to_string(int(1 / d.getAnimationInterval() + 0.5f)) + ", key " + s.getXXTEAKey() +
                        ", sign " + s.getXXTEASign() + ", archive " +
                        eng::FileUtils::getInstance().getStringFromFile("res/probe.txt") + ", bridge " +
                        std::to_string(CppToLua::hasInstance());
    lua_pushstring(L, state.c_str());
    return 1;
}

}  // namespace

TEST_F(LaunchHandlerTest, TheMainScriptRunsLastWithEverythingInPlace) {
    // The default bag in the archive: the bag the bridge answers for finds it there.
    put("res/RESOURCE", makeZip({{"res/probe.txt", "mounted"}, {"res/table/BagInfo.json", "[[\"id\"]]"}}));
    // Stored as probe/mod.lua and loaded as probe.mod; its return value ends the expected string,
    // which proves that it was both found and decrypted.
    put("res/SCRIPTS", makeZip({{"probe/mod.lua", sealed("return 'decrypted chunk'")}}));
    put("main.lua", "seen = probe() .. ', stage ' .. g_AppOptions.stage .. ', ' .. require('probe.mod')\n"
                    "assert(CppToLua and CppToLua.enterFightLayer and Shell and Shell.quit)");
    director().setView(eng::HeadlessView::create(eng::Size(240, 400)));
    // Statistics and 30 frames a second are set on purpose to differ from what is expected
    // afterwards, so "stats 0, fps 60" can only come from the launch.
    director().setDisplayStats(true);
    director().setAnimationInterval(1.0f / 30);
    // Registered before the launch, which works only because the launch keeps using the existing
    // Lua engine.
    lua_register(stack().getLuaState(), "probe", probe);

    LaunchHandler handler(settings);
    EXPECT_TRUE(handler.didFinishLaunching());
    // "bridge 0" means the class table is there for the scripts while the bridge object has not
    // been created yet.
    EXPECT_EQ(stack().getGlobalString("seen"),
              "view 240, stats 0, fps 60, key qel.vind, sign vextoni, archive mounted, bridge 0, stage 3, "
              "decrypted chunk");
    EXPECT_EQ(FileKeys::getScriptKey(), "qel.vind");
    EXPECT_EQ(logged_, "");
}

TEST_F(LaunchHandlerTest, WithoutAViewTheLaunchInstallsOneOfTheConfiguredFrame) {
    fs::create_directories(writable_ + "/assets");
    // Whatever display this machine has, the window goes to SDL's invisible driver.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The launch installs a view only when there is none, so the test first makes sure that it
    // starts without one.
    ASSERT_EQ(director().getView(), nullptr);
    LaunchHandler handler(settings);
    handler.didFinishLaunching();
    ASSERT_NE(director().getView(), nullptr);
    EXPECT_EQ(director().getView()->getFrameSize(), eng::Size(240, 400));
    // Releases the window while the driver setting is still in force, and keeps it from reaching
    // later tests.
    director().setView(nullptr);
    unsetenv("SDL_VIDEODRIVER");
}

TEST_F(LaunchHandlerTest, MissingArchivesAndMainScriptAreLoggedAndTheLaunchSucceeds) {
    fs::create_directories(writable_ + "/assets");
    director().setView(eng::HeadlessView::create(eng::Size(240, 400)));
    LaunchHandler handler(settings);
    EXPECT_TRUE(handler.didFinishLaunching());
    // The resource archive is optional: only a damaged one is worth a line.
    EXPECT_EQ(logged_.find("RESOURCE"), std::string::npos) << logged_;
    EXPECT_NE(logged_.find("res/SCRIPTS"), std::string::npos) << logged_;
    EXPECT_NE(logged_.find("module 'main' not found"), std::string::npos) << logged_;
}

TEST_F(LaunchHandlerTest, ADamagedResourceArchiveIsLogged) {
    // The file exists but cannot be opened as an archive, which is reported, unlike a missing one.
    // The launch still returns true.
    put("res/RESOURCE", std::string("not a zip archive"));
    director().setView(eng::HeadlessView::create(eng::Size(240, 400)));
    LaunchHandler handler(settings);
    EXPECT_TRUE(handler.didFinishLaunching());
    EXPECT_NE(logged_.find("resource archive not mounted"), std::string::npos) << logged_;
}

TEST_F(LaunchHandlerTest, AFailingMainScriptIsLoggedAndTheLaunchSucceeds) {
    // The script is found and then raises an error; its message must reach the log without making
    // the launch fail.
    put("main.lua", "error('broken menu')");
    director().setView(eng::HeadlessView::create(eng::Size(240, 400)));
    LaunchHandler handler(settings);
    EXPECT_TRUE(handler.didFinishLaunching());
    EXPECT_NE(logged_.find("broken menu"), std::string::npos) << logged_;
}

// Sound calls, each with whether the frames were still running and the host paused at that moment.
class RecordingAudio : public eng::NullAudioBackend {
public:
    // Keeps a reference to the caller's list, so the list has to outlive this backend.
    explicit RecordingAudio(std::vector<std::string>& steps) : steps_(steps) {}
    void pauseMusic() override { note("pause music"); }
    void resumeMusic() override { note("resume music"); }
    void pauseAllEffects() override { note("pause effects"); }
    void resumeAllEffects() override { note("resume effects"); }
    // Noted without the director's state, unlike the other calls.
    void shutdown() override { steps_.push_back("shut down"); }
    void note(const std::string& what) {
        eng::Director& d = eng::Director::getInstance();
        steps_.push_back(what + (d.isAnimating() ? " running" : " stopped") + (d.isPaused() ? " paused" : ""));
    }

private:
    std::vector<std::string>& steps_;
};

TEST_F(LaunchHandlerTest, BackgroundAndForegroundTakeTheirStepsInOrder) {
    std::vector<std::string> steps;
    eng::AudioEngine::getInstance().setBackend(std::make_unique<RecordingAudio>(steps));
    director().getEventDispatcher().addCustomEventListener(LaunchHandler::kBackgroundEvent, [&](eng::EventCustom* e) {
        steps.push_back(std::string("event") + (e->getUserData() ? " with data" : ""));
    });
    {
        // The inner scope destroys the handler before the comparison, and that is what produces
        // the final "shut down" step.
        LaunchHandler handler(settings);
        handler.didEnterBackground();
        handler.willEnterForeground();
    }
    // Going to the background stops the frames and pauses the director before the sound is paused,
    // and the event comes last. Coming back, the frames run again before music and effects resume.
    EXPECT_EQ(steps, (std::vector<std::string>{"pause music stopped paused", "pause effects stopped paused", "event",
                                               "resume music running", "resume effects running", "shut down"}));
    // The backend still refers to the local steps, so it is destroyed here and not left to
    // TearDown, which runs after the list is gone.
    eng::AudioEngine::destroyInstance();
}

TEST_F(LaunchHandlerTest, BackgroundStopsTheFramesAndSendsTheEventOncePerTransition) {
    LaunchHandler handler(settings);
    handler.didEnterBackground();
    EXPECT_FALSE(director().isAnimating());
    EXPECT_TRUE(director().isPaused());
    EXPECT_EQ(backgroundEvents, 1);
    handler.didEnterBackground();  // already there: no new transition
    EXPECT_EQ(backgroundEvents, 1);

    handler.willEnterForeground();
    EXPECT_TRUE(director().isAnimating());
    EXPECT_FALSE(director().isPaused());
    EXPECT_EQ(backgroundEvents, 1);  // coming back sends nothing

    // A return to the foreground makes the next move to the background count as a new transition,
    // so the event is sent again.
    handler.didEnterBackground();
    EXPECT_EQ(backgroundEvents, 2);
}

}  // namespace skyjoust
