/*
 * Drives the hangar through taps, carousel turns and the back key, then checks the bag records,
 * the preview dragon, the widgets and the calls that the Lua scripts recorded. A test typically
 * arranges the bag and the script globals first, opens the scene, acts, and lets frames pass
 * before it looks at the result, since rolls and scene changes take time. The bar formulas and the
 * text conversion are checked without a scene, through static functions.
 */
#include <gtest/gtest.h>

#include "engine/events/EventDispatcher.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "src/battle/FightLayer.h"
#include "src/data/PartnerPlaneObject.h"
#include "src/prefight/PreFightBridge.h"
#include "tests/src/prefight/PreFightTestSupport.h"

using namespace skyjoust;

namespace {

using Touch = eng::ui::Widget::TouchEventType;
using Scene = skyjoust::PreFightScene;

// Fills just the fields that the bar formulas need and leaves the others at their defaults.
PartnerInfo partner(int id, int levelMax, int ability) {
    PartnerInfo info;
    info.id = id;
    info.levelMax = levelMax;
    info.ability = ability;
    return info;
}

// Reads the live record, so a check made after an action sees its effect. Unlike operator[], at()
// throws for an unknown id instead of adding an empty record.
const BagInfoLogic::BagInfo& entry(int id) { return BagInfoLogic::getInstance().bagInfos.at(id); }

// The hangar opens on the bag's own dragon: the tutorial's choice of dragon is left out.
class HangarTest : public PreFightTest {
protected:
    void SetUp() override {
        PreFightTest::SetUp();
        // Has to run after the base SetUp, which starts a new Lua engine, and before open().
        // Without the flag the hangar opens on dragon 104, as the test on the plain PreFightTest
        // fixture shows.
        lua("guides[5000001] = true");
    }
};

}  // namespace

TEST_F(HangarTest, OpensWithEveryWidgetOfTheLayoutAndThreeCarousels) {
    open();
    for (const char* name :
         {"pre_fight_return", "gift_bag_bg", "pre_fight_btn_rich_gift_bag", "pre_fight_btn_gift_bag",
          "pre_fight_btn_achievement", "footer_achievement_prompt", "achievement_word", "pre_fight_btn_shop",
          "pre_fight_btn_gold", "btn_upgrade", "btn_unlock", "btn_collect", "pre_fight_roll_left",
          "pre_fight_roll_right", "pre_fight_btn_fight", "preview_layer", "layer_page_view", "pre_fight_gold_label_1",
          "pre_fight_gold_label_2", "pre_fight_gold_2", "pre_fight_gold_label_bg_2", "pre_fight_lable_max_level",
          "pre_fight_btn_unlock_word", "pre_fight_btn_unlock_method_word", "pre_fight_gold_label_3",
          "pre_fight_gold_label_bg_3", "unlock_present", "unlock_present_value", "pre_fight_description",
          "description_ability", "attack_bar_current_value", "attack_bar_max_value", "description_mp",
          "mp_bar_current_value", "mp_bar_max_value", "description_grow_point", "grow_point_current_value",
          "grow_point_bar_max_value", "fly_dragon_btn", "fly_dragon_btn_frame", "fly_dragon_icon", "knight_btn",
          "knight_btn_frame", "knight_icon", "partner_plane_btn", "partner_plane_btn_frame", "partner_plane_icon"})
        EXPECT_NE(widget(name), nullptr) << name;
    // Three tabs with six forms each give 18 names, from mark_1_light to lock_3_gray.
    for (int tab : {1, 2, 3})
        for (const char* form : {"mark_%d_light", "trial_%d_light", "lock_%d_light", "mark_%d_gray", "trial_%d_gray",
                                 "lock_%d_gray"}) {
            char name[32];
            std::snprintf(name, sizeof name, form, tab);
            EXPECT_NE(widget(name), nullptr) << name;
        }
    // Dragons 101 to 105 fill the first carousel; wing-men 301 to 305 fill each of the other two,
    // so one wing-man has a page on both sides.
    for (int tab : {Scene::DK_DRAGON, Scene::DK_LEFT_PARTNER, Scene::DK_RIGHT_PARTNER})
        EXPECT_EQ(scene->getPageView(tab)->getPageCount(), 5);
    EXPECT_EQ(currentId(Scene::DK_DRAGON), 101);
    EXPECT_EQ(currentId(Scene::DK_LEFT_PARTNER), 301);
    ASSERT_NE(scene->getPreviewDragon(), nullptr);
    EXPECT_EQ(scene->getPreviewDragon()->getID(), 101);
    EXPECT_TRUE(scene->getPreviewDragon()->findPartnerPlane(FlyDragonObject::LEFT, 301));
    // The label shows the gold the scripts start with, the same 1000 that UpgradingPaysFirst
    // counts down from.
    EXPECT_EQ(dynamic_cast<eng::ui::TextAtlas*>(widget("pre_fight_gold_label_1"))->getString(), "1000");
}

