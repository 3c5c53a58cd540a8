/*
 * Runs whole barrage systems through counted frames and checks when emitters fire and what stop,
 * pause, reset and clean-up leave behind. The expected counts follow from the volley size times
 * the volleys due. Bullets are listed with their emitter until cleanUp, after which the system
 * holds them, and they fly on in the cache even when the system has gone.
 */
#include "tests/src/barrage/BarrageFixture.h"

using namespace skyjoust;

using BarrageSystemTest = BarrageTest;

TEST_F(BarrageSystemTest, CycleRestartsEveryFrameCountFrames) {
    // Frame count 300; the emitter fires every 100 ticks from tick 1 and ends on tick 300.
    BarrageSystem* system = load(pattern(emitterArray(1, 300, 1, 0, 100, 90), bulletArray(1000, 0), "", 300));
    Emitter* e = system->getEmitterArray().at(0);
    std::vector<int> volleyFrames;
    size_t fired = 0;
    system->startSystem();
    for (int frame = 1; frame <= 650; ++frame) {
        // Called directly, so the loop counter is the exact tick. A volley is noticed by the list
        // growing, which works because nothing leaves it: a life of 1000 outlasts the 650 frames.
        system->frameAction(1.0f / 60);
        if (e->getFiredBullets().size() != fired) volleyFrames.push_back(frame);
        fired = e->getFiredBullets().size();
        if (frame == 300) {
            EXPECT_EQ(e->getCurrentFrame(), 0);
        }
    }
    // The volley due on tick 300 comes before the restart; bullets in flight are kept.
    EXPECT_EQ(volleyFrames, (std::vector<int>{100, 200, 300, 400, 500, 600}));
    EXPECT_EQ(system->getFrameCounter(), 50);
}

TEST_F(BarrageSystemTest, BeBindingEmittersNeitherTickNorStartNorReset) {
    // Both emitters carry the same numbers, so the binding alone keeps emitter 1 still; 25 frames
    // pass two restarts of the 10-frame cycle, which mustn't start it either.
    BarrageSystem* system = load(R"({"system": {"frameCount": 10}, "emitter": [
        {"emitterDataModel": [0, 1, 10, 0, 0, 0, 0, 0, 0, 1, 0, 1, 90, 0, 0]},
        {"emitterDataModel": [0, 1, 10, 0, 0, 0, 0, 0, 0, 1, 0, 1, 90, 0, 0]}], "binding": [[0, 1, 1]]})");
    Emitter* model = system->getEmitterArray().at(1);
    system->startSystem();
    frames(25);
    EXPECT_FALSE(model->isSystemRunning());
    EXPECT_EQ(model->getCurrentFrame(), 0);
    EXPECT_TRUE(model->getFiredBullets().empty());
}

TEST_F(BarrageSystemTest, StopKeepsEmittersOfFollowingBulletsUnlessAll) {
    std::string follow = bulletArray(100, 1);
    // The closing bracket, the string's last character, becomes a comma so that the array can go
    // on to index 31, where the type is read.
    follow.back() = ',';
    follow += " 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1]";  // alpha, 14 spreads, type 1
    BarrageSystem* system = load(R"({"system": {"frameCount": 100}, "emitter": [{"emitterDataModel": )" +
                                 emitterArray(1, 50, 1, 0, 1, 90) + R"(, "bulletDataModel": )" + follow +
                                 R"(}, {"emitterDataModel": )" + emitterArray(1, 50, 1, 0, 1, 90) + "}]}");
    system->startSystem();
    frames(2);
    system->stopSystem(false);
    EXPECT_TRUE(system->getEmitterArray().at(0)->isSystemRunning());
    EXPECT_FALSE(system->getEmitterArray().at(1)->isSystemRunning());
    system->stopSystem(true);
    EXPECT_FALSE(system->getEmitterArray().at(0)->isSystemRunning());
}

TEST_F(BarrageSystemTest, CountsPausesAndCleansUp) {
    BarrageSystem* system = load(pattern(emitterArray(1, 100, 3, 90, 1, 90), bulletArray(1000, 1)));
    system->startSystem();
    frames(3);  // the system ticks from the first of them
    // Three bullets a volley and a volley each tick give 9 after three frames; the pause adds none
    // and the frame after it brings 12.
    EXPECT_EQ(system->getBulletsCount(), 9);
    EXPECT_EQ(system->getReportedBulletCount(), 9u);
    system->onPause();
    const eng::Vec2 before = cache_->getAllBullets().at(0)->getPosition();
    frames(3);
    EXPECT_EQ(system->getBulletsCount(), 9);
    EXPECT_EQ(cache_->getAllBullets().at(0)->getPosition(), before);
    system->onResume();
    frames(1);
    EXPECT_EQ(system->getBulletsCount(), 12);
    system->cleanUp();
    EXPECT_TRUE(system->getEmitterArray().empty());
    frames(2);
    EXPECT_EQ(liveBullets(), 12u);  // bullets in flight fly on
    EXPECT_EQ(system->getReportedBulletCount(), 12u);  // and the system holds them now
    system->removeFromParent();
    frames(1);
    EXPECT_NE(cache_->getAllBullets().at(0)->getPosition(), before);
}

TEST_F(BarrageSystemTest, DeadBulletsLeaveEveryList) {
    // With their emitter, and after it has gone (the system holds them then).
    for (const bool emitterGone : {false, true}) {
        BarrageSystem* system = load(pattern(emitterArray(1, 1, 40, 360, 1, 0), bulletArray(3, 1)));
        // Start and end frame are both 1, so one volley of 40 is fired; with a life of 3 the
        // bullets are alive after two frames and gone after five more.
        system->startSystem();
        frames(2);
        EXPECT_EQ(system->getReportedBulletCount(), 40u) << emitterGone;
        if (emitterGone) system->cleanUp();
        frames(5);
        EXPECT_EQ(liveBullets(), 0u) << emitterGone;
        EXPECT_EQ(system->getReportedBulletCount(), 0u) << emitterGone;
        EXPECT_EQ(system->getBulletsCount(), 0) << emitterGone;
        system->removeFromParent();
    }
}

TEST_F(BarrageSystemTest, ResetWithClearingRemovesBulletsInFlight) {
    BarrageSystem* system = load(pattern(emitterArray(1, 100, 2, 90, 1, 90), bulletArray(1000, 1)));
    system->startSystem();
    frames(3);
    ASSERT_GT(liveBullets(), 0u);
    system->resetSystem(true);
    // Checked without running a frame, so the clearing has to be done before resetSystem returns.
    EXPECT_EQ(liveBullets(), 0u);
    EXPECT_EQ(system->getReportedBulletCount(), 0u);
}

TEST_F(BarrageSystemTest, BulletsOutliveTheirSystem) {
    BarrageSystem* system = load(pattern(emitterArray(1, 1, 2, 90, 1, 90), bulletArray(5, 1)));
    system->startSystem();
    frames(2);
    system->cleanUp();
    // `system` isn't touched after this, since leaving its parent may destroy it; the bullets are
    // counted without it.
    system->removeFromParent();
    frames(10);  // they die alone, telling no one
    EXPECT_EQ(liveBullets(), 0u);
}
