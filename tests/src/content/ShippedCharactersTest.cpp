/*
 * Builds the characters named by the shipped tables and checks the parts the fight reaches for:
 * hit points, bullets, riders, bones and movements. Dragons and wing-men are built at each level
 * up to their table's highest, monsters at level 1. The last test starts from an empty writable
 * folder, sets the script keys from the launch configuration and checks which characters the
 * default bag has loaded and unlocked.
 */
#include <filesystem>
#include <string>

#include <rapidjson/document.h>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "src/data/BagInfoLogic.h"
#include "src/data/FileKeys.h"
#include "src/data/FlyDragonObject.h"
#include "src/data/KnightObject.h"
#include "src/data/MonsterBossObject.h"
#include "src/data/PartnerPlaneObject.h"
#include "src/data/TableManager.h"
#include "tests/src/content/ShippedAssetsFixture.h"

using namespace skyjoust;

namespace {

// Starts the movement and reads back which one is current, so the result is true only if the
// animation accepted that name. The armature is left playing it.
bool plays(eng::Armature* armature, const std::string& movement) {
    armature->getAnimation()->play(movement);
    return armature->getAnimation()->getCurrentMovementID() == movement;
}

// Every character of the shipped tables builds from its armature, and the default bag starts the game.
class ShippedCharactersTest : public ShippedAssetsTest {};

TEST_F(ShippedCharactersTest, EveryDragonAtEveryLevelCarriesItsRider) {
    for (const auto& [id, info] : TableManager::getInstance().dragonInfos) {
        for (int level = 1; level <= info.levelMax; ++level) {
            SCOPED_TRACE(std::to_string(id) + " level " + std::to_string(level));
            FlyDragonObject* dragon = FlyDragonObject::create(id, level);
            ASSERT_NE(dragon, nullptr);
            EXPECT_GT(dragon->getHP(), 0);
            EXPECT_FALSE(dragon->getBullet().empty());
            ASSERT_NE(dragon->getKnight(), nullptr);
            // A rider's id is its dragon's plus 100: dragon 101 carries knight 201. The null check
            // above it must stop the test, because this line dereferences the knight.
            EXPECT_EQ(dragon->getKnight()->getID(), id + 100);
            for (const char* bone : {"bip", "layer10", "layer11", "layer12"}) EXPECT_NE(dragon->getBone(bone), nullptr) << bone;
            EXPECT_TRUE(plays(dragon, "chuchang"));
        }
    }
}

TEST_F(ShippedCharactersTest, WingMenAndMonstersBuildWithTheirBoxes) {
    TableManager& t = TableManager::getInstance();
    for (const auto& [id, info] : t.partnerInfos) {
        for (int level = 1; level <= info.levelMax; ++level) {
            PartnerPlaneObject* p = PartnerPlaneObject::create(id, level);
            ASSERT_NE(p, nullptr) << id;
            EXPECT_FALSE(p->getBullet().empty()) << id;
        }
    }
    for (const auto& [id, info] : t.monsterInfos) {
        SCOPED_TRACE(id);
        // Type 100 marks a boss, which is built by its own class but checked through the base
        // pointer. The bones checked first are required of all monsters, while the extra bone and
        // the two movements are asked of bosses alone.
        MonsterObject* m = info.type == 100 ? MonsterBossObject::create(id, 1) : MonsterObject::create(id, 1);
        ASSERT_NE(m, nullptr);
        EXPECT_NE(m->getBone("bip"), nullptr);
        EXPECT_NE(m->getBone("peng_gong_1"), nullptr);
        if (info.type != 100) continue;
        EXPECT_NE(m->getBone("peng_baoqian_1"), nullptr);
        for (const char* movement : {"die", "baozou"}) EXPECT_TRUE(plays(m, movement)) << movement;
    }
}

TEST_F(ShippedCharactersTest, TheDefaultBagLoadsTheFirstDragonAndWingMan) {
    const std::string writable = ::testing::TempDir() + "/shipped_bag";
    // A save left by an earlier run would win over the default bag, so the folder is emptied
    // before it becomes the writable path.
    std::filesystem::remove_all(writable);
    std::filesystem::create_directories(writable);
    eng::FileUtils::getInstance().setWritablePath(writable);
    // The keys the launch takes from the shipped configuration.
    FileKeys::reset();
    rapidjson::Document launch;
    launch.Parse(eng::FileUtils::getInstance().getStringFromFile("config/launch.json").c_str());
    ASSERT_TRUE(launch.IsObject());
    FileKeys::setScriptKey(launch["scriptKey"].GetString());
    FileKeys::setSignature(launch["scriptSignature"].GetString());
    // The bag is dropped so that the next getInstance() loads it anew, with the writable path and
    // both keys already in place.
    BagInfoLogic::destroyInstance();
    BagInfoLogic& bag = BagInfoLogic::getInstance();
    EXPECT_EQ(bag.getLoadingID(1000), 101);
    EXPECT_EQ(bag.getLoadingID(2000), 301);
    // 1 is the answer for a slot that no character holds, so the game starts without a second
    // wing-man.
    EXPECT_EQ(bag.getLoadingID(3000), 1);
    for (int id : {101, 301}) EXPECT_TRUE(bag.isUnlocked(id)) << id;
    for (int id : {102, 103, 104, 105, 302, 303, 304, 305}) EXPECT_FALSE(bag.isUnlocked(id)) << id;
    // The fixture's resetContentServices() covers neither the bag nor the keys, so both are put
    // back here before the folder goes.
    BagInfoLogic::destroyInstance();
    FileKeys::reset();
    std::filesystem::remove_all(writable);
}

}  // namespace
