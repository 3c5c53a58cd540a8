/*
 * Answers from the system clocks until setFixed stores a pair of readings; both getters then read
 * that pair, which advance moves, until useSystem drops it.
 */
#include "engine/base/Clock.h"

#include <chrono>

namespace eng {

namespace {
struct FixedTime {
    double monotonic;
    // A double, so steps below a millisecond add up: from 1000, two advances of 0.0005 s read
    // 1000, then 1001.
    double wallMs;
};
std::optional<FixedTime> fixedTime;
}  // namespace

double Clock::monotonicSeconds() {
    if (fixedTime) return fixedTime->monotonic;
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t Clock::wallMilliseconds() {
    if (fixedTime) return static_cast<int64_t>(fixedTime->wallMs);
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::setFixed(double monotonic, int64_t wallMs) {
    fixedTime = FixedTime{monotonic, static_cast<double>(wallMs)};
}

void Clock::advance(double seconds) {
    if (!fixedTime) return;
    fixedTime->monotonic += seconds;
    fixedTime->wallMs += seconds * 1000.0;
}

void Clock::useSystem() { fixedTime.reset(); }

bool Clock::isFixed() { return fixedTime.has_value(); }

}  // namespace eng
