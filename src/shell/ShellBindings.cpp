/*
 * Installs two Lua C functions: a print that joins its arguments into one log line, and a quit
 * that stops the director's animation.
 */
#include "src/shell/ShellBindings.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/script/LuaStack.h"

namespace skyjoust {

namespace {

int quit(lua_State* /*L*/) {
    eng::Director::getInstance().stopAnimation();
    return 0;
}

// Standard output carries the fight records alone, so the scripts' print goes to the log.
int printToLog(lua_State* L) {
    std::string line;
    int n = lua_gettop(L);
    // Stays above the arguments, at index n + 1, for the whole loop; a copy is pushed for each
    // call because lua_call pops the function it runs.
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        const char* text = lua_tostring(L, -1);
        if (i > 1) line += '\t';
        // A result that is neither a string nor a number reads as null and adds empty text.
        line += text ? text : "";
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    eng::log("%s", line.c_str());
    return 0;
}

}  // namespace

void registerShellBindings(eng::LuaStack& stack) {
    lua_register(stack.getLuaState(), "print", printToLog);
    stack.registerClass("Shell", {
                                     {"quit", quit},
                                 });
}

}  // namespace skyjoust