TEST_F(HangarTest, OnlyTableRowsArePages) {
    // Look-ups of absent ids leave empty records behind; they are no characters.
    TableManager::getInstance().dragonInfos[107];
    TableManager::getInstance().partnerInfos[399];
    open();
    // The blank records for 107 and 399 would make six pages if the carousels counted every map
    // entry.
    EXPECT_EQ(scene->getPageView(Scene::DK_DRAGON)->getPageCount(), 5);
    EXPECT_EQ(scene->getPageView(Scene::DK_LEFT_PARTNER)->getPageCount(), 5);
}

TEST_F(HangarTest, TheCarouselIsARing) {
    open();
    eng::ui::PageView* view = scene->getPageView(Scene::DK_DRAGON);
    // Pages 0 to 4 start as 101 to 105. After the turn the order is 102, 103, 104, 105, 101, which
    // puts 105 at index 3 and 101 at index 4. An index therefore does not name a character for
    // long; the page's tag does.
    view->scrollToPage(4);
    settle();
    // Resting on the last page, the first moves round to the end: the same dragon shows at index 3.
    EXPECT_EQ(view->getCurPageIndex(), 3);
    EXPECT_EQ(currentId(Scene::DK_DRAGON), 105);
    EXPECT_EQ(view->getPage(4)->getTag(), 101);
    EXPECT_EQ(scene->getPreviewDragon()->getID(), 105);
    EXPECT_EQ(bag().getLoadingID(Scene::DK_DRAGON), 105);
    // The left arrow from the first page goes round to the last.
    view->scrollToPage(0);
    settle();
    EXPECT_EQ(view->getCurPageIndex(), 1);
    tap("pre_fight_roll_left");
    settle();
    tap("pre_fight_roll_left");
    settle();
    EXPECT_EQ(currentId(Scene::DK_DRAGON), 105);
}

TEST_F(HangarTest, RollbackTakesTheShorterWayRound) {
    bag().bagInfos[105].is_locking = 0;  // the best dragon, four pages right of the first
    open();
    scene->setRollingAllowed(true);
    ASSERT_EQ(scene->getPageView(Scene::DK_DRAGON)->getCurPageIndex(), 0);
    // From index 0 to index 4 of five pages is four steps right or 5 - 4 = 1 step left, so the
    // left turn wins.
    Scene::RollbackConfig config = scene->utilGetRollbackConfig(Scene::DK_DRAGON);
    EXPECT_EQ(config.steps, 1);
    EXPECT_EQ(config.direction, Scene::ROLL_LEFT);

    // DK_CURRENT stands for the tab on show, here still the dragon tab.
    scene->rollback(Scene::DK_CURRENT);
    // Rolling stays barred while a rollback runs and is allowed again after its last step.
    EXPECT_FALSE(scene->isRollingAllowed());
    frames(20);  // one step after 0.3 s
    EXPECT_EQ(currentId(Scene::DK_DRAGON), 105);
    EXPECT_TRUE(scene->isRollingAllowed());
    // More time than the single step needs, to show that the carousel stops at the target and does
    // not turn on.
    frames(60);
    EXPECT_EQ(currentId(Scene::DK_DRAGON), 105);
    EXPECT_EQ(scene->getPreviewDragon()->getID(), 105);
}

