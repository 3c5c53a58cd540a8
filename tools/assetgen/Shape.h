// A 2D shape given by its signed distance (negative inside) and its bounding box, in local units.
// Shapes combine by union, subtraction and intersection; the canvas turns distance into antialiased coverage.
#pragma once

#include <functional>
#include <vector>

#include "tools/assetgen/Geometry.h"

namespace skyjoust {

class Shape {
public:
    using Distance = std::function<float(V2)>;

    Shape(Distance d, Box box) : distance_(std::move(d)), box_(box) {}

    static Shape circle(V2 c, float r);
    // An ellipse with radii (rx, ry), turned clockwise by degrees.
    static Shape ellipse(V2 c, float rx, float ry, float degrees = 0);
    // A segment with round ends whose radius goes from ra at a to rb at b (tapered limbs, tails, strokes).
    static Shape capsule(V2 a, V2 b, float ra, float rb);
    static Shape capsule(V2 a, V2 b, float r) { return capsule(a, b, r, r); }
    static Shape polygon(std::vector<V2> points);
    static Shape roundRect(V2 centre, V2 half, float radius);
    // A star of n points between the outer and the inner radius, first point at degrees.
    static Shape star(V2 c, int points, float outer, float inner, float degrees);
    static Shape ring(V2 c, float r, float width);
    // A stroked polyline of round joins.
    static Shape polyline(const std::vector<V2>& points, float width);

    Shape operator|(const Shape& o) const;   // union
    Shape operator-(const Shape& o) const;   // this minus o
    Shape operator&(const Shape& o) const;   // intersection
    Shape grown(float d) const;              // offset outwards by d (inwards when negative)
    Shape outline(float width) const;        // band of the given width centred on the edge

    float distance(V2 p) const { return distance_(p); }
    const Box& box() const { return box_; }

private:
    Distance distance_;
    Box box_;
};

// Mirror a point list left-right about x = 0 (creatures are drawn symmetric about their spine).
std::vector<V2> mirrored(const std::vector<V2>& points);

}  // namespace skyjoust
