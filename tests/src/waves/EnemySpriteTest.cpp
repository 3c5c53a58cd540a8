/*
 * Checks single enemy units: starting health, hits, collisions, firing and the ways they die. A
 * unit is created from a monster number, gets its health from addHPBar, and joins a plane before
 * it is hit. Setting health to 0 does not kill at once; the death starts when the plane runs its
 * next frame, which is why the tests step one frame first. Negative damage values are codes for
 * special attacks, and their effect differs between ordinary units and bosses.
 */
#include "engine/resources/FileUtils.h"
#include "src/barrage/BarrageSystem.h"
#include "src/barrage/BulletShowInfoLib.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/data/MonsterObject.h"
#include "tests/src/waves/WaveTestSupport.h"

using skyjoust::EnemyPlane;
using skyjoust::EnemySprite;

TEST_F(WaveTest, HealthByEndlessBandAndLevel) {
    struct Case { int monster; int level; int band; int hp; };
    // Level -1, or a band without a formula such as 5, keeps the table health of 100. Level 10 in
    // band 0 gives 10 + 300 + 50 = 360.
    const Case cases[] = {
        {1, -1, 0, 100}, {1, 3, 5, 100},  // table health
        {1, 10, 0, 360}, {1, 10, 1, 630},  // band 0: floor(l * l * 0.1 + l * 30 + 50)
        {1, 5, 1, 357}, {1, 1, 2, 7300}, {1, 0, 2, 6000},
    };
    for (const auto& c : cases) {
        EnemySprite* unit = EnemySprite::create(c.monster);
        ASSERT_NE(unit, nullptr);
        unit->addHPBar(c.level, c.band);
        EXPECT_EQ(unit->getMaxHP(), c.hp) << c.level << " " << c.band;
        EXPECT_EQ(unit->getHP(), c.hp);
    }
    EXPECT_EQ(EnemySprite::create(42), nullptr);  // no such monster
}

TEST_F(WaveTest, EliteArcAndBossBarsFollowHealth) {
    EnemySprite* elite = EnemySprite::create(2);
    elite->addHPBar(-1, 0);
    EXPECT_TRUE(elite->hasArc());
    // A full arc stands at 34, not 100.
    EXPECT_FLOAT_EQ(elite->getArcPercent(), 34);
    elite->setHP(100);
    elite->refreshHP();
    EXPECT_FLOAT_EQ(elite->getArcPercent(), 25);
    elite->setHP(0);
    elite->refreshHP();
    EXPECT_FALSE(elite->hasArc());

    EnemySprite* boss = EnemySprite::create(3);
    boss->addHPBar(-1, 0);
    EXPECT_TRUE(boss->hasBossBars());
    EXPECT_FALSE(boss->areBossBarsVisible());
    // The boss has 1000 health, shown by two bars of 500 each. At 600 the upper, yellow one holds
    // 100 of its 500, or 0.2, and the red one is still full. At 400 the red one shows 400 / 500 =
    // 0.8.
    boss->setHP(600);
    boss->refreshHP();
    EXPECT_NEAR(boss->getYellowBar(), 0.2f, 1e-5);
    EXPECT_FLOAT_EQ(boss->getRedBar(), 1);
    boss->setHP(400);
    boss->refreshHP();
    EXPECT_NEAR(boss->getRedBar(), 0.8f, 1e-5);
    EXPECT_NEAR(boss->getYellowBar(), 0.2f, 1e-5);  // untouched below half
    boss->setHP(0);
    boss->refreshHP();
    EXPECT_FALSE(boss->hasBossBars());
}

TEST_F(WaveTest, HitsByKind) {
    struct Case { int monster; float damage; int hpAfter; bool canFire; };
    // Health is a whole number, so 30.7 off 100 leaves 69. For an ordinary unit -1 and -5 kill and
    // -6 does nothing. A boss loses 100 by -1, stops firing without loss by -5, and by -6 loses
    // health but goes on firing.
    const Case cases[] = {
        {1, 30.7f, 69, true}, {1, 1000, 0, true}, {1, -1, 0, true}, {1, -5, 0, true}, {1, -6, 100, true},
        {3, -1, 900, true}, {3, -5, 1000, false}, {3, -6, 900, true},
    };
    for (const auto& c : cases) {
        EnemyPlane* plane = makePlane({c.monster});
        EnemySprite* unit = plane->getUnit(0);
        unit->onHit(c.damage, -1, eng::Vec2(), 1, 0);
        EXPECT_EQ(unit->getHP(), c.hpAfter) << c.monster << " " << c.damage;
        EXPECT_EQ(unit->getCanFire(), c.canFire);
    }
    EXPECT_EQ(fight.achievements, (std::vector<std::pair<int, int>>{}));  // the boss survived the trick
}

