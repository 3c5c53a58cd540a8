/*
 * Sets up and takes down what the hangar tests share: the process-wide services, a writable
 * folder, a Lua stack with the shell functions, and a bag of known content. A test arranges its
 * case through bag() and lua(), calls open(), acts with tap() or on the scene itself, and reads
 * the outcome through calls(), ints() and luaInt(). widget(), currentId() and tap() work on the
 * scene that open() stored, so they must come after it.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/DeviceId.h"
#include "engine/resources/FileUtils.h"
#include "engine/script/LuaEngine.h"
#include "engine/ui/Helper.h"
#include "engine/ui/PageView.h"
#include "src/data/BagInfoLogic.h"
#include "src/data/FileKeys.h"
#include "src/data/FlyDragonObject.h"
#include "src/data/TableManager.h"
#include "src/prefight/PreFightScene.h"
#include "src/shell/CppToLua.h"
#include "src/shell/Global.h"
#include "src/shell/ShellBindings.h"
#include "tests/HeadlessFixture.h"

// The hangar over the shipped content (layout, tables, characters and art) with scripts of the test's own
// (tests/fixtures/prefight/app/LuaCpp.lua) that record every call and answer dialogs as the test says. The
// bag starts as `kBag` unless a test loads another; the writable folder is the test's own.
class PreFightTest : public HeadlessTest {
protected:
    // Dragon 101 and wing-man 301 (left slot) owned, everything else locked; 102 sells for 3000 gold.
    static constexpr const char* kBag =
        R"([["id","flag","name","level","is_loading","loading_position","is_locking","is_trial","trial_remain_times"],)"
        R"([101,1,"",1,1,0,0,0,-1],[102,1,"",1,0,0,1,0,0],[103,1,"",1,0,0,1,0,0],[104,1,"",1,0,0,1,0,0],)"
        R"([105,1,"",1,0,0,1,0,0],[301,3,"",1,1,1,0,0,-1],[302,3,"",1,0,0,1,0,0],[303,3,"",1,0,0,1,0,0],)"
        R"([304,3,"",1,0,0,1,0,0],[305,3,"",1,0,0,1,0,0]])";

    void SetUp() override {
        HeadlessTest::SetUp();
        // Services left from an earlier test in the same process would keep their state, so they
        // go before anything is configured.
        resetServices();
        // Process id and test name keep runs side by side out of each other's folder.
        writable = (std::filesystem::path(::testing::TempDir()) /
                    ("prefight-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                       .string();
        std::filesystem::remove_all(writable);
        std::filesystem::create_directories(writable);
        eng::setLogSink([](const std::string&) {});
        auto& files = eng::FileUtils::getInstance();
        files.setAssetRoot(SKYJOUST_ASSETS);
        // The test's own scripts and data are found here, next to the shipped assets.
        files.addSearchPath(SKYJOUST_FIXTURES "/prefight");
        files.setWritablePath(writable + "/");
        eng::DeviceId::set("prefight-test-device");
        skyjoust::FileKeys::setDeviceId("prefight-test-device");
        skyjoust::FileKeys::setScriptKey("qel.vind");
        skyjoust::FileKeys::setSignature("vextoni");
        // The stack takes key and signature as they are now, so both must be set in FileKeys
        // first.
        stack().setXXTEAKeyAndSign(skyjoust::FileKeys::getScriptKey(), skyjoust::FileKeys::getSignature());
        skyjoust::CppToLua::registerScriptFunctions(stack());
        skyjoust::registerShellBindings(stack());
        skyjoust::CppToLua::getInstance();
        // Comes last because loadBag() also fetches the bag delegate from CppToLua.
        loadBag(kBag);
    }
    void TearDown() override {
        // The director goes first, so that its scenes are torn down while the services they use
        // still exist.
        eng::Director::destroyInstance();
        resetServices();
        eng::setLogSink({});
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(writable, ignored);
        HeadlessTest::TearDown();
    }
    static void resetServices() {
        skyjoust::CppToLua::destroyInstance();
        eng::LuaEngine::destroyInstance();
        skyjoust::BagInfoLogic::destroyInstance();
        skyjoust::TableManager::destroyInstance();
        eng::ArmatureDataManager::destroyInstance();
        eng::FileUtils::destroyInstance();
        eng::AudioEngine::destroyInstance();
        eng::DeviceId::reset();
        skyjoust::FileKeys::reset();
        skyjoust::Global::destroyInstance();
    }
    static skyjoust::BagInfoLogic& bag() { return skyjoust::BagInfoLogic::getInstance(); }
    static void loadBag(const std::string& json) {
        // The first row of the JSON names the columns and each further row is one character in
        // that order.
        bag().readBagJson(json);
        bag().setDelegate(skyjoust::CppToLua::bagDelegate());
    }
    static eng::LuaStack& stack() { return eng::LuaEngine::getInstance().getLuaStack(); }
    // A failed assertion marks the test as failed but returns from this helper only; the calling
    // test runs on.
    static void lua(const std::string& code) { ASSERT_TRUE(stack().executeString(code)) << code; }
    // Wraps the expression in a global function, since that is what the stack can call for an int.
    // A condition has to be turned into a number by the caller, as in "x == y and 1 or 0".
    static int luaInt(const std::string& expression) {
        stack().executeString("function testProbe() return " + expression + " end");
        return stack().executeGlobalFunction("testProbe");
    }
    // The globals the scene called, in order.
    static std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (const eng::Value& v : stack().getGlobalTableValues("calls")) out.push_back(v.asString());
        return out;
    }
    // Compares whole entries, arguments included: "consumeGold 2000" is found, "consumeGold" alone
    // is not.
    static bool called(const std::string& name) {
        for (const std::string& c : calls())
            if (c == name) return true;
        return false;
    }
    static std::vector<int> ints(const char* global) {
        std::vector<int> out;
        for (const eng::Value& v : stack().getGlobalTableValues(global)) out.push_back(v.asInt());
        return out;
    }

    // Opens the hangar for the stage as the running scene; the carousels come to rest.
    skyjoust::PreFightScene* open(int stage = 1) {
        // A test may open more than once; the pointer then follows the newest scene.
        scene = skyjoust::PreFightScene::create(stage);
        director().replaceScene(scene);
        frames(30);
        return scene;
    }
    eng::ui::Widget* widget(const char* name) const {
        return eng::ui::Helper::seekWidgetByName(scene->getRoot(), name);
    }
    // Index -1 asks for the page the carousel rests on.
    int currentId(int tab) const { return scene->getIdByIndex(tab, -1); }
    // A finger down and up on the middle of a widget, as a player taps it.
    void tap(const char* name) {
        eng::ui::Widget* w = widget(name);
        ASSERT_NE(w, nullptr) << name;
        const eng::Size& size = w->getContentSize();
        // The middle is worked out in the widget's own space and then moved to world space, which
        // the dispatcher expects.
        eng::Vec2 at = w->convertToWorldSpace({size.width / 2, size.height / 2});
        director().getEventDispatcher().handleTouchBegan(0, at);
        director().getEventDispatcher().handleTouchEnded(0, at);
        // One frame lets work that the tap put off take place; longer effects need settle() or
        // frames().
        frames(1);
    }
    // Lets a roll or a page turn finish.
    static void settle() { frames(30); }

    using Scene = skyjoust::PreFightScene;
    skyjoust::PreFightScene* scene = nullptr;
    std::string writable;
};
