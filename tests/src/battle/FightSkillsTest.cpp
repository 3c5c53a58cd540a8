/*
 * Drives a running fight's skills, tricks, black holes, force fields, blasts and sprint through
 * FightSkills and checks what they leave behind in the shared FightState, the craft, the
 * scheduler's speed, the bullets and the scripts' tables. A test enters a stage and lets the
 * craft's entry finish before it acts. It then sets MP or state directly and either calls one
 * update by hand with a chosen time, which keeps the arithmetic exact, or runs whole frames when
 * something must follow the craft or run out. Sounds are checked by what the silent audio backend
 * recorded, script calls by what Lua functions noted down.
 */
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/battle/FightAwardNode.h"
#include "src/battle/FightAwards.h"
#include "src/battle/FightCollisions.h"
#include "src/battle/FightSkills.h"
#include "src/data/FlyDragonObject.h"
#include "src/data/PartnerPlaneObject.h"
#include "src/waves/EnemyPlane.h"
#include "src/waves/EnemySprite.h"
#include "src/waves/FightWaveNode.h"
#include "tests/src/battle/FightTestSupport.h"

using namespace skyjoust;

namespace {

// A fight of the battle fixtures with the craft flown in. Every fixture dragon needs 50 MP for its skill,
// regains 2 MP a second and spends 4 a second while the skill runs. Of the effects' files only the
// gauge's flash ("A0010_1") is there, so every other effect runs on its stand-in.
class FightSkillsTest : public FightTest {
protected:
    // The base set-up must come first: it makes the fresh script engine that the lines below fill,
    // and it installs a silent log sink that this one replaces. The sink captures the fixture, and
    // the base tear-down clears it while the fixture still exists.
    void SetUp() override {
        FightTest::SetUp();
        eng::setLogSink([this](const std::string& line) { log.push_back(line); });
        CppToLua::registerScriptFunctions(stack());
        // The purchase function is replaced by one that only notes the item, so a test can count
        // the offers and see what was offered.
        lua("buys = {} function quickBuyItem(layer, item) buys[#buys + 1] = item end");
    }
    // An ASSERT here leaves only this function, not the test that called it, though the test is
    // still marked as failed.
    void start() {
        fight = enterFight(1);
        ASSERT_NE(fight, nullptr);
        ASSERT_NE(player(), nullptr);
        // At 60 frames a second this is 1.5 s, half a second past the end of the entry.
        frames(90);  // the entry takes 1 s
    }
    // Swaps the dragon in mid-fight. The player, collision and gauge set-up already ran for the
    // dragon before, so they run again, after the swap, for the new one.
    void useDragon(int id) {
        player()->changeDragon(id, 1, 1, -1);
        fight->initPlayer();
        fight->getCollisions().initCollisionTest();
        skills().createMPGauge();
    }
    FightSkills& skills() { return fight->getSkills(); }
    FightState& state() { return fight->getState(); }
    PalyerPlane* player() { return fight->getPlayer(); }
    // Counts every start of a sound, also of one that has ended since; a sound that was never
    // started has no entry and gives 0. The cast is unchecked, so the backend must be the silent
    // one.
    static int played(const std::string& sound) {
        auto& backend = static_cast<eng::NullAudioBackend&>(eng::AudioEngine::getInstance().getBackend());
        auto it = backend.playCounts().find("res/sound/android/" + sound + ".ogg");
        return it == backend.playCounts().end() ? 0 : it->second;
    }
    // Unlike played(), this looks at what is sounding now: an effect that was stopped, or that
    // plays without looping, does not count.
    static bool looping(const std::string& sound) {
        auto& backend = static_cast<eng::NullAudioBackend&>(eng::AudioEngine::getInstance().getBackend());
        for (const auto& [id, effect] : backend.playingEffects())
            if (effect.path == "res/sound/android/" + sound + ".ogg" && effect.loop) return true;
        return false;
    }
    // The flashes are the particle systems among the bar's children; the cast passes over other
    // nodes. Only those still attached are counted.
    int flashes() const {
        int n = 0;
        for (eng::Node* child : fight->getSkills().getMPBar()->getChildren())
            if (dynamic_cast<eng::ParticleSystem*>(child)) n += 1;
        return n;
    }
    // Puts a bullet into the enemy cache, where the updates under test look for it. The returned
    // reference keeps the object alive, so a test can still ask a bullet that was destroyed.
    eng::RefPtr<Bullet> enemyBulletAt(eng::Vec2 at) {
        Bullet* bullet = Bullet::createByIndex(fight->getEnemyBulletCache(), fight->getEnemyBulletLib(), 0);
        // The fixtures' two sheets name their frames alike: the bullet shows a cell of the enemy sheet.
        bullet->setTexture(fight->getEnemyBulletCache()->getTexture());
        bullet->setTextureRect({0, 0, 8, 8});
        EXPECT_TRUE(fight->getEnemyBulletCache()->addToNormal(bullet, 0, 0));
        bullet->setPosition(at);
        return bullet;
    }

