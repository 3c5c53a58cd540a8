#include "engine/platform/TimeControls.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

constexpr double kStep = 1.0 / 60;

// Frames that fall due over `seconds` of real time handed in as `ticks` equal slices (a display's
// refreshes), each slice draining every frame that is due (asking again at once, no time has passed).
int framesOver(eng::TimeControls& clock, double seconds, int ticks) {
    int frames = 0;
    for (int i = 0; i < ticks; ++i)
        for (double slice = seconds / ticks; clock.frameDue(slice, kStep); slice = 0) ++frames;
    return frames;
}

TEST(TimeControlsTest, SpeedMultipliesTheFixedStepsPerRealSecond) {
    struct Case {
        size_t speed;
        int frames;  // in one second after the first frame
    } cases[] = {{0, 15}, {1, 30}, {2, 60}, {3, 120}, {4, 240}};
    for (const Case& c : cases) {
        eng::TimeControls clock;
        clock.setSpeedIndex(c.speed);
        ASSERT_TRUE(clock.frameDue(0, kStep));  // the first frame at once
        // 600 slices: never more than the catch-up limit falls due at once.
        EXPECT_NEAR(framesOver(clock, 1.0, 600), c.frames, 1) << eng::TimeControls::kSpeeds[c.speed];
    }
}

TEST(TimeControlsTest, PausedOnlyTheStepsAskedForRunOneFrameEach) {
    eng::TimeControls clock;
    ASSERT_TRUE(clock.frameDue(0, kStep));
    clock.togglePause();
    EXPECT_EQ(framesOver(clock, 10.0, 60), 0);
    clock.stepOneFrame();
    clock.stepOneFrame();
    EXPECT_EQ(clock.secondsUntilDue(kStep), 0);
    // However long it is until the loop looks again, two presses are two frames.
    EXPECT_TRUE(clock.frameDue(5.0, kStep));
    EXPECT_TRUE(clock.frameDue(5.0, kStep));
    EXPECT_FALSE(clock.frameDue(5.0, kStep));
    EXPECT_TRUE(clock.isPaused());
    // Stepping while running pauses; resuming owes nothing for the time spent paused.
    clock.togglePause();
    EXPECT_FALSE(clock.frameDue(kStep / 2, kStep));
    EXPECT_TRUE(clock.frameDue(kStep / 2, kStep));
    clock.stepOneFrame();
    EXPECT_TRUE(clock.isPaused());
    EXPECT_TRUE(clock.frameDue(0, kStep));
    EXPECT_FALSE(clock.frameDue(1.0, kStep));
}

TEST(TimeControlsTest, AStallCatchesUpByAtMostFourFrames) {
    eng::TimeControls clock;
    ASSERT_TRUE(clock.frameDue(0, kStep));
    EXPECT_EQ(framesOver(clock, 2.0, 1), 4);
    clock.setSpeedIndex(4);
    EXPECT_EQ(framesOver(clock, 2.0, 1), 4);
}

TEST(TimeControlsTest, TheDesignerKeys) {
    eng::TimeControls clock;
    EXPECT_TRUE(clock.handleKey(SDLK_p, true));
    EXPECT_TRUE(clock.isPaused());
    EXPECT_TRUE(clock.handleKey(SDLK_p, false));  // a release is swallowed and does nothing
    EXPECT_TRUE(clock.isPaused());
    for (int i = 0; i < 6; ++i) clock.handleKey(SDLK_EQUALS, true);
    EXPECT_EQ(clock.getSpeed(), 4.0f);  // held at the fastest
    clock.handleKey(SDLK_MINUS, true);
    clock.handleKey(SDLK_KP_MINUS, true);
    EXPECT_EQ(clock.getSpeed(), 1.0f);
    EXPECT_FALSE(clock.takeRestart());
    clock.handleKey(SDLK_r, true);
    EXPECT_TRUE(clock.takeRestart());
    EXPECT_FALSE(clock.takeRestart());
    // The fight's keys pass on.
    EXPECT_FALSE(clock.handleKey(SDLK_SPACE, true));
    EXPECT_FALSE(clock.handleKey(SDLK_ESCAPE, true));
}

}  // namespace
