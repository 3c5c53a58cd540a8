/*
 * Checks how EndlessInfo turns a JSON wave table into an endless run of waves. A sequence is a
 * list of ids made of band * 1000 + row, with rows counted from 0. Some tests call createNextInfo
 * and inspect the whole sequence; others pull single waves through takeNextWave, which generates
 * sequences as it needs them. Level and boss order carry over from one sequence to the next, so
 * the number of calls made before a check matters.
 */
#include <set>

#include <gtest/gtest.h>

#include "engine/base/Random.h"
#include "src/waves/EndlessInfo.h"

using skyjoust::EndlessInfo;

namespace {
// Two rest rows, three dodge rows per level, three bosses at level 0 and two at levels 1 and 2, two bonus rows.
const char* const WAVES = R"({
  "stop":  [[[1, "rest1", 0, 0, 1], [2, "rest2", 0, 0, 1.5], 9]],
  "dodge": [[[1, "d0a", 0, 0, 0], [2, "d0b", 0, 0, 0], [3, "d0c", 0, 0, 0]],
            [[1, "d1a", 0, 0, 0], [2, "d1b", 0, 0, 0], [3, "d1c", 0, 0, 0]],
            [[1, "d2a", 0, 0, 0], [2, "d2b", 0, 0, 0], [3, "d2c", 0, 0, 0]]],
  "boss":  [[[1, "b0a", 0, 0, 0], [2, "b0b", 0, 0, 0], [3, "b0c", 0, 0, 0]],
            [[1, "b1a", 0, 0, 0], [2, "b1b", 0, 0, 0]],
            [[1, "b2a", 0, 0, 0], [2, "b2b", 0, 0, 0]]],
  "award": [[[1, "gift1", 0, 0, 0], [2, "gift2", 0, 0, 0]]]
})";

// The parsed document dies on return, so the result may not point into it: tests read names and
// delays afterwards.
EndlessInfo make(const char* text) {
    rapidjson::Document doc;
    doc.Parse(text);
    return EndlessInfo(doc);
}

class EndlessInfoTest : public ::testing::Test {
protected:
    // Reseeding before each test gives it the same draws whatever ran earlier.
    void SetUp() override { eng::seedRandom(7); }
};
}  // namespace

TEST_F(EndlessInfoTest, ReadsBandsLevelsAndRows) {
    EndlessInfo info = make(WAVES);
    EXPECT_EQ(info.rowCount(EndlessInfo::STOP, 0), 2);  // the non-array row is skipped
    EXPECT_EQ(info.rowCount(EndlessInfo::DODGE, 2), 3);
    EXPECT_EQ(info.rowCount(EndlessInfo::BOSS, 1), 2);
    // The bonus band has one level only, so level 1 counts 0 rows. An unknown band such as 7 also
    // gives 0.
    EXPECT_EQ(info.rowCount(EndlessInfo::AWARD, 1), 0);
    EXPECT_EQ(info.rowCount(7, 0), 0);
    EXPECT_FLOAT_EQ(info.getTables()[0][0].at(2).delay, 1.5f);
    EXPECT_EQ(info.getTables()[0][0].at(2).name, "rest2");
}

TEST_F(EndlessInfoTest, SequencesHaveRunsOfDodgeWavesThenABossAndSometimesEveryBonus) {
    EndlessInfo info = make(WAVES);
    int bonuses = 0;
    for (int n = 0; n < 200; ++n) {
        info.createNextInfo();
        const auto& seq = info.getSequence();
        size_t ordinary = seq.size() - 1 - (info.getBonus() ? 2 : 0);
        // 9 is 4 + 1 + 4 and 15 is 7 + 1 + 7, which fits two runs with one rest wave between them
        // and the boss after the second.
        ASSERT_GE(ordinary, 9u);
        ASSERT_LE(ordinary, 15u);
        // Runs of 4 to 7 dodge waves, each closed by a rest wave.
        int run = 0;
        for (size_t i = 0; i < ordinary; ++i) {
            // Ids 1000 to 1002 stay the limit while the level rises, because each level here has
            // three dodge rows.
            if (seq[i] >= 1000) {
                ASSERT_LT(seq[i], 1003);
                ++run;
            } else {
                ASSERT_GE(run, 4);
                ASSERT_LE(run, 7);
                ASSERT_LT(seq[i], 2);
                run = 0;
            }
        }
        EXPECT_EQ(seq[ordinary] / 1000, 2);
        if (info.getBonus()) {
            ++bonuses;
            EXPECT_EQ(seq[ordinary + 1], 3000);
            EXPECT_EQ(seq[ordinary + 2], 3001);
        }
    }
    // 24 chances in 100.
    EXPECT_GT(bonuses, 25);
    // 24 percent of 200 is 48, and the limits lie about four standard deviations of 6 to either
    // side.
    EXPECT_LT(bonuses, 75);
}

