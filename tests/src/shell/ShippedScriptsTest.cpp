// The scripts shipped in assets/: what the core relies on them for.
#include "engine/platform/DeviceId.h"
#include "src/data/TableManager.h"
#include "src/shell/ShellBindings.h"
#include "tests/src/shell/ShellTestSupport.h"

namespace skyjoust {

namespace {

class ShippedScriptsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        TableManager::destroyInstance();
        eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_ASSETS);
        // The modules as plain files, so the test needs no packed archive.
        eng::FileUtils::getInstance().addSearchPath(std::string(SKYJOUST_ASSETS) + "/scripts");
        eng::DeviceId::set("test-device-1234");
        FileKeys::setDeviceId("test-device-1234");
        stack().setXXTEAKeyAndSign(FileKeys::getScriptKey(), FileKeys::getSignature());
        CppToLua::registerScriptFunctions(stack());
        registerShellBindings(stack());
        lua("g_AppOptions = { headless = true }");
    }
    void TearDown() override {
        TableManager::destroyInstance();
        eng::DeviceId::reset();
        ShellTest::TearDown();
    }
    static CppToLua& bridge() { return *CppToLua::getInstance(); }
};

}  // namespace

TEST_F(ShippedScriptsTest, ItemCountsAreSavedWhereTheCoreReadsThem) {
    EXPECT_EQ(bridge().getItemCount(4), 1000);  // a new player's gold
    bridge().setItemCount(4, 1234);
    bridge().setItemCount(1, 7);
    EXPECT_EQ(bridge().getItemCount(1), 7);

    eng::Bytes file = eng::FileUtils::getInstance().getDataFromFile(writable_ + "/PlayerUserInfo.json");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(std::string(file.begin(), file.end()).find("m_nGold"), std::string::npos);  // not plain text
    const rapidjson::Value& gold = TableManager::getInstance().getPlayerInfoTableValue("m_nGold");
    ASSERT_TRUE(gold.IsInt());
    EXPECT_EQ(gold.GetInt(), 1234);
    EXPECT_EQ(TableManager::getInstance().getPlayerInfoTableValue("rich_gift_pack").GetInt(), 0);

    // A new run of the scripts reads the same counts back.
    CppToLua::destroyInstance();
    eng::LuaEngine::destroyInstance();
    CppToLua::registerScriptFunctions(stack());
    registerShellBindings(stack());
    stack().setXXTEAKeyAndSign(FileKeys::getScriptKey(), FileKeys::getSignature());
    EXPECT_EQ(bridge().getItemCount(1), 7);
    EXPECT_EQ(bridge().consumeGold(2000), 0);
    EXPECT_EQ(bridge().consumeGold(234), 1);
    EXPECT_EQ(bridge().getItemCount(4), 1000);
}

// A player file that does not decrypt (damaged, or from another device) is kept aside with a log line before
// the defaults replace it, so the gold it held is not lost without a word.
TEST_F(ShippedScriptsTest, APlayerFileThatDoesNotReadIsKeptAside) {
    const std::string path = writable_ + "/PlayerUserInfo.json";
    const eng::Bytes damaged{1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_TRUE(eng::FileUtils::writeFile(path, damaged));
    EXPECT_EQ(bridge().getItemCount(4), 1000);
    EXPECT_EQ(eng::FileUtils::getInstance().getDataFromFile(path + ".damaged"), damaged);
    EXPECT_NE(logged_.find("kept as " + path + ".damaged"), std::string::npos) << logged_;
    EXPECT_EQ(TableManager::getInstance().getPlayerInfoTableValue("m_nGold").GetInt(), 1000);
}

TEST_F(ShippedScriptsTest, TheFightRecordIsOneJsonLineOnStandardOutput) {
    testing::internal::CaptureStdout();
    bridge().enterFightResult({{"stage", 2}, {"result", 1}, {"point", 340}, {"gold", 12}});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "{\"gold\":12,\"point\":340,\"result\":1,\"stage\":2}\n");
    EXPECT_TRUE(director().isAnimating());  // back to the menu

    lua("g_AppOptions.stage = 2");
    testing::internal::CaptureStdout();
    bridge().enterFightResult({{"stage", 2}, {"kill", 3}});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "{\"kill\":3,\"stage\":2}\n");
    EXPECT_FALSE(director().isAnimating());  // started for one stage: the program ends
}

