#pragma once

#include <string>

#include "engine/base/Size.h"
#include "engine/base/Value.h"

namespace skyjoust {

// The project configuration the host sets before launch. The shipped defaults live in the asset file
// "config/launch.json"; the program's options override them.
struct LaunchSettings {
    static constexpr const char* kConfigFile = "config/launch.json";

    // Read when the host has no view yet: the window is created this size.
    eng::Size frameSize{480, 800};
    // Decrypts script files and archives that begin with the signature; also part of the save-file key.
    std::string scriptKey;
    std::string scriptSignature;
    // Handed to the scripts as the global table "g_AppOptions" before the main script runs.
    eng::ValueMap scriptOptions;

    // The settings of a configuration file (JSON object with "scriptKey", "scriptSignature" and
    // "frameSize": [w, h]); what the file lacks keeps its default.
    static LaunchSettings fromFile(const std::string& name = kConfigFile);
};

}  // namespace skyjoust
