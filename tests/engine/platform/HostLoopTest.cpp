/*
 * Runs the host loop on a headless director and records through its frame callbacks how many
 * frames it ran and when the screenshot file appeared. The callbacks are set before run(), which
 * returns the number of frames run.
 */
#include "engine/platform/HostLoop.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/HeadlessView.h"
#include "tests/HeadlessFixture.h"

namespace {

using HostLoopTest = HeadlessTest;

TEST_F(HostLoopTest, HeadlessItRunsTheFramesAskedForOrUntilTheGameStopsItsFrames) {
    eng::HostLoop loop;
    std::vector<uint64_t> before, after;
    // Here n counts the frames already finished, while afterFrame counts the one just run too: the
    // first frame gives 0, then 1.
    loop.beforeFrame = [&](uint64_t n) { before.push_back(n); };
    loop.afterFrame = [&](uint64_t n) { after.push_back(n); };
    EXPECT_EQ(loop.run(3), 3u);
    EXPECT_EQ(before, (std::vector<uint64_t>{0, 1, 2}));
    EXPECT_EQ(after, (std::vector<uint64_t>{1, 2, 3}));

    // No frame limit: the game ends the run by stopping its frames.
    loop.afterFrame = [](uint64_t n) {
        if (n == 7) eng::Director::getInstance().stopAnimation();
    };
    EXPECT_EQ(loop.run(0), 7u);
}

TEST_F(HostLoopTest, TheScreenshotIsTakenAfterItsFrameOrAfterTheLastOne) {
    const std::filesystem::path shot =
        std::filesystem::temp_directory_path() / ("skyjoust-hostloop-" + std::to_string(::getpid()) + ".png");
    director().setView(eng::HeadlessView::createOffscreen(eng::Size(48, 80), director().getVisibleSize()));
    struct Case {
        uint64_t at, frames, writtenBy;
    } cases[] = {
        {2, 5, 2},
        {eng::HostLoop::kLastFrame, 4, 4},
        {10, 4, 4},  // the run ends first
    };
    for (const Case& c : cases) {
        std::filesystem::remove(shot);
        eng::HostLoop loop;
        loop.setScreenshot(shot.string(), c.at);
        uint64_t firstSeen = 0;
        loop.beforeFrame = [&](uint64_t n) {
            // A picture written after frame 2 is first seen here with n = 2, before the third
            // frame; 0 stands for not seen yet.
            if (!firstSeen && std::filesystem::exists(shot)) firstSeen = n;
        };
        loop.run(c.frames);
        // After the last frame no beforeFrame follows, so the file is looked for once more: with
        // {10, 4, 4} it is found here and counted as frame 4.
        if (!firstSeen && std::filesystem::exists(shot)) firstSeen = c.frames;
        EXPECT_EQ(firstSeen, c.writtenBy) << c.at;
        EXPECT_TRUE(loop.screenshotWritten()) << c.at;
    }
    std::filesystem::remove(shot);

    // A view that draws nothing has no picture to write.
    director().setView(eng::HeadlessView::create(eng::Size(48, 80)));
    eng::HostLoop loop;
    loop.setScreenshot(shot.string());
    loop.run(1);
    EXPECT_FALSE(loop.screenshotWritten());
    EXPECT_FALSE(std::filesystem::exists(shot));
}

}  // namespace
