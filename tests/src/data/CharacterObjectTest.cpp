/*
 * Checks the game's characters (riders, monsters, dragons and wing-men) against the small fixture
 * tables, from creation through level changes to what they show on the scene. Creating an object
 * reads its row from TableManager and its armature through the file utilities, so the fixture sets
 * the asset root before anything is created. Tests of movement add the object to a scene and run
 * frames, while the status display is mostly stepped by hand through onChangeStatus(). The last
 * test reads the game's own assets instead of the fixtures.
 */
#include "engine/armature/ArmatureDataManager.h"
#include "engine/resources/FileUtils.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/data/FlyDragonObject.h"
#include "src/data/KnightObject.h"
#include "src/data/MonsterBossObject.h"
#include "src/data/PartnerPlaneObject.h"
#include "src/data/RamPage.h"
#include "src/data/TableManager.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/ui/Layout.h"
#include "tests/HeadlessFixture.h"

namespace skyjoust {

namespace {

class CharacterObjectTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The asset root has to be set after this, since resetData() destroys the FileUtils
        // instance that holds it.
        resetData();
        eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_FIXTURES "/data/tables");
    }
    void TearDown() override {
        resetData();
        HeadlessTest::TearDown();
    }
    // Tables and armature data are kept in singletons, so they are dropped on both sides of a
    // test; otherwise one test's data would serve the next.
    static void resetData() {
        TableManager::destroyInstance();
        eng::ArmatureDataManager::destroyInstance();
        eng::FileUtils::destroyInstance();
    }
};

// A rise is cut off at the highest level and still counts as done, but at the highest level any
// further call is refused, even one with a negative step. From level 1, +3 gives 4, +10 would give
// 14 and stops at 5, and then both +1 and -10 return false and leave level 5 with 90 hit points.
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
    // The frame has to be past 0 here, or the next check could not tell going on from starting
    // again.
    EXPECT_GT(frame, 0);
    k->wait(false);  // already playing: it goes on
    EXPECT_EQ(k->getAnimation()->getCurrentFrameIndex(), frame);
    frames(40);
    EXPECT_TRUE(k->getAnimation()->isPlaying());  // loops
}

TEST_F(CharacterObjectTest, MonsterAndBoss) {
    // The second argument is 7, yet the level reads 0: a monster has no levels, and levelUp()
    // further down returns true without changing anything.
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
    // Each call switches the movement at once, with no frames run in between, and wait(true)
    // brings the boss back even from "fall".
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
    // The skill holds its own reference, so the owner cannot be freed while the skill still points
    // to it.
    EXPECT_EQ(m->getReferenceCount(), 2u);  // autoreleased, and retained by the skill
    skill->skillStart();
    skill->skillEnd();
    EXPECT_FALSE(skill->getRunning());
}

// Unlike a rider, a dragon at its highest level can still go down; only a rise from there is
// refused. Starting at 1, +10 stops at 5, +1 returns false, -10 stops at 1, -1 returns true
// although the level stays 1, and +2 gives 3. The bullet and the home level follow each step, and
// the 160 hit points at the end are those of level 3.
TEST_F(CharacterObjectTest, DragonLevelsStayWithinOneAndTheHighest) {
    FlyDragonObject* d = FlyDragonObject::create(101, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getLevelMax(), 5);
    EXPECT_EQ(d->getBullet(), "red_1");
    EXPECT_EQ(d->getMP(), 50);
    EXPECT_EQ(d->getGrowPoint(), 7);
    EXPECT_EQ(d->getFurious(), "red_furious");
    EXPECT_FLOAT_EQ(d->getCollisonScale(), 80.0f);
    ASSERT_NE(d->getKnight(), nullptr);
    EXPECT_EQ(d->getKnight()->getID(), 201);
    // The rider is drawn as the display of the bone "layer10", so it moves with the dragon's
    // armature.
    EXPECT_EQ(d->getBone("layer10")->getDisplayRenderNode(), d->getKnight());

    struct Step { int n; bool ok; int level; const char* bullet; };
    for (Step s : {Step{10, true, 5, "red_5"}, Step{1, false, 5, "red_5"}, Step{-10, true, 1, "red_1"},
                   Step{-1, true, 1, "red_1"}, Step{2, true, 3, "red_3"}}) {
        EXPECT_EQ(d->levelUp(s.n), s.ok) << s.n;
        EXPECT_EQ(d->getLevel(), s.level) << s.n;
        EXPECT_EQ(d->getBullet(), s.bullet) << s.n;
        EXPECT_EQ(d->getHomeLevel(), s.level) << s.n;
    }
    EXPECT_EQ(d->getHP(), 160);
}

