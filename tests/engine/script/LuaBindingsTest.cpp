/*
 * Runs Lua snippets against the engine's script bindings and checks the effect from both sides, in
 * Lua asserts and in C++ on the real scene. A snippet usually stores its functions and counters in
 * globals; the test then steps frames so that actions, timers and scene changes take place, and
 * calls those functions by name to read the outcome as one integer. Log output is gathered in a
 * string, both to explain failures and to check the reports that errors must leave.
 */
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/DeviceId.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/script/LuaEngine.h"
#include "tests/HeadlessFixture.h"

namespace {

class LuaBindingsTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // A fresh Lua state for each test: globals and limits set by an earlier script would
        // otherwise carry over.
        eng::LuaEngine::destroyInstance();
        eng::setLogSink([this](const std::string& line) { logged += line + "\n"; });
    }
    void TearDown() override {
        // The engine goes first, while the log sink can still write to this fixture and before the
        // base class takes the scene down. The sink captures this, so it must be cleared before
        // the fixture dies.
        eng::LuaEngine::destroyInstance();
        eng::setLogSink({});
        HeadlessTest::TearDown();
    }
    bool run(const std::string& code) { return eng::LuaEngine::getInstance().executeString(code); }
    int call(const char* name) { return eng::LuaEngine::getInstance().getLuaStack().executeGlobalFunction(name); }

    std::string logged;
};

