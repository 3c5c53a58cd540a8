/*
 * Checks how TableManager turns the JSON tables into cells and records, and what it gives for data
 * that is absent or damaged. The tables load when the instance is created, so useAssets() is the
 * way to change their source: it drops both singletons, sets the new root and only then creates
 * the manager. Lookups through the getters answer null, zero or an empty string when nothing is
 * found. The record maps are public and read with operator[], which inserts a blank record for an
 * unknown key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "src/data/TableManager.h"

namespace skyjoust {

namespace {

class TableManagerTest : public ::testing::Test {
protected:
    void SetUp() override { useAssets(SKYJOUST_FIXTURES "/data/tables"); }
    void TearDown() override {
        TableManager::destroyInstance();
        eng::FileUtils::destroyInstance();
    }
    // The root has to be set before getInstance(), which reads the tables. A reference from an
    // earlier call is dead once this runs again.
    static TableManager& useAssets(const std::string& root) {
        TableManager::destroyInstance();
        eng::FileUtils::destroyInstance();
        eng::FileUtils::getInstance().setAssetRoot(root);
        return TableManager::getInstance();
    }
    static TableManager& tables() { return TableManager::getInstance(); }
};

// Everything before the first "{" is cut, whether a byte-order mark or other text. Text with no
// brace at all, even a valid JSON array such as [1, 2], becomes empty.
TEST_F(TableManagerTest, TextBeforeTheFirstBraceIsDropped) {
    EXPECT_EQ(TableManager::prepareTableText("\xEF\xBB\xBFjunk{\"a\":1}"), "{\"a\":1}");
    EXPECT_EQ(TableManager::prepareTableText("[1, 2]"), "");
    // The configuration file starts with a byte-order mark and a line of text.
    EXPECT_EQ(tables().getConfigTableValue("bg_move_speed").GetInt(), 3);
}

// The tables still read as empty when a file is missing or damaged, and the log names each such file once.
TEST_F(TableManagerTest, MissingAndDamagedTablesAreLoggedOnce) {
    // mkdtemp() writes the folder's real name over the X's, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/skyjoust-tables-XXXXXX";
    std::filesystem::path root(mkdtemp(pattern));
    std::filesystem::create_directories(root / "res/table");
    // This file exists but breaks off inside a key, while the other tables are not there at all,
    // so one run gives both kinds of log line.
    ASSERT_TRUE(eng::FileUtils::writeFile(root / "res/table/ConfigTable.json", {'{', '"', 'a'}));
    std::vector<std::string> lines;
    eng::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    useAssets(root.string());
    // Both singletons are new on this second pass, so the memory of what has been logged outlives
    // them.
    useAssets(root.string());  // read again: nothing new in the log
    // The sink writes to the local `lines` and must be removed before the test ends.
    eng::setLogSink({});
    const std::string assets = " (assets " + eng::FileUtils::getInstance().getAssetRoot() + ")";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "data table does not read: res/table/ConfigTable.json" + assets), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "data table missing: res/table/StageTable.json" + assets), 1);
    // One line is for the damaged configuration table and the other fourteen are for tables that
    // are missing.
    EXPECT_EQ(lines.size(), 15u);  // one line per table
    EXPECT_FALSE(tables().hasStage(1));
    std::filesystem::remove_all(root);
}

TEST_F(TableManagerTest, ConfigurationGetters) {
    EXPECT_FLOAT_EQ(tables().getConfigValueFloat("bg_move_speed"), 3.0f);
    EXPECT_FLOAT_EQ(tables().getConfigValueFloat("spur_time_scale"), 1.5f);
    // 4294967295 is the largest unsigned 32-bit number and -5e9 lies below the signed 32-bit
    // range, so the getter has to accept wider whole numbers too, not just int.
    EXPECT_FLOAT_EQ(tables().getConfigValueFloat("big"), 4294967295.0f);
    EXPECT_FLOAT_EQ(tables().getConfigValueFloat("neg64"), -5e9f);
    EXPECT_FLOAT_EQ(tables().getConfigValueFloat("absent"), 0.0f);
    EXPECT_FLOAT_EQ(tables().getConfigValueFloat("bad"), 0.0f);
    EXPECT_TRUE(tables().getConfigTableValue("absent").IsNull());
    EXPECT_EQ(tables().getConfigValueString("achieve_get_str"), "Got %s");
    // The key exists but holds the number 3; the string getter does not convert it and gives an
    // empty string.
    EXPECT_EQ(tables().getConfigValueString("bg_move_speed"), "");
    EXPECT_EQ(tables().getConfigValueString("absent"), "");
}

// The id is written as plain decimal text to find the row, and the column's name gives the
// position of the cell within that row.
TEST_F(TableManagerTest, CellsAreFoundByDecimalIdAndColumnPosition) {
    const rapidjson::Value& waves = tables().getStageTableValue(7, "Waves");
    ASSERT_TRUE(waves.IsArray());
    EXPECT_EQ(waves[0][1].GetInt(), 2);  // "7", not "07"
    EXPECT_EQ(tables().getStageTableValue(7, "count").GetInt(), 5);
    EXPECT_EQ(tables().getDropTableValue(1, "item")[1].GetInt(), 302);
    EXPECT_EQ(tables().getRankItemValue(1, "count").GetInt(), 2);
}

TEST_F(TableManagerTest, AbsentCellsReadAsNull) {
    // The first three cases use row 7, which the test above shows to exist, so they fail at the
    // column. The other three keep the good column "Waves" and change the id.
    struct Case { int id; const char* column; };
    for (Case c : {Case{7, "nope"}, Case{7, "far"}, Case{7, "neg"}, Case{8, "Waves"}, Case{1000, "Waves"},
                   Case{-7, "Waves"}}) {
        EXPECT_TRUE(tables().getStageTableValue(c.id, c.column).IsNull()) << c.id << " " << c.column;
    }
    // A truncated file and a file without a brace leave their tables empty.
    EXPECT_TRUE(tables().getItemTableValue(1, "image").IsNull());
    EXPECT_TRUE(tables().getAchievementValue(1, "name").IsNull());
    EXPECT_TRUE(tables().getPassInfoValue(1, "three_star").IsNull());
    EXPECT_TRUE(tables().getBulletTableValue(1, "x").IsNull());
}

TEST_F(TableManagerTest, DragonRecordsFirstDuplicateWins) {
    // The size is checked before any operator[] below, since looking up an unknown id would add an
    // entry and change the count.
    ASSERT_EQ(tables().dragonInfos.size(), 2u);
    const DragonInfo& d = tables().dragonInfos[101];
    EXPECT_EQ(d.planeName, "Red");
    EXPECT_EQ(d.levelMax, 5);
    EXPECT_FLOAT_EQ(d.unlockPrice, 300.5f);
    EXPECT_EQ(d.stars, 3);
    EXPECT_FLOAT_EQ(d.furiousTime, 8.5f);
    EXPECT_EQ(d.furious, "red_furious");
    EXPECT_EQ(d.iconFile, "i101.png");
    EXPECT_EQ(d.pictureFile, "p101.png");
    EXPECT_EQ(d.armatureFile, "red_dragon");
    EXPECT_FLOAT_EQ(d.collisonX, 1.5f);
    EXPECT_FLOAT_EQ(d.collisonY, -2.0f);
    EXPECT_FLOAT_EQ(d.collisonScale, 80.0f);
    EXPECT_FLOAT_EQ(d.mpRecover, 2.0f);
    EXPECT_FLOAT_EQ(d.mpDrain, 4.0f);
    EXPECT_EQ(d.nameColor, (eng::Color3B{255, 0, 255}));  // truncated to 8 bits
    EXPECT_FLOAT_EQ(d.skillMP, 50.0f);
    EXPECT_EQ(d.hitEffects, (std::array<std::string, 3>{"h0", "h1", "h2"}));  // a fourth name is not read
    // With a single name given, the other two places are empty strings, so the array can be read
    // in full without a length.
    EXPECT_EQ(tables().dragonInfos[102].hitEffects, (std::array<std::string, 3>{"only", "", ""}));
    EXPECT_FLOAT_EQ(tables().dragonInfos[102].unlockPrice, -1.0f);

    // Level records are keyed by id and level together, so {101, 1} and {101, 2} are separate
    // entries.
    const DragonLevelInfo& l = tables().dragonLevelInfos[{101, 1}];
    EXPECT_EQ(l.hp, 100);
    EXPECT_EQ(l.atk, 10);
    EXPECT_EQ(l.mp, 50);
    EXPECT_EQ(l.growPoint, 7);
    EXPECT_EQ(l.bullet, "red_1");
    EXPECT_EQ(l.upgradeGold, 200);
    EXPECT_EQ((tables().dragonLevelInfos[{101, 2}].bullet), "red_2");
}

// Riders and wing-men follow the same pattern as dragons: one record for each id and one for each
// pair of id and level.
TEST_F(TableManagerTest, RiderAndWingManRecords) {
    const KnightInfo& k = tables().knightInfos[201];
    EXPECT_EQ(k.planeName, "Rider");
    EXPECT_EQ(k.originPoint, 3);
    EXPECT_EQ(k.levelMax, 5);
    EXPECT_EQ(k.atkDouble, 2);
    EXPECT_FLOAT_EQ(k.probability, 0.25f);
    EXPECT_FLOAT_EQ(k.atkIncrement, 1.5f);
    EXPECT_FLOAT_EQ(k.furiousTime, 6.0f);
    EXPECT_EQ(k.armatureFile, "rider_a");
    const KnightLevelInfo& kl = tables().knightLevelInfos[{201, 1}];
    EXPECT_EQ(kl.hp, 40);
    EXPECT_EQ(kl.growPoint, 6);
    EXPECT_EQ(kl.atk, 0);  // the fifth cell is not an attack

    const PartnerInfo& p = tables().partnerInfos[301];
    EXPECT_EQ(p.levelMax, 4);
    EXPECT_FLOAT_EQ(p.unlockPrice, 0.0f);
    EXPECT_EQ(p.stars, 2);
    EXPECT_EQ(p.ability, 30);
    EXPECT_EQ(p.planeName, "Wing");
    EXPECT_EQ(p.furious, "wing_furious");
    EXPECT_EQ(p.armatureFile, "wing_a");
    const PartnerLevelInfo& pl = tables().partnerLevelInfos[{301, 1}];
    EXPECT_EQ(pl.hp, 30);
    EXPECT_EQ(pl.atk, 20);
    EXPECT_EQ(pl.bullet, "wing_1");
    EXPECT_EQ(pl.upgradeGold, 150);
}

// The hit points keep their sign, as the -12 of id 3 shows, and the value for id 5 ends at the
// largest int.
TEST_F(TableManagerTest, MonsterHitPointCellForms) {
    struct Case { int id; int hp; };
    for (Case c : {Case{1, 40}, Case{2, 12}, Case{3, -12}, Case{4, 0}, Case{5, INT_MAX}})
        EXPECT_EQ(tables().monsterInfos[c.id].hp, c.hp) << c.id;
    // The level is 0 for each monster loaded, which is why a monster object reports level 0
    // whatever level it was created with.
    for (const auto& [id, m] : tables().monsterInfos) EXPECT_EQ(m.level, 0) << id;
    const MonsterInfo& m = tables().monsterInfos[1];
    EXPECT_EQ(m.type, 2);
    EXPECT_EQ(m.bullet, "m_b");
    EXPECT_FLOAT_EQ(m.bulletDelay, 0.5f);
    EXPECT_EQ(m.armatureFile, "m_a");
    // Each rectangle takes four numbers in the order x, y, width, height.
    EXPECT_EQ(m.collideRects, (std::vector<eng::Rect>{{0, 1, 2, 3}, {4, 5, 6, 7}}));
    // Malformed rectangles read as zeros where cells are missing.
    EXPECT_EQ(tables().monsterInfos[5].collideRects, (std::vector<eng::Rect>{{0, 0, 0, 0}, {1, 0, 0, 0}}));
}

TEST_F(TableManagerTest, MissingTablesLeaveEmptyTablesAndLookUpsInsertZeros) {
    // TempDir() ends with a separator, so joining the strings gives a path inside it, to a folder
    // that this test does not create.
    auto& empty = useAssets(testing::TempDir() + "no_tables_here");
    EXPECT_TRUE(empty.dragonInfos.empty());
    EXPECT_TRUE(empty.getConfigTableValue("bg_move_speed").IsNull());
    EXPECT_TRUE(empty.getStageTableValue(1, "Waves").IsNull());
    // Looking up 104 inserts a zeroed record instead of failing. Its id is 0 and not 104, which
    // tells it from a loaded one, and the size then goes from 0 to 1.
    const DragonInfo& d = empty.dragonInfos[104];
    EXPECT_EQ(d.id, 0);
    EXPECT_EQ(d.levelMax, 0);
    EXPECT_EQ(d.planeName, "");
    EXPECT_EQ(d.nameColor, (eng::Color3B{0, 0, 0}));
    EXPECT_EQ(empty.dragonInfos.size(), 1u);
    // The same holds for pair keys: {305, 3} was never loaded and reads as zero hit points.
    EXPECT_EQ((empty.partnerLevelInfos[{305, 3}].hp), 0);
}

}  // namespace

}  // namespace skyjoust
