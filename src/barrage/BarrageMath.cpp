/*
 * Supplies the arithmetic of bullet patterns: random spreads, clamped conversions, velocity steps
 * and the control points of tracing curves. The functions keep no state of their own but read the
 * engine's: random numbers from eng::random31, the time scale and the window size from the
 * Director. Values may come straight from pattern files, so conversions check the range before
 * they cast.
 */
#include "src/barrage/BarrageMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Random.h"
#include "engine/scene/Director.h"

namespace skyjoust {

// For a positive spread the result runs from base - spread to base + spread - 1. With base 10,
// spread 3 and r = 8 it is 10 + 8 % 6 - 3 = 9.
int32_t getRandom(int32_t base, int32_t spread) {
    if (spread == 0) return base;
    // 64-bit so that large spreads from a file neither overflow nor divide by zero.
    const int64_t width = 2 * static_cast<int64_t>(spread);
    const int64_t r = eng::random31();
    const int64_t value = static_cast<int64_t>(base) + r % width - spread;
    return truncToInt(static_cast<double>(value));
}

float getRandom(float base, float spread) {
    if (spread == 0) return base;
    // The cast to float rounds remainders from 99999996 up to 1e8, so u can be exactly 1 and base
    // + spread can come out.
    const float u = static_cast<float>(eng::random31() % 100000000) / 100000000.0f;
    return base + u * (spread + spread) - spread;
}

float fgRangeRand(float a, float b) {
    return a + (b - a) * static_cast<float>(eng::random31()) * (1.0f / 2147483648.0f);
}

int32_t truncToInt(double value) {
    if (std::isnan(value)) return 0;
    // Casting a double outside the int32 range is undefined in C++, so both ends are caught before
    // the cast.
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

float toFloat(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax) return std::numeric_limits<float>::max();
    if (value < -kMax) return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

float angelConvert(float angle) {
    if (!std::isfinite(angle)) return 0;
    // fmod gives what repeated steps of 360 would, without a loop that a huge angle would make endless.
    angle = std::fmod(angle, 360.0f);
    // fmod keeps the sign: -90 becomes 270 here and the result is 90. An angle of 0 gives 360, not
    // 0.
    if (angle < 0) angle += 360;
    return 360 - angle;
}

eng::Vec2 vecConvert(const eng::Vec2& p, float speed, float angle, float xRatio, float yRatio) {
    const float t = eng::Director::getInstance().getScheduler().getTimeScale();
    const float rad = static_cast<float>(angle * kBarragePi / 180.0);
    float vx = std::cos(rad) * speed * xRatio;
    float vy = std::sin(rad) * speed * yRatio;
    // The cosine of 90 degrees is not exactly 0 in floats; without this a bullet flying straight
    // up would drift sideways.
    if (vx > -1e-6f && vx < 1e-6f) vx = 0;
    if (vy > -1e-6f && vy < 1e-6f) vy = 0;
    return {p.x + t * vx, p.y + t * vy};
}

void applyAcceleration(float& speed, float& direction, float acc, float accDirection) {
    const double rel = (accDirection - direction) * kBarragePi / 180.0;
    // Splits acc into a part across the flight (ap) and one along it (aq). Speed 3 at 0 degrees
    // with acc 4 at 90 gives v = 5 and a turn of asin(0.8), about 53 degrees.
    const double ap = acc * std::sin(rel);
    const double aq = acc * std::cos(rel);
    const double v = std::sqrt(ap * ap + (speed + aq) * (speed + aq));
    // A velocity cancelled to nothing keeps its direction.
    if (v > 0) direction += static_cast<float>(std::asin(std::clamp(ap / v, -1.0, 1.0)) * 180.0 / kBarragePi);
    speed = static_cast<float>(v);
}

int32_t framesPerTickAt(float timeScale) {
    // Written as a negation so that NaN takes this exit too. A scale of 0.3 gives 3 frames, and 2
    // gives 1.
    if (!(timeScale > 0)) return std::numeric_limits<int32_t>::max();
    return std::max(1, truncToInt(1.0f / timeScale));
}

float asinfCorrection(float angle, float /*a*/, float /*b*/) { return static_cast<float>(angle / kBarragePi * 180.0); }

void calTraceBezier(const eng::Vec2& start, const eng::Vec2& target, eng::Vec2& control1, eng::Vec2& control2,
                    bool /*flag*/) {
    const double w = eng::Director::getInstance().getWinSize().width;
    const double sx = start.x, sy = start.y, tx = target.x, ty = target.y;
    // Offsets scale with the height difference: 600 gives e = 50 and f = 200. At equal heights
    // only the jitter below moves the control points off the ends.
    const double e = std::fabs((ty - sy) / 12.0);
    const double f = 4 * e;
    const bool startLeft = sx < w / 2;
    const bool targetLeft = tx < w / 2;
    const double side = startLeft ? -1 : 1;  // the curve swings out on the start's side
    double c1x = sx + side * f, c1y = sy + f;
    double c2x, c2y;
    if (startLeft == targetLeft) {
        const double sign = (eng::random31() % 2 == 0) ? 1 : -1;
        c2x = tx + side * f;
        c2y = ty + sign * f;
    } else if (eng::random31() & 1) {
        // Start and target lie on opposite sides, so minus side pushes the second point outwards
        // past the target.
        c2x = tx - side * 8 * e;
        c2y = ty + 3 * e;
    } else {
        c2x = tx - side * f;
        c2y = ty - f;
    }
    // Each coordinate shifts by -10 to 9.
    c1x += -10 + eng::random31() % 20;
    c1y += -10 + eng::random31() % 20;
    c2x += -10 + eng::random31() % 20;
    c2y += -10 + eng::random31() % 20;
    control1 = {static_cast<float>(c1x), static_cast<float>(c1y)};
    control2 = {static_cast<float>(c2x), static_cast<float>(c2y)};
}

}  // namespace skyjoust