TEST_F(HangarTest, RollbackCountsTheRingsOwnPages) {
    // Four dragons: from the first to the last is one step back round the ring, not two.
    TableManager::getInstance().dragonInfos.erase(104);
    bag().bagInfos.erase(104);
    bag().bagInfos[105].is_locking = 0;
    open();
    scene->setRollingAllowed(true);
    Scene::RollbackConfig config = scene->utilGetRollbackConfig(Scene::DK_DRAGON);
    EXPECT_EQ(config.steps, 1);
    EXPECT_EQ(config.direction, Scene::ROLL_LEFT);
    scene->rollback(Scene::DK_DRAGON);
    frames(60);
    EXPECT_EQ(currentId(Scene::DK_DRAGON), 105);
}

TEST_F(HangarTest, ARollbackRequestWhileOneRunsIsIgnored) {
    // Dragon 103 is two steps to the right against three to the left, which leaves time for a
    // second request between the steps.
    bag().bagInfos[103].is_locking = 0;  // two pages right of the first
    open();
    scene->setRollingAllowed(true);
    scene->rollback(Scene::DK_DRAGON);
    // The state holds the steps still to go: 2 at the start and 1 after the first turn.
    ASSERT_EQ(scene->getRollbackState().steps, 2);
    frames(20);
    EXPECT_EQ(currentId(Scene::DK_DRAGON), 102);
    scene->rollback(Scene::DK_DRAGON);
    EXPECT_EQ(scene->getRollbackState().steps, 1);  // the running one goes on
    frames(20);
    EXPECT_EQ(currentId(Scene::DK_DRAGON), 103);
    EXPECT_TRUE(scene->isRollingAllowed());
}

TEST_F(HangarTest, ATrialDragonFliesItsLastTrialFight) {
    bag().bagInfos[102].is_trial = 1;
    bag().bagInfos[102].trial_remain_times = 1;
    // The loaded flag moves from 101 to 102, so the hangar opens on the trial dragon.
    bag().bagInfos[102].is_loading = 1;
    bag().bagInfos[101].is_loading = 0;
    open();
    ASSERT_EQ(scene->getPreviewDragon()->getID(), 102);
    int locked = -1;
    // This check is no mere query: when it answers LOCK_TRIAL it also takes one trial fight, and
    // the last one clears is_trial too. Call it once per fight, or a second trial is spent.
    EXPECT_EQ(scene->utilCheckLockStatus(locked), Scene::LOCK_TRIAL);
    EXPECT_EQ(entry(102).is_trial, 0);
    EXPECT_EQ(entry(102).trial_remain_times, 0);
    // Spent: the next fight finds it locked.
    EXPECT_EQ(scene->utilCheckLockStatus(locked), Scene::LOCK_LOCKED);
    // On a refusal the out parameter names the character that is in the way.
    EXPECT_EQ(locked, 102);
}

TEST_F(HangarTest, TheFightButtonStartsTheFightAndSpendsTheTrial) {
    bag().bagInfos[102].is_trial = 1;
    bag().bagInfos[102].trial_remain_times = 1;
    bag().bagInfos[102].is_loading = 1;
    bag().bagInfos[101].is_loading = 0;
    open(2);
    tap("pre_fight_btn_fight");
    // Gives the director one more frame to bring up the fight scene after the tap.
    frames(1);
    skyjoust::FightLayer* fight = skyjoust::FightLayer::getRunningFight();
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->getStageId(), 2);
    EXPECT_EQ(entry(102).is_trial, 0);
    // Starting a fight reports these guides as finished. The whole list is compared, so an extra,
    // absent or reordered id fails.
    EXPECT_EQ(ints("finishedGuides"), (std::vector<int>{303, 806, 903, 3000001}));
}

