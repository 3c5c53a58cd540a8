#pragma once

#include <string>

namespace eng { class LuaStack; }

namespace skyjoust {

struct DesktopSettings;

// The class table "Settings" for the menu's settings panel, over the settings of the running program:
// Settings:getMusicVolume(), Settings:setMusicVolume(v) and the same for the effect volume (0 .. 100; a
// change is heard at once and written to the folder's settings file), Settings:getKeyNames(action) (the
// keys of an action such as "skill", as text). The settings and the folder must outlive the scripts.
void registerSettingsBindings(eng::LuaStack& stack, DesktopSettings& settings, const std::string& folder);
// The functions stay registered but do nothing from here on (the settings are going).
void forgetSettingsBindings();

}  // namespace skyjoust
