/*
 * Three floats, zero by default, with exact comparison member by member.
 */
#pragma once

namespace eng {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr bool operator==(const Vec3&) const = default;
};

}  // namespace eng
