#include <algorithm>
#include <string>
#include <vector>

#include "engine/events/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "src/battle/ProgressBarNode.h"
#include "src/waves/EnemyPlane.h"
#include "tests/src/battle/AwardsTestSupport.h"

using namespace skyjoust;

using skyjoust::FightHud;

namespace {

class FightHudTest : public AwardsTest {
protected:
    // The scripts record the tutorial steps they are asked for and show the ones in `shown`.
    void recordGuides(const std::string& shown) {
        lua("guides = {}; guideTargets = ''; shownGuides = {" + shown + "}\n"
            "function showGuildLayer(node, id, targets)\n"
            "  guides[#guides + 1] = id\n"
            "  local names = {}; for k, v in pairs(targets) do names[#names + 1] = k end\n"
            "  table.sort(names); guideTargets = table.concat(names, ',')\n"
            "  for _, s in ipairs(shownGuides) do if s == id then return 1 end end\n"
            "  return 0\n"
            "end");
    }
    static std::vector<float> cutsOf(eng::Sprite* digit) {
        std::vector<float> cuts;
        for (; digit; digit = digit->getChildren().empty() ? nullptr : dynamic_cast<eng::Sprite*>(digit->getChildren()[0]))
            cuts.push_back(digit->getTextureRect().origin.x / 17);
        return cuts;
    }
    static eng::Vec2 centreOf(eng::Node* node) {
        eng::Rect box = node->getBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }
};

}  // namespace

TEST_F(FightHudTest, LayoutPlacesTheNodesOfTheHud) {
    lua("items[101] = 1");
    AwardsFight* fight = enterAwards(1);
    FightHud& hud = fight->getHud();
    const float H = 800;
    ASSERT_NE(hud.getBatch(), nullptr);
    EXPECT_EQ(hud.getBatch()->getLocalZOrder(), 1200);
    // pause 56 x 56 at (w/2 + 10, H - h/2 - 50); the life icon 5 left of it and 50 below.
    EXPECT_EQ(hud.getPauseButton()->getParent(), hud.getBatch());
    EXPECT_EQ(hud.getPauseButton()->getPosition(), eng::Vec2(38, H - 78));
    EXPECT_EQ(hud.getLifeIcon()->getPosition(), eng::Vec2(33, H - 128));
    // The furious plate 30 x 210 hangs 10 below the life icon; its fill sits 2 right of it, above it.
    EXPECT_EQ(hud.getFuriousBackground()->getPosition(), eng::Vec2(33, H - 128 - 16 - 210 - 10));
    EXPECT_FLOAT_EQ(hud.getFuriousBackground()->getScaleX(), 0.7f);
    EXPECT_EQ(hud.getFuriousFill()->getPosition(), eng::Vec2(35, H - 364));
    EXPECT_EQ(hud.getFuriousFill()->getLocalZOrder(), 1201);
    EXPECT_FLOAT_EQ(hud.getFuriousFill()->getTextureRect().size.height, 0);  // no attack level yet
    EXPECT_EQ(hud.getLivesLabel()->getString(), "X 4");  // 2 + the dragon's 1 + 1 bought
    EXPECT_EQ(hud.getLivesLabel()->getPosition(), eng::Vec2(33 + 16 + 10, H - 128));
    // The shield 72 x 72 low on the left, the clear button (70 wide) above it.
    EXPECT_EQ(hud.getShieldButton()->getPosition(), eng::Vec2(56, 66));
    EXPECT_EQ(hud.getTrickButton()->getPosition(), eng::Vec2(56, 66 + 36 + 35 + 20));
    EXPECT_EQ(hud.getShieldBadge()->getPosition(), eng::Vec2(56, 16));
    EXPECT_EQ(hud.getShieldCountLabel()->getPosition(), eng::Vec2(56, 16));
    EXPECT_EQ(hud.getShieldCountLabel()->getLocalZOrder(), 3);
    EXPECT_EQ(hud.getTrickCountLabel()->getLocalZOrder(), 1202);
    EXPECT_EQ(hud.getTrickCountLabel()->getString(), "0");
    // The automatic shield is on (item 101): its mark is hidden.
    EXPECT_TRUE(fight->getState().autoShield);
    EXPECT_FALSE(hud.getAutoShieldMark()->isVisible());
    // The shop 64 x 60 at the top right, half out of the window.
    EXPECT_EQ(hud.getShopButton()->getPosition(), eng::Vec2(480 - 32 + 30, H - 60));
    // Gold and score right of the pause button, their first digit 25 further.
    EXPECT_EQ(hud.getGoldIcon()->getPosition(), eng::Vec2(38 + 28 + 20, H - 78 + 28 - 15));
    EXPECT_EQ(hud.getScoreIcon()->getPosition(), eng::Vec2(86, H - 78 - 28 + 20));
    EXPECT_EQ(hud.getGoldDigits()->getPosition(), hud.getGoldIcon()->getPosition() + eng::Vec2(25, 0));
    EXPECT_EQ(hud.getGoldDigits()->getAnchorPoint(), eng::Vec2(0, 0.5f));
    EXPECT_EQ(cutsOf(hud.getScoreDigits()), (std::vector<float>{0}));
}