TEST_F(HangarTest, ALockedWingManCostsTheDragonNoTrialFight) {
    bag().bagInfos[102].is_trial = 1;
    bag().bagInfos[102].trial_remain_times = 2;
    bag().bagInfos[102].is_loading = 1;
    bag().bagInfos[101].is_loading = 0;
    bag().bagInfos[302].is_loading = 1;
    // Position 2 is the right slot and 1 the left, where 301 already sits.
    bag().bagInfos[302].loading_position = 2;
    lua("answers.showDialog = nil");  // the unlock question stays open
    open();
    tap("pre_fight_btn_fight");
    EXPECT_EQ(skyjoust::FightLayer::getRunningFight(), nullptr);
    // The lock check must look at the wing-men before it spends the dragon's trial; otherwise the
    // count would drop to 1 although no fight began.
    EXPECT_EQ(entry(102).trial_remain_times, 2);
    EXPECT_EQ(luaInt("lastText == 'text 1039' and 1 or 0"), 1);
}

TEST_F(HangarTest, EndlessModeHandsTheFightToTheScripts) {
    open(Scene::kEndlessStage);
    tap("pre_fight_btn_fight");
    frames(1);
    // For this stage the button calls a script function and builds no FightLayer itself.
    EXPECT_TRUE(called("enterRechargeScene"));
    EXPECT_EQ(skyjoust::FightLayer::getRunningFight(), nullptr);
}

TEST_F(HangarTest, ATrialWithNoFightLeftStartsNoFight) {
    // A trial left on with no fight to spend: the dragon is offered for its price instead.
    bag().bagInfos[102].is_trial = 1;
    bag().bagInfos[102].trial_remain_times = 0;
    bag().bagInfos[102].is_loading = 1;
    bag().bagInfos[101].is_loading = 0;
    lua("answers.showDialog = nil");
    open();
    int locked = -1;
    // A trial with no fights left has a status of its own, apart from LOCK_LOCKED. Nothing is
    // spent by the check, so the tap below meets the same state.
    EXPECT_EQ(scene->utilCheckLockStatus(locked), Scene::LOCK_TRIAL_REFUSED);
    EXPECT_EQ(locked, 102);
    tap("pre_fight_btn_fight");
    frames(1);
    EXPECT_EQ(skyjoust::FightLayer::getRunningFight(), nullptr);
    EXPECT_EQ(luaInt("lastText == 'text 1039' and 1 or 0"), 1);
}

TEST_F(PreFightTest, ADragonNotSoldForGoldOpensTheGuideAndNoRollsBack) {
    // The scripted answer false means the player declines the guide, which sets off the rollback.
    lua("answers.showBuyDragonGuide = false");
    open();  // outside the tutorial the hangar shows dragon 104, which no gold buys
    ASSERT_EQ(currentId(Scene::DK_DRAGON), 104);
    EXPECT_TRUE(widget("pre_fight_btn_unlock_method_word")->isVisible());
    EXPECT_FALSE(widget("pre_fight_btn_unlock_word")->isVisible());
    tap("btn_unlock");
    EXPECT_TRUE(called("showBuyDragonGuide"));
    // The screen must take input again once the guide is declined, or the player would be stuck.
    EXPECT_TRUE(scene->getRoot()->isEnabled());
    // From 104 to 101 is two steps right round the ring of five against three left; at about 20
    // frames a step, 60 are enough.
    frames(60);
    EXPECT_EQ(currentId(Scene::DK_DRAGON), 101);  // the best dragon owned
    // The roll also changes which dragon is loaded, so a fight started now would use the owned
    // one.
    EXPECT_EQ(bag().getLoadingID(Scene::DK_DRAGON), 101);
    EXPECT_FALSE(entry(104).is_locking == 0);
}

