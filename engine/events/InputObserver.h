#pragma once

#include "engine/base/Vec2.h"
#include "engine/events/Event.h"

namespace eng {

// Sees every touch and key the host hands to the EventDispatcher, before it is delivered (a recording of
// the input listens here, after the desktop's keys and pads have become touches and keys).
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void onTouch(EventTouch::EventCode code, int id, Vec2 location) = 0;
    virtual void onKey(KeyCode key, bool pressed) = 0;
};

}  // namespace eng
