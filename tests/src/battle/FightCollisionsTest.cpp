/*
 * Tests what a fight does when bullets and particles meet the player's craft or the enemies. A
 * test enters a stage, places bullets in the fight's own caches or hands a node over as harmful,
 * then calls one collision pass by hand, so that a single step can be checked between frames.
 * frames() lets the timed parts play: dying, flying in, the boss warning. Effects that leave the
 * C++ side are read from Lua globals, which script functions defined in SetUp fill. The last tests
 * cover pausing, touch moves and the end of an endless fight.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/resources/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/resources/Texture2D.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/battle/CollisionDetection.h"
#include "src/battle/FightCollisions.h"
#include "src/data/FlyDragonObject.h"
#include "src/data/MonsterObject.h"
#include "src/data/PartnerPlaneObject.h"
#include "src/waves/EnemyPlane.h"
#include "src/waves/EnemySprite.h"
#include "src/waves/FightWaveNode.h"
#include "src/waves/FixPostion.h"
#include "engine/resources/FileUtils.h"
#include "tests/src/battle/FightTestSupport.h"

using namespace skyjoust;

namespace {

// A fight of the battle fixtures with the craft flown in. Stage 3 runs the wave "target": one plane of two
// plain monsters (100 health) standing at (240, 600) and (100, 600); a hit that takes the first to half
// health or less starts the plane's event 7, which gives it back its full health.
class FightCollisionsTest : public FightTest {
protected:
    // The base set-up comes first because stack() and lua() are used right after it. The collision
    // singleton is dropped so that a test does not begin with pictures set by an earlier one.
    void SetUp() override {
        FightTest::SetUp();
        CollisionDetection::destroyInstance();
        CppToLua::registerScriptFunctions(stack());
        lua("menuStages = {} buys = {} "
            "function createFightUILayer(layer, stage, node) menus = menus + 1; fightHandle = layer; "
            "  menuStages[#menuStages + 1] = stage; offered = node end "
            "function quickBuyItem(layer, item) buys[#buys + 1] = item end "
            "endlessCounts = 0 function addCount(kind) endlessCounts = endlessCounts + 1 return false end");
    }
    void TearDown() override {
        CollisionDetection::destroyInstance();
        FightTest::TearDown();
    }
    void start(int stage) {
        fight = enterFight(stage);
        ASSERT_NE(fight, nullptr);
        ASSERT_NE(fight->getPlayer(), nullptr);
        // 90 frames are 1.5 s at 60 a second, half a second more than the entry needs.
        frames(90);  // the entry takes 1 s
    }
    FightCollisions& hits() { return fight->getCollisions(); }
    FightState& state() { return fight->getState(); }
    PalyerPlane* player() { return fight->getPlayer(); }
    // Counts how often kind occurs in the Lua list stats. The loop is wrapped in a function called
    // on the spot, which makes it one expression that luaInt can evaluate.
    int reports(int kind) { return luaInt("(function() local n = 0 for _, k in ipairs(stats) do if k == " +
                                          std::to_string(kind) + " then n = n + 1 end end return n end)()"); }

    // Every pixel of the bullet sheet and of the collision image bright: any overlap of rectangles hits.
    void brightPictures() {
        // Four bytes a pixel, all 255: the 32 x 8 picture takes 1024 bytes. The cast stands on the
        // first factor so that the whole product is computed as size_t.
        auto bright = [](int w, int h) {
            std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
            auto* image = new eng::Image();
            image->initWithRawData(rgba.data(), w, h);
            image->autorelease();
            return image;
        };
        CollisionDetection::GetInstance()->setImages(bright(32, 8), bright(20, 20));
    }
    // The returned RefPtr keeps the bullet alive after a pass has taken it out of the fight, so
    // that isDestroyed() can still be asked.
    eng::RefPtr<Bullet> enemyBulletAt(eng::Vec2 at) {
        // The fixtures' two sheets name their frames alike: the bullet shows a cell of the enemy sheet.
        Bullet* bullet = Bullet::createByIndex(fight->getEnemyBulletCache(), fight->getEnemyBulletLib(), 0);
        bullet->setTexture(fight->getEnemyBulletCache()->getTexture());
        bullet->setTextureRect({0, 0, 8, 8});
        // EXPECT and not ASSERT: a fatal assertion works only in a function that returns void.
        EXPECT_TRUE(fight->getEnemyBulletCache()->addToNormal(bullet, 0, 0));
        bullet->setPosition(at);
        return bullet;
    }
    // The owner decides how the damage grows: 1 goes with the dragon's attack and startBonusC, 3
    // with the wing-man's attack and startBonusD, and 2 takes startBonusD too.
    eng::RefPtr<Bullet> playerBulletAt(eng::Vec2 at, float damage, int owner) {
        Bullet* bullet = Bullet::createByIndex(fight->getPlayerBulletCache(), fight->getPlayerBulletLib(), 0);
        EXPECT_TRUE(fight->getPlayerBulletCache()->addToNormal(bullet, 0, 0));
        bullet->setPosition(at);
        bullet->setbulletDamage(damage);
        bullet->setBulletOwerType(owner);
        return bullet;
    }
    eng::Vec2 craftHitArea() { return player()->getCollisonSprite()->getPosition(); }
    // Swaps the dragon and then prepares the craft and the collision test for it.
    // initCollisionTest has to follow the swap because the collision image belongs to the dragon
    // in use: 104 leaves one set, 105 leaves null.
    void useDragon(int id) {
        player()->changeDragon(id, 1, 1, -1);
        fight->initPlayer();
        hits().initCollisionTest();
    }

    // Set by start(). The helpers above dereference it, so a test calls start() before any of
    // them.
    FightLayer* fight = nullptr;
};

}  // namespace

TEST_F(FightCollisionsTest, TheShieldTakesTheFirstHitOfAPassAndItsGraceTheSecond) {
    start(1);
    brightPictures();
    player()->setShieldCount(2);
    hits().onShield();
    ASSERT_EQ(state().shieldState, 1);
    const int lives = player()->getLives();
    auto first = enemyBulletAt(craftHitArea());
    auto second = enemyBulletAt(craftHitArea());
    // Near the upper left corner, far from the craft, to show that the pass removes only bullets
    // that touch.
    auto away = enemyBulletAt({20, 780});

    // One pass meets both bullets: the first takes the shield from state 1 (up) to 2 (grace) and
    // uses one of the two shields, the second already finds state 2.
    hits().updateEmneyCollision();
    EXPECT_EQ(state().shieldState, 2);
    EXPECT_EQ(player()->getShieldCount(), 1);
    EXPECT_EQ(luaInt("items[1]"), 1);
    EXPECT_EQ(state().itemUseCount, 1);
    EXPECT_EQ(player()->getLives(), lives);
    EXPECT_EQ(player()->getOpacity(), 125);
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_TRUE(second->isDestroyed());  // it touched the craft in the grace period: gone, harmless
    EXPECT_FALSE(away->isDestroyed());

    // The times add up over the calls: 1.0 s leaves the grace running, and 0.6 s more makes 1.6 s.
    hits().updateShieldState(1.0f);
    EXPECT_EQ(state().shieldState, 2);
    hits().updateShieldState(0.6f);  // the grace period of 1.5 s is over: the automatic shield rises again
    EXPECT_EQ(state().shieldState, 1);
    EXPECT_EQ(player()->getOpacity(), 255);
}

TEST_F(FightCollisionsTest, EnemyBulletsPassWhileTheyDoNotHitTheCraft) {
    start(1);
    brightPictures();
    const int lives = player()->getLives();
    auto bullet = enemyBulletAt(craftHitArea());
    // The same bullet is tested twice; only the flag differs, so the flag alone decides whether it
    // hits.
    state().bulletsHitPlayer = false;
    hits().updateEmneyCollision();
    EXPECT_FALSE(bullet->isDestroyed());
    state().bulletsHitPlayer = true;
    hits().updateEmneyCollision();
    EXPECT_TRUE(bullet->isDestroyed());
    EXPECT_EQ(player()->getLives(), lives - 1);
    EXPECT_TRUE(player()->isHitProtected());
    // Protected, a second bullet still goes, and costs nothing.
    auto next = enemyBulletAt(craftHitArea());
    hits().updateEmneyCollision();
    EXPECT_TRUE(next->isDestroyed());
    EXPECT_EQ(player()->getLives(), lives - 1);
    EXPECT_EQ(reports(11), 1);
}

TEST_F(FightCollisionsTest, ALifeLostFliesTheCraftInAgainProtectedForThreeSeconds) {
    start(1);
    player()->setLives(2);
    hits().hitPalyerPlane();
    EXPECT_EQ(player()->getLives(), 1);
    EXPECT_FALSE(state().moveEnabled);
    EXPECT_FALSE(state().controlsEnabled);
    frames(60 * 3);  // dying (0.5 s), then the flight in (2 s)
    EXPECT_EQ(luaInt("menus"), 0);
    EXPECT_TRUE(player()->isVisible());
    EXPECT_TRUE(state().moveEnabled);
    EXPECT_TRUE(player()->isHitProtected());
    EXPECT_FALSE(player()->isGunsHeld());
    EXPECT_NEAR(player()->getPositionY(), fixPostion(240, 200).y, 0.5f);
    // Both waits make 6 s. Even counted from the end of the flight at 2.5 s, three seconds of
    // protection are over at 5.5 s.
    frames(60 * 3);
    EXPECT_FALSE(player()->isHitProtected());
}

TEST_F(FightCollisionsTest, TheLastLifeOffersTheNextDragonWhichTheCraftTakesOnRevival) {
    start(1);
    useDragon(104);
    player()->setLives(1);
    hits().hitPalyerPlane();
    EXPECT_EQ(luaInt("menus"), 0);  // the death animation plays first
    // About 0.67 s, just past the 0.5 s of dying, after which the menu opens.
    frames(40);
    ASSERT_EQ(luaInt("menus"), 1);
    EXPECT_EQ(luaInt("menuStages[1]"), 0);
    EXPECT_EQ(luaInt("offered and 1 or 0"), 1);
    EXPECT_EQ(state().offeredDragonId, 105);
    EXPECT_FALSE(state().wavesRunning);
    EXPECT_FALSE(player()->isVisible());

    // Plays the menu's part: 1 accepts the revival in both calls, 0 would decline it. fightHandle
    // is the layer the menu function was given.
    lua("CppToLua:onBtnBuyLife(1) CppToLua:continueFight(fightHandle, 1)");
    EXPECT_EQ(player()->getDragon()->getID(), 105);
    EXPECT_EQ(player()->getLives(), player()->getMaxLives());
    EXPECT_EQ(state().livesLost, 1);  // the revival gives the lives back, the count keeps the loss
    EXPECT_EQ(state().offeredDragonId, -1);
    frames(60 * 6);
    EXPECT_TRUE(state().wavesRunning);
    EXPECT_FALSE(player()->isHitProtected());
    EXPECT_TRUE(player()->isVisible());
}

// The collision images of the dragons a revival can offer are decoded with the fight: taking one reads no
// picture. Dragon 105 has no picture in the fixtures, so it is tried from its file as before, and stays without.
TEST_F(FightCollisionsTest, ADragonARevivalCanOfferTestsWithAnImageReadAhead) {
    start(1);
    std::vector<std::string> reads;
    // Installed after start(), so pictures read while the fight was entered are not listed. A
    // count of 0 for dragon 104 then means that its image was ready beforehand.
    eng::FileUtils::getInstance().setReadObserver([&reads](const std::string& name, const std::string&) { reads.push_back(name); });
    useDragon(104);
    EXPECT_NE(CollisionDetection::GetInstance()->getCollisionImage(), nullptr);
    EXPECT_EQ(std::count(reads.begin(), reads.end(), "res/collison/collison_104_0.png"), 0);
    useDragon(105);
    EXPECT_EQ(CollisionDetection::GetInstance()->getCollisionImage(), nullptr);
    // The observer refers to the local list reads, so it has to be removed before the test
    // returns.
    eng::FileUtils::getInstance().setReadObserver({});
}

TEST_F(FightCollisionsTest, Dragon105OffersNoneAndADeclinedOfferEndsInTheLossRecord) {
    start(1);
    useDragon(105);
    player()->setLives(1);
    hits().hitPalyerPlane();
    frames(40);
    ASSERT_EQ(luaInt("menus"), 1);
    EXPECT_EQ(state().offeredDragonId, -1);
    EXPECT_EQ(luaInt("offered and 1 or 0"), 0);

    lua("CppToLua:onBtnBuyLife(0) CppToLua:continueFight(fightHandle, 0)");
    EXPECT_FALSE(state().bulletsHitPlayer);
    // Set after a declined offer too, so this flag does not tell a win from a loss. The record
    // does, by leaving its result field nil.
    EXPECT_TRUE(state().fightWon);
    frames(2);
    EXPECT_EQ(luaInt("results"), 1);
    EXPECT_EQ(luaInt("result.result == nil and 1 or 0"), 1);
    EXPECT_EQ(luaInt("result.stage"), 1);
    EXPECT_EQ(luaInt("result.livesLost"), 1);
}

TEST_F(FightCollisionsTest, TheFifthLifeLostInEndlessModeIsReportedOnce) {
    start(FightLayer::kEndlessStage);
    // Enough lives for six deaths, so the last life and its menu are never reached.
    player()->setLives(10);
    for (int death = 1; death <= 6; ++death) {
        // A hit leaves the craft protected and no frame runs in this loop; without this the next
        // hit would cost nothing.
        player()->setHitProtected(false);
        hits().hitPalyerPlane();
        EXPECT_EQ(reports(26), death >= 5 ? 1 : 0) << death;
    }
    EXPECT_EQ(state().endlessDeaths, 6);
    EXPECT_EQ(reports(11), 6);
}

TEST_F(FightCollisionsTest, TheShieldButtonSwitchesTheShieldAndTheAutomaticOneOrOffersShields) {
    start(1);
    // With no shield in stock the button pauses the fight and offers item 5 instead of switching.
    lua("items[1] = 0");
    hits().btnOnShield();
    EXPECT_TRUE(fight->isPaused());
    EXPECT_EQ(luaInt("buys[1]"), 5);
    EXPECT_TRUE(state().autoShield);  // not flipped
    fight->onResume();

    lua("items[1] = 2");
    state().shieldState = 0;
    // Raising the shield by hand turns the automatic one off, and lowering it turns that on again.
    // items[101] keeps the switch for the scripts as 0 or 1.
    hits().btnOnShield();
    EXPECT_EQ(state().shieldState, 1);
    EXPECT_FALSE(state().autoShield);
    EXPECT_EQ(luaInt("items[101]"), 0);
    hits().btnOnShield();
    EXPECT_EQ(state().shieldState, 0);
    EXPECT_TRUE(state().autoShield);
    EXPECT_EQ(luaInt("items[101]"), 1);
}

TEST_F(FightCollisionsTest, PlayerBulletsHitOneEnemyEachWithTheirOwnersDamage) {
    start(3);
    ASSERT_EQ(fight->getActiveWaves().size(), 1u);
    FightWaveNode* wave = fight->getActiveWaves().begin()->second.get();
    ASSERT_EQ(wave->getPlanes().size(), 1u);
    EnemyPlane* plane = wave->getPlanes().begin()->second;
    EnemySprite* first = plane->getUnit(0);
    EnemySprite* second = plane->getUnit(1);
    ASSERT_TRUE(first && second);
    // Damage 10, raised by the attack percent of the dragon (furious) or the wing-man, then times the bonus.
    enum Raise { NONE, DRAGON, WINGMAN };
    // times is one more than the whole hundreds in the bonus: 250 gives 2 + 1 = 3, while 50 gives
    // 0 + 1 = 1.
    struct Case { int owner; bool furious; int bonusC, bonusD; Raise raise; int times; } cases[] = {
        {1, false, 0, 0, NONE, 1},       // the dragon's bullet as it is
        {1, true, 0, 0, DRAGON, 1},      // furious: raised by the dragon's attack
        {3, false, 0, 0, WINGMAN, 1},    // the left wing-man's attack
        {1, false, 150, 0, NONE, 2},     // whole hundreds: 150 doubles
        {1, false, 50, 0, NONE, 1},      // 50 adds nothing
        {3, false, 0, 250, WINGMAN, 3},  // the other bullets' bonus
        {2, false, 300, 0, NONE, 1},     // another owner takes bonus D, here 0
        {1, true, 100, 0, DRAGON, 2},
    };
    for (const Case& c : cases) {
        if (c.furious && !player()->isFuriousMode())
            while (!player()->doAttackUp(false)) {}
        if (!c.furious && player()->isFuriousMode()) player()->cancelFurious();
        const float dragonAtk = static_cast<float>(player()->getDragon()->getAtk());
        // Without a left wing-man the attack counts as 0, and the expected damage stays at 10.
        const float wingAtk = player()->getWingman(1) ? static_cast<float>(player()->getWingman(1)->getAtk()) : 0;
        const float raised = c.raise == DRAGON ? 10 + 10 * dragonAtk / 100 : c.raise == WINGMAN ? 10 + 10 * wingAtk / 100 : 10;
        // Far above the usual 100 health, so that a case neither kills the monster nor takes it to
        // the half that starts event 7.
        first->setHP(1000);
        state().startBonusC = c.bonusC;
        state().startBonusD = c.bonusD;
        auto bullet = playerBulletAt(first->getCollosinPos(), 10, c.owner);
        hits().updatePlayerCollision();
        EXPECT_TRUE(bullet->isDestroyed());
        // The fraction is cut after the subtraction: an attack of 25 would make 12.5 damage, and
        // 987.5 becomes 987.
        EXPECT_EQ(first->getHP(), static_cast<int>(1000 - raised * static_cast<float>(c.times)))
            << c.owner << " " << c.furious << " " << c.bonusC << " " << c.bonusD;
    }
    // The bullets below have to do exactly 10 damage, so the furious mode and both bonuses are
    // cleared.
    if (player()->isFuriousMode()) player()->cancelFurious();
    state().startBonusC = state().startBonusD = 0;

    // A bullet as wide as the screen touches both units and hurts only one.
    first->setHP(100);
    second->setHP(100);
    auto wide = playerBulletAt({170, first->getCollosinPos().y}, 10, 1);
    wide->setScale(40);
    hits().updatePlayerCollision();
    // The sum is checked because either unit may be the one hit: one hit leaves 190, two would
    // leave 180.
    EXPECT_EQ(first->getHP() + second->getHP(), 190);

    // A boss warning holds the pass.
    auto held = playerBulletAt(first->getCollosinPos(), 10, 1);
    fight->createBossAppr();
    hits().updatePlayerCollision();
    EXPECT_FALSE(held->isDestroyed());
}

TEST_F(FightCollisionsTest, AHitThatCrossesAHealthThresholdStartsThePlanesEvent) {
    start(3);
    EnemyPlane* plane = fight->getActiveWaves().begin()->second->getPlanes().begin()->second;
    EnemySprite* unit = plane->getUnit(0);
    ASSERT_NE(unit, nullptr);
    // No furious mode and no bonus here, so the 60 arrives unraised and leaves 40 of 100.
    playerBulletAt(unit->getCollosinPos(), 60, 1);
    hits().updatePlayerCollision();
    frames(3);
    // 40 % left crossed the 50 % threshold: event 7 gave the full health back.
    EXPECT_GT(unit->getHP(), 100);
}

TEST_F(FightCollisionsTest, HarmfulParticlesHurtWhileListedAndNotWhileProtected) {
    start(1);
    const int lives = player()->getLives();
    eng::RefPtr<eng::Node> particle(eng::Node::create());
    particle->setContentSize({10, 10});
    particle->setPosition(craftHitArea());
    hits().addHarmfulParticle(particle.get());
    hits().updateParticleCollison(0);
    EXPECT_EQ(player()->getLives(), lives - 1);
    hits().updateParticleCollison(0);  // protected now
    EXPECT_EQ(player()->getLives(), lives - 1);
    // With the protection gone, only the removal from the list can explain why the next pass costs
    // no life.
    player()->setHitProtected(false);
    hits().removeHarmfulParticle(particle.get());
    hits().updateParticleCollison(0);
    EXPECT_EQ(player()->getLives(), lives - 1);
}

// Faults found by review, one test each.

TEST_F(FightCollisionsTest, AWarningWithoutItsAnimationStillPausesAndIsWaitedFor) {
    start(1);
    fight->createBossAppr();  // the fixtures have no "boss_come" animation
    EXPECT_TRUE(fight->isBossWarningPlaying());
    fight->onPause(true);
    EXPECT_EQ(luaInt("menus"), 1);
    // 6 s are enough for the warning to end when the fight runs, as the same wait after onResume()
    // shows. Here the pause holds it.
    frames(60 * 6);
    EXPECT_TRUE(fight->isBossWarningPlaying());  // paused with the fight: no second menu at its end
    EXPECT_EQ(luaInt("menus"), 1);
    fight->onResume();
    frames(60 * 6);
    EXPECT_FALSE(fight->isBossWarningPlaying());
}

TEST_F(FightCollisionsTest, SeveralMovesInOneFrameKeepTheHitAreaInsideTheWindow) {
    start(1);
    const float top = director().getWinSize().height;
    eng::Rect area = player()->getCollisonRectAfterMove({0, 0});
    // Puts the upper edge of the hit area 6 below the top of the window.
    player()->setPosition(player()->getPosition() + eng::Vec2{0, top - 6 - area.getMaxY()});
    frames(1);
    eng::EventDispatcher& events = director().getEventDispatcher();
    eng::Vec2 finger{240, 400};
    events.handleTouchBegan(0, finger);
    // Three moves of 4 without a frame between them ask for 12 where 6 are free. The first brings
    // the edge to top - 2; the second would pass the top, so each move has to reckon with those
    // before it.
    for (int move = 0; move < 3; ++move) {
        finger.y += 4;
        events.handleTouchMoved(0, finger);
    }
    events.handleTouchEnded(0, finger);
    frames(1);
    EXPECT_LE(player()->getCollisonRect().getMaxY(), top);
    EXPECT_GE(player()->getCollisonRect().getMaxY(), top - 6 + 4);  // the first move fitted
}

TEST_F(FightCollisionsTest, APauseHoldsTheDyingEnemiesArmatures) {
    start(1);
    EnemySprite* unit = EnemySprite::create(1);
    ASSERT_NE(unit, nullptr);
    fight->getDeadEnemyNode()->addChild(unit);
    frames(1);
    fight->onPause(false);
    EXPECT_TRUE(unit->isPaused());
    // The pause has to reach the armature the unit holds, not just the unit, so it is checked
    // separately.
    EXPECT_TRUE(static_cast<eng::Node*>(unit->getMonster())->isPaused());
    fight->onResume();
    EXPECT_FALSE(static_cast<eng::Node*>(unit->getMonster())->isPaused());
}

TEST_F(FightCollisionsTest, TheBackgroundEventOnAPausedFightOpensNoSecondMenu) {
    start(1);
    eng::EventDispatcher& events = director().getEventDispatcher();
    events.dispatchCustomEvent("APPLICATION_EVENT");
    EXPECT_EQ(luaInt("menus"), 1);
    events.dispatchCustomEvent("APPLICATION_EVENT");
    EXPECT_EQ(luaInt("menus"), 1);
    // After resuming, the same event opens a menu again: it is the pause that holds it back, not
    // an earlier menu.
    fight->onResume();
    events.dispatchCustomEvent("APPLICATION_EVENT");
    EXPECT_EQ(luaInt("menus"), 2);
}

TEST_F(FightCollisionsTest, TheEndlessFightIsCountedWhenItsRecordIsHanded) {
    start(FightLayer::kEndlessStage);
    // Building the ending counts nothing yet; the count comes when the action runs and hands the
    // record over.
    eng::RefPtr<eng::FiniteTimeAction> ending(fight->createFightEnd());
    EXPECT_EQ(luaInt("endlessCounts"), 0);
    fight->runAction(ending.get());
    frames(1);
    EXPECT_EQ(luaInt("results"), 1);
    EXPECT_EQ(luaInt("endlessCounts"), 1);
}
