#include "engine/armature/ArmatureDataManager.h"
#include "engine/resources/FileUtils.h"
#include "src/data/KnightObject.h"
#include "src/data/MonsterBossObject.h"
#include "src/data/RamPage.h"
#include "src/data/TableManager.h"
#include "tests/HeadlessFixture.h"

namespace {

class CharacterObjectTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        resetData();
        eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_FIXTURES "/data/tables");
    }
    void TearDown() override {
        resetData();
        HeadlessTest::TearDown();
    }
    static void resetData() {
        TableManager::destroyInstance();
        eng::ArmatureDataManager::destroyInstance();
        eng::FileUtils::destroyInstance();
    }
};

TEST_F(CharacterObjectTest, RiderReadsItsTablesAndStopsAtItsHighestLevel) {
    KnightObject* k = KnightObject::create(201, 1);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->getArmatureName(), "rider_a");
    EXPECT_EQ(k->getArmatureFilePath(), "res/animation/plane/knight/");
    EXPECT_EQ(k->getPlaneName(), "Rider");
    EXPECT_EQ(k->getLevelMax(), 5);
    EXPECT_EQ(k->getHP(), 40);
    EXPECT_EQ(k->getAtk(), 0);
    EXPECT_EQ(k->getGrowPoint(), 6);
    EXPECT_EQ(k->getOriginPoint(), 3);
    EXPECT_EQ(k->getAtkDouble(), 2);
    EXPECT_FLOAT_EQ(k->getProbability(), 0.25f);
    EXPECT_FLOAT_EQ(k->getAtkIncrement(), 1.5f);
    EXPECT_FLOAT_EQ(k->getFuriousTime(), 6.0f);
    EXPECT_EQ(k->getBombFile(), "");

    struct Step { int n; bool ok; int level; int hp; };
    for (Step s : {Step{3, true, 4, 80}, Step{10, true, 5, 90}, Step{1, false, 5, 90}, Step{-10, false, 5, 90}}) {
        EXPECT_EQ(k->levelUp(s.n), s.ok) << s.n;
        EXPECT_EQ(k->getLevel(), s.level) << s.n;
        EXPECT_EQ(k->getHP(), s.hp) << s.n;
    }
}

TEST_F(CharacterObjectTest, AMissingArmatureFailsCreation) {
    EXPECT_EQ(KnightObject::create(299, 1), nullptr);  // no table row: no armature name
    EXPECT_EQ(MonsterObject::create(2, 0), nullptr);   // a row whose armature file is not there
}

TEST_F(CharacterObjectTest, WaitLoopsTheFirstMovement) {
    KnightObject* k = KnightObject::create(201, 1);
    ASSERT_NE(k, nullptr);
    scene->addChild(k);
    k->wait(true);
    EXPECT_EQ(k->getAnimation()->getCurrentMovementID(), "sit");
    frames(10);
    int frame = k->getAnimation()->getCurrentFrameIndex();
    EXPECT_GT(frame, 0);
    k->wait(false);  // already playing: it goes on
    EXPECT_EQ(k->getAnimation()->getCurrentFrameIndex(), frame);
    frames(40);
    EXPECT_TRUE(k->getAnimation()->isPlaying());  // loops
}

TEST_F(CharacterObjectTest, MonsterAndBoss) {
    MonsterObject* m = MonsterObject::create(1, 7);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getLevel(), 0);
    EXPECT_EQ(m->getHP(), 40);
    EXPECT_EQ(m->getType(), 2);
    EXPECT_EQ(m->getBullet(), "m_b");
    EXPECT_FLOAT_EQ(m->getBulletDelay(), 0.5f);
    EXPECT_EQ(m->getCollideRect().size(), 2u);
    EXPECT_TRUE(m->levelUp(3));
    EXPECT_EQ(m->getLevel(), 0);
    scene->addChild(m);
    m->wait(true);
    frames(10);
    EXPECT_GT(m->getAnimation()->getCurrentFrameIndex(), 0);
    m->wait(true);  // a monster always starts its movement again
    EXPECT_EQ(m->getAnimation()->getCurrentFrameIndex(), 0);

    MonsterBossObject* boss = MonsterBossObject::create(6, 0);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->getHP(), 5000);
    boss->attack();
    EXPECT_EQ(boss->getAnimation()->getCurrentMovementID(), "strike");
    boss->dead();
    EXPECT_EQ(boss->getAnimation()->getCurrentMovementID(), "fall");
    boss->wait(true);
    EXPECT_EQ(boss->getAnimation()->getCurrentMovementID(), "hover");
}

TEST_F(CharacterObjectTest, RamPageKeepsItsOwner) {
    MonsterObject* m = MonsterObject::create(1, 0);
    ASSERT_NE(m, nullptr);
    RamPage* skill = RamPage::create(9, m);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->getObjectID(), 9);
    EXPECT_EQ(skill->getOwnerObject(), m);
    EXPECT_EQ(m->getReferenceCount(), 2u);  // autoreleased, and retained by the skill
    skill->skillStart();
    skill->skillEnd();
    EXPECT_FALSE(skill->getRunning());
}

}  // namespace