TEST_F(EndlessInfoTest, BossesOfALevelDoNotRepeatBeforeAllWereUsed) {
    EndlessInfo info = make(WAVES);
    std::set<int> bosses;
    auto lastBoss = [&] {
        for (int id : info.getSequence())
            if (id / 1000 == 2) return id;
        return -1;
    };
    for (int n = 0; n < 3; ++n) {
        info.createNextInfo();
        EXPECT_EQ(info.getLevel(), 0);
        bosses.insert(lastBoss());
    }
    EXPECT_EQ(bosses, (std::set<int>{2000, 2001, 2002}));
    EXPECT_TRUE(info.getBossOrder().empty());
    info.createNextInfo();  // the fourth reshuffles
    EXPECT_EQ(info.getBossOrder().size(), 2u);
}

TEST_F(EndlessInfoTest, LevelRisesAtTheTenthAndTwentiethSequenceAndReshufflesBosses) {
    // Two bosses at level 0, three at level 1.
    EndlessInfo info = make(R"({"stop": [[[1, "r", 0, 0, 0]]], "dodge": [[[1, "d", 0, 0, 0]], [[1, "e", 0, 0, 0]]],
        "boss": [[[1, "a", 0, 0, 0], [2, "b", 0, 0, 0]],
                 [[1, "c", 0, 0, 0], [2, "d", 0, 0, 0], [3, "e", 0, 0, 0]], [[1, "f", 0, 0, 0]]]})");
    for (int n = 1; n <= 9; ++n) info.createNextInfo();
    EXPECT_EQ(info.getLevel(), 0);
    // Two bosses last two sequences, so the ninth starts a fresh shuffle and leaves one.
    EXPECT_EQ(info.getBossOrder().size(), 1u);  // one level-0 boss left
    info.createNextInfo();
    EXPECT_EQ(info.getSequenceCount(), 10);
    EXPECT_EQ(info.getLevel(), 1);
    EXPECT_EQ(info.getBossOrder().size(), 2u);  // reshuffled: three level-1 bosses, one used
    for (int n = 11; n <= 19; ++n) info.createNextInfo();
    EXPECT_EQ(info.getLevel(), 1);
    info.createNextInfo();
    EXPECT_EQ(info.getLevel(), 2);
    // The 19th sequence leaves two level-1 bosses. The rise discards them, and the single level-2
    // boss is drawn at once.
    EXPECT_TRUE(info.getBossOrder().empty());
}

TEST_F(EndlessInfoTest, HandOutCountsBandsAndFindsRows) {
    EndlessInfo info = make(WAVES);
    std::vector<int> ids;
    // A sequence has at least 10 waves, so 40 waves stay well before the tenth sequence and the
    // names keep their level-0 prefix.
    for (int i = 0; i < 40; ++i) {
        int before = info.getSequenceCount();
        skyjoust::FightWave wave = info.takeNextWave();
        EXPECT_EQ(wave.id, 0);
        EXPECT_FALSE(wave.name.empty());
        int band = info.getCurrentBand();
        if (band == EndlessInfo::DODGE) {
            EXPECT_EQ(wave.name.substr(0, 2), "d0");
        } else if (band == EndlessInfo::BOSS) {
            EXPECT_EQ(wave.name.substr(0, 2), "b0");
        }
        EXPECT_GE(info.getSequenceCount(), before);
    }
    int total = 0;
    for (int b = 0; b < 4; ++b) total += info.getBandCount(b);
    EXPECT_EQ(total, 40);
    EXPECT_EQ(info.getHealthLevel(), info.getBandCount(info.getCurrentBand()));
}

TEST_F(EndlessInfoTest, EmptyBandsGenerateWithoutDrawingFromThem) {
    for (const char* text : {"{}", R"({"stop": 3, "dodge": [[]], "boss": [[5]]})", "[1]",
                             R"({"dodge": [[[1, "d", 0, 0, 0]]]})"}) {
        EndlessInfo info = make(text);
        for (int i = 0; i < 30; ++i) {
            skyjoust::FightWave wave = info.takeNextWave();
            EXPECT_GE(info.getCurrentBand(), 0);
            (void)wave;
        }
        // Only the last text has a usable row, a dodge one. For the others the sequence may be
        // empty and this loop does nothing.
        for (int id : info.getSequence()) EXPECT_EQ(id / 1000, 1) << text;
    }
}
