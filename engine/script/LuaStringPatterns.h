#pragma once

#include <lua.hpp>

namespace eng {

// string.find, string.match, string.gmatch (and its old name gfind, where the library has it) and
// string.gsub on the step-budgeted PatternMatcher, so that a pattern that backtracks without end stops
// with the script guard's error instead of hanging the game inside one C function. They take the same
// arguments and give the same results and errors as the library's own; searches for plain text (plain
// = true, or a pattern without special characters) run in linear time and spend no steps.
class LuaStringPatterns {
public:
    // Puts the functions in the string table and in the string metatable's method table, where that is
    // another table. The step budget of each call is the LuaStack's pattern step limit (the default one
    // in a state without a LuaStack).
    static void install(lua_State* L);
};

}  // namespace eng
