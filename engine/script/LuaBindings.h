#pragma once

namespace eng {

class LuaStack;

// The engine as the scripts see it: the global table "eng" with one class table per engine class.
// Every function is called with the colon form, on the class table or on an object:
//   local menu = eng.Node:create(); menu:setPosition(240, 400); eng.Director:getRunningScene():addChild(menu)
void registerEngineBindings(LuaStack& stack);

}  // namespace eng
