#pragma once

#include <cstdint>
#include <functional>

namespace eng {

// Drives the Director without a window: one mainLoop(1/60) per frame, as fast as the machine goes.
class HeadlessRunner {
public:
    static constexpr float kFrameSeconds = 1.0f / 60;

    // Runs frames until `frames` have passed or the Director stops animating. beforeFrame (optional) is
    // called with the frame index before each one: the place to inject input.
    static uint64_t run(uint64_t frames, const std::function<void(uint64_t)>& beforeFrame = {});
};

}  // namespace eng
