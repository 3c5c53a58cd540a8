/*
 * Anchors a script function in the Lua registry under an integer reference, so the collector keeps
 * it, and checks the state's life token before every use of that reference.
 */
#include "engine/script/LuaFunction.h"

#include "engine/script/LuaStack.h"

namespace eng {

LuaFunction::LuaFunction(LuaStack& stack, int index) : stack_(&stack), life_(stack.lifeToken()) {
    lua_State* L = stack.getLuaState();
    if (!lua_isfunction(L, index)) return;
    lua_pushvalue(L, index);
    ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

LuaFunction::~LuaFunction() {
    if (isValid()) luaL_unref(stack_->getLuaState(), LUA_REGISTRYINDEX, ref_);
}

LuaStack* LuaFunction::push() const {
    if (!isValid()) return nullptr;
    lua_rawgeti(stack_->getLuaState(), LUA_REGISTRYINDEX, ref_);
    return stack_;
}

}  // namespace eng
