/*
 * Runs whole waves through FightWaveNode: loading, starting planes, spawning followers, carrying
 * out named commands and deciding when the wave is over. The planes are children of the scene
 * beside the runner, not below it, so they can outlive it, and the runner finds them through a map
 * that may hold several planes under one id. Tests load a wave by name or from text, advance the
 * scene, and compare the runner's state with the records of the fight delegate. Commands can also
 * be called directly, with numbers, strings and the plane they act on.
 */
#include <set>

#include "src/barrage/BarrageSystem.h"
#include "src/barrage/BulletShowInfoLib.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/barrage/Emitter.h"
#include "src/waves/FightWaveNode.h"
#include "tests/src/waves/WaveTestSupport.h"

using skyjoust::EnemyPlane;
using skyjoust::EnemySprite;
using skyjoust::FightWaveNode;

namespace {
// Records the runner's own calls to the fight scene as well.
struct CountingFight : RecordingFight {
    std::vector<int> goldBursts;
    // Only the amount is kept. Returning null means there is no action to play, so the runner must
    // manage without one.
    eng::FiniteTimeAction* createGoldDrop(int amount, int, const eng::Vec2&) override {
        goldBursts.push_back(amount);
        return nullptr;
    }
};

class FightWaveNodeTest : public WaveTest {
protected:
    // The order matters: loading a wave already creates planes, which report to the delegate and
    // are placed in the scene, so both have to be set first.
    FightWaveNode* start(const std::string& name) {
        runnerNode = FightWaveNode::create();
        runnerNode->setWaveDelegate(&counting);
        scene->addChild(runnerNode);
        runnerNode->createWaveInfo(name);
        return runnerNode;
    }
    FightWaveNode* startText(const std::string& text) {
        runnerNode = FightWaveNode::create();
        runnerNode->setWaveDelegate(&counting);
        scene->addChild(runnerNode);
        runnerNode->createWaveInfoWithText(text);
        return runnerNode;
    }
    // Gives one plane of the id, or null if there is none. Where several share an id,
    // planesInScene is the way to reach them all.
    EnemyPlane* plane(int id) {
        auto it = runnerNode->getPlanes().find(id);
        return it == runnerNode->getPlanes().end() ? nullptr : it->second;
    }
    // Searches the scene instead of the runner's map, so it also finds planes left behind by a
    // runner that is gone.
    std::vector<EnemyPlane*> planesInScene() const {
        std::vector<EnemyPlane*> found;
        for (eng::Node* child : scene->getChildren())
            if (auto* p = dynamic_cast<EnemyPlane*>(child)) found.push_back(p);
        return found;
    }
    CountingFight counting;
    FightWaveNode* runnerNode = nullptr;
};
}  // namespace

TEST_F(FightWaveNodeTest, AWaveWithoutPlanesFinishesOnItsFirstTick) {
    for (const char* name : {"empty", "missing", "broken"}) {
        // Loading alone does not finish a wave, even one that could not be read. The first tick
        // finds no planes left and ends it.
        FightWaveNode* node = start(name);
        EXPECT_FALSE(node->getWaveFinished());
        frames(1);
        EXPECT_TRUE(node->getWaveFinished()) << name;
    }
}

TEST_F(FightWaveNodeTest, TheThirteenCommandsByName) {
    FightWaveNode* node = FightWaveNode::create();
    std::set<std::string> names;
    for (const auto& [name, command] : node->getCommandTable()) names.insert(name);
    // These strings are the keys by which event steps find their command, so their spelling must
    // match the wave data exactly. Comparing whole sets catches a lost name as well as an added
    // one.
    EXPECT_EQ(names, (std::set<std::string>{"RemovePlane", "addPalne", "changeBullet", "stopBullet", "changeAction",
                                            "addParticle", "addLocBullet", "addLocParticle", "addParticleMove",
                                            "addLocArmature", "addEvent", "recoverHP", "createGold"}));
}

