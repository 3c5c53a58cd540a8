#include "engine/script/LuaStringPatterns.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#if __has_include(<luajit.h>)
#include <luajit.h>
#endif

#include "engine/script/LuaStack.h"
#include "engine/script/PatternMatcher.h"

// These are C functions that Lua errors leave by a long jump: they hold nothing that needs destroying.

namespace eng {

namespace {

// string.find searches for a pattern without any of these as plain text.
constexpr const char* kSpecials = "^$*+?.([%-";

bool hasSpecials(const char* pattern, size_t length) {
#ifdef LUAJIT_VERSION
    // LuaJIT looks through the whole pattern, zero bytes and all.
    for (size_t i = 0; i < length; ++i) {
        if (pattern[i] != '\0' && std::strchr(kSpecials, pattern[i])) return true;
    }
    return false;
#else
    // Lua reads the pattern as a C string here, up to its first zero byte.
    (void)length;
    return std::strpbrk(pattern, kSpecials) != nullptr;
#endif
}

using Outcome = PatternMatcher::Outcome;

uint64_t stepLimitOf(lua_State* L) {
    LuaStack* stack = LuaStack::fromState(L);
    return stack ? stack->getPatternStepLimit() : LuaStack::kDefaultPatternStepLimit;
}

// Raises the error of a match that ended in ERROR or OUT_OF_STEPS.
int raiseFailure(lua_State* L, const PatternMatcher& matcher, uint64_t stepLimit) {
    if (matcher.error()) return luaL_error(L, "%s", matcher.error());
    char why[80];
    std::snprintf(why, sizeof why, "a pattern match took more than %llu steps",
                  static_cast<unsigned long long>(stepLimit));
    return LuaStack::stopRunningCall(L, why);
}

// A start position from the script: negative counts back from the end; the result is a 0-based offset
// clamped to the subject.
size_t startOffset(lua_State* L, int arg, size_t length) {
    lua_Integer position = luaL_optinteger(L, arg, 1);
    if (position < 0) position += lua_Integer(length) + 1;
    if (position < 1) return 0;
    return size_t(position - 1) > length ? length : size_t(position - 1);
}

// Capture i of the match [s, e); with no captures at all, capture 0 is the whole match.
void pushCapture(lua_State* L, const PatternMatcher& matcher, const char* subject, int i, size_t s, size_t e) {
    if (i >= matcher.captureCount()) {
        if (i != 0) luaL_error(L, "invalid capture index");
        lua_pushlstring(L, subject + s, e - s);
        return;
    }
    PatternMatcher::Capture capture = matcher.capture(i);
    if (capture.length == PatternMatcher::kUnfinished) luaL_error(L, "unfinished capture");
    if (capture.length == PatternMatcher::kPosition) lua_pushinteger(L, lua_Integer(capture.start + 1));
    else lua_pushlstring(L, subject + capture.start, size_t(capture.length));
}

// Every capture; the whole match when there are none and wholeIfNone.
int pushCaptures(lua_State* L, const PatternMatcher& matcher, const char* subject, size_t s, size_t e,
                 bool wholeIfNone) {
    int count = matcher.captureCount() == 0 && wholeIfNone ? 1 : matcher.captureCount();
    luaL_checkstack(L, count, "too many captures");
    for (int i = 0; i < count; ++i) pushCapture(L, matcher, subject, i, s, e);
    return count;
}

int findOrMatch(lua_State* L, bool find) {
    size_t length = 0;
    size_t patternLength = 0;
    const char* subject = luaL_checklstring(L, 1, &length);
    const char* pattern = luaL_checklstring(L, 2, &patternLength);
    size_t start = startOffset(L, 3, length);
    if (find && (lua_toboolean(L, 4) || !hasSpecials(pattern, patternLength))) {
        // memmem is linear in the subject whatever the text.
        const void* found = memmem(subject + start, length - start, pattern, patternLength);
        if (!found) {
            lua_pushnil(L);
            return 1;
        }
        size_t at = size_t(static_cast<const char*>(found) - subject);
        lua_pushinteger(L, lua_Integer(at + 1));
        lua_pushinteger(L, lua_Integer(at + patternLength));
        return 2;
    }
    bool anchored = *pattern == '^';
    if (anchored) ++pattern;
    uint64_t stepLimit = stepLimitOf(L);
    PatternMatcher matcher(subject, length, stepLimit);
    do {
        Outcome outcome = matcher.matchAt(pattern, start);
        if (outcome == Outcome::MATCHED) {
            size_t end = matcher.matchEnd();
            if (!find) return pushCaptures(L, matcher, subject, start, end, true);
            lua_pushinteger(L, lua_Integer(start + 1));
            lua_pushinteger(L, lua_Integer(end));
            return pushCaptures(L, matcher, subject, start, end, false) + 2;
        }
        if (outcome != Outcome::NO_MATCH) return raiseFailure(L, matcher, stepLimit);
    } while (start++ < length && !anchored);
    lua_pushnil(L);
    return 1;
}

int find(lua_State* L) { return findOrMatch(L, true); }
int match(lua_State* L) { return findOrMatch(L, false); }

// The iterator of gmatch: upvalues subject, pattern and the offset to go on from. '^' is an ordinary
// character here, as in the library.
int gmatchStep(lua_State* L) {
    size_t length = 0;
    const char* subject = lua_tolstring(L, lua_upvalueindex(1), &length);
    const char* pattern = lua_tostring(L, lua_upvalueindex(2));
    uint64_t stepLimit = stepLimitOf(L);
    PatternMatcher matcher(subject, length, stepLimit);
    for (size_t start = size_t(lua_tointeger(L, lua_upvalueindex(3))); start <= length; ++start) {
        Outcome outcome = matcher.matchAt(pattern, start);
        if (outcome == Outcome::MATCHED) {
            size_t end = matcher.matchEnd();
            // An empty match moves on by one, so the loop always ends.
            lua_pushinteger(L, lua_Integer(end == start ? end + 1 : end));
            lua_replace(L, lua_upvalueindex(3));
            return pushCaptures(L, matcher, subject, start, end, true);
        }
        if (outcome != Outcome::NO_MATCH) return raiseFailure(L, matcher, stepLimit);
    }
    return 0;
}

int gmatch(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, gmatchStep, 3);
    return 1;
}

// A replacement string: %0 to %9 stand for the whole match and its captures, % before anything else for
// that character.
void addReplacementString(lua_State* L, luaL_Buffer* buffer, const PatternMatcher& matcher, const char* subject,
                          size_t s, size_t e) {
    size_t length = 0;
    const char* text = lua_tolstring(L, 3, &length);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != '%') {
            luaL_addchar(buffer, text[i]);
            continue;
        }
        ++i;
        // A % at the very end takes the string's terminating zero byte.
        int c = i < length ? static_cast<unsigned char>(text[i]) : 0;
        if (!std::isdigit(c)) luaL_addchar(buffer, char(c));
        else if (c == '0') luaL_addlstring(buffer, subject + s, e - s);
        else {
            pushCapture(L, matcher, subject, c - '1', s, e);
            luaL_addvalue(buffer);
        }
    }
}

