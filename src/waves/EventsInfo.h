#pragma once

#include <map>
#include <vector>

#include "src/waves/EventInfo.h"

namespace skyjoust {

// A scripted event: its steps, how many passes over them, and the event that follows it.
struct EventsInfo {
    int loop = 1;
    int nextID = -1;  // -1: no follow-up
    std::vector<EventInfo> eventData;
};

using EventMap = std::map<int, EventsInfo>;

}  // namespace skyjoust