// A wing-man's level is held within 1 and 4 and levelUp() succeeds in each of these cases: 1+2
// gives 3, 3+5 stops at 4, 4+1 stays at 4, and 4-9 stops at 1.
TEST_F(CharacterObjectTest, WingManLevelsStayWithinOneAndTheHighest) {
    PartnerPlaneObject* p = PartnerPlaneObject::create(301, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getLevelMax(), 4);
    EXPECT_EQ(p->getBullet(), "wing_1");
    struct Step { int n; int level; const char* bullet; };
    for (Step s : {Step{2, 3, "wing_3"}, Step{5, 4, "wing_4"}, Step{1, 4, "wing_4"}, Step{-9, 1, "wing_1"}}) {
        EXPECT_TRUE(p->levelUp(s.n)) << s.n;  // even at the highest level
        EXPECT_EQ(p->getLevel(), s.level) << s.n;
        EXPECT_EQ(p->getBullet(), s.bullet) << s.n;
    }
    p->furious();
    EXPECT_EQ(p->getBullet(), "wing_furious");
    // The furious pattern replaces only the bullet; reset() takes it back to the one for the
    // present level, here 1.
    p->reset();
    EXPECT_EQ(p->getBullet(), "wing_1");
}

// The left wing-man is shown on "layer11" and the right one on "layer12". Asking for a wing-man
// that already sits in one slot to take the other leaves it where it is and empties the requested
// slot, so 302 is gone afterwards and 301 is still on the left.
TEST_F(CharacterObjectTest, OneWingManCannotSitInBothSlots) {
    FlyDragonObject* d = FlyDragonObject::create(101, 1);
    PartnerPlaneObject* left = PartnerPlaneObject::create(301, 1);
    PartnerPlaneObject* right = PartnerPlaneObject::create(302, 1);
    ASSERT_TRUE(d && left && right);
    d->setPartnerPlane(FlyDragonObject::LEFT, left, false);
    d->setPartnerPlane(FlyDragonObject::RIGHT, right, false);
    EXPECT_TRUE(d->findPartnerPlane(FlyDragonObject::LEFT, 301));
    EXPECT_TRUE(d->findPartnerPlane(FlyDragonObject::RIGHT, 302));
    EXPECT_EQ(d->getBone("layer12")->getDisplayRenderNode(), right);

    d->setPartnerPlane(FlyDragonObject::RIGHT, left, false);  // the left one onto the right: right is cleared
    EXPECT_TRUE(d->findPartnerPlane(FlyDragonObject::LEFT, 301));
    EXPECT_EQ(d->getPartnerPlanes().count(FlyDragonObject::RIGHT), 0u);
    EXPECT_EQ(d->getBone("layer12")->getDisplayCount(), 0u);
    EXPECT_EQ(d->getBone("layer11")->getDisplayRenderNode(), left);

    // Going furious passes on to the wing-men that are seated, so the left one changes its bullet
    // too.
    d->furious();
    EXPECT_EQ(left->getBullet(), "wing_furious");
    // A null wing-man empties the slot, and its entry leaves the map rather than staying as a null
    // pointer.
    d->setPartnerPlane(FlyDragonObject::LEFT, nullptr, false);
    EXPECT_TRUE(d->getPartnerPlanes().empty());
}