TEST_F(FightWaveNodeTest, StartingPlanesSitAtTheirPathStartInTheFightScene) {
    start("runner");
    EnemyPlane* p = plane(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getParent(), scene);
    EXPECT_EQ(p->getLocalZOrder(), 200);
    EXPECT_EQ(p->getPosition(), eng::Vec2(100, 700));
    ASSERT_EQ(p->getUnitMap().size(), 1u);
    EnemySprite* unit = p->getUnit(0);
    EXPECT_EQ(unit->getPosition(), eng::Vec2(-5, -10));  // "palnePostion" less the "bip" bone's setup position
    EXPECT_EQ(unit->getDropID(), 4);
    EXPECT_EQ(unit->getMaxHP(), 100);
    EXPECT_EQ(counting.added, 1);
}

TEST_F(FightWaveNodeTest, NextAppearSpawnsOnTimeEvenWhenThePlaneIsDead) {
    start("runner");
    // The unit dies at once, but the follower is due at 2 s of the wave, so it is absent at 1.9 s
    // and present at 2.1 s.
    plane(1)->getUnit(0)->setHP(0);
    seconds(1.9f);
    EXPECT_EQ(plane(5), nullptr);
    seconds(0.2f);
    ASSERT_NE(plane(5), nullptr);
    EXPECT_EQ(plane(5)->getUnit(0)->getPosition(), eng::Vec2(5, 10));
}

TEST_F(FightWaveNodeTest, NextDeadSpawnsOnTheTickAfterTheLastUnitDied) {
    start("runner");
    frames(3);
    plane(1)->getUnit(0)->setHP(0);
    frames(1);  // the plane handles the death
    EXPECT_EQ(plane(6), nullptr);
    // The death takes one tick in the plane, and only on the next does the runner see that the
    // units are gone and spawn the follower.
    frames(1);
    EXPECT_NE(plane(6), nullptr);
    EXPECT_EQ(counting.drops, std::vector<int>{4});
}

TEST_F(FightWaveNodeTest, RecoverHpHasNoUpperLimitAndAddPlaneStartsThePlane) {
    start("runner");
    EnemyPlane* p = plane(1);
    p->getUnit(0)->setHP(80);
    p->getEventStates()[1] = {};
    p->createEventAnimation(runnerNode->getWaveFile().getEvents(), 1, false);
    frames(2);
    // The step adds 50 to 80, passing the maximum of 100.
    EXPECT_EQ(p->getUnit(0)->getHP(), 130);

    p->getEventStates()[2] = {};
    p->createEventAnimation(runnerNode->getWaveFile().getEvents(), 2, false);
    frames(2);
    ASSERT_NE(plane(7), nullptr);
    seconds(0.6f);  // its half-second path is flown: it is removed
    EXPECT_EQ(plane(7), nullptr);
    // Commands naming a unit the plane does not have do nothing.
    runnerNode->runWaveCommand("recoverHP", {3, 50}, {}, p);
    runnerNode->runWaveCommand("stopBullet", {}, {}, p);
    runnerNode->runWaveCommand("noSuchCommand", {}, {}, p);
    EXPECT_EQ(p->getUnit(0)->getHP(), 130);
}

TEST_F(FightWaveNodeTest, BossEventAfterOneSecondOtherEventsAfterSixAndAHalf) {
    start("boss");
    EnemyPlane* p = plane(1);
    EXPECT_FALSE(p->getUnit(0)->getHittable());
    EXPECT_TRUE(p->getUnit(1)->getHittable());
    // The boss event and event 3 are both registered from the start, though they begin at
    // different times.
    EXPECT_EQ(p->getEventStates().size(), 2u);
    seconds(1.1f);
    EXPECT_TRUE(p->getUnit(0)->getHittable());
    EXPECT_EQ(counting.bossAppearances, 1);
    EXPECT_EQ(p->getEventStates().count(3), 1u);
    // 1.1 + 5.3 = 6.4 s, just before event 3 is due. The next 0.2 s lead past 6.5 s, its step runs
    // and its state is erased.
    seconds(5.3f);
    EXPECT_EQ(p->getEventStates().count(3), 1u);
    seconds(0.2f);
    EXPECT_EQ(p->getEventStates().count(3), 0u);  // its one step ran
}

