#pragma once

namespace eng { class LuaStack; }

namespace skyjoust {

// What the shipped scripts need of the program beyond the engine: the global class table "Shell".
//   Shell:quit()    ends the program after this frame
// and print, which writes to the log: standard output carries the fight records alone.
void registerShellBindings(eng::LuaStack& stack);

}  // namespace skyjoust