// The status display, one step at a time: from level 1 of 5 it shows 2, then 3 with the furious pattern,
// then 1 again; at the highest level furious and normal alternate.
TEST_F(CharacterObjectTest, StatusDisplaySequence) {
    struct Shown { int level; bool furious; const char* bullet; };
    struct Case { int level; std::vector<Shown> steps; };
    const std::vector<Case> cases = {
        {1, {{2, false, "red_2"}, {3, true, "red_furious"}, {1, false, "red_1"}, {2, false, "red_2"},
             {3, true, "red_furious"}}},
        {5, {{5, true, "red_furious"}, {5, false, "red_5"}, {5, true, "red_furious"}}},
    };
    for (const Case& c : cases) {
        eng::Node* page = eng::Node::create();
        scene->addChild(page);
        for (int tag : {FlyDragonObject::TAG_MAX, FlyDragonObject::TAG_FURIOUS, FlyDragonObject::TAG_LEVEL})
            page->addChild(eng::Node::create(), 50, tag);
        FlyDragonObject* d = FlyDragonObject::create(101, c.level);
        ASSERT_NE(d, nullptr);
        page->addChild(d);
        for (const Shown& s : c.steps) {
            // The clock moves by the same 1.5 seconds the step is told of, since the time between
            // steps decides whether a level change counts as a real one.
            eng::Clock::advance(1.5);
            d->onChangeStatus(1.5f);
            EXPECT_EQ(d->getLevel(), s.level) << c.level;
            EXPECT_EQ(d->isShowingFurious(), s.furious) << c.level;
            EXPECT_EQ(d->getBullet(), s.bullet) << c.level;
            bool atMax = s.level == 5;
            // Exactly one sign is visible after each step: furious hides the other two, and
            // otherwise the level decides between them. At level 3 with the furious pattern only
            // TAG_FURIOUS shows; at level 5 without it only TAG_MAX does.
            EXPECT_EQ(page->getChildByTag(FlyDragonObject::TAG_MAX)->isVisible(), atMax && !s.furious);
            EXPECT_EQ(page->getChildByTag(FlyDragonObject::TAG_FURIOUS)->isVisible(), s.furious);
            EXPECT_EQ(page->getChildByTag(FlyDragonObject::TAG_LEVEL)->isVisible(), !atMax && !s.furious);
        }
        // Stopping puts back the level the display began with and removes the signs. The first
        // case ends its steps at level 3 and must return to 1.
        d->stopChangeStatus();
        EXPECT_EQ(d->getLevel(), c.level);
        EXPECT_EQ(page->getChildByTag(FlyDragonObject::TAG_FURIOUS), nullptr);
        page->removeFromParent();
    }
}

// The display itself changes the level, so a change made by the player has to be told apart from
// its own, and the time since the last step does that. Here the level goes from 1 to 2 by the
// button, stays 2 through the skipped step, and becomes 3 at the next. The later change by -2
// gives 1, and the step after it goes straight on to 2.
TEST_F(CharacterObjectTest, AStatusStepRightAfterARealLevelChangeIsSkipped) {
    FlyDragonObject* d = FlyDragonObject::create(101, 1);
    ASSERT_NE(d, nullptr);
    // Moves the clock more than a second past the last step, without which the level change would
    // not cause a skip.
    eng::Clock::advance(2.0);
    EXPECT_TRUE(d->levelUp(1));  // the upgrade button, more than a second after the last step
    d->onChangeStatus(1.5f);
    EXPECT_EQ(d->getLevel(), 2);  // skipped
    d->onChangeStatus(1.5f);
    EXPECT_EQ(d->getLevel(), 3);
    EXPECT_TRUE(d->levelUp(-2));  // within a second of that step: nothing is skipped
    d->onChangeStatus(1.5f);
    EXPECT_EQ(d->getLevel(), 2);
}

// The preview containers are children of the scene, not of the dragon, so cleanUp() has to detach
// them separately. The dragon's preview stands 200 to its left at the same height, 240-200 = 40.
// The wing-man's stands at (190, 380), which is 50 to the left of the dragon and 20 below it.
TEST_F(CharacterObjectTest, PreviewSitsBesideTheDragon) {
    FlyDragonObject* d = FlyDragonObject::create(101, 1);
    PartnerPlaneObject* wing = PartnerPlaneObject::create(301, 1);
    ASSERT_TRUE(d && wing);
    d->setPosition(240, 400);
    scene->addChild(d);
    // The wing-man is seated before wait(), so that its preview is placed together with the
    // dragon's.
    d->setPartnerPlane(FlyDragonObject::LEFT, wing, false);
    d->wait(true);
    eng::Node* container = d->getPreview()->getContainer();
    EXPECT_EQ(container->getParent(), scene);
    EXPECT_EQ(container->getPosition(), eng::Vec2(40, 400));
    EXPECT_EQ(container->getContentSize(), d->getContentSize());
    EXPECT_EQ(wing->getPreview()->getContainer()->getParent(), scene);
    EXPECT_EQ(wing->getPreview()->getContainer()->getPosition(), eng::Vec2(190, 380));
    frames(3);
    d->cleanUp(true);
    EXPECT_EQ(container->getParent(), nullptr);
}