TEST_F(FightHudTest, AutomaticShieldMarkShowsWhenTheSwitchIsOff) {
    lua("items[101] = 0");
    AwardsFight* fight = enterAwards(1);
    EXPECT_FALSE(fight->getState().autoShield);
    EXPECT_TRUE(fight->getHud().getAutoShieldMark()->isVisible());
}

TEST_F(FightHudTest, DigitStripsOfTheCounters) {
    AwardsFight* fight = enterAwards(1);
    FightHud& hud = fight->getHud();
    skyjoust::FightState& state = fight->getState();
    state.goldCount = 105;
    hud.refreshGlodInfo();
    EXPECT_EQ(cutsOf(hud.getGoldDigits()), (std::vector<float>{1, 0, 5}));
    EXPECT_EQ(hud.getGoldDigits()->getPosition(), hud.getGoldIcon()->getPosition() + eng::Vec2(25, 0));
    EXPECT_EQ(hud.getGoldDigits()->getChildren()[0]->getPosition(), eng::Vec2(17, 0));
    // 0 gold: no digit at all.
    state.goldCount = 0;
    hud.refreshGlodInfo();
    EXPECT_EQ(hud.getGoldDigits(), nullptr);

    // The score: 3 kills of type below 10, 1 item, 40 gold and 12 points make 150 + 10 + 80 + 12.
    state.killCounters = {3, 0, 0};
    state.itemCount = 1;
    state.goldCount = 40;
    state.pickedPoints = 12;
    hud.refreshPointInfo();
    EXPECT_EQ(state.pointCount, 252);
    EXPECT_EQ(cutsOf(hud.getScoreDigits()), (std::vector<float>{2, 5, 2}));
    // A score of 0 is stored and leaves the digits as they were.
    state = skyjoust::FightState{};
    eng::Sprite* shown = hud.getScoreDigits();
    hud.refreshPointInfo();
    EXPECT_EQ(state.pointCount, 0);
    EXPECT_EQ(hud.getScoreDigits(), shown);
    EXPECT_EQ(shown->getParent(), fight);
    // Every term of the score.
    state.itemUseCount = 1;
    state.killCounters = {0, 1, 1};
    EXPECT_EQ(FightHud::scoreOf(state), 260 + 70 + 100);
}

TEST_F(FightHudTest, ButtonsTintOnPressAndActOnRelease) {
    AwardsFight* fight = enterAwards(1);
    FightHud& hud = fight->getHud();
    skyjoust::FightState& state = fight->getState();
    eng::Vec2 shield = centreOf(hud.getShieldButton());

    state.fingerCount = 1;
    ASSERT_TRUE(hud.touchButtonBegan(shield));
    EXPECT_EQ(hud.getShieldButton()->getColor(), (eng::Color3B{89, 89, 89}));
    EXPECT_EQ(hud.getShieldBadge()->getColor(), (eng::Color3B{89, 89, 89}));
    EXPECT_TRUE(fight->collisions().calls.empty());
    EXPECT_TRUE(hud.touchButtonEnded());
    EXPECT_EQ(fight->collisions().calls, (std::vector<std::string>{"btnOnShield"}));
    EXPECT_EQ(hud.getShieldButton()->getColor(), eng::Color3B::WHITE);
    EXPECT_FALSE(hud.touchButtonEnded());  // nothing pressed any more

    // A finger that slides off the clear button lets it go without acting.
    ASSERT_TRUE(hud.touchButtonBegan(centreOf(hud.getTrickButton())));
    hud.touchButtonMoved({240, 400});
    EXPECT_EQ(hud.getTrickButton()->getColor(), eng::Color3B::WHITE);
    EXPECT_FALSE(hud.touchButtonEnded());
    EXPECT_TRUE(fight->skills().calls.empty());

    // Under a second finger the clear button acts at once.
    state.fingerCount = 2;
    EXPECT_TRUE(hud.touchButtonBegan(centreOf(hud.getTrickButton())));
    EXPECT_EQ(fight->skills().calls, (std::vector<std::string>{"onTrick"}));

    // The pause button pauses with the menu on release; taps off the buttons are not theirs.
    state.fingerCount = 1;
    ASSERT_TRUE(hud.touchButtonBegan(centreOf(hud.getPauseButton())));
    EXPECT_TRUE(hud.touchButtonEnded());
    EXPECT_EQ(luaInt("menus"), 1);
    EXPECT_FALSE(state.controlsEnabled);
    EXPECT_FALSE(hud.touchButtonBegan(shield));  // the paused fight serves no button
    fight->onResume();
    EXPECT_FALSE(hud.touchButtonBegan({240, 400}));
}

