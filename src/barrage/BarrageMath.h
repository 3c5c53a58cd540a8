#pragma once

#include <cmath>
#include <cstdint>

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace skyjoust {

// The barrage engine's own value of pi for its degree conversions.
inline constexpr double kBarragePi = 3.14159265;

// base when spread is 0, else base + (r mod 2*spread) - spread, r a fresh 31-bit random number.
int32_t getRandom(int32_t base, int32_t spread);
// base when spread is 0, else base + u * 2*spread - spread with u = (r mod 1e8) / 1e8.
float getRandom(float base, float spread);
// a + (b - a) * r / 2^31.
float fgRangeRand(float a, float b);

// Truncates towards zero; values beyond the int32 range clamp to it and NaN reads 0.
int32_t truncToInt(double value);
// A double from a file as a float; values beyond the float range clamp to it.
float toFloat(double value);

// Clockwise barrage degrees to counter-clockwise degrees for sine and cosine.
float angelConvert(float angle);
// p + timeScale * (cos(angle) * speed * xRatio, sin(angle) * speed * yRatio), angle in degrees;
// components within 1e-6 of zero count as zero.
eng::Vec2 vecConvert(const eng::Vec2& p, float speed, float angle, float xRatio, float yRatio);
// Adds one frame's acceleration acc in direction accDirection to the velocity (speed, direction): the
// speed becomes the length of the sum and the direction turns towards the acceleration.
void applyAcceleration(float& speed, float& direction, float acc, float accDirection);
// Frames per life tick at a time scale: int(1 / scale), at least one; a scale of 0 never ticks.
int32_t framesPerTickAt(float timeScale);
// The same, with the usual scale of 1 answered at once: every bullet asks every frame.
inline int32_t framesPerTick(float timeScale) { return timeScale == 1.0f ? 1 : framesPerTickAt(timeScale); }
// Whether a bullet at p is still in its flight area: the window and a fifth of its size around it.
inline bool insideFlightArea(const eng::Vec2& p, const eng::Size& window) {
    return p.x >= -0.2f * window.width && p.x <= 1.2f * window.width && p.y >= -0.2f * window.height &&
           p.y <= 1.2f * window.height;
}
// atan(x) in degrees, to a float's precision: by its series for |x| <= 1/16 (three terms reach it there:
// the first one left out is below a float's last bit), else the library's. An accelerating flight turns by
// a small angle each frame.
inline float arcTangentDegrees(float x) {
    constexpr double kDegrees = 180.0 / kBarragePi;
    if (!(x >= -0.0625f && x <= 0.0625f)) return static_cast<float>(std::atan(static_cast<double>(x)) * kDegrees);
    constexpr float k1 = static_cast<float>(kDegrees), k3 = static_cast<float>(kDegrees / -3),
                    k5 = static_cast<float>(kDegrees / 5);
    const float x2 = x * x;
    return x * (k1 + x2 * (k3 + x2 * k5));
}
// Radians to degrees.
float asinfCorrection(float angle, float a, float b);

// The two control points of a tracing bullet's curve from start to target.
void calTraceBezier(const eng::Vec2& start, const eng::Vec2& target, eng::Vec2& control1, eng::Vec2& control2,
                    bool flag);

struct Segment {
    eng::Vec2 start;
    eng::Vec2 end;
};

}  // namespace skyjoust