    FightLayer* fight = nullptr;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(FightSkillsTest, TheSkillWaitsForItsMPAndTheGaugeFlashesWhenItIsReady) {
    start();
    eng::Sprite* gauge = skills().getMPGauge();
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->getParent(), player());
    EXPECT_EQ(gauge->getOpacity(), 0);  // hidden until MP first changes
    // The bar starts at its full mark: 100 * 17 / 100 + 16.5 = 33.5.
    EXPECT_FLOAT_EQ(skills().getMPBar()->getPercentage(), 33.5f);

    // Just under the 50 MP needed: the refused skill must take no MP and make no sound.
    skills().setMP(49.9f);
    skills().beginSkill();
    EXPECT_FALSE(skills().isSkillRunning());
    EXPECT_FLOAT_EQ(skills().getMP(), 49.9f);
    EXPECT_EQ(played("plane_skill_start"), 0);

    skills().updateMP(0.025f);  // 49.95: still short
    EXPECT_EQ(flashes(), 0);
    // The gauge is half transparent while MP builds up and opaque while a skill drains it.
    EXPECT_EQ(gauge->getOpacity(), 125);
    skills().updateMP(0.025f);  // 50: ready
    EXPECT_EQ(flashes(), 1);
    // At 50 MP this is 8.5 + 16.5 = 25, halfway between the empty mark 16.5 and the full mark
    // 33.5.
    EXPECT_NEAR(skills().getMPBar()->getPercentage(), 50 * 17 / 100.0f + 16.5f, 1e-4);
    // MP goes from 50 to 52. The flash belongs to the step that crosses the threshold, not to
    // being above it.
    skills().updateMP(1.0f);  // on past the threshold: no second flash
    EXPECT_EQ(flashes(), 1);

