/*
 * Tests the player's craft: how it is built, how attack-ups lead to fury, what its guns fire, and
 * how the finger moves it. Most tests make the craft by itself and create a fight layer only to
 * lend its player bullet cache and library; createBullet must have been given these before
 * attack-ups or shooting are tried. The tests of the hit area, the finger and the replay enter a
 * real fight instead, because they depend on its frames and touches. The dragon's level is set in
 * the shared bag before the craft is created.
 */
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/Sprite.h"
#include "src/barrage/BarrageSystem.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/barrage/Emitter.h"
#include "src/barrage/TraceTarget.h"
#include "src/battle/PalyerPlaneDelegate.h"
#include "src/data/FlyDragonObject.h"
#include "src/data/PartnerPlaneObject.h"
#include "tests/src/battle/FightTestSupport.h"

using namespace skyjoust;

namespace {

class PalyerPlaneTest : public FightTest {
protected:
    // Dragon 101 (highest level 5) at the given level, with wing-man 301 on the left.
    PalyerPlane* craft(int level) {
        // The bag comes first because the craft reads its level from there when it is created.
        BagInfoLogic::getInstance().bagInfos[101].level = level;
        // 301 flies on the left, and the 1 leaves the right side without a wing-man.
        PalyerPlane* plane = PalyerPlane::create(101, 301, 1);
        // As part of the scene the craft takes part in the frames. If the creation failed, null
        // goes back to the caller, which must check it.
        if (plane) scene->addChild(plane);
        return plane;
    }
};

}  // namespace

TEST_F(PalyerPlaneTest, BuildsTheDragonWingmenAndStoppedSystems) {
    // The scripts' stocks of tricks and shields, set before the craft is built, which then reports
    // them as its own counts.
    lua("items[0] = 2; items[1] = 3")
    ;
    PalyerPlane* plane = craft(1);
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(plane->getDragon(), nullptr);
    EXPECT_EQ(plane->getDragon()->getID(), 101);
    ASSERT_NE(plane->getWingman(1), nullptr);
    EXPECT_EQ(plane->getWingman(2), nullptr);
    EXPECT_EQ(plane->getContentSize().width, plane->getDragon()->getContentSize().width);
    EXPECT_EQ(plane->getTrickCount(), 2);
    EXPECT_EQ(plane->getShieldCount(), 3);
    // This fills the lives up to the maximum it works out.
    plane->initHP();
    EXPECT_EQ(plane->getMaxLives(), 2 + 1 + 1);  // 2 + the dragon's hp at level 1 + the extra life held
    EXPECT_EQ(plane->getLives(), plane->getMaxLives());

    FightLayer* fight = FightLayer::create(1);
    // Builds two systems for each shooter, a normal and a furious one. Index 0 is the dragon and 1
    // the left wing-man; 2 stays null because nobody flies on the right.
    plane->createBullet(fight->getPlayerBulletCache(), fight->getPlayerBulletLib());
    EXPECT_EQ(plane->getMaxLevel(), 5);
    ASSERT_NE(plane->getNormalSystem(0), nullptr);
    ASSERT_NE(plane->getNormalSystem(1), nullptr);
    EXPECT_EQ(plane->getNormalSystem(2), nullptr);
    ASSERT_NE(plane->getFuriousSystem(1), nullptr);
    EXPECT_EQ(plane->getNormalSystem(0)->getBulletOwerType(), 1);
    EXPECT_EQ(plane->getNormalSystem(1)->getBulletOwerType(), 3);
    EXPECT_EQ(plane->getNormalSystem(0)->getAttackValue(), 10);
    EXPECT_EQ(plane->getNormalSystem(1)->getAttackValue(), 20);
    // No system may run yet: shooting starts only when startBullet is called.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(plane->getNormalSystem(i)->isSystemRunning());
        EXPECT_FALSE(plane->getFuriousSystem(i)->isSystemRunning());
    }
}

