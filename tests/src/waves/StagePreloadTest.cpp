#include <set>
#include <string>

#include "src/barrage/PatternCache.h"
#include "src/waves/FightWave.h"
#include "src/waves/FightWaveNode.h"
#include "src/waves/StagePreload.h"
#include "src/waves/WaveFile.h"
#include "tests/src/waves/WaveTestSupport.h"

using skyjoust::FightWave;
using skyjoust::PatternCache;
using skyjoust::StagePreload;

namespace {

using StagePreloadTest = WaveTest;
using Names = std::set<std::string>;

// The fixture stage: a wave whose planes (one spawned only by an event) carry a boss, a plain and a firing
// monster and a monster id the table lacks, and whose events name every kind of file a command loads.
TEST_F(StagePreloadTest, TheListCoversEverythingTheWavesName) {
    FightWave first, again, missing;
    first.name = "preload";
    again.name = "preload";
    missing.name = "no-such-wave";
    StagePreload preload;
    preload.addWaves({first, again, missing});

    EXPECT_EQ(preload.getWaves(), (Names{"preload", "no-such-wave"}));
    // The texts are kept for the waves to start from without a read.
    ASSERT_NE(preload.getWaveText("preload"), nullptr);
    EXPECT_EQ(*preload.getWaveText("preload"),
              eng::FileUtils::getInstance().getStringFromFile(skyjoust::WaveFile::fileName("preload")));
    ASSERT_NE(preload.getWaveText("no-such-wave"), nullptr);
    EXPECT_EQ(*preload.getWaveText("no-such-wave"), "");
    EXPECT_EQ(preload.getWaveText("boss"), nullptr);
    // Monsters 1 and 4 fly "m", the boss 3 flies "boss"; the transformation of the boss (its colour is not
    // set, so the default art) brings its armature file and picture.
    EXPECT_EQ(preload.getArmatures(), (Names{"res/animation/plane/monster/m.ExportJson",
                                             "res/animation/plane/monster/boss.ExportJson",
                                             "res/particle/flash.ExportJson",
                                             "res/particle/baozou/baozoubianshen.ExportJson"}));
    EXPECT_EQ(preload.getPictures(), (Names{"res/particle/baozou/baozoubianshenfazhen0.png"}));
    // The plain monster drops items 1 to 3: two of them glow (with the same file), one does not.
    EXPECT_EQ(preload.getParticles(), (Names{"res/animation/plane/monster/smoke.plist", "res/particle/burst.plist",
                                             "res/particle/rain.plist", "res/particle/glow.plist"}));
    // The bosses' and gunners' own pattern, and those the events switch to (a step without a name looks
    // for the pattern "", as the command does).
    EXPECT_EQ(preload.getPatterns(), (Names{"ring", "spray", ""}));
    // The boss bursts into the most score points; the fight makes room for their trails ahead.
    EXPECT_EQ(preload.getMostPoints(), 5000);
}

// A dragon the craft can become brings its armature and its rider's, its hit point's picture, and its patterns
// at every level and in the furious state; what the tables lack (the second dragon's rider, a third dragon, a drop) adds nothing.
TEST_F(StagePreloadTest, ADragonBringsItsArmaturesAndPatterns) {
    StagePreload preload;
    for (int dragon : {101, 102, 103}) preload.addDragon(dragon);
    preload.addDrop(7);
    EXPECT_EQ(preload.getArmatures(), (Names{"res/animation/plane/fly_dragon/red_dragon.ExportJson",
                                             "res/animation/plane/fly_dragon/blue_dragon.ExportJson",
                                             "res/animation/plane/knight/rider_201.ExportJson"}));
    EXPECT_EQ(preload.getPatterns(), (Names{"fury", "red_1", "red_2", "blue_1"}));
    EXPECT_EQ(preload.getPictures(), (Names{"res/collison/collison_101_0.png", "res/collison/collison_102_0.png"}));
    EXPECT_TRUE(preload.getParticles().empty());
    EXPECT_EQ(StagePreload::itemParticleFile(3), "res/particle/glow.plist");
    EXPECT_EQ(StagePreload::itemParticleFile(2), "");
}

TEST_F(StagePreloadTest, AfterLoadingTheWaveRunsWithoutReadingAPattern) {
    FightWave wave;
    wave.name = "preload";
    StagePreload preload;
    preload.addWaves({wave});
    preload.load();
    PatternCache& patterns = PatternCache::getInstance();
    EXPECT_TRUE(patterns.contains("ring"));
    EXPECT_TRUE(patterns.contains("spray"));  // missing from the fixtures: kept as such, not looked for again
    EXPECT_NE(eng::ArmatureDataManager::getInstance().getArmatureData("m"), nullptr);
    EXPECT_NE(eng::ArmatureDataManager::getInstance().getArmatureData("boss"), nullptr);
    const size_t reads = patterns.getReadCount();

    // The wave itself: its planes spawn (the event's addPalne too) and its events switch the barrages.
    skyjoust::FightWaveNode* runner = skyjoust::FightWaveNode::create();
    runner->setWaveDelegate(&fight);
    scene->addChild(runner);
    runner->createWaveInfo("preload");
    seconds(8);  // a boss plane starts its events after 6.5 s
    EXPECT_EQ(runner->getWaveBarrages().size(), 1u);  // the events ran
    EXPECT_EQ(runner->getPlanes().size(), 2u);
    EXPECT_EQ(patterns.getReadCount(), reads);
}

}  // namespace