void addReplacement(lua_State* L, luaL_Buffer* buffer, const PatternMatcher& matcher, const char* subject,
                    size_t s, size_t e) {
    switch (lua_type(L, 3)) {
        case LUA_TFUNCTION: {
            lua_pushvalue(L, 3);
            int count = pushCaptures(L, matcher, subject, s, e, true);
            lua_call(L, count, 1);
            break;
        }
        case LUA_TTABLE:
            pushCapture(L, matcher, subject, 0, s, e);
            lua_gettable(L, 3);
            break;
        default: addReplacementString(L, buffer, matcher, subject, s, e); return;
    }
    // false or nil keeps the matched text.
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, subject + s, e - s);
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(buffer);
}

int gsub(lua_State* L) {
    size_t length = 0;
    const char* subject = luaL_checklstring(L, 1, &length);
    const char* pattern = luaL_checkstring(L, 2);
    int replacementType = lua_type(L, 3);
    int maxCount = luaL_optint(L, 4, int(length + 1));
    bool anchored = *pattern == '^';
    if (anchored) ++pattern;
    luaL_argcheck(L, replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                         replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                  3, "string/function/table expected");
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    uint64_t stepLimit = stepLimitOf(L);
    PatternMatcher matcher(subject, length, stepLimit);
    size_t at = 0;
    int count = 0;
    while (count < maxCount) {
        Outcome outcome = matcher.matchAt(pattern, at);
        if (outcome == Outcome::ERROR || outcome == Outcome::OUT_OF_STEPS) return raiseFailure(L, matcher, stepLimit);
        bool matched = outcome == Outcome::MATCHED;
        size_t end = matched ? matcher.matchEnd() : at;
        if (matched) {
            ++count;
            addReplacement(L, &buffer, matcher, subject, at, end);
        }
        if (end > at) at = end;
        else if (at < length) luaL_addchar(&buffer, subject[at++]);
        else break;
        if (anchored) break;
    }
    luaL_addlstring(&buffer, subject + at, length - at);
    luaL_pushresult(&buffer);
    lua_pushinteger(L, count);
    return 2;
}

// Replaces the functions of the table at index that it already has.
void replaceIn(lua_State* L, int table) {
    const luaL_Reg functions[] = {{"find", find}, {"match", match}, {"gmatch", gmatch},
                                  {"gfind", gmatch}, {"gsub", gsub}};
    for (const luaL_Reg& f : functions) {
        lua_getfield(L, table, f.name);
        bool present = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (!present) continue;
        lua_pushcfunction(L, f.func);
        lua_setfield(L, table, f.name);
    }
}

}  // namespace

void LuaStringPatterns::install(lua_State* L) {
    lua_getglobal(L, "string");
    if (lua_istable(L, -1)) replaceIn(L, lua_gettop(L));
    // Strings find their methods through their metatable's __index: usually the string table itself.
    lua_pushliteral(L, "");
    if (lua_getmetatable(L, -1)) {
        lua_getfield(L, -1, "__index");
        if (lua_istable(L, -1) && !lua_rawequal(L, -1, -4)) replaceIn(L, lua_gettop(L));
        lua_pop(L, 2);
    }
    lua_pop(L, 2);
}

}  // namespace eng