// Fury takes four steps, of which a high starting level has some locked from the beginning. What
// is left is the number of attack-ups needed, so furiousAt is 4 less the locked steps: level 4 has
// 2 locked and turns furious on the 2nd, level 5 has 3 and needs one.
TEST_F(PalyerPlaneTest, AttackUpsClimbToTheMaximumThenTurnFurious) {
    struct Case {
        int level;
        int locked;
        std::vector<int> levels;  // the dragon's level after each attack-up
        int furiousAt;            // the attack-up (1-based) that returns true first
        int levelAfterCancel;
    };
    // The level stops at 5 while the steps go on: from level 2 the third attack-up reaches 5, and
    // the fourth changes only the mode.
    const Case cases[] = {
        {4, 2, {5, 5}, 2, 5},
        {5, 3, {5}, 1, 5},
        {2, 0, {3, 4, 5, 5}, 4, 5},
        {1, 0, {2, 3, 4, 5}, 4, 5},
    };
    for (const Case& c : cases) {
        PalyerPlane* plane = craft(c.level);
        ASSERT_NE(plane, nullptr);
        FightLayer* fight = FightLayer::create(1);
        plane->createBullet(fight->getPlayerBulletCache(), fight->getPlayerBulletLib());
        EXPECT_EQ(plane->getAttackUpsLocked(), c.locked) << c.level;
        EXPECT_EQ(plane->getStartLevel(), c.level);
        for (size_t i = 0; i < c.levels.size(); ++i) {
            bool furious = plane->doAttackUp(true);
            EXPECT_EQ(plane->getDragon()->getLevel(), c.levels[i]) << c.level << " up " << i + 1;
            // Only the step that completes the four returns true, not the ones before it.
            EXPECT_EQ(furious, static_cast<int>(i) + 1 == c.furiousAt) << c.level << " up " << i + 1;
        }
        EXPECT_TRUE(plane->isFuriousMode());
        // Further attack-ups change nothing while furious.
        EXPECT_TRUE(plane->doAttackUp(true));
        EXPECT_EQ(plane->getDragon()->getLevel(), c.levels.back());
        // Cancelling clears the steps and the mode, but in all four cases the dragon stays at
        // level 5.
        plane->cancelFurious();
        EXPECT_FALSE(plane->isFuriousMode());
        EXPECT_EQ(plane->getAttackUps(), 0);
        EXPECT_EQ(plane->getDragon()->getLevel(), c.levelAfterCancel) << c.level;
        // The craft leaves the scene before the next case adds its own.
        plane->removeFromParent();
    }
}

TEST_F(PalyerPlaneTest, FuriousSwitchesTheRunningRowAndHeldGunsStartNothing) {
    PalyerPlane* plane = craft(5);
    FightLayer* fight = FightLayer::create(1);
    plane->createBullet(fight->getPlayerBulletCache(), fight->getPlayerBulletLib());
    // While the guns are held, a call to startBullet has no effect; after the release it is made
    // again.
    plane->setGunsHeld(true);
    plane->startBullet();
    EXPECT_FALSE(plane->getNormalSystem(0)->isSystemRunning());
    plane->setGunsHeld(false);
    plane->startBullet();
    EXPECT_TRUE(plane->getNormalSystem(0)->isSystemRunning());
    // At level 5 one attack-up is enough for fury. The running systems are then changed by
    // doFurious.
    EXPECT_TRUE(plane->doAttackUp(true));
    plane->doFurious();
    // 4 - 3 = 1 step was taken, the other three having been locked.
    EXPECT_EQ(plane->getAttackUps(), 4 - plane->getAttackUpsLocked());
    EXPECT_FALSE(plane->getNormalSystem(0)->isSystemRunning());
    EXPECT_TRUE(plane->getFuriousSystem(0)->isSystemRunning());
    EXPECT_TRUE(plane->getFuriousSystem(1)->isSystemRunning());
    EXPECT_GE(luaInt("#stats"), 1);
    // Ending the fury stops the furious row and sets the normal one going again without another
    // startBullet.
    plane->cancelFurious();
    EXPECT_TRUE(plane->getNormalSystem(0)->isSystemRunning());
    EXPECT_FALSE(plane->getFuriousSystem(0)->isSystemRunning());
}

