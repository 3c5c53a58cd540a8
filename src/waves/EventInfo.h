#pragma once

#include <string>
#include <vector>

namespace skyjoust {

// One step of a scripted event: wait, run a wave command, wait.
struct EventInfo {
    float eventTimeBefore = 0;
    float eventTimeAfter = 0;
    std::string eventName;
    std::vector<int> intArgs;
    std::vector<std::string> strArgs;
    int loop = 1;  // plays of this step; below 1 means once
};

}  // namespace skyjoust
