#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/waves/FightWave.h"

using namespace skyjoust;

namespace {

// A stage's list: wave 2 follows the start of 1, 3 the end of 2, the boss 4 the start of 1; 5 starts at
// the beginning with 1.
const char* const kStage = R"([[1, "one", 0, 0, 1.0], [2, "two", 1, 1, 2.0], [3, "three", 2, 2, 0.5],
                               [4, "boss", 1, 1, 7], [5, "side", 0, 0, 0], "not a row"])";

std::vector<FightWave> stageList() {
    rapidjson::Document document;
    document.Parse(kStage);
    return FightWave::readList(document);
}

// id:afterId:startType:delay of each wave.
std::vector<std::string> describe(const std::vector<FightWave>& waves) {
    std::vector<std::string> out;
    for (const FightWave& w : waves)
        out.push_back(std::to_string(w.id) + ":" + std::to_string(w.afterId) + ":" + std::to_string(w.startType) + ":" +
                      std::to_string(static_cast<int>(w.delay * 10)));
    return out;
}

}  // namespace

TEST(FightWaveTest, ReadListKeepsTheRowsInOrderAndSkipsTheRest) {
    EXPECT_EQ(describe(stageList()),
              (std::vector<std::string>{"1:0:0:10", "2:1:1:20", "3:2:2:5", "4:1:1:70", "5:0:0:0"}));
    rapidjson::Document notAList;
    notAList.Parse(R"({"1": [1, "one", 0, 0, 0]})");
    EXPECT_TRUE(FightWave::readList(notAList).empty());
}

TEST(FightWaveTest, StartFromCutsTheListAtTheWaveByIdOrName) {
    struct Case {
        std::string first;
        std::vector<std::string> waves;
    };
    const Case cases[] = {
        // The first wave: nothing changes but its delay, which a wave at the beginning never waits anyway.
        {"1", {"1:0:0:0", "2:1:1:20", "3:2:2:5", "4:1:1:70", "5:0:0:0"}},
        // Wave 2 starts at once; the boss, which waited for wave 1 that is gone, waits for wave 2.
        {"2", {"2:0:0:0", "3:2:2:5", "4:2:1:70", "5:0:0:0"}},
        {"three", {"3:0:0:0", "4:3:1:70", "5:0:0:0"}},
        {"boss", {"4:0:0:0", "5:0:0:0"}},
        {"5", {"5:0:0:0"}},
    };
    for (const Case& c : cases) {
        std::vector<FightWave> waves = stageList();
        EXPECT_TRUE(FightWave::startFrom(waves, c.first)) << c.first;
        EXPECT_EQ(describe(waves), c.waves) << c.first;
    }
    for (const char* unknown : {"6", "", "0", "ONE", "1.0"}) {
        std::vector<FightWave> waves = stageList();
        EXPECT_FALSE(FightWave::startFrom(waves, unknown)) << unknown;
        EXPECT_EQ(describe(waves), describe(stageList())) << unknown;
    }
}