namespace {
// Two records of plane 2 flying a half-second line; the wave starts both.
const char* const kTwoRecordsOfOneId = R"({
  "paths": [[{"pathType": 0, "pathTime": 0.5, "tension": 0, "pathPoint": [[0, 0], [100, 100]]}]],
  "wave": {"startPalne": [2]},
  "planes": [{"planeID": 2, "pathIndex": 0, "palneInfo": [{"dataIndex": 1, "palnePostion": [0, 0]}]},
             {"planeID": 2, "pathIndex": 0, "palneInfo": [{"dataIndex": 1, "palnePostion": [0, 0]}]}]})";

// Plane 1 spawns plane 2 twice; plane 2 flies half a second and runs a step at 3 s.
const char* const kOneIdSpawnedTwice = R"({
  "paths": [[{"pathType": -1, "pathTime": 0.5, "pathPoint": [[0, 0]]}]],
  "events": [{"eventID": 9, "eventData": [{"eventName": "stopBullet", "eventArgs": [[0], []], "eventTimeBefore": 3}]}],
  "wave": {"startPalne": [1]},
  "planes": [{"planeID": 1, "pathIndex": 7, "nextAppear": [[2, 0], [2, 0.1]]},
             {"planeID": 2, "pathIndex": 0, "eventIndex": [9], "palneInfo": [{"dataIndex": 1, "palnePostion": [0, 0]}]}]})";
}  // namespace

TEST_F(FightWaveNodeTest, EveryPlaneOfOneIdMovesAndRetires) {
    startText(kTwoRecordsOfOneId);
    // The map must keep both records. If the second replaced the first, one plane would stay in
    // the scene with nobody to move or remove it.
    ASSERT_EQ(runnerNode->getPlanes().count(2), 2u);
    std::vector<EnemyPlane*> both = planesInScene();
    ASSERT_EQ(both.size(), 2u);
    seconds(0.25f);
    for (EnemyPlane* p : both) EXPECT_GT(p->getPosition().x, 10) << "every plane of the id flies its path";
    // 0.65 s in all, past the half second of the path, so both planes have retired.
    seconds(0.4f);
    EXPECT_TRUE(planesInScene().empty());
    EXPECT_TRUE(runnerNode->getWaveFinished());
}

TEST_F(FightWaveNodeTest, TheRunnerOwnsEveryPlaneItSpawnsUntilEachRetires) {
    startText(kOneIdSpawnedTwice);
    seconds(0.2f);
    EXPECT_EQ(runnerNode->getPlanes().count(2), 2u);
    // At 0.5 s the first plane 2 is at the end of its path, while the second, spawned 0.1 s later,
    // flies until about 0.6 s.
    seconds(0.3f);
    EXPECT_FALSE(runnerNode->getWaveFinished());  // the second plane 2 is still flying
    seconds(0.3f);
    EXPECT_TRUE(runnerNode->getWaveFinished());
    EXPECT_TRUE(planesInScene().empty()) << "a finished wave leaves no plane behind";
    runnerNode->removeFromParent();  // the fight retires the runner
    // Runs past the 3 s at which a plane left behind would play its event step and call the
    // removed runner.
    seconds(3);
}

TEST_F(FightWaveNodeTest, PlanesOutlivingTheirRunnerNoLongerCallIt) {
    startText(kOneIdSpawnedTwice);
    seconds(0.2f);
    runnerNode->removeFromParent();  // the fight goes before its wave is over
    frames(1);
    std::vector<EnemyPlane*> left = planesInScene();
    ASSERT_EQ(left.size(), 2u);
    // The runner must clear this link when it leaves the scene, because its planes stay there and
    // would otherwise call a deleted object.
    for (EnemyPlane* p : left) EXPECT_EQ(p->getOwner(), nullptr);
    seconds(3.5f);  // their path ends and their event steps find no runner to call
}

