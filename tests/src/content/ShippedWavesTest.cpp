/*
 * Loads the wave files named by the five stages and by endless mode, and follows their planes and
 * events to collect the units they can spawn. stageWaves() and endlessWaves() supply the names,
 * units() walks one file, and expectPlayable() checks the result against the monster table. The
 * stage order matters: the last wave must hold the boss and the earlier ones must not.
 */
#include <set>
#include <string>
#include <vector>

#include "engine/resources/FileUtils.h"
#include "src/data/TableManager.h"
#include "src/waves/EndlessInfo.h"
#include "src/waves/FightWave.h"
#include "src/waves/WaveFile.h"
#include "tests/src/content/ShippedAssetsFixture.h"

using namespace skyjoust;

namespace {

// Every wave file a stage or endless mode names loads through the wave reader and spawns real enemies.
class ShippedWavesTest : public ShippedAssetsTest {
protected:

    // Keeps the table's order, which the boss check depends on. A stage without a "Waves" array
    // gives an empty list, and the caller's size check then fails.
    static std::vector<std::string> stageWaves(int stage) {
        std::vector<std::string> names;
        const auto& rows = TableManager::getInstance().getStageTableValue(stage, "Waves");
        if (!rows.IsArray()) return names;
        for (const auto& row : rows.GetArray()) names.push_back(FightWave::read(row).name);
        return names;
    }

    static std::vector<std::string> endlessWaves() {
        std::vector<std::string> names;
        EndlessInfo endless = EndlessInfo::fromStageTable();
        for (const auto& band : endless.getTables())
            for (const auto& level : band)
                for (const auto& [id, wave] : level) names.push_back(wave.name);
        return names;
    }

    // Units of every plane a wave can spawn: its start planes and everything they or its events name.
    static std::vector<UnitRecord> units(const WaveFile& wave, std::set<int>& planeIDs) {
        // The list of planes still to visit starts with the start planes and the first argument of
        // each "addPalne" step, whether or not a visited plane names that event.
        std::vector<int> open = wave.startPlanes();
        for (const auto& [id, event] : wave.getEvents())
            for (const EventInfo& step : event.eventData)
                if (step.eventName == "addPalne" && !step.intArgs.empty()) open.push_back(step.intArgs[0]);
        std::vector<UnitRecord> all;
        while (!open.empty()) {
            int id = open.back();
            open.pop_back();
            // Each plane id is expanded once, which also ends cycles: if plane 1 names 2 and 2
            // names 1, the second 1 is dropped here. The ids visited stay in the caller's set.
            if (!planeIDs.insert(id).second) continue;
            for (const PlaneRecord& plane : wave.planeRecords(id)) {
                // A plane without units needs no path. Otherwise the index must lie below the
                // count: with three paths the highest is 2.
                EXPECT_TRUE(plane.units.empty() || plane.pathIndex < static_cast<int>(wave.getPaths().size()))
                    << "plane " << id << " flies no path";
                all.insert(all.end(), plane.units.begin(), plane.units.end());
                for (const auto& [next, seconds] : plane.nextAppear) open.push_back(next);
                for (const auto& [next, seconds] : plane.nextDead) open.push_back(next);
                for (const auto& [threshold, event] : plane.optionalEvent)
                    EXPECT_TRUE(wave.getEvents().count(event)) << "plane " << id << " names event " << event;
                for (int event : plane.eventIndex)
                    EXPECT_TRUE(wave.getEvents().count(event)) << "plane " << id << " names event " << event;
            }
        }
        return all;
    }

    // A failed ASSERT leaves only this function, so the caller still goes on to its next wave.
    static void expectPlayable(const std::string& name, bool boss) {
        SCOPED_TRACE(name);
        WaveFile wave;
        ASSERT_TRUE(wave.load(name));
        std::set<int> planeIDs;
        std::vector<UnitRecord> all = units(wave, planeIDs);
        EXPECT_GE(all.size(), boss ? 1u : 3u);
        bool hasBoss = false;
        const auto& monsters = TableManager::getInstance().monsterInfos;
        for (const UnitRecord& unit : all) {
            auto it = monsters.find(unit.dataIndex);
            // Must stop here on an unknown monster, since the next line reads through the
            // iterator.
            ASSERT_NE(it, monsters.end()) << "monster " << unit.dataIndex;
            hasBoss = hasBoss || it->second.type == 100;
        }
        // Works both ways: a boss in an ordinary wave fails just as a boss wave without one does.
        EXPECT_EQ(hasBoss, boss);
    }
};

TEST_F(ShippedWavesTest, EveryStageFliesOrdinaryWavesThenItsBoss) {
    for (int stage = 1; stage <= 5; ++stage) {
        std::vector<std::string> names = stageWaves(stage);
        // One ordinary wave and the boss are the least a stage can have.
        ASSERT_GE(names.size(), 2u) << "stage " << stage;
        for (size_t i = 0; i < names.size(); ++i) expectPlayable(names[i], i + 1 == names.size());
    }
}

TEST_F(ShippedWavesTest, EveryEndlessWaveExists) {
    std::vector<std::string> names = endlessWaves();
    ASSERT_FALSE(names.empty());
    // Endless waves have no fixed place for a boss, so the file name tells: one containing "boss"
    // must hold a boss and the others must not.
    for (const std::string& name : names) expectPlayable(name, name.find("boss") != std::string::npos);
}

TEST_F(ShippedWavesTest, LaterStagesSendMoreEnemies) {
    auto count = [](int stage) {
        size_t total = 0;
        for (const std::string& name : stageWaves(stage)) {
            WaveFile wave;
            wave.load(name);
            // A new set for each wave, because plane ids are local to their file; a shared one
            // would skip plane 1 of the second wave.
            std::set<int> planeIDs;
            total += units(wave, planeIDs).size();
        }
        return total;
    };
    // The comparison is strict, so two neighbouring stages with equal totals fail.
    for (int stage = 2; stage <= 5; ++stage) EXPECT_GT(count(stage), count(stage - 1)) << "stage " << stage;
}

}  // namespace