TEST_F(WaveTest, ADyingUnitIgnoresHitsAndPoisonTicksOnce) {
    EnemyPlane* plane = makePlane({1, 1});
    EnemySprite* unit = plane->getUnit(0);
    unit->onHit(1, -1, eng::Vec2(), 1, 5);
    // The second poisoned hit still costs its 1 point but schedules no second tick, so one second
    // later the unit has 100 - 2 - 7 = 91.
    unit->onHit(1, -1, eng::Vec2(), 1, 5);
    EXPECT_TRUE(unit->isPoisoned());
    EXPECT_EQ(unit->getPoisonTicksScheduled(), 1);
    seconds(1.05f);
    EXPECT_EQ(unit->getHP(), 98 - 7);  // "poison_harm_dt"

    EnemySprite* other = plane->getUnit(1);
    // The dying unit leaves its plane, and the extra reference keeps it readable until the release
    // below.
    other->retain();
    other->setHP(0);
    frames(1);
    EXPECT_TRUE(other->isDying());
    // Neither the damage nor the freeze may reach a unit that is already dying.
    other->onHit(50, -1, eng::Vec2(), 1, 3);
    EXPECT_EQ(other->getHP(), 0);
    EXPECT_FALSE(other->isFrozen());
    other->release();
}

TEST_F(WaveTest, ABossKilledByTheTrickIsReported) {
    EnemyPlane* plane = makePlane({3});
    EnemySprite* boss = plane->getUnit(0);
    // 50 is less than the 100 the trick takes from a boss, so the hit kills it and health stops at
    // 0 instead of going negative.
    boss->setHP(50);
    boss->onHit(-1, -1, eng::Vec2(), 1, 0);
    EXPECT_EQ(boss->getHP(), 0);
    EXPECT_EQ(fight.achievements, (std::vector<std::pair<int, int>>{{8, 1}, {9, 0}}));
}

TEST_F(WaveTest, CollisionWithBonesAndTheCoarseBox) {
    EnemyPlane* plane = makePlane({1});
    plane->setPosition(eng::Vec2(200, 300));
    EnemySprite* unit = plane->getUnit(0);
    // A value no hit would give here, so the check below proves that the call wrote the unit's
    // height into it.
    float y = -1;
    // The body bone: 20 x 20 around the unit's position.
    EXPECT_TRUE(unit->isCollison(eng::Rect(205, 305, 2, 2), &y, false));
    EXPECT_FLOAT_EQ(y, 300);
    EXPECT_FALSE(unit->isCollison(eng::Rect(500, 500, 2, 2), &y, true));
    EXPECT_TRUE(unit->isCollisonTrace(eng::Rect(203, 303, 1, 1)));
    // The bone ends at x = 200 + 10 = 210, just where this rectangle begins. Touching edges do not
    // count as a hit.
    EXPECT_FALSE(unit->isCollisonTrace(eng::Rect(210, 300, 1, 1)));
}

TEST_F(WaveTest, UnitsFireTheirPatternAfterTheirDelayAtTheirBipBone) {
    auto* cache = skyjoust::BulletTextureCache::create("res/bullets/bullets.png");
    scene->addChild(cache);
    auto* lib = skyjoust::BulletShowInfoLib::creat(eng::FileUtils::getInstance().getStringFromFile("res/bullets/bullets.json"));
    scene->addChild(lib);
    EnemyPlane* plane = makePlane({4});
    plane->setPosition(eng::Vec2(240, 600));
    EnemySprite* unit = plane->getUnit(0);
    unit->createBullet(cache, lib);
    ASSERT_NE(unit->getBarrage(), nullptr);
    // The barrage hangs in the scene, not under the unit, so its bullets do not move along with
    // the plane.
    EXPECT_EQ(unit->getBarrage()->getParent(), scene);
    bool found = false;
    EXPECT_EQ(unit->targetPlanePosition(&found), eng::Vec2(240, 100));
    EXPECT_TRUE(found);
    // The pattern waits for the unit's delay, which ends between 0.4 and 0.9 s. Until then the
    // barrage exists but does not run.
    seconds(0.4f);
    EXPECT_FALSE(unit->getBarrage()->isSystemRunning());
    seconds(0.5f);
    EXPECT_TRUE(unit->getBarrage()->isSystemRunning());
    seconds(0.5f);
    EXPECT_GT(unit->getBarrage()->getBulletsCount(), 0);

    // Dying turns nothing into points for an ordinary unit, and the barrage goes.
    unit->setHP(0);
    frames(1);
    EXPECT_EQ(unit->getBarrage(), nullptr);
    // With no player to aim at, the result is a zero vector. Callers have to look at the flag,
    // since the vector alone could be taken for a real place.
    fight.playerDown = true;
    EXPECT_EQ(unit->targetPlanePosition(&found), eng::Vec2());
    EXPECT_FALSE(found);
}

namespace {
// Records where each point appears and how long it is held, and checks that its push has length 50
// whatever its direction.
struct PointFight : RecordingFight {
    std::vector<eng::Vec2> points;
    std::vector<float> holds;
    void createDropPoint(const eng::Vec2& at, const eng::Vec2& push, float hold) override {
        points.push_back(at);
        holds.push_back(hold);
        EXPECT_NEAR(push.length(), 50, 0.01);
    }
};
}  // namespace

