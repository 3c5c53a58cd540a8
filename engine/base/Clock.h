#pragma once

#include <cstdint>
#include <optional>

namespace eng {

// Every reading of time goes through here, so tests can set it.
class Clock {
public:
    // Seconds on a monotonic clock (arbitrary origin).
    static double monotonicSeconds();
    // Milliseconds since the Unix epoch.
    static int64_t wallMilliseconds();
    static int64_t wallSeconds() { return wallMilliseconds() / 1000; }

    // Tests: freeze both clocks at the given readings; advance() moves both forward.
    static void setFixed(double monotonic, int64_t wallMs);
    static void advance(double seconds);
    static void useSystem();
    static bool isFixed();
};

}  // namespace eng
