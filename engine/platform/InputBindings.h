#pragma once

#include <array>
#include <string>
#include <vector>

namespace eng {

// What each desktop key does: a few keys per action, as SDL key codes. The names are SDL's key names
// ("Up", "W", "Left Shift", "Space"), which is how the settings file writes them.
struct InputBindings {
    enum Action { UP, DOWN, LEFT, RIGHT, FOCUS, SKILL, SHIELD, TRICK, PAUSE, FULL_SCREEN, kActionCount };

    std::array<std::vector<int>, kActionCount> keys;

    // Arrows and WASD, Shift to focus, Space for the skill, Q/C shield, E/X trick, P/Escape pause, F11.
    static InputBindings defaults();
    // The action's name in the settings file ("up", "focus", "full_screen", ...); empty past the end.
    static const char* actionName(int action);
    // The action a key does, or kActionCount.
    int actionOf(int key) const;

    // SDL's name of a key, and back (0 for a name SDL does not know).
    static std::string keyName(int key);
    static int keyFromName(const std::string& name);
};

}  // namespace eng
