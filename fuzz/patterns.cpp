// The guarded string pattern functions against the library's own on arbitrary subjects, patterns and
// replacements: every result and every error message must be the same. Inputs that our matcher stops
// for running out of steps are skipped (the library's would take as long or longer).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <lua.hpp>

#include "engine/script/LuaStack.h"

namespace {

// The values (or the error) of string[name](subject, pattern, extra...), one "type:value" per value.
std::string call(lua_State* L, const char* name, std::string_view subject, std::string_view pattern,
                 std::string_view replacement, int extraArgs) {
    int base = lua_gettop(L);
    lua_getglobal(L, "string");
    lua_getfield(L, -1, name);
    lua_remove(L, -2);
    lua_pushlstring(L, subject.data(), subject.size());
    lua_pushlstring(L, pattern.data(), pattern.size());
    if (extraArgs >= 1) lua_pushlstring(L, replacement.data(), replacement.size());
    if (extraArgs >= 2) lua_pushinteger(L, 2);
    std::string out = lua_pcall(L, 2 + extraArgs, LUA_MULTRET, 0) == 0 ? "ok" : "error";
    if (std::strcmp(name, "gmatch") == 0 && out == "ok") {
        // Run the iterator a bounded number of times.
        int iterator = lua_gettop(L);
        for (int i = 0; i < 20; ++i) {
            int top = lua_gettop(L);
            lua_pushvalue(L, iterator);
            if (lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
                out += " error";
                break;
            }
            bool more = lua_gettop(L) > top && !lua_isnil(L, top + 1);
            out += " |";
            for (int k = top + 1; k <= lua_gettop(L); ++k) {
                size_t size = 0;
                const char* text = lua_tolstring(L, k, &size);
                out += " " + std::string(text ? std::string_view(text, size) : "?");
            }
            lua_settop(L, top);
            if (!more) break;
        }
    }
    for (int k = base + 1; k <= lua_gettop(L); ++k) {
        size_t size = 0;
        const char* text = lua_type(L, k) == LUA_TFUNCTION ? "function" : lua_tolstring(L, k, &size);
        out += std::string(" ") + lua_typename(L, lua_type(L, k)) + ":";
        if (text) out.append(text, size ? size : std::strlen(text));
    }
    lua_settop(L, base);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static lua_State* library = [] {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        return L;
    }();
    static eng::LuaStack* guarded = [] {
        auto* stack = new eng::LuaStack();
        stack->setPatternStepLimit(200'000);
        return stack;
    }();
    // Layout: one byte of pattern length, then the pattern, the rest split into subject and replacement.
    if (size < 1) return 0;
    size_t patternSize = std::min<size_t>(data[0] % 48, size - 1);
    std::string_view pattern(reinterpret_cast<const char*>(data + 1), patternSize);
    std::string_view rest(reinterpret_cast<const char*>(data + 1 + patternSize), size - 1 - patternSize);
    size_t subjectSize = std::min<size_t>(rest.size(), 40);
    std::string_view subject = rest.substr(0, subjectSize);
    std::string_view replacement = rest.substr(subjectSize);

    struct Call {
        const char* name;
        int extraArgs;
    };
    for (Call c : {Call{"find", 0}, Call{"match", 0}, Call{"gmatch", 0}, Call{"gsub", 1}, Call{"gsub", 2}}) {
        std::string ours = call(guarded->getLuaState(), c.name, subject, pattern, replacement, c.extraArgs);
        if (ours.find("script stopped") != std::string::npos) continue;
        if (ours != call(library, c.name, subject, pattern, replacement, c.extraArgs)) std::abort();
    }
    return 0;
}
