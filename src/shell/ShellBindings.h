#pragma once

namespace eng { class LuaStack; }

// What the shipped scripts need of the program beyond the engine: the global class table "Shell".
//   Shell:quit()                  ends the program after this frame
//   Shell:savePlayerInfo(text)    writes "PlayerUserInfo.json" in the writable folder, encrypted with the
//                                 device key as the core's reader expects; true when written
//   Shell:loadPlayerInfo()        that file's text, decrypted ("" when absent or unreadable)
// and print, which writes to the log: standard output carries the fight records alone.
void registerShellBindings(eng::LuaStack& stack);
