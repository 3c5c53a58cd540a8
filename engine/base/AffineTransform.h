#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

namespace eng {

// 2D affine map: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The axis-aligned bounds of the transformed rectangle.
    Rect apply(const Rect& r) const;
    // this applied after t: (this * t)(p) = this(t(p)).
    constexpr AffineTransform concat(const AffineTransform& t) const {
        return {a * t.a + c * t.b,        b * t.a + d * t.b,        a * t.c + c * t.d,
                b * t.c + d * t.d,        a * t.tx + c * t.ty + tx, b * t.tx + d * t.ty + ty};
    }
    AffineTransform invert() const;
    constexpr bool operator==(const AffineTransform&) const = default;

    static constexpr AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static const AffineTransform IDENTITY;
};

inline constexpr AffineTransform AffineTransform::IDENTITY{};

}  // namespace eng