TEST_F(PalyerPlaneTest, HomingBulletsAskTheirDelegateForATarget) {
    // A target that always lives and never moves, so whether a bullet aims at it depends on the
    // delegate alone.
    struct StillEnemy : TraceTarget {
        bool isTraceTargetDead() const override { return false; }
        eng::Vec2 getTraceTargetPosition() const override { return {240, 700}; }
    } enemy;
    // Starts with no enemy, so that one delegate can first answer null and later a target.
    struct Targets : PalyerPlaneDelegate {
        TraceTarget* enemy = nullptr;
        TraceTarget* firstLivingEnemy() const override { return enemy; }
    } delegate;
    // A craft outside any fight, on a fight's player bullets. The fight comes first: the fixture's two
    // bullet sheets share frame names, and the player's sheet must be the last one loaded.
    eng::RefPtr<FightLayer> fight = FightLayer::create(1);
    PalyerPlane* plane = craft(5);
    plane->createBullet(fight->getPlayerBulletCache(), fight->getPlayerBulletLib());
    plane->setPosition(240, 200);
    ASSERT_TRUE(plane->doAttackUp(true));
    plane->doFurious();
    // The homing bullets, and how many of them fly at the enemy.
    auto homing = [&](int* aimed) {
        int count = 0;
        *aimed = 0;
        for (Bullet* bullet : fight->getPlayerBulletCache()->getAllBullets()) {
            // Type 2 marks the homing bullets; the others are left out of both numbers.
            if (bullet->getBulletType() != 2) continue;
            ++count;
            if (bullet->getTraceTarget() == &enemy) ++*aimed;
        }
        return count;
    };
    int aimed = 0;
    frames(30);
    // Without any homing bullet, the checks that none is aimed would prove nothing.
    EXPECT_GT(homing(&aimed), 0);
    EXPECT_EQ(aimed, 0);  // no delegate: they fly on untargeted
    plane->setPlaneDelegate(&delegate);
    frames(1);
    homing(&aimed);
    EXPECT_EQ(aimed, 0);  // the delegate knows no living enemy
    // The bullets already in the air must take up the target as well, which is why every homing
    // bullet is expected to aim after a single frame.
    delegate.enemy = &enemy;
    frames(1);
    int count = homing(&aimed);
    EXPECT_GT(count, 0);
    EXPECT_EQ(aimed, count);
    // The delegate is a local variable and the craft is still in the scene when it goes, so the
    // craft must let go of it here.
    plane->setPlaneDelegate(nullptr);
}

TEST_F(PalyerPlaneTest, CollisionRectFollowsTheMarkerAndIsEmptyWithoutASprite) {
    // No collision sprite has been given to this craft, and the rectangle is then zero instead of
    // an error.
    PalyerPlane* bare = PalyerPlane::create(101, 1, 1);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getCollisonRect().size.width, 0);
    EXPECT_EQ(bare->getCollisonRect().origin.x, 0);

    FightLayer* fight = enterFight(1);
    ASSERT_NE(fight, nullptr);
    PalyerPlane* plane = fight->getPlayer();
    plane->setPosition(200, 300);
    // The hit area follows the craft in the next frame, so its position cannot be read at once.
    frames(1);
    // The marker at (60, 20) of the dragon's 120 x 100 box sits 30 below its centre; the hit image is 20 x 20.
    eng::Rect rect = plane->getCollisonRect();
    // The marker's x of 60 is the middle of the 120 wide box, so only half of the image comes off:
    // 190. In height the marker's 30 and the half image's 10 both come off 300, giving 260.
    EXPECT_FLOAT_EQ(rect.origin.x, 200 - 10);
    EXPECT_FLOAT_EQ(rect.origin.y, 300 - 30 - 10);
    EXPECT_FLOAT_EQ(rect.size.width, 20);
    EXPECT_EQ(plane->getCollisonSprite()->getLocalZOrder(), -1);
    EXPECT_EQ(plane->getCollisonStreak()->getLocalZOrder(), 501);
}

// A move is taken whole or not at all, depending on where it would put the hit area. The cases run
// one after another on the same craft, each from where the last one left it.
TEST_F(PalyerPlaneTest, FingerMovesTheCraftOnlyWhileItsHitAreaStaysInside) {
    FightLayer* fight = enterFight(1);
    ASSERT_NE(fight, nullptr);
    frames(61);  // the entry ends (the hit area follows one tick later): the finger moves the craft
    ASSERT_TRUE(fight->getState().moveEnabled);
    PalyerPlane* plane = fight->getPlayer();
    eng::Size win = director().getWinSize();
    eng::EventDispatcher& events = director().getEventDispatcher();
    // The hit area 1 point below the top edge.
    eng::Rect rect = plane->getCollisonRect();
    plane->setPosition(plane->getPosition() + eng::Vec2{0, win.height - 1 - rect.getMaxY()});
    frames(1);
    eng::Vec2 start = plane->getPosition();

    struct Case {
        int finger;
        eng::Vec2 delta;
        bool moves;
    };
    // The second finger makes the same move that the first was just allowed, so only the finger
    // can be the reason for the refusal.
    const Case cases[] = {
        {0, {0, 2}, false},     // 1 past the top: no move at all, not even the allowed part
        {0, {30, 1}, true},     // reaches the edge exactly
        {0, {0, -50}, true},
        {1, {0, -50}, false},   // a second finger never moves the craft
        {0, {-2000, 0}, false},
    };
    eng::Vec2 finger{240, 400};
    // Each case is a complete touch from the same point, so no movement is carried over from the
    // one before.
    for (const Case& c : cases) {
        eng::Vec2 before = plane->getPosition();
        events.handleTouchBegan(c.finger, finger);
        events.handleTouchMoved(c.finger, finger + c.delta);
        events.handleTouchEnded(c.finger, finger + c.delta);
        frames(1);
        eng::Vec2 expected = c.moves ? before + c.delta : before;
        EXPECT_FLOAT_EQ(plane->getPositionX(), expected.x) << c.delta.x << "," << c.delta.y << " finger " << c.finger;
        EXPECT_FLOAT_EQ(plane->getPositionY(), expected.y) << c.delta.x << "," << c.delta.y << " finger " << c.finger;
    }
    // The second case moved the craft 30 to the right. If every move were refused, this would
    // fail.
    EXPECT_NE(plane->getPosition().x, start.x);
}