TEST_F(HangarTest, UnlockingPaysFirstAndChargesThePriceOfTheCharacter) {
    lua("setGold(5000)");
    open();
    scene->doRoll(Scene::DK_DRAGON, Scene::ROLL_RIGHT);
    settle();
    ASSERT_EQ(currentId(Scene::DK_DRAGON), 102);
    // The lock may be lifted only after the payment goes through: a refused payment leaves the
    // record locked and shows no dialog.
    lua("refusePayment = true");
    tap("btn_unlock");
    EXPECT_EQ(entry(102).is_locking, 1);
    EXPECT_FALSE(called("showDialog"));  // no "joined" notice

    lua("refusePayment = false");
    tap("btn_unlock");
    EXPECT_EQ(entry(102).is_locking, 0);
    // 5000 less the 3000 that dragon 102 costs.
    EXPECT_EQ(luaInt("gold"), 2000);
    EXPECT_EQ(luaInt("lastText == 'text 1035' and 1 or 0"), 1);
    // The two buttons trade places: an owned dragon can be upgraded but no longer bought.
    EXPECT_TRUE(widget("btn_upgrade")->isVisible());
    EXPECT_FALSE(widget("btn_unlock")->isVisible());
}

TEST_F(HangarTest, TheFightButtonChargesTheLockedWingMansPrice) {
    // The dragon tab shows dragon 101 (no price); the wing-man in the right slot costs 2000.
    bag().bagInfos[302].is_loading = 1;
    bag().bagInfos[302].loading_position = 2;
    lua("setGold(2500)");
    open();
    tap("pre_fight_btn_fight");
    // The price has to come from the character that blocks the fight, not from the one on the open
    // tab. Here 2500 - 2000 leaves 500.
    EXPECT_TRUE(called("consumeGold 2000"));
    EXPECT_EQ(entry(302).is_locking, 0);
    EXPECT_EQ(luaInt("gold"), 500);
    // Wing-men have a text of their own; the dragon's unlocking above shows text 1035.
    EXPECT_EQ(luaInt("lastText == 'text 1036' and 1 or 0"), 1);
}

TEST_F(HangarTest, UpgradingPaysFirst) {
    open();
    lua("refusePayment = true");
    tap("btn_upgrade");
    // A refused payment must leave both copies of the level alone, the one in the bag and the one
    // in the preview.
    EXPECT_EQ(entry(101).level, 1);
    EXPECT_EQ(scene->getPreviewDragon()->getLevel(), 1);

    lua("refusePayment = false");
    // The cost is keyed by id and current level, so it is read before the tap, while the dragon is
    // still at level 1.
    int cost = TableManager::getInstance().dragonLevelInfos[{101, 1}].upgradeGold;
    tap("btn_upgrade");
    EXPECT_EQ(entry(101).level, 2);
    EXPECT_EQ(scene->getPreviewDragon()->getLevel(), 2);
    EXPECT_EQ(luaInt("gold"), 1000 - cost);
    EXPECT_EQ(ints("stats").back(), 29);
}

TEST_F(HangarTest, TheBackKeyWaitsForTheTutorial) {
    struct Case {
        int stage;
        bool tutorial;
        const char* screen;  // nullptr: nothing opens
    };
    for (const Case& c : {Case{1, true, nullptr}, Case{1, false, "enterCustomPassScene"},
                          Case{Scene::kEndlessStage, false, "enterMainLayer"}}) {
        // The recorded calls are cleared for each case, or a screen opened in an earlier round
        // would still count. The guide flag is set before the scene opens.
        lua("calls = {}; guide = " + std::string(c.tutorial ? "true" : "false"));
        open(c.stage);
        director().getEventDispatcher().handleKey(eng::KeyCode::BACK, true);
        director().getEventDispatcher().handleKey(eng::KeyCode::BACK, false);
        // In the tutorial case neither screen may open; otherwise one of them must, and the check
        // below tells which.
        EXPECT_EQ(called("enterCustomPassScene") || called("enterMainLayer"), c.screen != nullptr) << c.stage;
        if (c.screen) {
            EXPECT_TRUE(called(c.screen)) << c.screen;
        }
    }
}

TEST_F(HangarTest, ATutorialStepDisablesTheScreen) {
    lua("shownGuides[301] = true");
    open();
    // With the root disabled, its widgets take no taps while the tutorial step is up.
    EXPECT_FALSE(scene->getRoot()->isEnabled());
}

