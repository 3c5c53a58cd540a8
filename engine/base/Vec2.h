/*
 * A 2D float vector with arithmetic, products, lengths and rotation, plus conversion between
 * degrees and radians. The vector methods take and return angles in radians. Equality is exact, so
 * computed values are better compared with fuzzyEquals and a tolerance.
 */
#pragma once

#include <cmath>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
inline constexpr float degreesToRadians(float degrees) { return degrees * kPi / 180.0f; }
inline constexpr float radiansToDegrees(float radians) { return radians * 180.0f / kPi; }

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // The z part of the 3D cross product: positive when o lies counter-clockwise of this vector,
    // as for (1, 0) and (0, 1), which give 1.
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    // Needs no square root; compare it with a squared limit, such as 25 for a length of 5.
    constexpr float lengthSquared() const { return x * x + y * y; }
    float length() const { return std::sqrt(lengthSquared()); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    float distanceSquared(Vec2 o) const { return (*this - o).lengthSquared(); }
    // A zero vector has no direction and gives (0, 0), which avoids a division by zero.
    Vec2 getNormalized() const {
        float len = length();
        return len > 0 ? *this / len : Vec2{};
    }
    // Angle of the vector in radians, counter-clockwise from +x (atan2).
    float getAngle() const { return std::atan2(y, x); }
    // Rotates counter-clockwise by the given radians about the origin.
    Vec2 rotateByAngle(Vec2 pivot, float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        // Works relative to the pivot and adds it back afterwards. Turning (2, 1) about (1, 1) by
        // a quarter turn: d is (1, 0), becomes (0, 1), and the result is (1, 2).
        Vec2 d = *this - pivot;
        return pivot + Vec2{d.x * c - d.y * s, d.x * s + d.y * c};
    }
    static Vec2 forAngle(float radians) { return {std::cos(radians), std::sin(radians)}; }
    // Tests each axis on its own, so the accepted area is a square, edges included.
    bool fuzzyEquals(Vec2 o, float variance) const {
        return std::fabs(x - o.x) <= variance && std::fabs(y - o.y) <= variance;
    }

    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
};

inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
// Defined after the class because Vec2 is still incomplete inside its own body.
inline constexpr Vec2 Vec2::ZERO{0, 0};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};

}  // namespace eng