TEST_F(ShippedScriptsTest, HeadlessDialogsAnswerAtOnceByThePolicy) {
    std::vector<std::string> answers;
    auto record = [&](const char* what) {
        return [&answers, what](bool yes) { answers.push_back(std::string(what) + (yes ? " yes" : " no")); };
    };
    bridge().showDialog(scene, "Unlock it with gold?", 1, record("question"));
    bridge().showDialog(scene, "Done.", 2, record("notice"));
    bridge().showBuyDragonGuide(false, false, record("guide"));
    bridge().showConsumeTip(record("tip"));
    bridge().buyShopItem(scene, 3, record("gold"));
    bridge().buyShopItem(nullptr, 104, record("dragon"));
    bridge().showShopDialog(scene, record("shop"));
    EXPECT_EQ(answers, (std::vector<std::string>{"question yes", "notice yes", "guide yes", "tip yes", "gold no",
                                                 "dragon no", "shop no"}));
    EXPECT_FALSE(bridge().isWaitingFeedback());
    EXPECT_EQ(bridge().getItemCount(4), 1000);  // nothing was bought
}

TEST_F(ShippedScriptsTest, FinishedAchievementsQueueTheBannerOnce) {
    bridge().statisticsAchieve(33, 1, 1);
    lua("getShowAchieveDtable(); first = #g_ShowAchieveDtable; resetShowAchieveDtable();"
        "getShowAchieveDtable(); second = #g_ShowAchieveDtable");
    lua("assert(first == 1 and second == 0)");
    EXPECT_TRUE(bridge().getAchieveFinish(1));
    EXPECT_EQ(bridge().getFinishAchieveCount(), 1);
}

TEST_F(ShippedScriptsTest, InAWindowAPersonAnswersOnThePanel) {
    lua("g_AppOptions.headless = false");
    std::vector<bool> answers;
    bridge().showDialog(scene, "Unlock it with gold?", 1, [&](bool yes) { answers.push_back(yes); });
    EXPECT_TRUE(answers.empty());  // waiting for the person
    EXPECT_TRUE(bridge().isWaitingFeedback());
    size_t children = scene->getChildrenCount();
    // The panel's "No" sits right of the centre, below the text.
    eng::Vec2 no{240 + 90, 400 - 60};
    director().getEventDispatcher().handleTouchBegan(0, no);
    director().getEventDispatcher().handleTouchEnded(0, no);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(scene->getChildrenCount(), children - 1);  // the panel is gone
}

TEST_F(ShippedScriptsTest, TheMainMenuOpensOnTheStagesOpened) {
    lua("require('ui.menu').show()");
    frames(2);
    eng::Scene* menu = director().getRunningScene();
    ASSERT_NE(menu, scene);
    EXPECT_GT(menu->getChildrenCount(), 5u);
}

TEST_F(ShippedScriptsTest, HeadlessFightMenusResumeAndDeclineTheOffers) {
    bridge();
    // Stand-ins for the fight's side of the class table record what the scripts answer.
    lua("seen = {}; CppToLua.onBtnBuyLife = function(self, n) seen[#seen + 1] = 'life ' .. n end;"
        "CppToLua.continueFight = function(self, layer, n) seen[#seen + 1] = 'continue ' .. n end");
    eng::Node* layer = eng::Node::create();
    bridge().createFightUILayer(layer, 3, nullptr);  // the pause menu
    bridge().createFightUILayer(layer, 0, nullptr);  // the revival offer: taken once a fight...
    bridge().createFightUILayer(layer, 0, nullptr);  // ...and declined the next time
    bridge().quickBuyItem(layer, 5);
    EXPECT_EQ(strings("seen"), (std::vector<std::string>{"continue -1", "life 1", "continue 1", "life 0", "continue 0",
                                                         "continue -1"}));
    EXPECT_EQ(bridge().getItemCount(1), 3);  // no shield bought
}

}  // namespace skyjoust
