/*
 * Tests the wrapper around one Lua state: running text and files, calling global functions,
 * passing values and engine objects, stopping runaway scripts and loading modules. The usual path
 * is to define a global function with executeString, push its arguments, call it by name with
 * their count and check both the integer result and that the Lua stack is empty again. Scripts on
 * disk live in a temporary asset root and may be plain or signed, that is, a sign followed by an
 * encrypted body. Errors come back as false or 0 plus a log line, so the captured log is part of
 * what is checked.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/crypto/Xxtea.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/script/LuaStack.h"
#include "tests/engine/ZipMaker.h"

namespace {

namespace fs = std::filesystem;
using eng::Bytes;
using eng::FileUtils;
using eng::LuaStack;

const char* kSign = "vextoni";
const char* kKey = "qel.vind";

// The sign stays readable in front and only the body is encrypted, which lets a loader tell signed
// data from plain text. Passing another key gives a file that looks signed but does not decrypt
// with the one the stack has.
Bytes signedBytes(const std::string& plain, const std::string& key = kKey) {
    // Copies the sign's seven letters without the terminating zero.
    Bytes out(kSign, kSign + 7);
    Bytes body = eng::xxteaEncrypt(Bytes(plain.begin(), plain.end()), key);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
std::string str(const Bytes& b) { return {b.begin(), b.end()}; }

class LuaStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::destroyInstance();
        char pattern[] = "/tmp/skyjoust-lua-XXXXXX";
        // The pattern buffer is overwritten with the real folder name, and the asset root must
        // point there before a test loads a file by relative name.
        root = fs::path(mkdtemp(pattern));
        FileUtils::getInstance().setAssetRoot(root);
        eng::setLogSink([this](const std::string& line) { logged += line + "\n"; });
        stack.setXXTEAKeyAndSign(kKey, kSign);
    }
    void TearDown() override {
        eng::setLogSink({});
        FileUtils::destroyInstance();
        fs::remove_all(root);
    }
    // Creates the folders in between, so names such as lib/util.lua work. It returns void because
    // ASSERT_TRUE needs that, and a failed assertion leaves this helper only, not the test calling
    // it.
    void put(const std::string& name, const Bytes& data) {
        fs::path path = root / name;
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(FileUtils::writeFile(path, data));
    }
    void put(const std::string& name, const std::string& text) { put(name, Bytes(text.begin(), text.end())); }
    // Height of the Lua stack. It should be 0 between calls; a value left behind would be taken
    // for an argument or a result later.
    int top() const { return lua_gettop(stack.getLuaState()); }

    fs::path root;
    std::string logged;
    LuaStack stack;
};

TEST_F(LuaStackTest, CallWithResultReadsOneInteger) {
    // Numbers are cut toward zero and clamped to the int range, since converting 1e300 directly
    // would be undefined in C++. NaN gives 0, true gives 1, and a string is not converted even
    // when it holds digits.
    const std::pair<const char*, int> cases[] = {
        {"3.9", 3},  {"-3.9", -3}, {"true", 1}, {"false", 0},     {"'7'", 0},
        {"nil", 0},  {"{}", 0},    {"1e300", INT_MAX}, {"-1e300", INT_MIN}, {"0/0", 0},
    };
    for (const auto& [expression, expected] : cases) {
        // The extra 99 is a second result: it must neither be picked as the answer nor stay on the
        // stack.
        ASSERT_TRUE(stack.executeString(std::string("function f() return ") + expression + ", 99 end"));
        EXPECT_EQ(stack.executeGlobalFunction("f"), expected) << expression;
        EXPECT_EQ(top(), 0) << expression;
    }
}

TEST_F(LuaStackTest, ArgumentsArriveInOrder) {
    ASSERT_TRUE(stack.executeString(R"(
        function f(n, flag, text, handle, missing)
            assert(type(handle) == 'userdata' and missing == nil)
            return n * 1000 + (flag and 100 or 0) + #text
        end)"));
    int marker = 0;
    stack.pushInt(7);
    stack.pushBoolean(true);
    stack.pushString("abcd");
    stack.pushLightUserData(&marker);
    // 7 * 1000, plus 100 for the true flag, plus the 4 letters of the text. The count of 4 leaves
    // the fifth parameter nil.
    EXPECT_EQ(stack.executeGlobalFunction("f", 4), 7104);
    EXPECT_EQ(top(), 0);
}

TEST_F(LuaStackTest, MissingGlobalOrScriptErrorGivesZeroAndTheProgramGoesOn) {
    // The argument is already on the stack when the name turns out to be missing, so the failed
    // call has to remove it as well.
    stack.pushInt(1);
    EXPECT_EQ(stack.executeGlobalFunction("noSuchFunction", 1), 0);
    EXPECT_EQ(top(), 0);
    EXPECT_NE(logged.find("noSuchFunction"), std::string::npos);

    ASSERT_TRUE(stack.executeString("function broken(x) local t = nil; return t.field + x end"));
    // Cleared so that the texts looked for below must come from this error.
    logged.clear();
    stack.pushInt(1);
    EXPECT_EQ(stack.executeGlobalFunction("broken", 1), 0);
    EXPECT_EQ(top(), 0);
    EXPECT_NE(logged.find("attempt to index"), std::string::npos) << logged;
    EXPECT_NE(logged.find("stack traceback"), std::string::npos) << logged;
    EXPECT_NE(logged.find("broken"), std::string::npos) << logged;

    EXPECT_FALSE(stack.executeString("this is not lua"));
    // The error value is a table, so the error handler cannot count on getting a string.
    EXPECT_FALSE(stack.executeString("error({})"));
    ASSERT_TRUE(stack.executeString("function fine() return 5 end"));
    EXPECT_EQ(stack.executeGlobalFunction("fine"), 5);
}

TEST_F(LuaStackTest, PrintGoesToTheLog) {
    ASSERT_TRUE(stack.executeString("print('menu ready', 3, nil, true)"));
    EXPECT_NE(logged.find("menu ready\t3\tnil\ttrue"), std::string::npos) << logged;
}

TEST_F(LuaStackTest, DirectCallExpectsNoResultAndSurvivesErrors) {
    // poke returns a value that the direct call has to throw away. The failing and the missing
    // function must leave calls at 3 and the state fit for further use.
    ASSERT_TRUE(stack.executeString("calls = 0; function poke(n) calls = calls + n; return 'ignored' end"
                                    " function fails() error('from a direct call') end"));
    stack.pushInt(3);
    stack.callGlobalFunction("poke", 1);
    stack.callGlobalFunction("fails");
    stack.callGlobalFunction("missingToo");
    EXPECT_EQ(top(), 0);
    EXPECT_NE(logged.find("from a direct call"), std::string::npos);
    ASSERT_TRUE(stack.executeString("function getCalls() return calls end"));
    EXPECT_EQ(stack.executeGlobalFunction("getCalls"), 3);
}

TEST_F(LuaStackTest, EndlessLoopIsStoppedInsideAProtectedCall) {
    // The limit counts Lua instructions, so an empty loop reaches it quickly.
    stack.setInstructionLimit(2'000'000);
    EXPECT_FALSE(stack.executeString("while true do end"));
    EXPECT_NE(logged.find("script stopped"), std::string::npos);
    // A script that catches the error and loops on is stopped again further out.
    ASSERT_TRUE(stack.executeString("function spin() while true do pcall(function() while true do end end) end end"));
    // The inner pcall swallows the first stop, so the guard has to raise again outside it, or the
    // outer loop would never end.
    EXPECT_EQ(stack.executeGlobalFunction("spin"), 0);
    EXPECT_EQ(top(), 0);
    // Each call gets the whole budget again.
    ASSERT_TRUE(stack.executeString("function work() local s = 0; for i = 1, 100000 do s = s + i end; return 1 end"));
    // Thirty calls of 100,000 loop steps make 3 million steps, more than the limit of 2 million,
    // so a budget shared between calls would run out on the way.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(stack.executeGlobalFunction("work"), 1);
}

// The guard also bounds a call's time on the monotonic clock and the state's memory while a call runs.
TEST_F(LuaStackTest, SlowCallsAndGreedyCallsAreStopped) {
    // 50 milliseconds. The log text checked below names the time limit, which tells this stop
    // apart from one by instruction count.
    stack.setTimeBudget(0.05);
    EXPECT_FALSE(stack.executeString("local t = os.clock() while true do end"));
    EXPECT_NE(logged.find("ran longer than 0.05 seconds"), std::string::npos) << logged;
    EXPECT_TRUE(stack.wasLastCallStopped());
    stack.setTimeBudget(eng::LuaStack::kDefaultTimeBudgetSeconds);

    // The limit covers the whole state, so it is set 8 MB above what is in use now; the loop
    // builds a long table of new strings to pass it.
    stack.setMemoryLimit(stack.getMemoryInUse() + (size_t(8) << 20));
    logged.clear();
    EXPECT_FALSE(stack.executeString("local t = {} for i = 1, 1e9 do t[i] = tostring(i) .. 'x' end"));
    EXPECT_NE(logged.find("more than 8 MB"), std::string::npos) << logged;
    EXPECT_TRUE(stack.wasLastCallStopped());
    // Frees the abandoned table, so that the calls below start well under the limit that is still
    // set.
    stack.executeString("collectgarbage()");
    // An ordinary call afterwards runs as usual, and is not taken for a stopped one.
    ASSERT_TRUE(stack.executeString("function one() return 1 end"));
    EXPECT_EQ(stack.executeGlobalFunction("one"), 1);
    EXPECT_FALSE(stack.wasLastCallStopped());
    // An ordinary script error also returns false; wasLastCallStopped is what separates it from a
    // stop by the guard.
    EXPECT_FALSE(stack.executeString("error('plain')"));
    EXPECT_FALSE(stack.wasLastCallStopped());
}

int addFromColonCall(lua_State* L) {
    // Position 1 is the class table itself.
    lua_pushnumber(L, lua_istable(L, 1) ? lua_tonumber(L, 2) + lua_tonumber(L, 3) : -1);
    return 1;
}

TEST_F(LuaStackTest, ClassTableFunctionsTakeTheColonForm) {
    stack.registerClass("CppToLua", {{"add", addFromColonCall}});
    ASSERT_TRUE(stack.executeString("function f() return CppToLua:add(20, 22) end"));
    EXPECT_EQ(stack.executeGlobalFunction("f"), 42);
}

TEST_F(LuaStackTest, DictionaryBecomesATableWithStringKeys) {
    ASSERT_TRUE(stack.executeString(R"(
        function check(t)
            assert(t.stage == 3 and t.win == true and t.name == 'sky' and t.score == 2.5)
            assert(t.stars[1] == 1 and t.stars[3] == 3 and #t.stars == 3)
            assert(t.nested.deep == 'yes')
            return 1
        end)"));
    // Vector elements move from base 0 to base 1: the C++ element 0 is t.stars[1]. Booleans,
    // integers and fractions keep their kinds, and maps nest.
    eng::ValueMap map{{"stage", 3}, {"win", true}, {"name", "sky"}, {"score", 2.5},
                      {"stars", eng::ValueVector{1, 2, 3}}, {"nested", eng::ValueMap{{"deep", "yes"}}}};
    stack.pushValueMap(map);
    EXPECT_EQ(stack.executeGlobalFunction("check", 1), 1) << logged;
}

TEST_F(LuaStackTest, GlobalsReadBack) {
    ASSERT_TRUE(stack.executeString("g_Text = 'hello'; g_Number = 12; g_List = {5, 6, 7}"));
    EXPECT_EQ(stack.getGlobalString("g_Text"), "hello");
    // Numbers are not turned into text: anything but a string reads as empty, the same as a
    // missing global.
    EXPECT_EQ(stack.getGlobalString("g_Number"), "");
    EXPECT_EQ(stack.getGlobalString("g_Missing"), "");
    eng::ValueVector list = stack.getGlobalTableValues("g_List");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].asInt() + list[1].asInt() + list[2].asInt(), 18);
    EXPECT_TRUE(stack.getGlobalTableValues("g_Text").empty());
    EXPECT_EQ(top(), 0);

    // Tables that hold themselves (the globals table does) convert within a bound.
    ASSERT_TRUE(stack.executeString("loop = {a = 1, b = {}}; loop.self = loop; loop.b.up = loop"));
    lua_getglobal(stack.getLuaState(), "loop");
    // The table contains itself twice over, so unbounded copying would never end. At least one
    // level of the self reference is still copied, as the lookups below need.
    eng::Value loop = stack.toValue(-1);
    lua_pop(stack.getLuaState(), 1);
    EXPECT_EQ(loop.asValueMap().at("a").asInt(), 1);
    EXPECT_EQ(loop.asValueMap().at("self").asValueMap().at("a").asInt(), 1);
    // The globals table is reached by a pseudo-index, not a stack position, so toValue must not
    // treat it as an offset from the top.
    EXPECT_TRUE(stack.toValue(LUA_GLOBALSINDEX).asValueMap().count("loop"));
}

// A node that reports its own destruction through a flag owned by the test. The flag must outlive
// the node, because the destructor writes through the pointer.
class Watched : public eng::Node {
public:
    static Watched* create(bool* destroyed) { return eng::Factory::create<Watched>(destroyed); }
    using Node::init;
    // Declaring this overload hides the inherited init(), which the using declaration above brings
    // back for the call below. The pointer is stored first, so it is set even if the base init
    // fails.
    bool init(bool* destroyed) {
        destroyed_ = destroyed;
        return init();
    }
    ~Watched() override { *destroyed_ = true; }

private:
    bool* destroyed_ = nullptr;
};

int nodeTag(lua_State* L) {
    auto* node = static_cast<eng::Node*>(LuaStack::toObject(L, 1, "Node"));
    // toObject gives null for a value of another type, and -100 then stands apart from the tag
    // used in the test.
    lua_pushinteger(L, node ? node->getTag() : -100);
    return 1;
}

TEST_F(LuaStackTest, TypedNodeIsKeptAliveByTheScriptAndReleasedWhenCollected) {
    // The base is registered before the class that names it. Sprite gets no methods of its own, so
    // getTag can only be found through Node.
    stack.registerObjectClass("Node", nullptr, {{"getTag", nodeTag}});
    stack.registerObjectClass("Sprite", "Node", {});
    bool destroyed = false;
    Watched* node = Watched::create(&destroyed);
    node->setTag(77);
    // The name passed here decides the script type, not the C++ class: this node is no Sprite, yet
    // the script sees one.
    stack.pushObject(node, "Sprite");
    lua_setglobal(stack.getLuaState(), "kept");
    // Drops the pool's reference from create. What remains is the script's, hence a count of 1.
    eng::AutoreleasePool::getInstance().clear();
    ASSERT_FALSE(destroyed);
    EXPECT_EQ(node->getReferenceCount(), 1u);

    // The same object comes back as the same userdata, and methods come from the base class.
    stack.pushObject(node, "Sprite");
    ASSERT_TRUE(stack.executeString("function same(x) return rawequal(x, kept) and kept:getTag() end"));
    EXPECT_EQ(stack.executeGlobalFunction("same", 1), 77);
    // Pushing the object again reuses its userdata and takes no second reference.
    EXPECT_EQ(node->getReferenceCount(), 1u);

    lua_getglobal(stack.getLuaState(), "kept");
    EXPECT_EQ(LuaStack::toObject(stack.getLuaState(), -1, "Node"), node);
    EXPECT_EQ(LuaStack::toObject(stack.getLuaState(), -1, "Sprite"), node);
    EXPECT_EQ(LuaStack::toObject(stack.getLuaState(), -1, "Scene"), nullptr);
    lua_pop(stack.getLuaState(), 1);
    // A bare pointer carries no type, so toObject refuses it even when no type name is asked for.
    lua_pushlightuserdata(stack.getLuaState(), node);
    EXPECT_EQ(LuaStack::toObject(stack.getLuaState(), -1), nullptr);
    lua_pop(stack.getLuaState(), 1);

    // Works only if whatever maps objects to their userdata does not itself keep the userdata from
    // being collected.
    ASSERT_TRUE(stack.executeString("kept = nil; collectgarbage('collect')"));
    EXPECT_TRUE(destroyed);
}

TEST_F(LuaStackTest, ObjectsStillHeldAreReleasedWhenTheStateCloses) {
    bool destroyed = false;
    {
        // Closing the state collects every userdata, so a node still held in a global is released
        // when this local goes out of scope.
        LuaStack local;
        Watched* node = Watched::create(&destroyed);
        local.pushObject(node, "Node");
        lua_setglobal(local.getLuaState(), "kept");
        eng::AutoreleasePool::getInstance().clear();
        ASSERT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

TEST_F(LuaStackTest, ScriptFilesPlainOrSigned) {
    put("plain.lua", "answer = 1");
    put("signed.lua", signedBytes("answer = 2"));
    // Has the right sign but a body encrypted with another key, so it must fail to load instead of
    // running garbage.
    put("wrongkey.lua", signedBytes("answer = 3", "another"));
    put("broken.lua", "answer = ");
    // Looks the global up at each call, so it reports whichever script last ran. After the three
    // failures it must still say 2.
    ASSERT_TRUE(stack.executeString("function answerIs() return answer end"));
    EXPECT_TRUE(stack.executeScriptFile("plain.lua"));
    EXPECT_EQ(stack.executeGlobalFunction("answerIs"), 1);
    EXPECT_TRUE(stack.executeScriptFile("signed.lua"));
    EXPECT_EQ(stack.executeGlobalFunction("answerIs"), 2);
    EXPECT_FALSE(stack.executeScriptFile("wrongkey.lua"));
    EXPECT_FALSE(stack.executeScriptFile("broken.lua"));
    EXPECT_FALSE(stack.executeScriptFile("missing.lua"));
    EXPECT_EQ(stack.executeGlobalFunction("answerIs"), 2);
    EXPECT_NE(logged.find("missing.lua"), std::string::npos);
}

TEST_F(LuaStackTest, RequireFindsArchiveChunksThenFiles) {
    // Entry names become module names with dots for slashes: ui/menu.lua is required as ui.menu.
    // The folder entry and the text file are passed over, and the chunk that does not compile is
    // logged without failing the whole load. Single chunks may be signed inside a plain archive.
    Bytes scripts = makeZip({{"main.lua", "return {name = 'main'}"},
                             {"ui/", ""},
                             {"ui/menu.lua", str(signedBytes("return {name = 'menu'}"))},
                             {"readme.txt", "not a chunk"},
                             {"bad.lua", "return {"}},
                            true);
    put("res/SCRIPTS", scripts);
    put("lib/util.lua", signedBytes("return {name = 'util'}"));
    // The same module name as in the archive, with another result: require must return the
    // archive's chunk, found through package.preload before files are searched.
    put("main.lua", "return {name = 'file main'}");
    ASSERT_TRUE(stack.loadChunksFromZip("res/SCRIPTS"));
    EXPECT_NE(logged.find("bad.lua"), std::string::npos) << "a chunk that does not compile is reported";
    ASSERT_TRUE(stack.executeString(R"(
        function names()
            assert(require('main').name == 'main')
            assert(require('ui.menu').name == 'menu')
            assert(require('lib.util').name == 'util')
            assert(package.preload['readme'] == nil)
            return 1
        end
        function missing() require('nowhere') return 1 end)"));
    EXPECT_EQ(stack.executeGlobalFunction("names"), 1) << logged;
    EXPECT_EQ(stack.executeGlobalFunction("missing"), 0);
    EXPECT_NE(logged.find("nowhere"), std::string::npos);
}

TEST_F(LuaStackTest, SignedScriptArchiveAndMissingArchive) {
    // Here the archive as a whole is signed, so it has to be decrypted before it can be read as a
    // zip.
    put("res/SCRIPTS", str(signedBytes(str(makeZip({{"main.lua", "loaded = 'yes'"}})))));
    ASSERT_TRUE(stack.loadChunksFromZip("res/SCRIPTS"));
    // Loading only registers the chunk; require is what runs it and sets the global.
    ASSERT_TRUE(stack.executeString("require 'main'"));
    EXPECT_EQ(stack.getGlobalString("loaded"), "yes");

    LuaStack other;
    EXPECT_FALSE(other.loadChunksFromZip("res/SCRIPTS")) << "no key set: the signed archive is not a zip";
    EXPECT_FALSE(other.loadChunksFromZip("res/NOTHERE"));
}

}  // namespace