TEST_F(HangarTest, AWingManLoadedInTheOtherSlotShowsDimmed) {
    // Moves 301 from the left slot to the right, while the left carousel still rests on its page.
    bag().bagInfos[301].loading_position = 2;
    open();
    tap("knight_btn");
    ASSERT_EQ(scene->getCurrentTab(), Scene::DK_LEFT_PARTNER);
    eng::ui::PageView* view = scene->getPageView(Scene::DK_LEFT_PARTNER);
    eng::ui::Layout* page = view->getPage(view->getCurPageIndex());
    ASSERT_EQ(page->getTag(), 301);
    // The picture is drawn at 89 of 255, about 35 % of its brightness, and the marker shows it is
    // in use.
    EXPECT_EQ(page->getChildByTag(Scene::kTagPicture)->getColor(), (eng::Color3B{89, 89, 89}));
    EXPECT_TRUE(page->getChildByTag(Scene::kTagLoadedMarker)->isVisible());
    // It stays in its slot.
    EXPECT_TRUE(scene->getPreviewDragon()->findPartnerPlane(FlyDragonObject::RIGHT, 301));
    // Opening the left tab on its page must not pull the wing-man over from the right slot.
    EXPECT_EQ(bag().getLoadingID(Scene::DK_RIGHT_PARTNER), 301);
}

TEST_F(HangarTest, TheTabsSwitchCarouselsAndMarks) {
    open();
    tap("partner_plane_btn");
    EXPECT_EQ(scene->getCurrentTab(), Scene::DK_RIGHT_PARTNER);
    EXPECT_TRUE(scene->getPageView(Scene::DK_RIGHT_PARTNER)->isVisible());
    EXPECT_FALSE(scene->getPageView(Scene::DK_DRAGON)->isVisible());
    EXPECT_TRUE(widget("partner_plane_btn_frame")->isVisible());
    EXPECT_FALSE(widget("fly_dragon_btn_frame")->isVisible());
    // Tapping this tab alone finishes guide 804.
    EXPECT_EQ(ints("finishedGuides"), (std::vector<int>{804}));
    // Turning the right carousel to a locked wing-man loads it on the right and lights its lock marks.
    scene->doRoll(Scene::DK_RIGHT_PARTNER, Scene::ROLL_RIGHT);
    settle();
    // The id is read from the carousel and not fixed here; what matters is that preview and page
    // agree on a wing-man other than 301.
    int id = currentId(Scene::DK_RIGHT_PARTNER);
    EXPECT_NE(id, 301);
    EXPECT_TRUE(scene->getPreviewDragon()->findPartnerPlane(FlyDragonObject::RIGHT, id));
    // The digit in these names is the tab: 3 belongs to the right wing-man. The light set replaces
    // the gray one while its tab is open.
    EXPECT_TRUE(widget("mark_3_light")->isVisible());
    EXPECT_TRUE(widget("lock_3_light")->isVisible());
    EXPECT_FALSE(widget("mark_3_gray")->isVisible());
}