    skills().beginSkill();
    EXPECT_TRUE(skills().isSkillRunning());
    // 52 less the price of 50.
    EXPECT_NEAR(skills().getMP(), 2.0f, 1e-4);
    EXPECT_EQ(played("plane_skill_start"), 1);
    skills().updateMP(0.25f);  // the skill drains 4 a second
    EXPECT_NEAR(skills().getMP(), 1.0f, 1e-4);
    EXPECT_EQ(gauge->getOpacity(), 255);
    // While draining, the offset is 16.0 and not 16.5, so 1 MP shows as 16.17.
    EXPECT_NEAR(skills().getMPBar()->getPercentage(), 1 * 17 / 100.0f + 16.0f, 1e-4);
}

TEST_F(FightSkillsTest, FullMPFlashesWhenTheCraftMayMove) {
    start();
    // One second would give 99 + 2 = 101, which is cut to 100. Starting above 50 keeps the ready
    // flash out, so the one counted here comes from filling up.
    skills().setMP(99.0f);
    skills().updateMP(1.0f);
    EXPECT_FLOAT_EQ(skills().getMP(), 100.0f);
    EXPECT_EQ(flashes(), 1);
    // A full gauge is hidden again.
    EXPECT_EQ(skills().getMPGauge()->getOpacity(), 0);
    skills().updateMP(1.0f);  // full: nothing more
    EXPECT_EQ(flashes(), 1);
}

// Runs the five skills through one table. Dragons 101, 102 and 104 become half transparent and
// cannot be hit, 103 and 105 stay opaque and can; 104 also slows the whole game to a tenth.
TEST_F(FightSkillsTest, EachDragonsSkillBeginsAndATouchEndsItButTheBlackHole) {
    struct Case {
        int dragon;
        bool hitDuring;      // enemy bullets hit the craft while the skill runs
        int opacityDuring;
        float speedDuring;
        bool runsAfterTouch;
    };
    const Case cases[] = {
        {101, false, 125, 1.0f, false}, {102, false, 125, 1.0f, false}, {103, true, 255, 1.0f, false},
        {104, false, 125, 0.1f, false}, {105, true, 255, 1.0f, true},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragon);
        // A new dragon for each case in the same fight, so whatever a skill failed to restore
        // would show up in the next case.
        useDragon(c.dragon);
        skills().setMP(100);
        skills().beginSkill();
        ASSERT_TRUE(skills().isSkillRunning());
        EXPECT_EQ(state().bulletsHitPlayer, c.hitDuring);
        EXPECT_EQ(player()->getOpacity(), c.opacityDuring);
        EXPECT_FLOAT_EQ(timeScale(), c.speedDuring);
        EXPECT_EQ(skills().getSkillForceField() != nullptr, c.dragon == 103);
        EXPECT_EQ(skills().getSkillBlackHole() != nullptr, c.dragon == 105);
        skills().beginSkill();  // a running skill does not begin again
        // With 100 MP at the start, a second begin that was accepted would leave 0. No frame has
        // passed, so nothing has drained either.
        EXPECT_FLOAT_EQ(skills().getMP(), 50);

        // The second argument tells why the skill is to stop: 1 stands for a touch, which the
        // black hole ignores, while 2 ends every skill in the table.
        skills().stopSkill(player()->getPosition(), 1);
        EXPECT_EQ(skills().isSkillRunning(), c.runsAfterTouch);
        if (c.runsAfterTouch) {
            skills().stopSkill(player()->getPosition(), 2);
            EXPECT_FALSE(skills().isSkillRunning());
        }
        // However the skill ended, hits, opacity and speed must be back to normal and the effect
        // nodes gone.
        EXPECT_TRUE(state().bulletsHitPlayer);
        EXPECT_EQ(player()->getOpacity(), 255);
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
        EXPECT_EQ(skills().getSkillForceField(), nullptr);
        EXPECT_EQ(skills().getSkillBlackHole(), nullptr);
    }
}

TEST_F(FightSkillsTest, TheBlackHoleEndsOnlyWithTheEmptyGaugeAndStopsItsSound) {
    start();
    useDragon(105);
    // Beginning costs 50, which leaves 10 MP to drain.
    skills().setMP(60);
    skills().beginSkill();
    EXPECT_TRUE(looping("plane_black_hole_start"));
    // Holding a reference lets the test ask the hole for its parent after the fight has removed
    // it.
    eng::RefPtr<eng::Node> hole = skills().getSkillBlackHole();
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->getParent(), fight);

    skills().stopSkill({100, 100}, 1);  // a touch
    EXPECT_TRUE(skills().isSkillRunning());
    player()->setPosition(300, 250);
    // One frame gives the hole time to catch up with the craft.
    frames(1);
    EXPECT_EQ(hole->getPosition(), player()->getPosition());  // it follows the craft

    skills().updateMP(2.0f);  // 10 MP at 4 a second: empty after 2.5 s
    EXPECT_TRUE(skills().isSkillRunning());
    // The first 2 s took 8 of the 10 MP; this half second takes the last 2.
    skills().updateMP(0.5f);
    EXPECT_FALSE(skills().isSkillRunning());
    EXPECT_EQ(hole->getParent(), nullptr);
    EXPECT_FALSE(looping("plane_black_hole_start"));
}