TEST_F(FightHudTest, TheMouseReachesTheButtonsThroughTheFightsTouches) {
    AwardsFight* fight = enterAwards(1);
    eng::Vec2 shield = centreOf(fight->getHud().getShieldButton());
    eng::EventDispatcher& events = director().getEventDispatcher();
    events.handleTouchBegan(0, shield);
    events.handleTouchEnded(0, shield);
    EXPECT_EQ(fight->collisions().calls, (std::vector<std::string>{"btnOnShield"}));
    EXPECT_TRUE(fight->skills().calls == (std::vector<std::string>{}) ||
                fight->skills().calls == (std::vector<std::string>{"stopSkill"}));
}

// The mouse takes finger 0 from the keys by cancelling the keys' touch: the fight counts one finger down,
// so a button under the mouse waits for the release, and the cancelled press never acts.
TEST_F(FightHudTest, ACancelledTouchIsAFingerLiftedWithoutActing) {
    AwardsFight* fight = enterAwards(1);
    FightHud& hud = fight->getHud();
    eng::Vec2 shield = centreOf(hud.getShieldButton());
    eng::EventDispatcher& events = director().getEventDispatcher();

    events.handleTouchBegan(0, shield);
    EXPECT_EQ(fight->getState().fingerCount, 1);
    events.handleTouchCancelled(0, shield);
    EXPECT_EQ(fight->getState().fingerCount, 0);
    EXPECT_EQ(hud.getShieldButton()->getColor(), eng::Color3B::WHITE);
    EXPECT_FALSE(hud.touchButtonEnded());
    EXPECT_TRUE(fight->collisions().calls.empty());

    events.handleTouchBegan(0, {240, 400});
    events.handleTouchCancelled(0, {240, 400});
    events.handleTouchBegan(0, shield);
    EXPECT_EQ(fight->getState().fingerCount, 1);
    EXPECT_TRUE(fight->collisions().calls.empty());  // pressed, not acted at once as under a second finger
    events.handleTouchEnded(0, shield);
    EXPECT_EQ(fight->collisions().calls, (std::vector<std::string>{"btnOnShield"}));
    EXPECT_EQ(fight->getState().fingerCount, 0);
    EXPECT_EQ(std::count(fight->skills().calls.begin(), fight->skills().calls.end(), "beginSkill"), 0);
}

TEST_F(FightHudTest, TutorialCheckAsksForStepsUntilOneShows) {
    AwardsFight* fight = enterAwards(1);
    recordGuides("");
    fight->getHud().fightGuild(0);
    EXPECT_EQ(luaInt("#guides"), 3);
    EXPECT_EQ(luaInt("guides[3]"), 601);
    lua("assert(guideTargets == 'fight_shield,fight_shop,fight_trick')");
    EXPECT_FALSE(fight->isPaused());  // none shown: the fight goes on

    recordGuides("501");
    fight->getHud().fightGuild(0);
    EXPECT_EQ(luaInt("#guides"), 2);
    EXPECT_TRUE(fight->isPaused());
    EXPECT_EQ(luaInt("menus"), 0);
    fight->onResume();

    // 601 is asked only while the craft has a life, and pauses all but the fight's touches.
    fight->getPlayer()->setLives(0);
    recordGuides("601");
    fight->getHud().fightGuild(0);
    EXPECT_EQ(luaInt("#guides"), 2);
    fight->getPlayer()->setLives(1);
    fight->getHud().fightGuild(0);
    EXPECT_EQ(luaInt("guides[5]"), 601);
    EXPECT_TRUE(fight->isPaused());
    EXPECT_FALSE(fight->getState().moveEnabled);
    EXPECT_FALSE(fight->getHud().isPauseAllowed());
    director().getEventDispatcher().handleTouchBegan(0, {240, 400});
    EXPECT_EQ(fight->getState().fingerCount, 1);
}

