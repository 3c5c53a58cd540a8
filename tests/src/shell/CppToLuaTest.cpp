/*
 * Exercises the bridge that lets C++ call global Lua functions and lets scripts call back into the
 * game. Each test starts with an empty running scene and no bridge; the first use of the bridge
 * loads a recording script, whose calls table logs the calls that reach the globals and whose
 * results table supplies a value or a function to answer with. Dialog operations arm a callback in
 * the bridge, and CppToLua:notifyFeedback from Lua fires it. The fakes play the fight and
 * pre-fight scenes, while the banner tests advance frames and send touches through the director.
 */
#include "engine/resources/SpriteFrameCache.h"
#include "src/shell/CppToLua.h"

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "src/data/TableManager.h"
#include "src/shell/FightBridgeDelegate.h"
#include "src/shell/PreFightBridgeDelegate.h"
#include "tests/src/shell/ShellTestSupport.h"

namespace skyjoust {

namespace {

// Stand-ins for the scenes above the bridge: they record what reaches them.
struct FakeFight : FightBridgeDelegate {
    eng::Scene* createFightScene(int stage) override {
        seen.push_back("scene " + std::to_string(stage));
        return eng::Scene::create();
    }
    // Null stands for no fight. Registering this delegate is not enough for calls to arrive: the
    // test must also point running at a node.
    eng::Node* getRunningFight() override { return running; }
    void continueFight(int choice) override { seen.push_back("continue " + std::to_string(choice)); }
    void endFight() override { seen.push_back("end"); }
    void onPause(bool showMenu) override { seen.push_back(showMenu ? "pause with menu" : "pause"); }
    void refreshItemCount() override { seen.push_back("refresh"); }
    void onBtnBuyLife(int n) override { seen.push_back("life " + std::to_string(n)); }
    void finishedGuideLayer(int guideId) override { seen.push_back("guide " + std::to_string(guideId)); }

    eng::Node* running = nullptr;
    std::vector<std::string> seen;
};

// Keeps a reference to the scene it hands out, so the test can still compare its address with the
// running scene many frames later.
struct FakePreFight : PreFightBridgeDelegate {
    eng::Scene* createPreFightScene(int n) override {
        seen.push_back(n);
        built = eng::Scene::create();
        return built.get();
    }
    eng::ui::Widget* getRunningRootWidget() override { return root.get(); }