TEST_F(FightSkillsTest, TheDashDrainsInRealTimeAndLandsWhereTheFingerTouched) {
    start();
    useDragon(104);
    skills().setMP(100);
    skills().beginSkill();
    ASSERT_FLOAT_EQ(timeScale(), 0.1f);
    EXPECT_FALSE(player()->getCollisonStreak()->isVisible());
    // The update gets scaled time and must divide it by the speed: 0.1 / 60 at speed 0.1 is 1 / 60
    // s, which costs 4 / 60 MP. Without this the slowed game would make the dash last ten times as
    // long.
    skills().updateMP(0.1f / 60);  // one real frame at a tenth of the speed
    EXPECT_NEAR(skills().getMP(), 50 - 4.0f / 60, 1e-4);

    skills().stopSkill({200, 300}, 1);
    // The craft lands 30 above the finger: a touch at y 300 puts it at 330.
    EXPECT_EQ(player()->getPosition(), eng::Vec2(200, 330));
    EXPECT_TRUE(player()->getCollisonStreak()->isVisible());
    // The space in the name is part of the file name, and played() compares the whole path.
    EXPECT_EQ(played("plane_ through_success"), 1);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(FightSkillsTest, TheDashAtTheTopKeepsTheCollisionSpriteInTheWindow) {
    start();
    useDragon(104);
    // An empty rectangle at the origin would pass all the checks below, so the hit area must have
    // a size first.
    ASSERT_GT(player()->getCollisonRect().size.height, 0);
    const eng::Size window = director().getWinSize();
    // The top edge, the bottom left corner and the right edge: together they push the hit area
    // against all four sides of the window.
    for (eng::Vec2 touch : {eng::Vec2(240, window.height), eng::Vec2(0, 0), eng::Vec2(window.width, 400)}) {
        SCOPED_TRACE(touch.x);
        // Every dash costs 50 MP, so the gauge is refilled for each touch.
        skills().setMP(100);
        skills().beginSkill();
        skills().stopSkill(touch, 1);
        frames(1);  // the collision sprite follows the craft
        eng::Rect area = player()->getCollisonRect();
        EXPECT_GE(area.getMinX(), 0);
        EXPECT_GE(area.getMinY(), 0);
        // The small margin allows for float rounding where the area ends exactly on the edge.
        EXPECT_LE(area.getMaxX(), window.width + 0.01f);
        EXPECT_LE(area.getMaxY(), window.height + 0.01f);
    }
    // At the very top the hit area touches the edge: the craft was pulled back no further than needed.
    skills().setMP(100);
    skills().beginSkill();
    skills().stopSkill({240, window.height}, 1);
    frames(1);
    EXPECT_NEAR(player()->getCollisonRect().getMaxY(), window.height, 0.01f);
}

// If the craft is already protected, the dash still costs its MP and plays its sound, but leaves
// speed, hits and opacity alone. The touch moves the craft and ends the skill as usual.
TEST_F(FightSkillsTest, TheDashWhileProtectedSpendsMPAndWaitsForTheTouch) {
    start();
    useDragon(104);
    player()->setHitProtected(true);
    skills().setMP(100);
    skills().beginSkill();
    EXPECT_TRUE(skills().isSkillRunning());
    EXPECT_FLOAT_EQ(skills().getMP(), 50);
    EXPECT_EQ(played("plane_skill_start"), 1);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(state().bulletsHitPlayer);
    EXPECT_EQ(player()->getOpacity(), 255);

    skills().stopSkill({150, 200}, 1);
    EXPECT_EQ(player()->getPosition(), eng::Vec2(150, 230));
    EXPECT_FALSE(skills().isSkillRunning());
}

// Sends real touches through the dispatcher instead of calling FightSkills. The first touch finds
// no skill running, so it is its release that begins one.
TEST_F(FightSkillsTest, LiftingTheFingerBeginsTheSkillAndTouchingAgainEndsIt) {
    start();
    skills().setMP(100);
    eng::EventDispatcher& events = director().getEventDispatcher();
    events.handleTouchBegan(0, {240, 400});
    events.handleTouchEnded(0, {240, 400});
    EXPECT_TRUE(skills().isSkillRunning());
    EXPECT_FALSE(state().bulletsHitPlayer);
    events.handleTouchBegan(0, {240, 400});
    EXPECT_FALSE(skills().isSkillRunning());
    EXPECT_TRUE(state().bulletsHitPlayer);
}

TEST_F(FightSkillsTest, ATrickRunsThreeSecondsAndASecondPressMeanwhileDoesNothing) {
    start();
    // The scripts keep the number of tricks in items[0]; the craft's own count must agree with it
    // after each use.
    lua("items[0] = 2");
    skills().onTrick();
    EXPECT_TRUE(skills().isTrickRunning());
    EXPECT_EQ(luaInt("items[0]"), 1);
    EXPECT_EQ(player()->getTrickCount(), 1);
    EXPECT_EQ(state().itemUseCount, 1);
    EXPECT_FALSE(state().controlsEnabled);
    EXPECT_EQ(played("skill_kill_all"), 1);

    // While the trick runs, a press must not take the second one from the stock.
    skills().onTrick();
    EXPECT_EQ(luaInt("items[0]"), 1);
    EXPECT_EQ(state().itemUseCount, 1);
    EXPECT_EQ(played("skill_kill_all"), 1);

    // Three seconds are 180 frames; one more makes sure the end has been handled.
    frames(181);
    EXPECT_FALSE(skills().isTrickRunning());
    EXPECT_TRUE(state().controlsEnabled);
    // Taking the last trick proves that the button works again.
    skills().onTrick();
    EXPECT_EQ(luaInt("items[0]"), 0);
}

// Two ways a trick is refused: an empty stock pauses the fight and calls the scripts once with
// item 4, while a ban leaves the stock as it is.
TEST_F(FightSkillsTest, WithoutTricksTheFightPausesAndTheScriptsOfferThem) {
    start();
    lua("items[0] = 0");
    skills().onTrick();
    EXPECT_TRUE(fight->isPaused());
    EXPECT_EQ(luaInt("#buys"), 1);
    EXPECT_EQ(luaInt("buys[1]"), 4);
    EXPECT_FALSE(skills().isTrickRunning());

    // The fight must go on first, or the refusal below might come from the pause and not from the
    // ban.
    fight->onResume();
    skills().setTrickAllowed(false);  // a boss is dying
    lua("items[0] = 3");
    skills().onTrick();
    EXPECT_FALSE(skills().isTrickRunning());
    EXPECT_EQ(luaInt("items[0]"), 3);
}

TEST_F(FightSkillsTest, BlackHolesSwallowDrawInAndDropTheOrphansOfAHoleThatWent) {
    start();
    const eng::Vec2 hole{240, 500};
    // The position goes into the state under the same id that becomes the node's tag; the update
    // compares bullets with these positions.
    state().blackHolePositions[100] = hole;
    skills().createBlackHole(100, hole);
    EXPECT_NE(fight->getChildByTag(100), nullptr);
    // About 5.7 from the centre, close enough to be swallowed at once; the next two stand just
    // inside and just outside the radius.
    auto core = enemyBulletAt(hole + eng::Vec2(4, -4));
    auto near = enemyBulletAt(hole + eng::Vec2(100, 0));
    auto far = enemyBulletAt(hole + eng::Vec2(130, 0));  // black_hole_radius 120

    // With no time passing, the bullets' distances alone decide.
    skills().updateBlackHole(0);
    EXPECT_TRUE(core->isDestroyed());
    EXPECT_FALSE(near->isDestroyed());
    EXPECT_TRUE(near->getHasBH());
    EXPECT_EQ(near->getBHLoc(), hole);
    EXPECT_FALSE(far->getHasBH());

    state().blackHolePositions.clear();
    // Another hole takes the place of the first. The near bullet remembers a centre that no longer
    // exists and is dropped; the far one was never caught and stays.
    state().blackHolePositions[101] = {20, 20};
    skills().updateBlackHole(0);
    EXPECT_TRUE(near->isDestroyed());
    EXPECT_FALSE(far->isDestroyed());
}

TEST_F(FightSkillsTest, ForceFieldsSlowOrDeflectTheBulletsNearTheCraft) {
    start();
    const eng::Vec2 craft = player()->getPosition();
    // 60 each way is about 85 from the craft, inside both fields. The next bullet, at about 127,
    // is inside the larger one only, and the last is outside both.
    auto inside = enemyBulletAt(craft + eng::Vec2(60, 60));
    auto outside = enemyBulletAt(craft + eng::Vec2(-90, 90));
    auto beyond = enemyBulletAt(craft + eng::Vec2(0, 200));

    state().forceFieldOn = true;
    skills().createParticleForceFiled();
    // Two updates with almost the same name: updateForceField slows bullets, updateForceFiled,
    // used further down, deflects them.
    skills().updateForceField(0);
    EXPECT_FLOAT_EQ(inside->getSpeedFix(), 0.3f);
    EXPECT_FLOAT_EQ(outside->getSpeedFix(), 1.0f);  // 127 away: beyond the field's 100

    // Skill 103 deflects what comes within force_filed_radius (140): right of the craft up-right, else
    // up-left; a bullet is deflected once.
    useDragon(103);
    // The bullets were placed around this point, so the craft must be there after the change of
    // dragon.
    player()->setPosition(craft);
    skills().setMP(100);
    skills().beginSkill();
    skills().updateForceFiled(0);
    EXPECT_TRUE(inside->getHasFF());
    // These angles turn clockwise: -45 degrees points up-right, and the 225 degrees below point
    // up-left.
    EXPECT_FLOAT_EQ(inside->getAngleFF(), -3.14159265f / 4);
    EXPECT_TRUE(outside->getHasFF());
    EXPECT_FLOAT_EQ(outside->getAngleFF(), 5 * 3.14159265f / 4);
    EXPECT_FALSE(beyond->getHasFF());
}

TEST_F(FightSkillsTest, EffectsWithoutTheirFilesStillRunAndNameEachMissingFileOnce) {
    start();
    useDragon(105);
    for (int i = 0; i < 3; ++i) {
        skills().setMP(100);
        skills().beginSkill();
        ASSERT_NE(skills().getSkillBlackHole(), nullptr);
        // Reason 2 ends the hole, so that the next round can begin a new one.
        skills().stopSkill(player()->getPosition(), 2);
    }
    // The engine names a missing file the first time it is asked for in a run (which may have been in an
    // earlier test of this program), never again.
    int mentions = 0;
    for (const std::string& line : log)
        if (line.find("A0005_0601") != std::string::npos) mentions += 1;
    // At most one and not exactly one, because an earlier test may already have used up the single
    // mention.
    EXPECT_LE(mentions, 1);
    EXPECT_EQ(played("plane_black_hole_start"), 3);
}

TEST_F(FightSkillsTest, ABlastNearTheCraftEndsAWeakenedBlessing) {
    start();
    const eng::Vec2 craft = player()->getPosition();
    // Timer 7 holds the time left to the blessing. No frame runs in this test, so only a blast can
    // change it.
    state().awardTimers[7] = 5;
    skills().onBlast(craft + eng::Vec2(0, 300));
    EXPECT_FLOAT_EQ(state().awardTimers[7], 5);
    // Near enough this time, but an active blessing withstands the blast; it takes both a near
    // blast and the flag off to end it.
    state().blessingActive = true;
    skills().onBlast(craft + eng::Vec2(0, 100));
    EXPECT_FLOAT_EQ(state().awardTimers[7], 5);
    state().blessingActive = false;
    skills().onBlast(craft + eng::Vec2(0, 100));
    // The blast writes -1 instead of letting the time run down.
    EXPECT_FLOAT_EQ(state().awardTimers[7], -1);
}

TEST_F(FightSkillsTest, SnowFallsFromWhereTheEnemyDiedForThreeSeconds) {
    start();
    skills().onSnowBullet({123, 456});
    ASSERT_EQ(skills().getFreeSystems().size(), 1u);
    // One frame short of 3 s; the two frames after it go one past.
    frames(179);
    EXPECT_EQ(skills().getFreeSystems().size(), 1u);
    frames(2);
    EXPECT_TRUE(skills().getFreeSystems().empty());
}

// The dragon climbs from 1 to 4 while the wing-man, already at its maximum, gains nothing. Taking
// the same three levels from both would leave the wing-man weaker than it began.
TEST_F(FightSkillsTest, CancelledFuryTakesBackOnlyTheLevelsEachShooterGained) {
    start();
    PartnerPlaneObject* wingman = player()->getWingman(1);
    ASSERT_NE(wingman, nullptr);
    wingman->levelUp(wingman->getLevelMax());  // the wing-man is at its maximum, the dragon at level 1
    const int wingmanLevel = wingman->getLevel();
    const int wingmanAtk = wingman->getAtk();
    for (int i = 0; i < 3; ++i) player()->doAttackUp(false);
    EXPECT_EQ(player()->getDragon()->getLevel(), 4);
    EXPECT_EQ(wingman->getLevel(), wingmanLevel);

    player()->cancelFurious();
    EXPECT_EQ(player()->getDragon()->getLevel(), 1);
    EXPECT_EQ(wingman->getLevel(), wingmanLevel);
    EXPECT_EQ(wingman->getAtk(), wingmanAtk);
}

TEST_F(FightSkillsTest, AChosenCraftFliesInsteadOfTheBagsWithoutChangingTheBag) {
    // The choice must be set before the fight is entered. It is static, so it is cleared straight
    // after, or later tests would fly this craft too.
    FightLayer::setCraftChoice({105, 1, 1});
    start();
    FightLayer::setCraftChoice({});
    EXPECT_EQ(player()->getDragon()->getID(), 105);
    // The 1s given for the wing-men build none, although the bag has one loaded.
    EXPECT_EQ(player()->getWingman(1), nullptr);
    EXPECT_EQ(BagInfoLogic::getInstance().getLoadingID(BagInfoLogic::TYPE_DRAGON), 101);
    skills().setMP(100);
    skills().beginSkill();
    // The skill comes from the dragon that flies, not from the one in the bag.
    EXPECT_NE(skills().getSkillBlackHole(), nullptr);
}

TEST_F(FightSkillsTest, TheSprintScrollsEnemiesDownAndRamsThoseThatReachTheCraft) {
    fight = enterFight(3);  // two monsters standing at y 600
    ASSERT_NE(fight, nullptr);
    frames(90);
    // References keep the units readable after they have been rammed.
    std::vector<eng::RefPtr<EnemySprite>> units;
    for (const auto& [id, wave] : fight->getActiveWaves())
        for (const auto& [planeId, plane] : wave->getPlanes())
            for (const auto& [index, unit] : plane->getUnitMap()) units.emplace_back(unit);
    ASSERT_EQ(units.size(), 2u);
    player()->setPosition(240, 200);
    // A unit's own position is relative to its plane, so both heights are added to get its height
    // in the layer.
    auto layerY = [](EnemySprite* unit) { return unit->getPositionY() + unit->getParent()->getPositionY(); };
    const float start = layerY(units[0].get());

    skills().updateSpurHit(1.0f);  // bg_move_speed 100: 100 points down, still more than 200 above
    EXPECT_FLOAT_EQ(layerY(units[0].get()), start - 100);
    EXPECT_GT(units[0]->getHP(), 0);
    // The craft is at 200, so ramming starts at 400. From 600 the first step led to 500, and the
    // remaining 100 points take 1 s at speed 100.
    skills().updateSpurHit((start - 100 - 400) / 100);  // exactly 200 above the craft
    EXPECT_EQ(units[0]->getHP(), 0);
    EXPECT_EQ(units[1]->getHP(), 0);
}

TEST_F(FightSkillsTest, ADragonAtItsHighestLevelDropsNothingWhenItsFuryEnds) {
    // Level 5 of 5: three levels are locked, so the first attack-up completes the four and none is gained.
    BagInfoLogic::getInstance().bagInfos[101].level = 5;
    start();
    ASSERT_EQ(player()->getAttackUpsLocked(), 3);
    player()->doAttackUp(false);
    ASSERT_TRUE(player()->isFuriousMode());
    const size_t before = fight->getAwards().getAwardNodes().size();
    // Timer 8 runs the furious state. The update of 0.02 s passes its last 0.01 s, which ends the
    // state in one call.
    state().awardTimers[8] = 0.01f;
    fight->getAwards().updateAwardEffect(0.02f);  // the furious state runs out
    EXPECT_FALSE(player()->isFuriousMode());
    EXPECT_EQ(player()->getDragon()->getLevel(), 5);
    // No level was gained, so none is lost and no award node may appear for it.
    EXPECT_EQ(fight->getAwards().getAwardNodes().size(), before);
}