TEST_F(FightWaveNodeTest, GoldShowersMergeWhenOneIsRunning) {
    FightWaveNode* node = start("runner");
    // The numbers are x, y, duration in hundredths of a second and gold per tick, so this is a 3 s
    // shower of 10. A place of -1, -1 asks for a random one.
    node->runWaveCommand("createGold", {-1, -1, 300, 10}, {}, nullptr);
    EXPECT_EQ(node->getGoldRadius(), 50);
    eng::Vec2 at = node->getGoldPosition();
    EXPECT_GE(at.x, 10);
    EXPECT_LT(at.x, 470);
    // One frame short of a second, so that four half-second ticks of the first shower are still to
    // come.
    frames(59);  // a little over 2 s left
    EXPECT_FALSE(counting.goldBursts.empty());
    EXPECT_EQ(counting.goldBursts.front(), 10);
    node->runWaveCommand("createGold", {5, 6, 400, 5}, {}, nullptr);
    // The gold still owed, 4 ticks of 10, joins the new 8 ticks of 5, and the sum is spread over
    // the longer time: 80 / 8 = 10. The shower then goes on from the new position.
    EXPECT_EQ(node->getGoldPerTick(), 10);  // (40 + 40) / 8
    EXPECT_FLOAT_EQ(node->getGoldSecondsLeft(), 4);
    EXPECT_EQ(node->getGoldPosition(), eng::Vec2(5, 6));
    seconds(4.1f);
    EXPECT_EQ(node->getGoldSecondsLeft(), 0);
    size_t bursts = counting.goldBursts.size();
    seconds(1);
    EXPECT_EQ(counting.goldBursts.size(), bursts);  // the shower is over
}

TEST_F(FightWaveNodeTest, AShowerOfNoDurationIsOneBurst) {
    FightWaveNode* node = start("runner");
    // A duration of 0 has no ticks to share the gold over, so the burst is given at once and no
    // shower starts.
    node->runWaveCommand("createGold", {5, 6, 0, 7}, {}, nullptr);
    EXPECT_EQ(counting.goldBursts, std::vector<int>{7});
    seconds(2);
    EXPECT_EQ(counting.goldBursts, std::vector<int>{7});

    // During a running shower it adds its burst, and the shower ends on time at its own rate.
    counting.goldBursts.clear();
    node->runWaveCommand("createGold", {5, 6, 100, 10}, {}, nullptr);
    seconds(0.25f);
    // Comes between ticks: the 3 is given at 0.25 s, and the running shower still gives its 10 at
    // 0.5 and 1 s.
    node->runWaveCommand("createGold", {5, 6, 0, 3}, {}, nullptr);
    EXPECT_EQ(node->getGoldPerTick(), 10);
    seconds(2);
    EXPECT_EQ(node->getGoldSecondsLeft(), 0);
    EXPECT_EQ(counting.goldBursts, (std::vector<int>{3, 10, 10}));
}

// Plane 1 lists itself as its follower with no delay, so the chain would never end by itself, and
// with two entries it doubles at each generation. One limit holds the spawns of a single frame,
// another those of the whole wave.
TEST_F(FightWaveNodeTest, APlaneThatSpawnsItselfEndsItsWave) {
    const std::string once = R"({"wave": {"startPalne": [1]}, "planes": [{"planeID": 1, "pathIndex": 7, "nextAppear": [[1, 0]]}]})";
    const std::string twice =
        R"({"wave": {"startPalne": [1]}, "planes": [{"planeID": 1, "pathIndex": 7, "nextAppear": [[1, 0], [1, 0]]}]})";
    for (const std::string& text : {once, twice}) {
        FightWaveNode* node = startText(text);
        int before = node->getPlanesSpawned(), frame = 0;
        // The frame count stops the test itself should the wave never finish.
        for (; frame < 2000 && !node->getWaveFinished(); ++frame) {
            frames(1);
            EXPECT_LE(node->getPlanesSpawned() - before, FightWaveNode::kMaxTimedSpawnsPerFrame);
            before = node->getPlanesSpawned();
        }
        EXPECT_TRUE(node->getWaveFinished()) << text;
        // Spawning stops exactly at the limit, and the wave ends once the planes already made are
        // gone, as they have neither units nor a valid path.
        EXPECT_EQ(node->getPlanesSpawned(), FightWaveNode::kMaxPlanesPerWave);
        node->removeFromParent();
    }
}