TEST_F(LuaBindingsTest, ScriptBuildsAMenuFromEngineNodes) {
    // The window is 480 by 800, so item i stands at x = 240 and y = 800 - 100 * i: 700 for the
    // first, 500 for the third. check runs in a later call; rawequal there shows that a node
    // looked up from the scene is the very userdata the script created.
    ASSERT_TRUE(run(R"(
        local w, h = eng.Director:getWinSize()
        local menu = eng.Layer:create()
        menu:setName('menu')
        menu:setTag(7)
        menu:setContentSize(w, h)
        for i = 1, 3 do
            local item = eng.Node:create()
            item:setPosition(w / 2, h - 100 * i)
            item:setTag(100 + i)
            menu:addChild(item, i)
        end
        menu:getChildByTag(102):setVisible(false)
        eng.Director:getRunningScene():addChild(menu)
        function check()
            local found = eng.Director:getRunningScene():getChildByName('menu')
            assert(rawequal(found, menu))
            assert(#found:getChildren() == 3 and found:getChildrenCount() == 3)
            local x, y = found:getChildByTag(103):getPosition()
            assert(x == 240 and y == 500, x .. ',' .. y)
            assert(not found:getChildByTag(102):isVisible())
            assert(found:getChildByTag(999) == nil)
            return found:getTag()
        end)")) << logged;
    EXPECT_EQ(call("check"), 7) << logged;
    auto* menu = dynamic_cast<eng::Layer*>(scene->getChildByName("menu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getContentSize().height, 800);
    EXPECT_EQ(menu->getChildByTag(101)->getPositionY(), 700);
}

TEST_F(LuaBindingsTest, ActionsAndCallbacksRunOnTheEngineClock) {
    // A call returns a single integer, so two values are packed into one: position gives 100 *
    // 1000 + 50 = 100050, and counts gives done in the hundreds and once in the units.
    ASSERT_TRUE(run(R"(
        done, ticks, once = 0, 0, 0
        local n = eng.Node:create()
        eng.Director:getRunningScene():addChild(n)
        n:runAction(eng.Sequence:create(eng.MoveTo:create(0.5, 100, 50), eng.DelayTime:create(0.25),
                                        eng.CallFunc:create(function() done = done + 1 end)))
        key = n:schedule(function(dt) ticks = ticks + 1 end, 0.1)
        n:scheduleOnce(function() once = once + 1 end, 0.2)
        node = n
        function stopTicks() node:unschedule(key) return ticks end
        function position() local x, y = node:getPosition() return x * 1000 + y end
        function counts() return done * 100 + once end
    )")) << logged;
    frames(30);
    EXPECT_EQ(call("position"), 100050);
    // After 0.5 s the move has ended and the 0.2 s timer has fired, but the sequence still waits
    // until 0.75 s, so done is 0. The next 30 frames take it past that: 101.
    EXPECT_EQ(call("counts"), 1);
    frames(30);
    EXPECT_EQ(call("counts"), 101);
    int ticks = call("stopTicks");
    // About ten firings of 0.1 s fit in one second; the bound allows for one lost to rounding. The
    // same number 30 frames later proves that the returned key cancelled the timer.
    EXPECT_GE(ticks, 9);
    frames(30);
    EXPECT_EQ(call("stopTicks"), ticks);
}

TEST_F(LuaBindingsTest, ReplaceSceneWithAndWithoutFade) {
    ASSERT_TRUE(run(R"(
        first = eng.Scene:create()
        first:setTag(1)
        eng.Director:replaceScene(first)
        function runningTag() return eng.Director:getRunningScene():getTag() end
        function fadeToSecond() local s = eng.Scene:create(); s:setTag(2); eng.Director:replaceScene(s, 0.3, 0, 0, 0) end
    )"));
    // The replacement takes effect as a frame is stepped. A fade of 0.3 s needs 18 frames, so 40
    // leave room for it to finish.
    frames(1);
    EXPECT_EQ(call("runningTag"), 1);
    call("fadeToSecond");
    frames(40);
    EXPECT_EQ(call("runningTag"), 2);
}

TEST_F(LuaBindingsTest, ScriptMistakesDoNothingAndErrorsInCallbacksAreReported) {
    // Wrong arguments must be ignored without raising, or the snippet would stop and run would
    // return false. setPosition is taken out as a plain function so that it can be called with
    // nil, or with an action, in place of the node.
    ASSERT_TRUE(run(R"(
        local n = eng.Node:create()
        n:addChild(nil)
        n:addChild(n)
        n:addChild(eng.DelayTime:create(1))
        n:runAction(nil)
        n:schedule(nil, 1)
        local setPosition = n.setPosition
        setPosition(nil, 1, 2)
        setPosition(eng.FadeIn:create(1), 1, 2)
        eng.Director:replaceScene(n)
        assert(n:getChildrenCount() == 0)
        eng.Director:getRunningScene():addChild(n)
        n:addChild(eng.Director:getRunningScene())  -- a cycle: refused
        assert(eng.Director:getRunningScene():getParent() == nil and n:getChildrenCount() == 0)
        n:schedule(function() error('callback failed') end, 0)
    )")) << logged;
    frames(3);
    EXPECT_NE(logged.find("callback failed"), std::string::npos);
    EXPECT_FALSE(run("local a = eng.FadeIn:create(1); a:setPosition(1, 2)")) << "no such method on an action";
    // Checked after the frames, since a scene change asked for with a plain node would show only
    // then.
    EXPECT_EQ(director().getRunningScene(), scene);
}

// A scheduled callback that the guard stops (a loop, or a pattern that backtracks without end) is
// unscheduled, with a log line, instead of being stopped again every frame; the node's other callbacks go on.
TEST_F(LuaBindingsTest, ACallbackStoppedByTheGuardIsUnscheduled) {
    auto& stack = eng::LuaEngine::getInstance().getLuaStack();
    // Low limits make both runaway callbacks stop quickly. They need separate guards because
    // string.find is one library call, and its backtracking over 30 optional letters, up to 2^30
    // combinations, is not counted as Lua instructions.
    stack.setInstructionLimit(1'000'000);
    stack.setPatternStepLimit(100'000);
    ASSERT_TRUE(run(R"(
        spins, matches, ticks = 0, 0, 0
        local n = eng.Node:create()
        eng.Director:getRunningScene():addChild(n)
        n:schedule(function() spins = spins + 1 while true do end end, 0, 'spin')
        n:schedule(function()
            matches = matches + 1
            string.find(string.rep('a', 30), string.rep('a?', 30) .. string.rep('a', 30))
        end, 0, 'match')
        n:schedule(function() ticks = ticks + 1 end, 0)
    )")) << logged;
    frames(5);
    // The counters go up before the runaway part, so 1 means the callback was entered once in five
    // frames.
    ASSERT_TRUE(run("assert(spins == 1 and matches == 1 and ticks >= 4, spins .. ' ' .. matches .. ' ' .. ticks)"))
        << logged;
    EXPECT_NE(logged.find("scheduled callback spin stopped by the guard: unscheduled"), std::string::npos) << logged;
    EXPECT_NE(logged.find("scheduled callback match stopped by the guard: unscheduled"), std::string::npos) << logged;
    EXPECT_NE(logged.find("a pattern match took more than 100000 steps"), std::string::npos) << logged;
    stack.setInstructionLimit(eng::LuaStack::kDefaultInstructionLimit);
    stack.setPatternStepLimit(eng::LuaStack::kDefaultPatternStepLimit);
}

TEST_F(LuaBindingsTest, ScriptsKeepEncryptedFilesInTheWritableFolder) {
    namespace fs = std::filesystem;
    // mkdtemp writes the final name into this buffer, so it has to be an array and not a pointer
    // to a literal.
    char pattern[] = "/tmp/skyjoust-luafiles-XXXXXX";
    fs::path root(mkdtemp(pattern));
    eng::FileUtils::destroyInstance();
    eng::FileUtils::getInstance().setWritablePath(root);
    eng::DeviceId::set("device-1");
    eng::LuaEngine::getInstance().getLuaStack().setXXTEAKeyAndSign("qel.vind", "vextoni");
    ASSERT_TRUE(run(R"(
        ok = eng.FileUtils:writeEncryptedString('PlayerUserInfo.json', '{"gold":5}')
        back = eng.FileUtils:getDecryptedString(eng.FileUtils:getWritablePath() .. 'PlayerUserInfo.json')
        escaped = eng.FileUtils:writeEncryptedString('../outside.json', 'x')
        silent = eng.Audio:playEffect('res/sound/android/none.ogg')
    )")) << logged;
    auto& stack = eng::LuaEngine::getInstance().getLuaStack();
    EXPECT_EQ(stack.getGlobalString("back"), "{\"gold\":5}");
    // Reads the file back without Lua: the last argument is the device id joined to the script
    // key, so the id must be fixed before the script writes.
    eng::Bytes plain = eng::FileUtils::getInstance().getDecryptedData((root / "PlayerUserInfo.json").string(),
                                                                      "vextoni", "qel.vind", "device-1qel.vind");
    EXPECT_EQ(std::string(plain.begin(), plain.end()), "{\"gold\":5}");
    // A boolean is not a string, so getGlobalString would give an empty text for it. The path
    // climbs out of the writable folder and must be refused.
    lua_getglobal(stack.getLuaState(), "escaped");
    EXPECT_FALSE(lua_toboolean(stack.getLuaState(), -1));
    lua_pop(stack.getLuaState(), 1);
    lua_getglobal(stack.getLuaState(), "silent");
    // A sound that cannot be played yields the id 0 rather than an error.
    EXPECT_EQ(stack.toValue(-1).asInt(), 0);
    lua_pop(stack.getLuaState(), 1);
    eng::AudioEngine::destroyInstance();
    eng::DeviceId::reset();
    // The singletons are dropped so that later tests do not inherit this folder, device id or
    // audio state.
    eng::FileUtils::destroyInstance();
    fs::remove_all(root);
}

}  // namespace
