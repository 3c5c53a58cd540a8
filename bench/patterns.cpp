// The guarded string pattern functions against the library's own, on the same script and text.
//
// Each benchmark runs one Lua chunk over a 64 KB text of words, numbers and punctuation in two states: one
// with the library's functions, one a LuaStack with the engine's step-budgeted ones. Counters: ms per run
// for both and the ratio guarded / library. Goals: plain finds at most 1.1x (both search the text in C
// with no pattern machinery), pattern work at most 2x. The last benchmark times how long the backtracking
// pattern takes to be stopped by the default step budget (the library's own would take minutes).
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/script/LuaStack.h"

namespace {

const char* kText = R"(
    local words = {'alpha', 'beta', 'gamma', 'delta', '3.14', '42', 'x=1,', 'y = 2;', '(nested (list))', 'end.'}
    local parts = {}
    for i = 1, 7000 do parts[#parts + 1] = words[i % #words + 1] end
    text = table.concat(parts, ' ')
)";

double runChunk(lua_State* L, const char* chunk) {
    double start = eng::Clock::monotonicSeconds();
    if (luaL_dostring(L, chunk) != 0) {
        eng::log("bench chunk failed: %s", lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    return eng::Clock::monotonicSeconds() - start;
}

void compare(benchmark::State& state, const char* chunk) {
    lua_State* library = luaL_newstate();
    luaL_openlibs(library);
    eng::LuaStack guarded;
    runChunk(library, kText);
    runChunk(guarded.getLuaState(), kText);
    double librarySeconds = 0;
    double guardedSeconds = 0;
    for (auto _ : state) {
        librarySeconds += runChunk(library, chunk);
        double seconds = runChunk(guarded.getLuaState(), chunk);
        guardedSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    lua_close(library);
    double perIteration = 1e3 / double(state.iterations());
    state.counters["ms"] = guardedSeconds * perIteration;
    state.counters["library_ms"] = librarySeconds * perIteration;
    state.counters["ratio"] = librarySeconds > 0 ? guardedSeconds / librarySeconds : 0;
}

void BM_PlainFind(benchmark::State& state) {
    compare(state, "for i = 1, 200 do assert(text:find('(nested (list)) end.', 1, true)) end "
                   "for i = 1, 200 do text:find('not in the text') end");
}
BENCHMARK(BM_PlainFind)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PatternFind(benchmark::State& state) {
    compare(state, "for i = 1, 20 do assert(text:find('%d+%.%d+%s+%d+', 30000)) text:find('%(%w+ %b()%)%s*q') end");
}
BENCHMARK(BM_PatternFind)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GsubAndGmatch(benchmark::State& state) {
    compare(state, R"(
        for i = 1, 5 do
            local squeezed = text:gsub('%s+', ' ')
            local upper = text:gsub('%a+', string.upper)
            local n = 0
            for k, v in text:gmatch('(%w+)%s*=%s*(%w+)') do n = n + 1 end
            for w in text:gmatch('%f[%a]%a+') do n = n + 1 end
        end)");
}
BENCHMARK(BM_GsubAndGmatch)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BacktrackingStopped(benchmark::State& state) {
    eng::setLogSink([](const std::string&) {});
    eng::LuaStack guarded;
    for (auto _ : state) {
        double start = eng::Clock::monotonicSeconds();
        guarded.executeString("string.find(string.rep('a', 30), string.rep('a?', 30) .. string.rep('a', 30))");
        state.SetIterationTime(eng::Clock::monotonicSeconds() - start);
    }
    eng::setLogSink({});
}
BENCHMARK(BM_BacktrackingStopped)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