TEST_F(FightHudTest, FinishedStepsResumeAndAct) {
    AwardsFight* fight = enterAwards(FightLayer::kEndlessStage);
    FightHud& hud = fight->getHud();
    skyjoust::FightState& state = fight->getState();
    fight->onPause(false);
    hud.finishedGuideLayer(1001);
    EXPECT_FALSE(fight->isPaused());
    EXPECT_FALSE(state.endlessCountOn);
    EXPECT_EQ(fight->collisions().calls, (std::vector<std::string>{"btnOnShield"}));

    fight->onPause(false);
    hud.finishedGuideLayer(501);
    EXPECT_FALSE(fight->isPaused());
    EXPECT_EQ(fight->skills().calls, (std::vector<std::string>{"onTrick"}));

    state.fingerCount = 1;
    state.moveEnabled = false;
    hud.finishedGuideLayer(601);
    EXPECT_TRUE(state.moveEnabled);
    EXPECT_EQ(state.fingerCount, 0);
    EXPECT_EQ(fight->skills().calls.back(), "beginSkill");

    hud.finishedGuideLayer(701);
    EXPECT_TRUE(fight->isPaused());
    EXPECT_EQ(luaInt("menus"), 1);
    hud.finishedGuideLayer(602);
    EXPECT_FALSE(fight->isPaused());
    EXPECT_TRUE(hud.isPauseAllowed());
    hud.finishedGuideLayer(999);  // nothing
}

TEST_F(FightHudTest, ItemCountsComeFromTheScripts) {
    AwardsFight* fight = enterAwards(1);
    CppToLua::registerScriptFunctions(stack());
    lua("items[0] = 4; items[1] = 2");
    lua("CppToLua:refreshItemCount()");
    EXPECT_EQ(fight->getPlayer()->getTrickCount(), 4);
    EXPECT_EQ(fight->getPlayer()->getShieldCount(), 2);
    EXPECT_EQ(fight->getHud().getTrickCountLabel()->getString(), "4");
    EXPECT_EQ(fight->getHud().getShieldCountLabel()->getString(), "2");
    EXPECT_EQ(fight->collisions().calls, (std::vector<std::string>{"onShield"}));  // no shield was up
}

TEST_F(FightHudTest, BossBarsShowTheBossHealth) {
    AwardsFight* fight = enterAwards(1);
    skyjoust::EnemyPlane* plane = skyjoust::EnemyPlane::create(1);
    fight->addChild(plane, 200);
    skyjoust::EnemySprite* boss = skyjoust::EnemySprite::create(4);
    boss->setWaveDelegate(fight);
    plane->addChild(boss);
    boss->addHPBar(-1, 0);
    auto* red = dynamic_cast<skyjoust::ProgressBarNode*>(boss->getRedBarNode());
    auto* yellow = dynamic_cast<skyjoust::ProgressBarNode*>(boss->getYellowBarNode());
    ASSERT_NE(red, nullptr);
    ASSERT_NE(yellow, nullptr);
    EXPECT_EQ(red->getParent(), fight);
    EXPECT_EQ(red->getLocalZOrder(), 1200);
    EXPECT_EQ(yellow->getLocalZOrder(), 1201);
    EXPECT_FALSE(red->isVisible());
    EXPECT_FLOAT_EQ(red->getLength(), 480 - 130);
    EXPECT_EQ(red->getPosition(), eng::Vec2(80, 770));
    EXPECT_FLOAT_EQ(yellow->getPercent(), 1);
    boss->showBossBars();
    EXPECT_TRUE(red->isVisible() && yellow->isVisible());
    boss->setHP(600);
    boss->refreshHP();
    EXPECT_NEAR(yellow->getPercent(), 0.2f, 1e-5);
    boss->setHP(400);
    boss->refreshHP();
    EXPECT_NEAR(red->getPercent(), 0.8f, 1e-5);
    boss->setHP(0);
    boss->refreshHP();
    EXPECT_EQ(boss->getRedBarNode(), nullptr);
    EXPECT_EQ(red->getParent(), nullptr);
}

TEST_F(FightHudTest, TheClearButtonsTrickRunsOnceInThreeSeconds) {
    FightLayer* fight = enterFight(1);
    fight->stopAllActions();
    FightState& state = fight->getState();
    lua("items[0] = 2");
    fight->getSkills().onTrick();
    EXPECT_EQ(luaInt("items[0]"), 1);
    EXPECT_EQ(fight->getHud().getTrickCountLabel()->getString(), "1");
    EXPECT_EQ(state.itemUseCount, 1);
    EXPECT_FALSE(state.controlsEnabled);
    fight->getSkills().onTrick();  // still running: nothing
    EXPECT_EQ(luaInt("items[0]"), 1);
    frames(3 * 60);
    EXPECT_TRUE(state.controlsEnabled);
    fight->getSkills().onTrick();
    EXPECT_EQ(luaInt("items[0]"), 0);
    frames(3 * 60);
    // None left: the fight pauses for the scripts to offer some.
    fight->getSkills().onTrick();
    EXPECT_TRUE(fight->isPaused());
    EXPECT_EQ(state.itemUseCount, 2);
}
