#pragma once

#include <string>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/script/LuaEngine.h"
#include "src/battle/FightBridge.h"
#include "src/battle/FightLayer.h"
#include "src/battle/PalyerPlane.h"
#include "src/data/BagInfoLogic.h"
#include "src/data/TableManager.h"
#include "src/shell/CppToLua.h"
#include "src/shell/Global.h"
#include "tests/HeadlessFixture.h"

namespace skyjoust {

// A fresh engine and game state on the battle fixtures: dragon 101 (levels 1-5, pattern "stream") with
// wing-man 301 on the left loaded in the bag, stage 1 with three waves, and scripts (app/LuaCpp.lua) that
// record what the fight tells them.
class FightTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        resetServices();
        eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_FIXTURES "/battle");
        eng::setLogSink([](const std::string&) {});
        BagInfoLogic::getInstance().readBagJson(eng::FileUtils::getInstance().getStringFromFile("bag.json"));
        eng::LuaEngine::getInstance();
        CppToLua::getInstance();
        FightBridge::install();
    }
    void TearDown() override {
        eng::Director::destroyInstance();
        resetServices();
        eng::setLogSink({});
        HeadlessTest::TearDown();
    }
    static void resetServices() {
        CppToLua::destroyInstance();
        eng::LuaEngine::destroyInstance();
        BagInfoLogic::destroyInstance();
        TableManager::destroyInstance();
        eng::ArmatureDataManager::destroyInstance();
        eng::FileUtils::destroyInstance();
        eng::AudioEngine::destroyInstance();
        Global::destroyInstance();
    }
    static eng::LuaStack& stack() { return eng::LuaEngine::getInstance().getLuaStack(); }
    static void lua(const std::string& code) { ASSERT_TRUE(stack().executeString(code)) << code; }
    // The integer value of a script expression.
    static int luaInt(const std::string& expression) {
        stack().executeString("function testProbe() return " + expression + " end");
        return stack().executeGlobalFunction("testProbe");
    }
    // Runs the fight of the stage as the running scene and returns it.
    FightLayer* enterFight(int stage) {
        CppToLua::enterFightLayer(stage);
        frames(1);
        return FightLayer::getRunningFight();
    }
    static float timeScale() { return director().getScheduler().getTimeScale(); }
};

}  // namespace skyjoust