TEST_F(FightWaveNodeTest, TheTrickKillsOrdinaryUnitsAndDeadHitsStopTheBoss) {
    start("boss");
    EnemyPlane* p = plane(1);
    EnemySprite* boss = p->getUnit(0);
    runnerNode->onTrick();
    EXPECT_EQ(boss->getHP(), 900);  // "trick_boss_damage"
    EXPECT_EQ(p->getUnit(1)->getHP(), 0);
    // False only stops the boss from firing. True lets it fire again and takes a tenth of its
    // present health, 900 - 90 = 810.
    runnerNode->onDeadHit(false);
    EXPECT_EQ(boss->getHP(), 900);
    EXPECT_FALSE(boss->getCanFire());
    runnerNode->onDeadHit(true);
    EXPECT_TRUE(boss->getCanFire());
    EXPECT_EQ(boss->getHP(), 810);
}

namespace {
// Keeps the particles that can hurt the player. A removal must name a node that was added before,
// since the erase relies on finding it.
struct ParticleFight : CountingFight {
    std::vector<eng::Node*> harmful;
    void addHarmfulParticle(eng::Node* p) override { harmful.push_back(p); }
    void removeHarmfulParticle(eng::Node* p) override { harmful.erase(std::find(harmful.begin(), harmful.end(), p)); }
};
}  // namespace

TEST_F(FightWaveNodeTest, AMovingParticleStartsAtTheCraftsHeightWhenAskedAndLeavesTheHarmfulList) {
    ParticleFight particles;
    particles.aim = eng::Vec2(240, 150.8f);
    FightWaveNode* node = FightWaveNode::create();
    node->setWaveDelegate(&particles);
    scene->addChild(node);
    // Scale 50 / 100, 1 s of flight, start at x = 100 and end at x = 300, then the size. The -1
    // asks for the craft's height, 150.8 cut to 150, and the end lies 20 above it, at 170.
    node->runWaveCommand("addParticleMove", {50, 1, 100, -1, 300, 20, 64, 32}, {"burst"}, nullptr);
    ASSERT_EQ(particles.harmful.size(), 1u);
    eng::Node* effect = particles.harmful[0];
    EXPECT_EQ(effect->getParent(), scene);
    EXPECT_EQ(effect->getLocalZOrder(), 100);
    EXPECT_FLOAT_EQ(effect->getScale(), 0.5f);
    EXPECT_EQ(effect->getContentSize(), eng::Size(64, 32));
    frames(1);
    EXPECT_NEAR(effect->getPosition().y, 150, 3);
    // The effect is removed when its flight ends, and this reference lets the test read its final
    // position and parent.
    effect->retain();
    seconds(1.05f);
    EXPECT_NEAR(effect->getPosition().x, 300, 0.01);
    EXPECT_NEAR(effect->getPosition().y, 170, 0.01);  // the end is relative to the craft too
    EXPECT_TRUE(particles.harmful.empty());
    EXPECT_EQ(effect->getParent(), nullptr);
    effect->release();

    node->runWaveCommand("addLocParticle", {10, 20, 30}, {"burst"}, nullptr);
    // Counted with the new particle already in the scene, so its removal shows as one less.
    size_t children = scene->getChildrenCount();
    seconds(1.05f);
    EXPECT_EQ(scene->getChildrenCount(), children - 1);  // removed after 30 / 30 s
}

