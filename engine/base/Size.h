/*
 * A width and height pair, zero by default, compared exactly and scaled by one factor on both
 * sides.
 */
#pragma once

namespace eng {

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size&) const = default;

    static const Size ZERO;
};

inline constexpr Size Size::ZERO{0, 0};

}  // namespace eng
