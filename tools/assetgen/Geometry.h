// Small value types shared by the art generator: points, boxes and colours.
#pragma once

#include <algorithm>
#include <cmath>

namespace skyjoust {

constexpr float kPi = 3.14159265358979f;

struct V2 {
    float x = 0, y = 0;
};

inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
inline V2 operator*(float s, V2 a) { return {a.x * s, a.y * s}; }
inline float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
inline float length(V2 a) { return std::sqrt(dot(a, a)); }
inline V2 lerp(V2 a, V2 b, float t) { return a + (b - a) * t; }
// Rotation by degrees, clockwise on screen (image y grows downwards).
inline V2 rotate(V2 p, float degrees) {
    float r = degrees * kPi / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}
// Unit vector at an angle in degrees, 0 pointing right, 90 pointing down the image.
inline V2 polar(float degrees, float radius) { return rotate({radius, 0}, degrees); }

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Box grown(float d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
    Box joined(const Box& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

// Straight (not premultiplied) colour, each channel 0..1.
struct RGBA {
    float r = 0, g = 0, b = 0, a = 1;
};

inline RGBA rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }
inline RGBA withAlpha(RGBA c, float a) { return {c.r, c.g, c.b, a}; }
inline RGBA mix(RGBA a, RGBA b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline RGBA lighten(RGBA c, float t) { return mix(c, {1, 1, 1, c.a}, t); }
inline RGBA darken(RGBA c, float t) { return mix(c, {0, 0, 0, c.a}, t); }

// A tiny deterministic random source for the art (jitter, scattered puffs): the same seed, the same picture.
struct Lcg {
    unsigned state;
    unsigned multiplier = 1664525u, increment = 1013904223u;
    float next() {
        state = state * multiplier + increment;
        return ((state >> 8) & 0xFFFF) / 65535.0f;
    }
};

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

}  // namespace skyjoust