namespace {
// The runner gets the bullet textures and patterns from its delegate, so a test that fires
// barrages has to supply both.
struct GunFight : CountingFight {
    skyjoust::BulletTextureCache* cache = nullptr;
    skyjoust::BulletShowInfoLib* lib = nullptr;
    skyjoust::BulletTextureCache* getEnemyBulletCache() override { return cache; }
    skyjoust::BulletShowInfoLib* getEnemyBulletLib() override { return lib; }
};
}  // namespace

TEST_F(FightWaveNodeTest, PlacedBarragesFireFromTheirPointUntilTheirTimeIsUp) {
    GunFight guns;
    guns.cache = skyjoust::BulletTextureCache::create("res/bullets/bullets.png");
    scene->addChild(guns.cache);
    guns.lib = skyjoust::BulletShowInfoLib::creat(eng::FileUtils::getInstance().getStringFromFile("res/bullets/bullets.json"));
    scene->addChild(guns.lib);
    FightWaveNode* node = FightWaveNode::create();
    node->setWaveDelegate(&guns);
    scene->addChild(node);
    // Fires the pattern from (100, 200) for one second. It is running at 0.5 s and gone from the
    // list at 1.1 s.
    node->runWaveCommand("addLocBullet", {100, 200, 1}, {"ring"}, nullptr);
    ASSERT_EQ(node->getWaveBarrages().size(), 1u);
    skyjoust::BarrageSystem* barrage = node->getWaveBarrages().at(0);
    // A placed barrage belongs to no unit, so it hangs under the runner.
    EXPECT_EQ(barrage->getParent(), node);
    skyjoust::Emitter* emitter = barrage->getEmitterArray().at(0);
    EXPECT_EQ(emitter->getConfigPostion(), eng::Vec2(100, 200));
    eng::Vec2 offsets(emitter->getCoordinateXOffset(), emitter->getCoordinateYOffset());
    // The pattern's own offsets are added to the given point, which the emitter keeps unchanged as
    // its configured position.
    EXPECT_EQ(emitter->getPosition(), eng::Vec2(100, 200) + offsets);
    seconds(0.5f);
    EXPECT_GT(barrage->getBulletsCount(), 0);
    seconds(0.6f);
    EXPECT_TRUE(node->getWaveBarrages().empty());

    // A unit with a barrage gets the new pattern on the runner; one without is left alone.
    auto* plane = EnemyPlane::create(1);
    plane->setWaveDelegate(&guns);
    scene->addChild(plane);
    auto* gunner = EnemySprite::create(4);
    auto* plain = EnemySprite::create(1);
    for (auto* unit : {gunner, plain}) {
        unit->setWaveDelegate(&guns);
        plane->addChild(unit);
        unit->addHPBar(-1, 0);
        // Monster 4 gets a barrage from this call and monster 1 does not, which gives the test one
        // unit of each sort.
        unit->createBullet(guns.cache, guns.lib);
    }
    plane->addUnit(0, gunner);
    plane->addUnit(1, plain);
    skyjoust::BarrageSystem* old = gunner->getBarrage();
    ASSERT_NE(old, nullptr);
    // The number is the unit's index in the plane. The new barrage runs at once, without the delay
    // a unit waits before its first pattern.
    node->runWaveCommand("changeBullet", {0}, {"ring"}, plane);
    node->runWaveCommand("changeBullet", {1}, {"ring"}, plane);
    ASSERT_NE(gunner->getBarrage(), nullptr);
    EXPECT_EQ(gunner->getBarrage()->getParent(), node);
    EXPECT_TRUE(gunner->getBarrage()->isSystemRunning());
    EXPECT_EQ(plain->getBarrage(), nullptr);
    // Stopping keeps the barrage: the unit still has it, but it no longer runs.
    node->runWaveCommand("stopBullet", {0}, {}, plane);
    EXPECT_FALSE(gunner->getBarrage()->isSystemRunning());
    // The unit's barrage now hangs under the runner, so the clean-up crosses from one node to the
    // other. The two frames let the scene go on without the plane.
    plane->cleanUp();
    frames(2);
}
