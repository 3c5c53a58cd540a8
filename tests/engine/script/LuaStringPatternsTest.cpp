/*
 * Compares the pattern matching of a guarded LuaStack with that of the stock string library, by
 * running the same Lua source in both states and checking that the two descriptions are equal. The
 * fixture loads the same Lua helpers into each state, and these turn values and raised errors
 * alike into text, so an error is compared as strictly as a result. One test walks a fixed table
 * of expressions, another generated patterns. The rest use the guarded state alone, for what it
 * does differently: the step budget, the nesting limit and the plain searches that cost no steps.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/script/LuaStack.h"

namespace {

using eng::LuaStack;

// Runs the same code in a state with the library's own string functions and in a guarded LuaStack, and
// gives back what each returned or raised, written out value by value.
class LuaStringPatternsTest : public ::testing::Test {
protected:
    // A fatal failure in here makes GoogleTest skip the test body but still call TearDown, so the
    // state is created before anything that can fail.
    void SetUp() override {
        library = luaL_newstate();
        luaL_openlibs(library);
        // The sink holds a pointer to this fixture, so it must be taken out again before the
        // fixture is destroyed.
        eng::setLogSink([this](const std::string& line) { logged += line + "\n"; });
        // Both states need the helpers, since evaluate looks up the global describe in whichever
        // state it is given.
        for (lua_State* L : {library, guarded.getLuaState()}) {
            ASSERT_EQ(luaL_dostring(L, kHelpers), 0) << lua_tostring(L, -1);
        }
    }
    // Closes only the state made by hand. The guarded one is a member and goes with the fixture,
    // after the sink that refers to the fixture has been removed.
    void TearDown() override {
        eng::setLogSink({});
        lua_close(library);
    }

    // The values (or the error) of the expression, with the globals S and P set to subject and pattern.
    static std::string evaluate(lua_State* L, const std::string& expression, const std::string& subject = "",
                                const std::string& pattern = "") {
        // Pushed with an explicit length, so a zero byte inside a subject or pattern doesn't cut
        // it short. Going through globals also spares the caller from quoting them as Lua source.
        lua_pushlstring(L, subject.data(), subject.size());
        lua_setglobal(L, "S");
        lua_pushlstring(L, pattern.data(), pattern.size());
        lua_setglobal(L, "P");
        lua_getglobal(L, "describe");
        lua_pushlstring(L, expression.data(), expression.size());
        // The expression itself runs under a pcall inside describe, so its errors come back as
        // ordinary results. This branch is for failures outside that pcall, such as an expression
        // that doesn't compile.
        if (lua_pcall(L, 1, 1, 0) != 0) return std::string("harness error: ") + lua_tostring(L, -1);
        size_t size = 0;
        // The text belongs to the Lua string on the stack, so it is copied, by length, before the
        // pop lets the collector have it.
        const char* text = lua_tolstring(L, -1, &size);
        std::string result(text, size);
        lua_pop(L, 1);
        return result;
    }
    // The library's answer and ours for the expression.
    std::pair<std::string, std::string> both(const std::string& expression, const std::string& subject = "",
                                             const std::string& pattern = "") {
        return {evaluate(library, expression, subject, pattern),
                evaluate(guarded.getLuaState(), expression, subject, pattern)};
    }

    // The count from select('#') travels with the values because the length of a list with nils
    // isn't reliable; a nil result thus still shows. string.find('hello', 'l', 1, true) becomes
    // "boolean:true number:3 number:3", where the first value is pcall's status. Tables and
    // functions would print as addresses, which differ between the states, so expressions should
    // end in strings, numbers, booleans or nil. collect turns an iterator into such a string: it
    // stops at the first step whose first value is nil, or after 40 steps if the iterator never
    // ends.
    static constexpr const char* kHelpers = R"(
        local function show(n, ...)
            local out = {}
            for i = 1, n do
                local v = select(i, ...)
                out[#out + 1] = type(v) .. ':' .. tostring(v)
            end
            return table.concat(out, ' ')
        end
        -- Every value an iterator yields, step by step (a bounded number of steps).
        function collect(iterator)
            local steps = {}
            for i = 1, 40 do
                local function pack(...) return select('#', ...), ... end
                local line = show(pack(iterator()))
                steps[#steps + 1] = line
                if line:sub(1, 4) == 'nil:' then break end
            end
            return table.concat(steps, ' | ')
        end
        function describe(expression)
            local f = assert(loadstring('return ' .. expression))
            local function pack(...) return select('#', ...), ... end
            return show(pack(pcall(f)))
        end
    )";

    lua_State* library = nullptr;
    LuaStack guarded;
    // Gathers log lines until a test clears it; checks that look for a message from one particular
    // script have to clear it first.
    std::string logged;
};

TEST_F(LuaStringPatternsTest, SameResultsAndErrorsAsTheLibrary) {
    // Each entry is Lua source inside a C++ literal, so backslashes are doubled: '\\0' reaches Lua
    // as \0 and gives a string with a zero byte in it. The cases with 32 and 33 empty captures sit
    // on both sides of the library's usual capture limit. Error texts include the chunk name,
    // which is made from the expression, so they can only agree because both states compile the
    // very same source.
    const char* cases[] = {
        // plain finds, start positions
        "string.find('hello world', 'o w')", "string.find('hello', 'l', 1, true)", "string.find('a.b', '.', 1, true)",
        "string.find('a.b', '.')", "string.find('abc', '', 10)", "string.find('abc', '', -10)",
        "string.find('abc', 'c', -1)", "string.find('abc', 'b', -1)", "string.find('', '')", "string.find('abc', 'x')",
        "string.find('abcabc', 'b', 3)", "string.find('abcabc', 'b', -2)", "string.find('abcabc', 'b', 0)",
        "string.find('abc', 'abcd')", "string.find('a+b', '+', 1, 1)", "string.find('aXb', 'X', 2.9)",
        "string.find('a\\0b', '\\0')", "string.find('xa\\0%d', 'a\\0%d')", "string.find('xa\\0%d', '%a\\0')",
        "string.find(12345, 34)", "string.find('abc', 'b', '2')",
        // anchors
        "string.find('abc', '^abc$')", "string.find('abc', '^b')", "string.find('abc', '^b', 2)",
        "string.match('abc', '^b', 2)", "string.match('a$b', 'a$b')", "string.match('ab$', 'b$')",
        "string.find('abc', '$')", "string.match('abc', '^$')", "string.find('', '^$')", "string.match('^a', '^^a')",
        // classes and sets
        "string.match('  hello123 ', '%a+')", "string.match('  hello123 ', '%d+')", "string.match(' x', '%s*')",
        "string.match('a_b1 ', '%w+')", "string.match('zBeef!', '%x+')", "string.match('a;,.b', '%p+')",
        "string.match('abCDe', '%u+')", "string.match('ABcdE', '%l+')", "string.match('a\\tb', '%c')",
        "string.match('ab12cd', '%A+')", "string.match('12ab34', '%D+')", "string.match('  ab ', '%S+')",
        "string.match('a\\0b', '%z')", "string.match('a\\0b', '%Z+')", "string.match('a.b', '%.')",
        "string.match('50%', '%d+%%')", "string.match('hello', '[aeiou]+')", "string.match('hello', '[^aeiou]+')",
        "string.match('xxcafe', '[a-f]+')", "string.match('3.14x', '[%d%.]+')", "string.match('a]b', '[]]')",
        "string.match(']]ab]', '[^]]+')", "string.match('-x', '[a-]')", "string.match('b-a', '[%a-]+')",
        "string.match('x-a', '[-a]+')", "string.match('dx', '[a-c-e]+')", "string.match('x^y', '[x^]+')",
        "string.match('ab cd', '[^%s]+')", "string.match('a%b', '[%%]')", "string.match('zy', '[z-a]')",
        // quantifiers
        "string.match('aaab', 'a-b')", "string.match('aaab', 'a*')", "string.match('aaab', 'a+')",
        "string.match('b', 'a?b')", "string.match('<a><b>', '<.->')", "string.match('<a><b>', '<.*>')",
        "string.find('abc', 'b*')", "string.match('', 'a*')", "string.match('xyz', 'x-')", "string.match('aaa', 'a-$')",
        "string.match('ab', 'a?a?a?ab')", "string.match('a*', 'a*%*')",
        // captures
        "string.match('key = value', '(%w+)%s*=%s*(%w+)')", "string.match('hello', '()ll()')",
        "string.find('hello', '(l)(l)')", "string.match('hello', '(h)(e)(l)(l)(o)')", "string.match('abc', '((a)(b))c')",
        "string.match([[say 'hi' ok]], [[(['\"])(.-)%1]])", "string.match('aa', '(a)%1')", "string.match('ab', '(a)%1')",
        "string.match('abab', '(ab)%1$')", "string.find('abc', '()')", "string.match('xab', '()(a)%1')",
        "string.match('abc', '(a)(b)()c')",
        // balances and frontiers
        "string.match('x(a(b)c)y', '%b()')", "string.find('((a)', '%b()')", "string.match('[[x]]', '%b[]')",
        "string.match('abcb', '%bab')", "string.match('aaa', '%baa')", "string.match('THE (quick) fox', '%f[%a]%a+')",
        "string.match('hello', '%f[%l]')", "string.find('abc', '%f[%z]')", "string.find('abc', '%f[%a]', 2)",
        "string.match('aBC', '%f[%u]%u+')", "string.find('ab', '%f[%Z]')",
        // malformed patterns, found only where a match reaches them
        "string.find('a', '%')", "string.find('a', '[a')", "string.find('a', '[a%')", "string.find('a', '(a')",
        "string.match('a', 'a)')", "string.find('a', '%1')", "string.find('aa', '(a)%2')", "string.find('a', '%f')",
        "string.find('a', '%fa')", "string.find('a', '%b')", "string.find('a', '%ba')", "string.find('b', 'a%')",
        "string.find('a', 'a%')", "string.find('a', '[')", "string.find('a', '[^')", "string.find('a', '(()')",
        "string.find('a', string.rep('()', 32))", "string.find('a', string.rep('()', 33))",
        "string.match('ab', '(a%1)')",
        // bad arguments
        "string.find(nil, 'x')", "string.find('x')", "string.find('x', 'x', 'bad')", "string.match({}, 'x')",
        "string.gsub('x', 'x')", "string.gsub('x', 'x', true)", "string.gsub('x', 'x', 'y', 'n')",
        "string.gmatch('x')", "string.gsub('x', 'x', nil, 'n')",
        // gsub: string, table and function replacements, counts
        "string.gsub('hello world', 'o', '0')", "string.gsub('hello world', 'o', '0', 1)",
        "string.gsub('hello', '', '-')", "string.gsub('hello world', '(%w+)', '<%1>')",
        "string.gsub('hello', 'l+', '%0%0')", "string.gsub('abc', '%w', '%%')", "string.gsub('abc', 'b', '%')",
        "string.gsub('abc', 'b', '%x')", "string.gsub('abc', '(b)', '%2')", "string.gsub('abc', 'b', '%1')",
        "string.gsub('abc', 'b', '%2')", "string.gsub('abc', '()b', '%1')",
        "string.gsub('$name is $age', '%$(%w+)', {name = 'Ann', age = 7})",
        "string.gsub('$name is $x', '%$(%w+)', {name = false})", "string.gsub('a b', '%w', {a = {}})",
        "string.gsub('a b c', '%w', string.upper)", "string.gsub('a b c', '%w', function() end)",
        "string.gsub('a b', '(%w)', function(c) return c == 'a' and 1 or nil end)",
        "string.gsub('a b', '%w', function() return {} end)", "string.gsub('abc', '^a', 'x')",
        "string.gsub('aaa', '^a', 'x')", "string.gsub('abc', 'x*', '-')", "string.gsub('abc', 'b', 'x', 0)",
        "string.gsub('abc', 'b', 'x', -1)", "string.gsub('abc', 'b', 5)", "string.gsub('abc', '%w', '%0', 2.7)",
        "string.gsub('hello', '()l', function(p) return '[' .. p .. ']' end)",
        "string.gsub('a,b,,c', '([^,]*)', '<%1>')", "string.gsub('abc', '', '', 2)",
        "string.gsub('x = 1, y = 2', '(%w+) = (%w+)', '%2 = %1')", "string.gsub('a', '(a', 'x')",
        "string.gsub('ab', '.', {a = 1.5})", "string.gsub('abc', 'b', function(x) error('from the callback') end)",
        // gmatch (its '^' is an ordinary character) and the old name
        "collect(string.gmatch('one two  three', '%a+'))", "collect(string.gmatch('k=v, a=b', '(%w+)=(%w+)'))",
        "collect(string.gmatch('abc', ''))", "collect(string.gmatch('abc', '%a*'))",
        "collect(string.gmatch('^a^a', '^a'))", "collect(string.gmatch('hello', '()l'))",
        "collect(string.gmatch('a', '(a'))", "collect(string.gmatch(123, '%d'))",
        "string.gfind and collect(string.gfind('a1b2', '%a%d'))",
        // the methods of strings
        "('hello'):find('l')", "('x=1'):match('(%w)=(%d)')", "('abc'):gsub('b', 'B')",
        "collect(('a b'):gmatch('%a'))", "('x'):find()",
    };
    for (const char* expression : cases) {
        // The check below doesn't end the test, so one run lists every expression on which the two
        // disagree.
        auto [expected, actual] = both(expression);
        EXPECT_EQ(actual, expected) << expression;
    }
}

// Random short patterns against short subjects: malformed ones included, every error must agree too.
TEST_F(LuaStringPatternsTest, RandomPatternsAgreeWithTheLibrary) {
    // Items are joined without regard for validity, and neighbours can change each other's
    // meaning: "%" followed by the quantifier "+" becomes an escaped plus, and "[" takes the items
    // after it into a set until a "]" closes it.
    const char* items[] = {"a", "b", ".", "%a", "%d", "[ab]", "[^a]", "[a-c]", "%b()", "%f[a]", "%f[%s]", "(",
                           ")", "()", "%1", "%2", "%", "[", "]", "$", "^", "-", "x", " ", "%s", "%w"};
    // The empty entry is repeated to weight the draw: three times in seven an item gets no
    // quantifier.
    const char* quantifiers[] = {"", "", "", "*", "+", "-", "?"};
    // Subjects have at most nine characters and patterns at most six items, which keeps
    // backtracking small. That matters because the guarded state runs under its default step
    // budget here, and a stopped match could not agree with the library.
    const char* subjects[] = {"", "a", "ab ba", "aab(b)a1 ", "((a)b", "  x1a2b3", "aaaaaaab"};
    // A fixed seed gives the same patterns in the same order on every run, so a failure can be
    // repeated.
    uint32_t seed = 12345;
    // A linear congruential generator that relies on unsigned 32-bit wraparound. The upper 16 bits
    // are used because the low bits of such a sequence repeat after short periods. The result is 0
    // to n - 1, so n must not be zero. The first call turns the seed into 3554416254; its upper
    // half is 54236, and 54236 % 6 = 2 makes the first pattern three items long.
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    int compared = 0;
    for (int i = 0; i < 1500; ++i) {
        std::string pattern;
        for (uint32_t k = 1 + next(6); k > 0; --k) {
            pattern += items[next(std::size(items))];
            pattern += quantifiers[next(std::size(quantifiers))];
        }
        // One pattern goes through all five expressions, but each draws its own subject. The draws
        // share one sequence, so adding an expression or an item changes all the patterns that
        // follow.
        for (const char* expression : {"string.find(S, P)", "string.find(S, P, 2)", "string.match(S, P)",
                                       "string.gsub(S, P, '<%0>')", "collect(string.gmatch(S, P))"}) {
            const char* subject = subjects[next(std::size(subjects))];
            auto [expected, actual] = both(expression, subject, pattern);
            // Ends the test at the first disagreement, and prints subject and pattern because the
            // expression only names them as S and P.
            ASSERT_EQ(actual, expected) << expression << " with S = '" << subject << "', P = '" << pattern << "'";
            ++compared;
        }
    }
    // 1500 patterns times five expressions; the count shows that the loops really ran in full.
    EXPECT_EQ(compared, 7500);
}

// The pattern that backtracks through 2^30 ways of matching is stopped by its step budget, even from
// inside a script's own pcall, and the call counts as stopped; the methods of strings are guarded too.
TEST_F(LuaStringPatternsTest, ABacktrackingPatternIsStoppedByTheGuard) {
    // The thirty plain a's at the end need the whole subject, so the match succeeds only if every
    // a? takes nothing. As a? tries to take a character first, that combination comes last. The
    // variables are globals so that the later scripts can use them.
    ASSERT_TRUE(guarded.executeString(R"(
        subject = string.rep('a', 30)
        pattern = string.rep('a?', 30) .. string.rep('a', 30)
        function withPcall() local ok = pcall(string.find, subject, pattern); reached = true; return 1 end
    )"));
    // One script for each way into the matcher. In the last one the outer gsub is cheap, and it is
    // the find called from its callback that runs out of steps.
    const char* runaways[] = {
        "string.find(subject, pattern)",
        "subject:match(pattern)",
        "string.gsub(subject, pattern, 'x')",
        "for m in subject:gmatch(pattern) do end",
        "string.gsub(subject, 'a', function() return subject:find(pattern) end)",
    };
    // Far below the default, to end each script quickly; the number also appears in the message
    // checked below.
    guarded.setPatternStepLimit(200'000);
    for (const char* code : runaways) {
        // Without this, the message left by the script before would satisfy the search.
        logged.clear();
        EXPECT_FALSE(guarded.executeString(code)) << code;
        EXPECT_NE(logged.find("script stopped: a pattern match took more than 200000 steps"), std::string::npos)
            << code << ": " << logged;
        EXPECT_TRUE(guarded.wasLastCallStopped()) << code;
    }
    // withPcall returns 1 if its pcall catches the error. The 0 shows that the stop went past that
    // pcall.
    EXPECT_EQ(guarded.executeGlobalFunction("withPcall"), 0);
    // The statement after the pcall never ran, and the state still accepts new scripts after being
    // stopped.
    EXPECT_TRUE(guarded.executeString("assert(reached == nil)")) << logged;

    // The default budget holds too; the same work on a subject that matches at once is fine.
    guarded.setPatternStepLimit(LuaStack::kDefaultPatternStepLimit);
    EXPECT_FALSE(guarded.executeString("string.find(subject, pattern)"));
    EXPECT_TRUE(guarded.wasLastCallStopped());
    // Thirty optional a's against thirty a's: each takes one character at the first try, so
    // nothing is retried.
    ASSERT_TRUE(guarded.executeString("assert(string.find(subject, string.rep('a?', 30)) == 1)")) << logged;
    // The flag describes the latest call only, so a script that completes clears it.
    EXPECT_FALSE(guarded.wasLastCallStopped());
}

// Where the library's matcher would run out of C stack, ours fails with an error (the library's own would
// still match this one, 6000 repetitions deep).
TEST_F(LuaStringPatternsTest, APatternNestedTooDeepFailsCleanly) {
    // Each a? adds a level of nesting, and the limit lies somewhere from 4000 up to 6000 levels.
    // Unlike the step budget, this failure is an ordinary error which a script's pcall can catch.
    ASSERT_TRUE(guarded.executeString(R"(
        local ok, message = pcall(string.find, string.rep('a', 6000), string.rep('a?', 6000))
        assert(not ok and message:find('pattern too complex'), message)
        assert(string.find(string.rep('a', 4000), string.rep('a?', 4000)) == 1)
    )")) << logged;
}

// Plain searches spend no steps: a budget of a few steps still finds text in a long subject.
TEST_F(LuaStringPatternsTest, PlainFindsAreNotCounted) {
    // The subject is 100003 characters long: the last a is at 100000, so 'ab.c' starts there and
    // 'aab' one place earlier. The first search is plain by its fourth argument, the second
    // because its pattern has no special characters.
    guarded.setPatternStepLimit(10);
    ASSERT_TRUE(guarded.executeString(R"(
        s = string.rep('a', 100000) .. 'b.c'
        assert(s:find('ab.c', 1, true) == 100000)
        assert(s:find('aab') == 99999)
    )")) << logged;
    // The % makes this a real pattern. It could match only at 100001, and the budget of ten steps
    // is gone long before that.
    EXPECT_FALSE(guarded.executeString("s:find('b%.c')"));
}

}  // namespace