TEST(PreFightBars, FollowTheirFormulas) {
    // No fixture stands behind this test, so it clears the singletons itself, here and at the end.
    TableManager::destroyInstance();
    eng::FileUtils::destroyInstance();
    eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_FIXTURES "/prefight");  // no tables: every record set here
    TableManager& t = TableManager::getInstance();
    // Wing-man at level 3 of 5 with 20 % attack and ability 100; the reference tops out at 50 % and 200.
    t.partnerInfos[301] = partner(301, 5, 100);
    t.partnerInfos[305] = partner(305, 5, 200);
    t.partnerLevelInfos[{301, 3}].atk = 20;
    t.partnerLevelInfos[{301, 5}].atk = 80;
    t.partnerLevelInfos[{305, 5}].atk = 50;
    t.dragonInfos[103].levelMax = 10;
    t.dragonInfos[105].levelMax = 10;
    t.dragonLevelInfos[{103, 1}].mp = 5;  // 5 % of the reference: shown at the 10 % floor
    t.dragonLevelInfos[{103, 10}].mp = 60;
    t.dragonLevelInfos[{105, 10}].mp = 100;
    t.dragonLevelInfos[{103, 1}].growPoint = 30;
    // The reference's grow point is 0: no division by zero, the floor.

    Scene::Bars wingMan = Scene::describe(Scene::DK_LEFT_PARTNER, 301, 3);
    // Ability is raised by the attack percentage and set against the reference at its top level:
    // 100 * 1.2 over 200 * 1.5 is 120 / 300, or 40 %. At level 5 it is 100 * 1.8 / 300, or 60 %.
    EXPECT_FLOAT_EQ(wingMan.attack, 40);
    EXPECT_FLOAT_EQ(wingMan.attackMax, 60);
    Scene::Bars dragon = Scene::describe(Scene::DK_DRAGON, 103, 1);
    EXPECT_FLOAT_EQ(dragon.attack, 43);
    EXPECT_FLOAT_EQ(dragon.attackMax, 70);
    // The mp bar is 5 / 100, raised from 5 % to the floor of 10; its maximum is 60 / 100, well
    // above the floor.
    EXPECT_FLOAT_EQ(dragon.mp, 10);
    EXPECT_FLOAT_EQ(dragon.mpMax, 60);
    EXPECT_FLOAT_EQ(dragon.growPoint, 10);
    // A weak wing-man's attack is floored too.
    t.partnerInfos[302] = partner(302, 5, 5);
    // Ability 5 with no attack bonus against 300 is under 2 %, so the floor of 10 applies.
    EXPECT_FLOAT_EQ(Scene::describe(Scene::DK_RIGHT_PARTNER, 302, 1).attack, 10);
    TableManager::destroyInstance();
    eng::FileUtils::destroyInstance();
}

TEST(PreFightText, ConvertsGb2312) {
    // The two double-byte characters become three-byte UTF-8 ones, and the ASCII tail passes
    // through unchanged.
    EXPECT_EQ(Scene::utilConvert("\xc4\xe3\xba\xc3 ok"), "\xe4\xbd\xa0\xe5\xa5\xbd ok");
    // Bytes that form no valid character give an empty string, as does a null pointer, so callers
    // need no check of their own.
    EXPECT_EQ(Scene::utilConvert("\xff\xff"), "");
    EXPECT_EQ(Scene::utilConvert(nullptr), "");
}

TEST_F(HangarTest, TheBridgeOpensTheHangarAndTheBannerHoldsItStill) {
    skyjoust::PreFightBridge::install();
    // The scene is entered from Lua and not through open(), so the fixture's scene pointer stays
    // null and the hangar is taken from the director.
    lua("CppToLua:enterPreFightScene(3)");
    frames(40);  // through the fade
    auto* hangar = dynamic_cast<Scene*>(director().getRunningScene());
    ASSERT_NE(hangar, nullptr);
    EXPECT_EQ(hangar->getStage(), 3);

    // The nil answer keeps the achievement layer open until notifyFeedback reports it closed
    // below.
    lua("bannerIds = {1}; answers.createAchieveLayer = nil");
    skyjoust::CppToLua::getInstance()->createAchieveShowLayer();
    eng::Node* banner = hangar->getChildren().back();
    // Makes sure the last child really is the banner before its middle is touched.
    ASSERT_EQ(banner->getLocalZOrder(), 1000);
    const eng::Size& size = banner->getContentSize();
    eng::Vec2 at = banner->convertToWorldSpace({size.width / 2, size.height / 2});
    // The touch is sent by hand because tap() looks widgets up by name under the fixture's scene,
    // which is null here.
    director().getEventDispatcher().handleTouchBegan(0, at);
    director().getEventDispatcher().handleTouchEnded(0, at);
    EXPECT_FALSE(hangar->getRoot()->isEnabled());
    skyjoust::CppToLua::notifyFeedback(nullptr, true, 0);
    EXPECT_TRUE(hangar->getRoot()->isEnabled());
    // Clears the delegate so that it is not carried over into the next test.
    skyjoust::CppToLua::setPreFightDelegate(nullptr);
}
