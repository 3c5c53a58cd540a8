#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/script/LuaEngine.h"
#include "src/data/BagInfoLogic.h"
#include "src/data/FileKeys.h"
#include "src/shell/CppToLua.h"
#include "tests/HeadlessFixture.h"

namespace skyjoust {

// A running empty scene, a fresh script engine with the bridge's class table, no bridge yet, the asset root
// at a fixture folder and a temporary writable folder. The log is captured.
class ShellTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        resetServices();
        char pattern[] = "/tmp/skyjoust-shell-XXXXXX";
        writable_ = mkdtemp(pattern);
        eng::FileUtils::getInstance().setWritablePath(writable_);
        eng::setLogSink([this](const std::string& line) { logged_ += line + "\n"; });
    }
    void TearDown() override {
        resetServices();
        eng::setLogSink({});
        std::filesystem::remove_all(writable_);
        HeadlessTest::TearDown();
    }
    static void resetServices() {
        CppToLua::destroyInstance();
        CppToLua::setFightDelegate(nullptr);
        CppToLua::setPreFightDelegate(nullptr);
        eng::LuaEngine::destroyInstance();
        BagInfoLogic::destroyInstance();
        eng::FileUtils::destroyInstance();
        eng::AudioEngine::destroyInstance();
        FileKeys::reset();
    }
    static void useAssets(const std::string& fixture) {
        eng::FileUtils::getInstance().setAssetRoot(std::string(SKYJOUST_FIXTURES) + "/shell/" + fixture);
    }
    static eng::LuaStack& stack() { return eng::LuaEngine::getInstance().getLuaStack(); }
    static void lua(const std::string& code) { ASSERT_TRUE(stack().executeString(code)) << code; }
    // The strings of a global array.
    static std::vector<std::string> strings(const char* global) {
        std::vector<std::string> out;
        for (const eng::Value& v : stack().getGlobalTableValues(global)) out.push_back(v.asString());
        return out;
    }

    std::string writable_;
    std::string logged_;
};

}  // namespace skyjoust