    std::vector<int> seen;
    eng::RefPtr<eng::Scene> built;
    eng::RefPtr<eng::ui::Widget> root;
};

class CppToLuaTest : public ShellTest {
protected:
    // The base set-up comes first because it destroys the script engine and FileUtils; an asset
    // root or class table set earlier would be lost with them. TableManager is not among the
    // services the base resets, so it is dropped here and again in TearDown. Registering the class
    // table does not yet create the bridge.
    void SetUp() override {
        ShellTest::SetUp();
        TableManager::destroyInstance();
        useAssets("bridge");
        CppToLua::registerScriptFunctions(stack());
    }
    void TearDown() override {
        TableManager::destroyInstance();
        ShellTest::TearDown();
    }
    static CppToLua& bridge() { return *CppToLua::getInstance(); }
    // The banner on the running scene, or null.
    eng::ui::Button* banner() const {
        // Looks only at direct children of the scene and returns the first button, so it cannot
        // tell two banners apart.
        for (eng::Node* child : scene->getChildren())
            if (auto* button = dynamic_cast<eng::ui::Button*>(child)) return button;
        return nullptr;
    }
    static std::string bannerText(eng::ui::Button* button) {
        for (eng::Node* child : button->getChildren())
            if (auto* label = dynamic_cast<eng::Label*>(child)) return label->getString();
        return "";
    }
    // Runs code once the bridge (and so the recording script) exists.
    static void script(const std::string& code) {
        // Creating the bridge is what loads the recording script, so this must come before code
        // that touches results. Once the bridge exists the call changes nothing, as the script is
        // loaded a single time.
        bridge();
        lua(code);
    }
    // The recording scripts' log of calls since the last clear.
    static std::vector<std::string> calls() { return strings("calls"); }
    // Puts a new table in the global, which works because the recording functions look calls up by
    // name each time they log.
    static void clearCalls() { lua("calls = {}"); }
};

}  // namespace

TEST_F(CppToLuaTest, TheFirstUseRunsTheScriptOfGlobalsOnce) {
    EXPECT_FALSE(CppToLua::hasInstance());
    bridge();
    // The second use must find the existing instance; loads would otherwise be 2.
    bridge();
    lua("assert(loads == 1)");
    EXPECT_FALSE(bridge().isWaitingFeedback());
    EXPECT_FALSE(bridge().hasPendingFeedback());
}

TEST_F(CppToLuaTest, EveryOperationCallsItsGlobalWithItsArgumentsInOrder) {
    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    auto ignore = [](bool) {};
    // Pairs an operation with the one log line it must leave. Several Lua names differ from the
    // C++ ones, such as getWaveCount for getEndlessFightCount, and two operations share addCount,
    // told apart by 1 and 2. Tables are logged with sorted keys, so {x, ok} is expected as
    // {ok=true,x=1}. A node arrives as "object" in showGuildLayer but as "handle" in the fight and
    // dialog calls, and a null one as nil.
    struct Case {
        std::function<void()> call;
        const char* expected;
    } cases[] = {
        {[&] { bridge().statisticsAchieve(5, 3, 1); }, "statisticsAchieve 5 3 1"},
        {[&] { bridge().showGuildLayer(node, 7, {{"x", 1}, {"ok", true}}); }, "showGuildLayer object 7 {ok=true,x=1}"},
        {[&] { bridge().enterFightResult({{"stage", 2}, {"result", 1}, {"point", 340}}); },
         "EnterFightReult {point=340,result=1,stage=2}"},
        {[&] { bridge().getItemCount(4); }, "getItemCount 4"},
        {[&] { bridge().setItemCount(101, 1); }, "setItemCount 101 1"},
        {[&] { bridge().enterRechargeLayer(); }, "enterRechargeScene"},
        {[&] { bridge().enterMainLayer(); }, "enterMainLayer"},
        {[&] { bridge().enterCustomPassScene(); }, "enterCustomPassScene"},
        {[&] { bridge().consumeGold(300); }, "consumeGold 300"},
        {[&] { bridge().addClickDragonCount(); }, "addCount 1"},
        {[&] { bridge().addEndlessFightCount(); }, "addCount 2"},
        {[&] { bridge().getEndlessFightCount(); }, "getWaveCount"},
        {[&] { bridge().getStageGoldDes(3); }, "getStageGoldDes 3"},
        {[&] { bridge().getAchieveComplet(); }, "getAchieveComplet"},
        {[&] { bridge().getGuildStep(); }, "getGuildStep"},
        {[&] { bridge().getStageOpen(2); }, "getStageOpen 2"},
        {[&] { bridge().getFinishAchieveCount(); }, "getFinishAchieveCount"},
        {[&] { bridge().hasGuildLayer(); }, "hasGuildLayer"},
        {[&] { bridge().getOperator(); }, "getOperator"},
        {[&] { bridge().getAchieveFinish(12); }, "getAchieveFinish 12"},
        {[&] { bridge().isGuideCanBeShown(803); }, "isGuideCanBeShown 803"},
        {[&] { bridge().getText(1039); }, "getText 1039"},
        {[&] { bridge().createFightUILayer(node, 0, nullptr); }, "createFightUILayer handle 0 nil"},
        {[&] { bridge().quickBuyItem(node, 5); }, "quickBuyItem handle 5"},
        {[&] { bridge().finishGuideLayer(node, 1001); }, "finishGuideLayer handle 1001"},
        {[&] { bridge().showBuyDragonGuide(false, true, ignore); }, "showBuyDragonGuide false true"},
        {[&] { bridge().showConsumeTip(ignore); }, "showConsumeTip"},
        {[&] { bridge().showAchievementDialog(ignore); }, "createAchieveLayer"},
        {[&] { bridge().completeAchieve(4, ignore); }, "completeAchieve 4"},
        {[&] { bridge().showShopDialog(scene, ignore); }, "showShopDialog handle"},
        {[&] { bridge().showDialog(scene, "Unlock?", 1, ignore); }, "showDialog handle Unlock? 1"},
        {[&] { bridge().buyShopItem(nullptr, 103, ignore); }, "buyShopItem nil 103"},
    };
    for (const Case& c : cases) {
        // Emptying the log for each case lets the whole vector be compared, so an extra call fails
        // the test just as a missing one does.
        clearCalls();
        c.call();
        EXPECT_EQ(calls(), std::vector<std::string>{c.expected});
    }
}

TEST_F(CppToLuaTest, ResultsAreReadBackAsTheOperationsWantThem) {
    // An entry in results may be a plain value or a function that receives the arguments. Here
    // addCount answers true only for kind 2, which separates the endless count from the dragon
    // count.
    script("results.getStageGoldDes = 12; results.addCount = function(kind) return kind == 2 end;"
        "results.getWaveCount = 7.9; results.getOperator = 'yes'; results.getItemCount = -3.7");
    EXPECT_FLOAT_EQ(bridge().getStageGoldDes(1), 12.0f);
    EXPECT_FALSE(bridge().addClickDragonCount());
    EXPECT_TRUE(bridge().addEndlessFightCount());
    // Fractions are cut toward zero: 7.9 reads as 7, and below, -3.7 reads as -3 where rounding
    // down would give -4.
    EXPECT_EQ(bridge().getEndlessFightCount(), 7u);
    EXPECT_FALSE(bridge().getOperator());  // a string is no answer
    EXPECT_EQ(bridge().getItemCount(0), -3);
}

TEST_F(CppToLuaTest, GetTextReadsTheGlobalTheScriptSets) {
    // The text travels through the global g_Text and not as a return value, so each id leaves a
    // different kind of value there: a string, a number and nil.
    script("results.getText = function(id) if id == 1 then g_Text = 'text one' elseif id == 2 then g_Text = 42 "
        "else g_Text = nil end end");
    EXPECT_EQ(bridge().getText(1), "text one");
    // Lua would readily turn 42 into "42", but the bridge accepts only a real string.
    EXPECT_EQ(bridge().getText(2), "");  // not a string
    EXPECT_EQ(bridge().getText(3), "");  // unset
    // A stack top of 0 shows that the three calls popped all they pushed, including on the paths
    // that found no string.
    EXPECT_EQ(lua_gettop(stack().getLuaState()), 0);
}

TEST_F(CppToLuaTest, AFailingOrMissingGlobalGivesZeroAndTheGameGoesOn) {
    // Two different failures: getItemCount exists but raises an error, while getGuildStep is
    // removed altogether, so there is nothing to call.
    script("results.getItemCount = function() error('out of coins') end; getGuildStep = nil");
    EXPECT_EQ(bridge().getItemCount(4), 0);
    EXPECT_NE(logged_.find("out of coins"), std::string::npos);
    EXPECT_EQ(bridge().getGuildStep(), 0);
    // The same operation works again after its error, so a failure leaves no lasting state in the
    // bridge.
    script("results.getItemCount = 9");
    EXPECT_EQ(bridge().getItemCount(4), 9);
}

// Dialogs answered from the scripts, as a script would: CppToLua:notifyFeedback(handle, answer, n).
TEST_F(CppToLuaTest, AnAnswerRunsTheArmedCallbackOnce) {
    std::vector<bool> answers;
    lua("CppToLua:notifyFeedback(nil, true, 0)");  // no dialog yet, no bridge yet
    // An answer that comes before the first use must not create the bridge as a side effect.
    EXPECT_FALSE(CppToLua::hasInstance());

    // Arming happens here; the first answer, false, uses the callback up. The later true therefore
    // adds nothing, and the list stays {false}.
    bridge().showConsumeTip([&](bool yes) { answers.push_back(yes); });
    EXPECT_TRUE(bridge().isWaitingFeedback());
    lua("CppToLua:notifyFeedback(nil, false, 0)");
    EXPECT_FALSE(bridge().isWaitingFeedback());
    lua("CppToLua:notifyFeedback(nil, true, 0)");  // the second answer finds nothing armed
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(CppToLuaTest, AnOmittedAnswerIsYes) {
    std::vector<bool> answers;
    auto record = [&](bool yes) { answers.push_back(yes); };
    bridge().showDialog(scene, "?", 1, record);
    // No arguments at all and an explicit nil both count as yes, unlike in a Lua condition, where
    // nil is false. A script that means no has to pass false.
    lua("CppToLua:notifyFeedback()");
    bridge().showDialog(scene, "?", 1, record);
    lua("CppToLua:notifyFeedback(nil, nil, 3)");
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
}

TEST_F(CppToLuaTest, ANewDialogReplacesTheArmedCallbackWithoutCallingIt) {
    std::vector<std::string> seen;
    bridge().showShopDialog(scene, [&](bool) { seen.push_back("first"); });
    // There is one slot for callbacks, shared by all kinds of dialog. Arming the second drops the
    // first, whose owner hears neither yes nor no.
    bridge().buyShopItem(scene, 3, [&](bool) { seen.push_back("second"); });
    lua("CppToLua:notifyFeedback(nil, true)");
    EXPECT_EQ(seen, std::vector<std::string>{"second"});
}

TEST_F(CppToLuaTest, ACallbackThatOpensAnotherDialogKeepsTheNewOneArmed) {
    std::vector<std::string> seen;
    // The slot has to be emptied before the callback runs. If it were cleared afterwards, the
    // clearing would wipe out the second dialog that this callback arms. Traced: false gives
    // "first no" and arms the second, true gives "second yes", and the third answer finds an empty
    // slot.
    bridge().showDialog(scene, "first", 1, [&](bool yes) {
        seen.push_back(yes ? "first yes" : "first no");
        bridge().showDialog(scene, "second", 1, [&](bool yes2) { seen.push_back(yes2 ? "second yes" : "second no"); });
    });
    lua("CppToLua:notifyFeedback(nil, false)");
    EXPECT_TRUE(bridge().isWaitingFeedback());
    lua("CppToLua:notifyFeedback(nil, true)");
    lua("CppToLua:notifyFeedback(nil, true)");
    EXPECT_EQ(seen, (std::vector<std::string>{"first no", "second yes"}));
}

TEST_F(CppToLuaTest, AScriptMayAnswerInsideTheCallThatOpensTheDialog) {
    // The answer arrives while showDialog is still inside its Lua call, so the callback must be
    // armed before that call. Armed after it, the answer would be lost and the bridge would go on
    // waiting.
    script("results.showDialog = function() CppToLua:notifyFeedback(nil, false) end");
    std::vector<bool> answers;
    bridge().showDialog(scene, "now", 1, [&](bool yes) { answers.push_back(yes); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(bridge().isWaitingFeedback());
    EXPECT_FALSE(bridge().hasPendingFeedback());
}

TEST_F(CppToLuaTest, CallsThatReachTheFightFindNoneAndDoNothing) {
    // No delegate is registered at this point. The calls must neither raise a Lua error, which
    // would fail the lua helper, nor reach any recorded global.
    bridge();
    lua("CppToLua:continueFight(nil, 1); CppToLua:refreshItemCount(); CppToLua:onBtnBuyLife(1);"
        "CppToLua:fightEnd(); CppToLua:finishedGuideLayer(1001); CppToLua:showedGuildLayer(); CppToLua:iosBuyItem(3)");
    EXPECT_TRUE(calls().empty());
}

TEST_F(CppToLuaTest, TheScriptsReachTheRunningFightThroughItsDelegate) {
    FakeFight fight;
    // The bridge is given a plain pointer to this local object; the services reset in TearDown
    // sets it back to null.
    CppToLua::setFightDelegate(&fight);
    eng::Node* layer = eng::Node::create();
    scene->addChild(layer);
    lua("layer = nil; CppToLua:refreshItemCount(); CppToLua:fightEnd()");  // registered, but no fight runs
    EXPECT_TRUE(fight.seen.empty());

    fight.running = layer;
    // Gives the scripts the layer as light userdata, the same address that getRunningFight
    // returns.
    stack().pushLightUserData(layer);
    lua_setglobal(stack().getLuaState(), "layer");
    lua("CppToLua:continueFight(nil, 1); CppToLua:continueFight(layer, 2.9); CppToLua:refreshItemCount();"
        "CppToLua:onBtnBuyLife(3); CppToLua:fightEnd(); CppToLua:finishedGuideLayer(1001);"
        "CppToLua:showedGuildLayer()");
    // Seven calls leave six entries: continueFight with a nil layer is ignored, and 2.9 is cut to
    // 2. The last entry comes from showedGuildLayer, which pauses without the menu.
    EXPECT_EQ(fight.seen, (std::vector<std::string>{"continue 2", "refresh", "life 3", "end", "guide 1001", "pause"}));

    fight.seen.clear();
    // The scene is asked for through the delegate with the stage number, and one frame is enough
    // for the director to switch to it.
    lua("CppToLua:enterFightLayer(100)");
    frames(1);
    EXPECT_EQ(fight.seen, std::vector<std::string>{"scene 100"});
    EXPECT_NE(director().getRunningScene(), scene);  // at once, without a fade
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(CppToLuaTest, ThePreFightSceneOpensThroughAFadeOnceRegistered) {
    // With no delegate registered the request is logged and the current scene stays.
    lua("CppToLua:enterPreFightScene(2)");
    frames(1);
    EXPECT_EQ(director().getRunningScene(), scene);
    EXPECT_NE(logged_.find("no pre-fight scene"), std::string::npos);

    FakePreFight preFight;
    CppToLua::setPreFightDelegate(&preFight);
    lua("CppToLua:enterPreFightScene(2.5)");
    // Checked before any frame runs, so the scene is built during the call itself; only the fade
    // waits for frames. The argument 2.5 arrives as 2.
    EXPECT_EQ(preFight.seen, std::vector<int>{2});
    frames(1);
    EXPECT_TRUE(director().isInTransition());
    frames(30);  // 0.3 s and the frame of the swap
    EXPECT_EQ(director().getRunningScene(), preFight.built.get());
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(CppToLuaTest, ATapOnTheBannerOverThePreFightSceneStillsItUntilTheDialogAnswers) {
    FakePreFight preFight;
    preFight.root = eng::ui::Layout::create();
    CppToLua::setPreFightDelegate(&preFight);
    script("results.getShowAchieveDtable = function() g_ShowAchieveDtable = { 1 } end");
    bridge().createAchieveShowLayer();
    eng::ui::Button* button = banner();
    ASSERT_NE(button, nullptr);
    button->setContentSize(eng::Size(200, 40));
    // The touch falls on the point where the banner is placed, and a press followed by a release
    // there counts as a tap.
    director().getEventDispatcher().handleTouchBegan(0, eng::Vec2(240, 750));
    director().getEventDispatcher().handleTouchEnded(0, eng::Vec2(240, 750));
    // The pre-fight scene's root widget is disabled while the achievement dialog is open, so its
    // buttons cannot be used behind it.
    EXPECT_FALSE(preFight.root->isEnabled());
    lua("CppToLua:notifyFeedback(nil, false)");
    EXPECT_TRUE(preFight.root->isEnabled());  // whatever the answer
}

// Raised before any fight has been built, the banner still has its picture, so it has a size and takes taps.
TEST_F(CppToLuaTest, TheBannerHasItsPictureBeforeAnyFight) {
    // Empties the frame cache so that pictures loaded by an earlier test cannot help; the banner's
    // frame must be loaded by the bridge itself.
    eng::SpriteFrameCache::destroyInstance();
    script("results.getShowAchieveDtable = function() g_ShowAchieveDtable = { 1 } end");
    bridge().createAchieveShowLayer();
    eng::ui::Button* button = banner();
    ASSERT_NE(button, nullptr);
    // The size is not set by the test here, so it can only come from the picture. Without one the
    // tap below would have no area to hit.
    EXPECT_EQ(button->getContentSize(), eng::Size(8, 8));
    director().getEventDispatcher().handleTouchBegan(0, eng::Vec2(240, 750));
    director().getEventDispatcher().handleTouchEnded(0, eng::Vec2(240, 750));
    EXPECT_FALSE(button->isEnabled());  // the tap reached it
}

TEST_F(CppToLuaTest, TheBagIsReachedFromTheScripts) {
    BagInfoLogic::getInstance().bagInfos[103] = BagInfoLogic::BagInfo{103, 1, 1, 0, 0, 1, 0, 0, "Gale"};
    // The id 103.7 is cut to 103. Asking before and after the unlock shows the change, and an id
    // that is not in the bag simply reads as locked.
    lua("locked = CppToLua:isUnlocked(103); result = CppToLua:BagUnlock(103.7); unlocked = CppToLua:isUnlocked(103);"
        "unknown = CppToLua:isUnlocked(999)");
    // Comparing with false and true, instead of testing for truth, also rejects nil as an answer.
    lua("assert(locked == false and result == 1 and unlocked == true and unknown == false)");
    EXPECT_EQ(BagInfoLogic::getInstance().bagInfos[103].trial_remain_times, -1);
}

TEST_F(CppToLuaTest, AnEmptyBannerTableShowsNothingButIsStillReset) {
    script("results.getShowAchieveDtable = function() g_ShowAchieveDtable = {} end");
    size_t children = scene->getChildrenCount();
    bridge().createAchieveShowLayer();
    // The reset follows the read even when there is nothing to show.
    EXPECT_EQ(calls(), (std::vector<std::string>{"getShowAchieveDtable", "resetShowAchieveDtable"}));
    EXPECT_EQ(scene->getChildrenCount(), children);
}

TEST_F(CppToLuaTest, TheBannerShowsOneAchievementForTwoSeconds) {
    script("results.getShowAchieveDtable = function() g_ShowAchieveDtable = { 2 } end");
    bridge().createAchieveShowLayer();
    eng::ui::Button* button = banner();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getLocalZOrder(), 1000);
    EXPECT_EQ(button->getPosition(), eng::Vec2(240, 750));
    frames(1);
    EXPECT_EQ(bannerText(button), "Achievement: Ace");
    // At 60 frames a second two seconds end at frame 120. The banner must still be there after 1 +
    // 115 = 116 frames and be gone after 126.
    frames(115);
    EXPECT_NE(banner(), nullptr);
    frames(10);
    EXPECT_EQ(banner(), nullptr);
}

TEST_F(CppToLuaTest, TheBannerOfThreeShowsTheLastUntilSixSecondsHavePassed) {
    script("results.getShowAchieveDtable = function() g_ShowAchieveDtable = { 1, 2, 3 } end");
    bridge().createAchieveShowLayer();
    ASSERT_NE(banner(), nullptr);
    frames(1);
    // With three achievements queued, the label already shows the third after one frame, not the
    // first.
    EXPECT_EQ(bannerText(banner()), "Achievement: Untouched");
    // Three achievements at two seconds each make 360 frames: the banner is present at 356 and
    // gone at 366.
    frames(355);
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(bannerText(banner()), "Achievement: Untouched");
    frames(10);
    EXPECT_EQ(banner(), nullptr);
    // One read and one reset for the whole display, so the queue is not fetched again while the
    // banner is up.
    EXPECT_EQ(calls(), (std::vector<std::string>{"getShowAchieveDtable", "resetShowAchieveDtable"}));
}

TEST_F(CppToLuaTest, ATapOnTheBannerDisablesItAndOpensTheAchievementDialog) {
    script("results.getShowAchieveDtable = function() g_ShowAchieveDtable = { 1 } end");
    bridge().createAchieveShowLayer();
    eng::ui::Button* button = banner();
    ASSERT_NE(button, nullptr);
    button->setContentSize(eng::Size(200, 40));  // the test has no banner picture
    // Removes the entries left by reading and resetting the queue, so that only the call made by
    // the tap remains to compare.
    clearCalls();
    director().getEventDispatcher().handleTouchBegan(0, eng::Vec2(240, 750));
    director().getEventDispatcher().handleTouchEnded(0, eng::Vec2(240, 750));
    // Once disabled, the banner takes no second tap that would open the dialog again.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(calls(), std::vector<std::string>{"createAchieveLayer"});
    EXPECT_TRUE(bridge().isWaitingFeedback());
    // The dialog is still unanswered here, yet the banner leaves at its usual time.
    frames(130);
    EXPECT_EQ(banner(), nullptr);  // a tap does not keep it
}

}  // namespace skyjoust
