/*
 * Lets wave code run without a real fight scene or wave runner. WaveTest prepares a scene over the
 * wave fixtures, makePlane puts a plane with its monsters into it, and seconds advances the
 * frames. What they ask for meanwhile goes to two recorders, one in place of the fight and one in
 * place of the runner, whose lists and counters a test reads afterwards.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/resources/FileUtils.h"
#include "src/data/TableManager.h"
#include "src/waves/EnemyPlane.h"
#include "src/waves/EnemyPlaneDelegate.h"
#include "src/waves/EnemySprite.h"
#include "src/waves/WaveDelegate.h"
#include "tests/HeadlessFixture.h"

// A fight scene that records what the waves ask of it.
struct RecordingFight : skyjoust::WaveDelegate {
    bool playerDown = false;
    eng::Vec2 aim{240, 100};
    std::vector<int> drops;
    std::vector<std::pair<int, int>> achievements;
    int bossAppearances = 0, kills = 0, added = 0, traceResets = 0, blasts = 0;
    bool isPlayerDown() override { return playerDown; }
    eng::Vec2 getPlayerAimPoint() override { return aim; }
    void createDropAnimation(int dropID, int, skyjoust::EnemySprite*) override { drops.push_back(dropID); }
    void createBossAppr() override { ++bossAppearances; }
    void addKillMonster(skyjoust::EnemySprite*) override { ++kills; }
    void addMonster(skyjoust::EnemySprite*) override { ++added; }
    void resetTraceTarget(skyjoust::EnemySprite*) override { ++traceResets; }
    void onBlast(const eng::Vec2&) override { ++blasts; }
    void statisticsAchieve(int kind, int id, int) override { achievements.emplace_back(kind, id); }
};

// A wave runner that records the commands its planes run and the planes it is asked to remove.
struct RecordingRunner : skyjoust::EnemyPlaneDelegate {
    std::vector<std::string> commands;
    std::vector<skyjoust::EnemyPlane*> removed;
    // Only notes the request: the plane stays in the scene, and one that asks twice is listed
    // twice.
    void removePlane(skyjoust::EnemyPlane* plane) override { removed.push_back(plane); }
    void runWaveCommand(const std::string& name, std::vector<int> ints, std::vector<std::string>,
                        skyjoust::EnemyPlane*) override {
        // The name and the first integer are joined: stopBullet with {0} is kept as "stopBullet0",
        // a command without integers as its bare name. Strings and further integers are left out.
        commands.push_back(name + (ints.empty() ? "" : std::to_string(ints[0])));
    }
};

class WaveTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_FIXTURES "/waves");
        skyjoust::TableManager::destroyInstance();
        eng::ArmatureDataManager::destroyInstance();
    }
    void TearDown() override {
        // The base fixture winds down first, while the tables and armature data still exist.
        HeadlessTest::TearDown();
        skyjoust::TableManager::destroyInstance();
        eng::ArmatureDataManager::destroyInstance();
        eng::FileUtils::destroyInstance();
    }
    // A plane in the scene with the given monsters as units 0, 1, ...
    skyjoust::EnemyPlane* makePlane(std::vector<int> monsters) {
        auto* plane = skyjoust::EnemyPlane::create(1);
        plane->setOwner(&runner);
        plane->setWaveDelegate(&fight);
        scene->addChild(plane, 200);
        // A monster's place in the list is its unit number: {3, 1} makes monster 3 unit 0 and
        // monster 1 unit 1.
        for (size_t i = 0; i < monsters.size(); ++i) {
            auto* unit = skyjoust::EnemySprite::create(monsters[i]);
            unit->setWaveDelegate(&fight);
            plane->addChild(unit);
            unit->addHPBar(-1, 0);
            plane->addUnit(static_cast<int>(i), unit);
        }
        return plane;
    }
    // Frames of 1/60 s for the given seconds.
    static void seconds(float s) { frames(static_cast<uint64_t>(s * 60 + 0.5f)); }

    RecordingFight fight;
    RecordingRunner runner;
};
