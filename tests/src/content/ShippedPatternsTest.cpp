/*
 * Gathers the bullet pattern names found in the shipped dragon, wing-man and monster tables and
 * plays them one after another in the headless scene. namedPatterns() pairs a name with the side
 * that fires it, and PatternPlayer runs it while the test samples the number of live bullets. A
 * separate test checks that the tables hold enough characters, the needed monster types and the
 * settings bosses look up by armature name.
 */
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "src/barrage/BarrageSystem.h"
#include "src/barrage/Emitter.h"
#include "app/PatternPlayer.h"
#include "src/data/TableManager.h"
#include "tests/src/content/ShippedAssetsFixture.h"

using namespace skyjoust;

namespace {

// Every pattern the shipped tables name, played alone as the fight would, must fire.
class ShippedPatternsTest : public ShippedAssetsTest {
protected:
    void SetUp() override {
        ShippedAssetsTest::SetUp();
        // Swallows the log while the patterns play. The sink is global, so TearDown() takes it
        // away again before the base fixture closes.
        eng::setLogSink([](const std::string&) {});
    }
    void TearDown() override {
        eng::setLogSink({});
        ShippedAssetsTest::TearDown();
    }

    // The name is also the file name under res/table/bullets, without its extension.
    struct Named {
        std::string name;
        std::string side;
    };
    static std::vector<Named> namedPatterns() {
        TableManager& t = TableManager::getInstance();
        // The sets drop repeats, so a bullet shared by several levels plays once for its side,
        // while a name found on both sides plays twice. "snow" is added by hand and gets played
        // even if no monster row names it.
        std::set<std::string> player, enemy{"snow"};
        for (const auto& [id, info] : t.dragonInfos) player.insert(info.furious);
        for (const auto& [key, info] : t.dragonLevelInfos) player.insert(info.bullet);
        for (const auto& [id, info] : t.partnerInfos) player.insert(info.furious);
        for (const auto& [key, info] : t.partnerLevelInfos) player.insert(info.bullet);
        for (const auto& [id, info] : t.monsterInfos) enemy.insert(info.bullet);
        std::vector<Named> out;
        for (const auto& n : player) out.push_back({n, "player"});
        for (const auto& n : enemy) out.push_back({n, "enemy"});
        return out;
    }
};

TEST_F(ShippedPatternsTest, TablesNameTheCharactersTheGameShips) {
    TableManager& t = TableManager::getInstance();
    EXPECT_EQ(t.dragonInfos.size(), 5u);
    EXPECT_EQ(t.knightInfos.size(), 5u);
    EXPECT_EQ(t.partnerInfos.size(), 5u);
    EXPECT_GE(t.dragonLevelInfos.size(), 50u);
    EXPECT_GE(t.partnerLevelInfos.size(), 25u);
    EXPECT_GE(t.monsterInfos.size(), 15u);
    std::set<int> types;
    for (const auto& [id, m] : t.monsterInfos) {
        types.insert(m.type);
        EXPECT_FALSE(m.collideRects.empty()) << id;
    }
    for (int type : {1, 4, 5, 11, 14, 15, 100}) EXPECT_TRUE(types.count(type)) << type;
    // Boss settings are looked up by a key built from the armature's name, so renaming an armature
    // means renaming its "_die_time" and "_baozou_color" entries too.
    for (const auto& [id, m] : t.monsterInfos) {
        if (m.type != 100) continue;
        EXPECT_GT(t.getConfigValueFloat(m.armatureFile + "_die_time"), 0.0f) << m.armatureFile;
        EXPECT_FALSE(t.getConfigValueString(m.armatureFile + "_baozou_color").empty()) << m.armatureFile;
    }
}

TEST_F(ShippedPatternsTest, EveryNamedPatternLoadsAndFires) {
    const std::vector<Named> patterns = namedPatterns();
    ASSERT_GE(patterns.size(), 100u);
    for (const Named& p : patterns) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(eng::FileUtils::getInstance().isFileExist("res/table/bullets/" + p.name + ".json"));
        PatternOptions options;
        options.name = p.name;
        options.side = p.side;
        options.target = eng::Vec2{240, 120};
        // Called before each pattern so that emitter order does not carry over from the one
        // before.
        Emitter::resetEmitterZOreder();
        PatternPlayer* player = PatternPlayer::create(options);
        ASSERT_NE(player, nullptr);
        scene->addChild(player);
        BarrageSystem* system = player->getBarrageSystem();
        // Bosses change their barrage in phases; every phase must fire something.
        int fired = 0, quiet = 0;
        // Twelve samples, 100 frames apart. Each adds the bullets alive at that moment, so a
        // bullet that lives through three samples counts three times: fired shows activity, not a
        // number of shots.
        for (int f = 0; f < 1200; f += 100) {
            frames(100);
            const int live = system->getBulletsCount();
            fired += live;
            if (live == 0) ++quiet;
        }
        EXPECT_GT(fired, 0);
        // One empty sample of the twelve is allowed, which leaves room for a pause between volleys
        // but not for a whole silent phase.
        EXPECT_LE(quiet, 1);
        // The player leaves the scene before the next one is made, so patterns do not play on top
        // of each other.
        player->removeFromParent();
        frames(1);
    }
}

}  // namespace