// In a layout, startChangeStatus() adds the three signs itself and the scheduler then makes the
// steps. At the highest level the display alternates between the normal and the furious pattern.
TEST_F(CharacterObjectTest, StatusDisplayRunsEveryOneAndAHalfSecondsInALayout) {
    eng::ui::Layout* page = eng::ui::Layout::create();
    page->setContentSize({400, 600});
    scene->addChild(page);
    FlyDragonObject* d = FlyDragonObject::create(101, 5);
    ASSERT_NE(d, nullptr);
    page->addChild(d);
    d->startChangeStatus();
    eng::Node* max = page->getChildByTag(FlyDragonObject::TAG_MAX);
    eng::Node* furious = page->getChildByTag(FlyDragonObject::TAG_FURIOUS);
    eng::Node* level = page->getChildByTag(FlyDragonObject::TAG_LEVEL);
    ASSERT_TRUE(max && furious && level);
    // The position fits 0.16 of the page's width and 0.848 of its height: 400 x 0.16 = 64 and 600
    // x 0.848 = 508.8.
    EXPECT_EQ(level->getPosition(), eng::Vec2(64, 508.8f));
    EXPECT_EQ(level->getLocalZOrder(), 50);
    EXPECT_FALSE(level->isVisible());
    EXPECT_EQ(static_cast<eng::LabelAtlas*>(level)->getString(), "5");
    auto shows = [&](bool atMax, bool isFurious) {
        EXPECT_EQ(max->isVisible(), atMax);
        EXPECT_EQ(furious->isVisible(), isFurious);
        EXPECT_EQ(d->isShowingFurious(), isFurious);
    };
    shows(true, false);
    // The counts fit a step every 90 frames: 95 frames pass the first step with five to spare, and
    // 90 more pass the second.
    frames(95);
    shows(false, true);
    EXPECT_EQ(d->getBullet(), "red_furious");
    frames(90);
    shows(true, false);
    EXPECT_EQ(d->getBullet(), "red_5");
    // The signs leave the page here, so the pointers taken above, and the `shows` helper that uses
    // them, must not be used after this.
    d->stopChangeStatus();
    EXPECT_EQ(page->getChildByTag(FlyDragonObject::TAG_LEVEL), nullptr);
    frames(200);
    EXPECT_FALSE(d->isShowingFurious());
}

// On a plain node startChangeStatus() does nothing: the one child counted is the dragon itself,
// and the level is still 1 after a time in which a running display would have made two steps.
TEST_F(CharacterObjectTest, StatusDisplayNeedsALayout) {
    eng::Node* page = eng::Node::create();
    scene->addChild(page);
    FlyDragonObject* d = FlyDragonObject::create(101, 1);
    ASSERT_NE(d, nullptr);
    page->addChild(d);
    d->startChangeStatus();
    EXPECT_EQ(page->getChildrenCount(), 1u);  // nothing added
    frames(200);
    EXPECT_EQ(d->getLevel(), 1);
}

}  // namespace

}  // namespace skyjoust

namespace skyjoust {
namespace {

// Every dragon and wing-man builds its preview's bullet sheet and kinds; after the first, they come from
// what was kept (a dragon a revival offers in a fight reads no file for them).
TEST_F(CharacterObjectTest, PreviewsReadThePlayerBulletSheetAndKindsOnce) {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    // No table has been read yet in this test, so the objects created below take theirs from this
    // root too.
    files.setAssetRoot(SKYJOUST_SOURCE_DIR "/assets");
    ASSERT_NE(FlyDragonObject::create(101, 1), nullptr);
    EXPECT_TRUE(PreviewBarrage::isPlayerBulletKindsKept());
    EXPECT_FALSE(PreviewBarrage::playerBulletKinds().empty());

    std::vector<std::string> read;
    // Set only after the first dragon has been created, so the list holds just what later objects
    // read.
    files.setReadObserver([&read](const std::string& name, const std::string&) { read.push_back(name); });
    FlyDragonObject* next = FlyDragonObject::create(102, 1);
    ASSERT_NE(next, nullptr);
    ASSERT_NE(PartnerPlaneObject::create(301, 1), nullptr);
    // The observer refers to the local list and has to be taken off before that list goes out of
    // scope.
    files.setReadObserver({});
    for (const std::string& name : read) EXPECT_EQ(name.find("self_plane_bullets"), std::string::npos) << name;
    // The second dragon still has its muzzle flash frame, so the sheet was really served from what
    // was kept and not merely left out.
    EXPECT_NE(next->getPreview()->getCache()->getEmitFlashFrame(), nullptr);

    // The designer taking the kinds up anew reads them again at the next preview.
    PreviewBarrage::forgetFile("res/bullets/self_plane_bullets.json");
    EXPECT_FALSE(PreviewBarrage::isPlayerBulletKindsKept());
}

}  // namespace
}  // namespace skyjoust