// Plays ten seconds twice with the same random seed and finger path, and compares each frame as
// well as the final record. Anything carried over from the first fight into the second would show
// up as a difference.
TEST_F(PalyerPlaneTest, SameSeedAndInputReplayTheSameFight) {
    auto play = [this] {
        // The seed must be set before the fight is entered, so that random numbers drawn while it
        // is built repeat too.
        eng::seedRandom(777);
        FightLayer* fight = enterFight(1);
        EXPECT_NE(fight, nullptr);
        eng::EventDispatcher& events = director().getEventDispatcher();
        eng::Vec2 finger{240, 400};
        events.handleTouchBegan(0, finger);
        std::vector<float> trace;
        for (int frame = 0; frame < 600; ++frame) {
            // The finger swings 180 points right and back every 120 frames, and 25 up and down
            // every 50, so it never drifts away.
            finger += eng::Vec2{frame % 120 < 60 ? 3.0f : -3.0f, frame % 50 < 25 ? 1.0f : -1.0f};
            events.handleTouchMoved(0, finger);
            frames(1);
            // Three values go in for each frame: x, y and the number of player bullets.
            trace.push_back(fight->getPlayer()->getPositionX());
            trace.push_back(fight->getPlayer()->getPositionY());
            trace.push_back(static_cast<float>(fight->getPlayerBulletCache()->getAllBullets().size()));
        }
        events.handleTouchEnded(0, finger);
        std::string record;
        for (const auto& [key, value] : fight->getResultRecord()) record += key + "=" + value.asString() + ";";
        return std::make_pair(trace, record);
    };
    auto first = play();
    auto second = play();
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    // Two empty records would also be equal, so there must be something in them.
    EXPECT_FALSE(first.second.empty());
    // The guns fired during the fight.
    float most = 0;
    // The bullet counts are every third value, beginning at index 2.
    for (size_t i = 2; i < first.first.size(); i += 3) most = std::max(most, first.first[i]);
    EXPECT_GT(most, 0);
}

TEST_F(PalyerPlaneTest, EmittersRideTheCraftAndTheWingmensBones) {
    PalyerPlane* plane = craft(1);
    FightLayer* fight = FightLayer::create(1);
    plane->createBullet(fight->getPlayerBulletCache(), fight->getPlayerBulletLib());
    plane->setPosition(200, 300);
    frames(1);
    // The pattern's emitter sits 30 above its shooter; the left wing-man's bone is at (-50, -20).
    for (auto* system : {plane->getNormalSystem(0), plane->getFuriousSystem(0)}) {
        // Neither system has been started, but both must have an emitter that follows the craft.
        // The check also guards the at(0) below.
        ASSERT_FALSE(system->getEmitterArray().empty());
        EXPECT_FLOAT_EQ(system->getEmitterArray().at(0)->getPositionX(), 200);
        EXPECT_FLOAT_EQ(system->getEmitterArray().at(0)->getPositionY(), 330);
    }
    Emitter* wing = plane->getNormalSystem(1)->getEmitterArray().at(0);
    // The bone's offset moves the emitter from 200 to 150. In height it takes 20 off and the
    // pattern adds its 30: 300 - 20 + 30 = 310.
    EXPECT_FLOAT_EQ(wing->getPositionX(), 150);
    EXPECT_FLOAT_EQ(wing->getPositionY(), 310);
}
