#pragma once

#include <lua.hpp>

namespace eng {

class LuaStack;
class Node;
class Ref;

// The engine as the scripts see it: the global table "eng" holding one class table per engine class.
// Every function takes the colon form, on the class table or on an object:
//   local menu = eng.Node:create()
//   menu:setPosition(240, 400)
//   eng.Director:getRunningScene():addChild(menu)
//   menu:runAction(eng.Sequence:create(eng.DelayTime:create(1), eng.CallFunc:create(function() ... end)))
// Arguments are read leniently (a missing number is 0), so a script mistake never raises from native code.
// All the engine's script classes are declared in LuaBindings.cpp.
void registerEngineBindings(LuaStack& stack);

// Pushes a node as a typed object of its most derived script class (nil for null).
void pushNode(lua_State* L, Node* node);

}  // namespace eng
