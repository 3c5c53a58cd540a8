#include "engine/script/LuaBindings.h"

#include "engine/script/LuaStack.h"

namespace eng {

void registerEngineBindings(LuaStack& /*stack*/) {}

}  // namespace eng
