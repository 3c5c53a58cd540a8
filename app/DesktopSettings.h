#pragma once

#include <string>

#include "engine/platform/InputBindings.h"

namespace skyjoust {

// What the player sets on the desktop: the music and effect volumes (0 .. 100) and the keys, kept in
// "settings.json" of the writable folder:
//   {"music_volume": 80, "effect_volume": 100, "keys": {"up": ["Up", "W"], "skill": ["Space"], ...}}
// A missing file is written with the defaults. A file that is not a JSON object is kept aside as
// "settings.json.damaged" (.damaged.2, ... when there is one already) and replaced with the defaults. Within a good file, a value that is missing or of
// the wrong kind keeps its default, a volume is clamped to 0 .. 100, and key names SDL does not know are
// dropped (an action left with none keeps its default keys; an empty list unbinds it).
struct DesktopSettings {
    static constexpr const char* kFileName = "settings.json";

    int musicVolume = 100;
    int effectVolume = 100;
    eng::InputBindings bindings = eng::InputBindings::defaults();

    static DesktopSettings load(const std::string& folder);
    // Replaces the file whole; false when it cannot be written (the log says why).
    bool save(const std::string& folder) const;
    std::string toJson() const;
    // The volumes go to the audio engine.
    void applyVolumes() const;
};

}  // namespace skyjoust
