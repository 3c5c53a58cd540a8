/*
 * Exercises a designer session that replays a pattern when its files change on disk. Every test
 * works on a temporary copy of the barrage fixtures: write() replaces live.json, then checkNow()
 * or betweenFrames() makes the session look at the files. When the session decides to play, it
 * calls the function handed over in start(), which swaps the player in the scene and counts the
 * play. The tests therefore judge a reload by the play count, by the number of emitters in the
 * current player, and by the banner's text and visibility.
 */
#include "app/DesignerSession.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/PatternPlayer.h"
#include "engine/platform/HostLoop.h"
#include "src/barrage/BarrageSystem.h"
#include "tests/src/barrage/BarrageFixture.h"

using namespace skyjoust;
namespace fs = std::filesystem;

namespace {

// A pattern of `count` emitters, each firing one bullet every 10 ticks.
std::string patternText(int count) {
    // The emitter count serves as the version mark of the file: a test writes patternText(3) and
    // knows the new text was read once emitters() returns 3.
    std::string emitters;
    for (int i = 0; i < count; ++i)
        emitters += std::string(i ? "," : "") +
                    R"({"position": [0, 0], "emitterDataModel": [0, 1, 60, 0, 0, 0, 0, 0, 0, 1, 0, 10, 90, 0, 0],
                        "bulletDataModel": [100, 1, 1, 255, 255, 255, 0, true, 2, 90, 0, 0, 1, 1, true, false]})";
    return R"({"system": {"frameCount": 60}, "emitter": [)" + emitters + "]}";
}

// The barrage fixtures copied to a folder of the test's own, with the pattern "live" the designer edits.
class DesignerSessionTest : public BarrageTest {
protected:
    void SetUp() override {
        BarrageTest::SetUp();
        // The process id keeps test processes running side by side out of each other's folder. A
        // folder left over under the same id is removed first, because fs::copy fails on files
        // that already exist.
        assets_ = fs::temp_directory_path() / ("skyjoust-designer-" + std::to_string(::getpid()));
        fs::remove_all(assets_);
        fs::copy(SKYJOUST_FIXTURES "/barrage", assets_, fs::copy_options::recursive);
        // From here on assets resolve inside the copy, so the edits and deletions in these tests
        // never touch the shared fixtures.
        eng::FileUtils::getInstance().setAssetRoot(assets_.string());
        write(patternText(1));
    }
    void TearDown() override {
        // The session goes first, while the scene that holds its banner and the folder it watches
        // still exist; its callback also uses members of this fixture.
        session_.reset();
        fs::remove_all(assets_);
        BarrageTest::TearDown();
    }
    void write(const std::string& text) {
        // A new modification time, whatever the file system's clock resolution.
        static int generation = 0;
        const fs::path file = assets_ / "res/table/bullets/live.json";
        // The stream is a temporary, closed at the end of this statement. That has to come before
        // the time is set, since a later flush would stamp the file again.
        std::ofstream(file, std::ios::trunc) << text;
        // The counter is shared by all tests of the process and only grows, so two writes within
        // one clock tick still differ by about a second.
        fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(++generation));
    }
    // The designer's session around a pattern player, as `skyjoust pattern live` runs it in a window.
    void start() {
        session_ = std::make_unique<DesignerSession>([this] {
            // The old player leaves the scene before the new one enters, so only one pattern runs
            // at a time and player_ points to the latest.
            if (player_) player_->removeFromParent();
            PatternOptions options;
            options.name = "live";
            player_ = PatternPlayer::create(options);
            scene->addChild(player_);
            ++plays_;
        });
        // The first play happens here, so plays_ is 1 when start() returns and a single reload
        // makes it 2.
        session_->restart();
    }
    size_t emitters() const { return player_->getBarrageSystem()->getEmitterArray().size(); }

    fs::path assets_;
    std::unique_ptr<DesignerSession> session_;
    PatternPlayer* player_ = nullptr;
    int plays_ = 0;
};