TEST_F(WaveTest, AnEliteUnitsBulletsTurnIntoPointsWhenItDies) {
    // The plane and unit are put together by hand because both need this fight as their delegate
    // instead of the fixture's own.
    PointFight points;
    auto* cache = skyjoust::BulletTextureCache::create("res/bullets/bullets.png");
    scene->addChild(cache);
    auto* lib = skyjoust::BulletShowInfoLib::creat(eng::FileUtils::getInstance().getStringFromFile("res/bullets/bullets.json"));
    scene->addChild(lib);
    auto* plane = EnemyPlane::create(1);
    plane->setWaveDelegate(&points);
    scene->addChild(plane);
    plane->setPosition(eng::Vec2(240, 600));
    auto* unit = EnemySprite::create(6);
    unit->setWaveDelegate(&points);
    plane->addChild(unit);
    unit->addHPBar(-1, 0);
    plane->addUnit(0, unit);
    unit->createBullet(cache, lib);
    seconds(0.5f);
    // Taken before the death, because the barrage goes with the unit.
    int alive = unit->getBarrage()->getBulletsCount();
    ASSERT_GT(alive, 0);
    unit->setHP(0);
    frames(1);
    // The bullet sprites vanish from both batches within one frame, while the points are counted a
    // second later, one for each bullet.
    EXPECT_EQ(cache->getNormalBatch()->getChildrenCount() + cache->getHighLightBatch()->getChildrenCount(), 0u);
    seconds(1);
    EXPECT_EQ(static_cast<int>(points.points.size()), alive);
    for (float hold : points.holds) EXPECT_GE(hold, 0);
}

TEST_F(WaveTest, AnOrdinaryUnitFliesOffAndIsRemovedWithinASecond) {
    EnemyPlane* plane = makePlane({1});
    plane->setPosition(eng::Vec2(240, 400));
    EnemySprite* unit = plane->getUnit(0);
    // Keeps the unit alive past its removal, so that its parent and scale can still be read.
    unit->retain();
    unit->setHP(0);
    frames(1);
    EXPECT_EQ(unit->getParent(), scene);  // moved out of its plane at the same place
    seconds(1.05f);
    EXPECT_EQ(unit->getParent(), nullptr);
    EXPECT_NEAR(unit->getScale(), 0.35f, 0.01);
    unit->release();
}

TEST_F(WaveTest, ABossDiesWithFifteenExplosionsThenGoes) {
    EnemyPlane* plane = makePlane({3});
    EnemySprite* boss = plane->getUnit(0);
    boss->retain();
    boss->setHP(0);
    frames(1);
    EXPECT_TRUE(boss->isDying());
    // 2.8 + 2 makes 4.8 s in all, so the boss is still in the scene after 4 s and gone after 5 s.
    seconds(4);
    EXPECT_NE(boss->getParent(), nullptr);  // the last explosion is 2.8 s + 2 s away
    seconds(1);
    EXPECT_EQ(boss->getParent(), nullptr);
    EXPECT_EQ(boss->getOpacity(), 0);
    boss->release();
}

namespace {
// Supplies hit effects. All three slots name the same file, so the test does not depend on which
// of them is used.
struct DragonFight : RecordingFight {
    std::array<std::string, 3> getHitEffects() override {
        return {"res/particle/burst.plist", "res/particle/burst.plist", "res/particle/burst.plist"};
    }
};
}  // namespace

TEST_F(WaveTest, TheDragonsHitParticlesExistOnceAtATime) {
    DragonFight dragon;
    auto* plane = EnemyPlane::create(1);
    plane->setWaveDelegate(&dragon);
    scene->addChild(plane);
    auto* unit = EnemySprite::create(1);
    unit->setWaveDelegate(&dragon);
    plane->addChild(unit);
    unit->addHPBar(-1, 0);
    plane->addUnit(0, unit);
    // Both counts are taken after the bars were added, so later differences come from the hit
    // particles alone.
    size_t sceneChildren = scene->getChildrenCount();
    size_t monsterChildren = unit->getMonster()->getChildrenCount();
    // Two hits in the same frame add one particle to the scene and one to the monster, because the
    // first hit closes both gates.
    unit->onHit(1, -1, eng::Vec2(100, 100), 1, 0);
    unit->onHit(1, -1, eng::Vec2(100, 100), 1, 0);
    EXPECT_EQ(scene->getChildrenCount(), sceneChildren + 1);
    EXPECT_EQ(unit->getMonster()->getChildrenCount(), monsterChildren + 1);
    seconds(0.35f);  // the scene's gate opens after 0.3 s, the monster's after 0.8 s
    unit->onHit(1, -1, eng::Vec2(100, 100), 1, 0);
    EXPECT_EQ(scene->getChildrenCount(), sceneChildren + 2);
    EXPECT_EQ(unit->getMonster()->getChildrenCount(), monsterChildren + 1);
    seconds(1.5f);
    EXPECT_EQ(scene->getChildrenCount(), sceneChildren);
    EXPECT_EQ(unit->getMonster()->getChildrenCount(), monsterChildren);
    // The gates hold back particles only: each of the three hits still took its 1 point.
    EXPECT_EQ(unit->getHP(), 97);
}
