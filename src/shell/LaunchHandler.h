#pragma once

#include <functional>
#include <string>

#include "src/shell/LaunchSettings.h"

namespace skyjoust {

// The core's entry under the engine host: the host calls it once launching has finished, when the
// application goes to the background and when it comes back. After launch the main script drives.
class LaunchHandler {
public:
    static constexpr const char* kBackgroundEvent = "APPLICATION_EVENT";
    static constexpr const char* kResourceArchive = "res/RESOURCE";
    static constexpr const char* kScriptArchive = "res/SCRIPTS";
    static constexpr const char* kOptionsGlobal = "g_AppOptions";

    explicit LaunchHandler(LaunchSettings settings);
    // Shuts the audio service down.
    ~LaunchHandler();
    LaunchHandler(const LaunchHandler&) = delete;
    LaunchHandler& operator=(const LaunchHandler&) = delete;

    // Runs the launch sequence; always reports success (what goes wrong is in the log).
    bool didFinishLaunching();
    // Each is a transition: a second call without the other in between does nothing.
    void didEnterBackground();
    void willEnterForeground();
    bool isInBackground() const { return inBackground_; }

    const LaunchSettings& getSettings() const { return settings_; }

private:
    void mountResourceArchive();

    LaunchSettings settings_;
    bool inBackground_ = false;
};

}  // namespace skyjoust