TEST_F(DesignerSessionTest, AGoodChangePlaysThePatternAgainFromItsFirstFrame) {
    start();
    EXPECT_TRUE(session_->getReload().isWatching("res/table/bullets/live.json"));
    EXPECT_TRUE(session_->getReload().isWatching("res/bullets/bullets.json"));
    frames(30);
    // A replay would create another player, so an unchanged pointer shows that the look at
    // unchanged files did nothing.
    PatternPlayer* before = player_;
    // Nothing changed: nothing happens.
    session_->checkNow();
    EXPECT_EQ(player_, before);

    write(patternText(3));
    session_->checkNow();
    EXPECT_EQ(plays_, 2);
    EXPECT_EQ(emitters(), 3u);
    // The emitters fire every 10 ticks and the first player ran for 30 frames, so an empty bullet
    // list belongs to a player that has not advanced yet.
    EXPECT_EQ(player_->getBulletTextureCache()->getAllBullets().size(), 0u);  // from its first frame
    EXPECT_FALSE(session_->getBanner()->isVisible());
}

TEST_F(DesignerSessionTest, ABrokenChangeKeepsTheLastGoodVersionAndReportsUntilMended) {
    start();
    write(patternText(2));
    session_->checkNow();
    ASSERT_EQ(emitters(), 2u);

    // The first text stops inside the emitter array and fails as a whole, hence "(root)". The
    // second is well-formed JSON with a wrong value type, so its message names the path of the
    // key.
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"broken JSON", R"({"system": {"frameCount": 60}, "emitter": [)", "res/table/bullets/live.json: (root): not JSON"},
        {"a real for an integer", R"({"system": {"frameCount": 60.5}})",
         "res/table/bullets/live.json: system.frameCount: integer written as a real"},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, because the restart at the end of the loop body adds a play.
        const int plays = plays_;
        write(c.text);
        session_->checkNow();
        EXPECT_EQ(plays_, plays) << c.what;  // not played again
        EXPECT_EQ(emitters(), 2u) << c.what;
        ASSERT_TRUE(session_->getBanner()->isVisible()) << c.what;
        EXPECT_NE(session_->getBanner()->getMessage().find(c.message), std::string::npos)
            << c.what << ": " << session_->getBanner()->getMessage();
        EXPECT_EQ(session_->getBanner()->getParent(), scene);
        // Played again by hand, it is still the last good version the game reads.
        session_->restart();
        EXPECT_EQ(emitters(), 2u) << c.what;
    }

    // Gone is broken too.
    fs::remove(assets_ / "res/table/bullets/live.json");
    // Deletion leaves no modification time to compare, yet it has to be noticed and reported like
    // a bad edit.
    session_->checkNow();
    EXPECT_NE(session_->getBanner()->getMessage().find("live.json: (root): missing file"), std::string::npos);
    session_->restart();
    EXPECT_EQ(emitters(), 2u);

    write(patternText(4));
    session_->checkNow();
    EXPECT_EQ(emitters(), 4u);
    EXPECT_FALSE(session_->getBanner()->isVisible());
    EXPECT_EQ(session_->getBanner()->getMessage(), "");
}

TEST_F(DesignerSessionTest, TheFilesAreLookedAtEveryQuarterSecondOfTheClockItIsGiven) {
    start();
    // Times are passed in, so no real waiting is needed. Counting from 10.0, the look at 10.2 is
    // too early, while 10.25 is exactly a quarter second later and already counts.
    session_->betweenFrames(10.0);  // the first look
    write(patternText(3));
    session_->betweenFrames(10.2);
    EXPECT_EQ(plays_, 1);
    session_->betweenFrames(10.25);
    EXPECT_EQ(plays_, 2);
}

}  // namespace

namespace {

TEST_F(DesignerSessionTest, TheBannerTellsWhenTheClockIsHeldOrNotAtNormalSpeed) {
    start();
    eng::HostLoop loop;
    session_->attach(loop);
    EXPECT_TRUE(loop.designerKeys);
    session_->checkNow();
    EXPECT_FALSE(session_->getBanner()->isVisible());
    loop.timeControls.togglePause();
    session_->checkNow();
    // No frame runs between the checks below, so one frame number fits both status texts.
    const std::string frame = std::to_string(director().getTotalFrames());
    EXPECT_EQ(session_->getBanner()->getStatus(), "paused at frame " + frame);
    loop.timeControls.togglePause();
    loop.timeControls.slower();
    // The status is refreshed by a check, so each change of the time controls is followed by one.
    // One step slower than normal speed reads as 0.5x.
    session_->checkNow();
    EXPECT_EQ(session_->getBanner()->getStatus(), "0.5x at frame " + frame);
    EXPECT_TRUE(session_->getBanner()->isVisible());
    // R in the loop plays the pattern again.
    loop.onRestart();
    EXPECT_EQ(plays_, 2);
}

}  // namespace
