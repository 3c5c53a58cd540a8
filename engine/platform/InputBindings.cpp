/*
 * Maps SDL key codes to actions, and both to the names used for them. A binding table holds a list
 * of keys per action, so finding a key's action is a scan, while key names come from SDL itself.
 */
#include "engine/platform/InputBindings.h"

#include <SDL.h>

#include <algorithm>

namespace eng {

InputBindings InputBindings::defaults() {
    InputBindings b;
    b.keys[UP] = {SDLK_UP, SDLK_w};
    b.keys[DOWN] = {SDLK_DOWN, SDLK_s};
    b.keys[LEFT] = {SDLK_LEFT, SDLK_a};
    b.keys[RIGHT] = {SDLK_RIGHT, SDLK_d};
    b.keys[FOCUS] = {SDLK_LSHIFT, SDLK_RSHIFT};
    b.keys[SKILL] = {SDLK_SPACE};
    b.keys[SHIELD] = {SDLK_q, SDLK_c};
    b.keys[TRICK] = {SDLK_e, SDLK_x};
    b.keys[PAUSE] = {SDLK_p, SDLK_ESCAPE};
    b.keys[FULL_SCREEN] = {SDLK_F11};
    return b;
}

const char* InputBindings::actionName(int action) {
    // Indexed by Action, so the names must stay in the order of the enum.
    static const char* const kNames[kActionCount] = {"up",    "down",   "left",  "right", "focus",
                                                     "skill", "shield", "trick", "pause", "full_screen"};
    return action >= 0 && action < kActionCount ? kNames[action] : "";
}

int InputBindings::actionOf(int key) const {
    // A key bound twice gives the action that comes first in the enum; an unbound one gives
    // kActionCount, which InputPump::onAction() ignores.
    for (int action = 0; action < kActionCount; ++action)
        if (std::find(keys[action].begin(), keys[action].end(), key) != keys[action].end()) return action;
    return kActionCount;
}

std::string InputBindings::keyName(int key) { return SDL_GetKeyName(static_cast<SDL_Keycode>(key)); }

int InputBindings::keyFromName(const std::string& name) {
    return name.empty() ? 0 : static_cast<int>(SDL_GetKeyFromName(name.c_str()));
}

}  // namespace eng
