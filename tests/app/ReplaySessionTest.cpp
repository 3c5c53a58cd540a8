#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "app/Program.h"
#include "app/ReplaySession.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/HostLoop.h"
#include "engine/resources/FileUtils.h"
#include "tests/src/battle/FightTestSupport.h"

namespace skyjoust {

namespace {

// A session run as the program runs it: the host's input before each frame, then the session's hooks.
class ReplaySessionTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        path = testing::TempDir() + "replay-session-" +
               testing::UnitTest::GetInstance()->current_test_info()->name() + ".replay";
    }
    void TearDown() override {
        std::filesystem::remove(path);
        FightTest::TearDown();
    }
    // Runs n frames (a replay: as many as its recording ran); returns the session's exit status.
    int run(ReplaySession& session, ProgramOptions& options, uint64_t n, const std::function<void(uint64_t)>& host) {
        if (session.start(options) != ReplaySession::kGoOn) return -1;
        if (session.isReplaying()) n = options.frames.value_or(1);
        eng::ValueMap values{{"headless", true}, {"autoplay", false}, {"seed", 12345LL}};
        session.scriptOptions(values);
        eng::HostLoop loop;
        loop.beforeFrame = [&](uint64_t frame) {
            host(frame);
            session.beforeFrame(frame);
        };
        loop.afterFrame = [&](uint64_t frame) { session.afterFrame(frame); };
        return session.finish(loop.run(n), 0);
    }
    ProgramOptions recording() {
        ProgramOptions options;
        options.record = path;
        options.stateEvery = 1;
        return options;
    }
    ProgramOptions replaying() {
        ProgramOptions options;
        options.replay = path;
        options.verify = true;
        return options;
    }
    std::string text() const {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string path;
};

}  // namespace

// A dialog answered by a tap on the scripts' button comes again from the replayed tap; one answered by the
// host between frames (a pilot's policy) is given by the replay. Each runs exactly once in either run.
TEST_F(ReplaySessionTest, EveryAnswerReachesItsDialogOnceInTheReplay) {
    std::vector<std::string> answers;
    auto* button = eng::EventListenerTouchOneByOne::create();
    button->onTouchBegan = [](eng::Touch*, eng::Event*) {
        CppToLua::notifyFeedback(nullptr, true, 0);
        return true;
    };
    director().getEventDispatcher().addEventListenerWithFixedPriority(button, -1);
    // The game opens the same dialogs at the same frames in both runs.
    auto open = [&](uint64_t frame) {
        if (frame == 3 || frame == 6)
            CppToLua::getInstance()->showConsumeTip([&answers, frame](bool yes) {
                answers.push_back(std::to_string(frame) + (yes ? " yes" : " no"));
            });
    };

    ReplaySession recorder;
    ProgramOptions options = recording();
    ASSERT_EQ(run(recorder, options, 10, [&](uint64_t frame) {
                  open(frame);
                  if (frame == 3) {
                      director().getEventDispatcher().handleTouchBegan(0, {10, 10});
                      director().getEventDispatcher().handleTouchEnded(0, {10, 10});
                  }
                  if (frame == 6) CppToLua::notifyFeedback(nullptr, false, 0);
              }),
              0);
    EXPECT_EQ(answers, (std::vector<std::string>{"3 yes", "6 no"}));
    EXPECT_NE(text().find("answer 3 feedback 1 by-input\n"), std::string::npos) << text();
    EXPECT_NE(text().find("answer 6 feedback 0 by-host\n"), std::string::npos) << text();

    answers.clear();
    ReplaySession replay;
    options = replaying();
    testing::internal::CaptureStdout();
    int status = run(replay, options, 0, open);
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(answers, (std::vector<std::string>{"3 yes", "6 no"}));
    EXPECT_NE(said.find("replay: identical: 10 frames, 10 state hashes agree"), std::string::npos) << said;
}

// The replay's saves go to a folder of its own, removed when the session ends: a save the run's end handed to
// the background writer lands before the folder goes, so it is no failed write.
TEST_F(ReplaySessionTest, TheRunsLastSaveLandsBeforeItsFolderGoes) {
    ReplaySession recorder;
    ProgramOptions options = recording();
    ASSERT_EQ(run(recorder, options, 2, [](uint64_t) {}), 0);

    eng::FileUtils& files = eng::FileUtils::getInstance();
    std::string folder;
    {
        ReplaySession replay;
        options = replaying();
        testing::internal::CaptureStdout();
        EXPECT_EQ(run(replay, options, 0, [](uint64_t) {}), 0);
        testing::internal::GetCapturedStdout();
        folder = files.getWritablePath();
        ASSERT_TRUE(files.flushWrites());
        files.writeFileInBackground(folder + "PlayerUserInfo.json", eng::Bytes(64 * 1024, 7));
    }
    EXPECT_TRUE(files.flushWrites());
    EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace skyjoust
