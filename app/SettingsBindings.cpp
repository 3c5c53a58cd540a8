/*
 * Lets Lua scripts read and change the volumes and list the keys of an action. The functions reach
 * the live settings through two file-wide pointers, which registration sets and
 * forgetSettingsBindings clears. In between, a volume change is clamped, applied and saved within
 * the one call.
 */
#include "app/SettingsBindings.h"

#include <algorithm>
#include <cstring>

#include "app/DesktopSettings.h"
#include "engine/script/LuaStack.h"

namespace skyjoust {

namespace {

// Borrowed, not owned. Both pointers are set and cleared together, so a test of gSettings covers
// gFolder too.
DesktopSettings* gSettings = nullptr;
const std::string* gFolder = nullptr;

int getMusicVolume(lua_State* L) {
    lua_pushinteger(L, gSettings ? gSettings->musicVolume : 0);
    return 1;
}

int getEffectVolume(lua_State* L) {
    lua_pushinteger(L, gSettings ? gSettings->effectVolume : 0);
    return 1;
}

// A colon call puts the table at index 1 and the value at 2. Clamping comes before the cast, which
// drops the fraction: 150 becomes 100, 42.7 becomes 42.
int setVolume(lua_State* L, int DesktopSettings::*volume) {
    if (!gSettings || !lua_isnumber(L, 2)) return 0;
    gSettings->*volume = static_cast<int>(std::clamp(lua_tonumber(L, 2), 0.0, 100.0));
    gSettings->applyVolumes();
    gSettings->save(*gFolder);
    return 0;
}

int setMusicVolume(lua_State* L) { return setVolume(L, &DesktopSettings::musicVolume); }
int setEffectVolume(lua_State* L) { return setVolume(L, &DesktopSettings::effectVolume); }

int getKeyNames(lua_State* L) {
    const char* name = lua_tostring(L, 2);
    std::string text;
    // A missing name, an unknown action or forgotten settings leave the text empty, so the script
    // still gets a string.
    for (int action = 0; gSettings && name && action < eng::InputBindings::kActionCount; ++action) {
        if (std::strcmp(name, eng::InputBindings::actionName(action)) != 0) continue;
        for (int key : gSettings->bindings.keys[action]) {
            if (!text.empty()) text += ", ";
            text += eng::InputBindings::keyName(key);
        }
    }
    lua_pushstring(L, text.c_str());
    return 1;
}

}  // namespace

void forgetSettingsBindings() {
    gSettings = nullptr;
    gFolder = nullptr;
}

void registerSettingsBindings(eng::LuaStack& stack, DesktopSettings& settings, const std::string& folder) {
    gSettings = &settings;
    gFolder = &folder;
    stack.registerClass("Settings", {
                                        {"getMusicVolume", getMusicVolume},
                                        {"setMusicVolume", setMusicVolume},
                                        {"getEffectVolume", getEffectVolume},
                                        {"setEffectVolume", setEffectVolume},
                                        {"getKeyNames", getKeyNames},
                                    });
}

}  // namespace skyjoust
