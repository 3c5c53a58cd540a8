/*
 * Builds shapes as a distance function paired with a box. The basic forms capture their
 * measurements by value, and the operators wrap copies of their operands' functions, so a combined
 * shape outlives the temporaries it was made from. Asking for a distance runs the whole nest of
 * functions, down to the basic forms. Stars reduce to polygons, rings to outlined circles and
 * polylines to joined capsules. Each operation also has to derive a box that still encloses the
 * result.
 */
#include "tools/assetgen/Shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace skyjoust {

Shape Shape::circle(V2 c, float r) {
    return Shape([c, r](V2 p) { return length(p - c) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r});
}

Shape Shape::ellipse(V2 c, float rx, float ry, float degrees) {
    // The larger radius serves both axes, so the box holds the ellipse at any turn.
    float m = std::max(rx, ry);
    return Shape(
        [c, rx, ry, degrees](V2 p) {
            V2 q = rotate(p - c, -degrees);
            // Distance estimate that is exact on the boundary and smooth around it.
            float k0 = length({q.x / rx, q.y / ry});
            float k1 = length({q.x / (rx * rx), q.y / (ry * ry)});
            // At the centre k1 is 0 and the division below would fail; the nearest edge there is
            // the smaller radius away.
            if (k1 < 1e-6f) return -std::min(rx, ry);
            return k0 * (k0 - 1.0f) / k1;
        },
        {c.x - m, c.y - m, c.x + m, c.y + m});
}

Shape Shape::capsule(V2 a, V2 b, float ra, float rb) {
    float m = std::max(ra, rb);
    Box box{std::min(a.x, b.x) - m, std::min(a.y, b.y) - m, std::max(a.x, b.x) + m, std::max(a.y, b.y) + m};
    return Shape(
        [a, b, ra, rb](V2 p) {
            V2 ab = b - a;
            float len2 = dot(ab, ab);
            // Clamping to the ends is what rounds them. When a and b coincide, t stays 0 and the
            // result is a circle of radius ra.
            float t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
            return length(p - (a + ab * t)) - (ra + (rb - ra) * t);
        },
        box);
}

Shape Shape::polygon(std::vector<V2> pts) {
    Box box{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
            std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    // Must run before the lambda below takes the points over by move.
    for (V2 p : pts) box = box.joined({p.x, p.y, p.x, p.y});
    return Shape(
        [pts = std::move(pts)](V2 p) {
            // Exact distance to the edges, sign from the crossing count (even-odd).
            float d = std::numeric_limits<float>::max();
            bool inside = false;
            size_t n = pts.size();
            // j trails i and starts at the last point, so the outline closes itself without
            // repeating the first point.
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                V2 e = pts[j] - pts[i];
                V2 w = p - pts[i];
                float len2 = dot(e, e);
                float t = len2 > 0 ? std::clamp(dot(w, e) / len2, 0.0f, 1.0f) : 0.0f;
                V2 b = w - e * t;
                // Squared distances are compared, which leaves a single square root for the end.
                d = std::min(d, dot(b, b));
                // One end of each edge counts and the other does not, so a corner level with p is
                // not counted twice. Horizontal edges never count.
                bool c1 = p.y >= pts[i].y, c2 = p.y < pts[j].y, c3 = e.x * w.y > e.y * w.x;
                if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
            }
            return inside ? -std::sqrt(d) : std::sqrt(d);
        },
        box);
}

Shape Shape::roundRect(V2 c, V2 half, float radius) {
    return Shape(
        [c, half, radius](V2 p) {
            // half includes the rounded corners. With half (10, 5), radius 2 and a point 13 to the
            // right, q is (5, -3) and the distance is 5 + 0 - 2 = 3.
            V2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
            V2 o{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
            return length(o) + std::min(std::max(q.x, q.y), 0.0f) - radius;
        },
        {c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y});
}

Shape Shape::star(V2 c, int points, float outer, float inner, float degrees) {
    std::vector<V2> pts;
    for (int i = 0; i < points * 2; ++i) {
        float r = (i % 2 == 0) ? outer : inner;
        // Four points give eight corners 45 degrees apart, alternately outer and inner.
        pts.push_back(c + polar(degrees + 180.0f * i / points, r));
    }
    return polygon(std::move(pts));
}

Shape Shape::ring(V2 c, float r, float width) { return circle(c, r).outline(width); }

Shape Shape::polyline(const std::vector<V2>& points, float width) {
    if (points.size() == 1) return circle(points[0], width / 2);
    Shape s = capsule(points[0], points[1], width / 2);
    for (size_t i = 2; i < points.size(); ++i) s = s | capsule(points[i - 1], points[i], width / 2);
    return s;
}

Shape Shape::operator|(const Shape& o) const {
    return Shape([a = distance_, b = o.distance_](V2 p) { return std::min(a(p), b(p)); }, box_.joined(o.box_));
}

Shape Shape::operator-(const Shape& o) const {
    // Cutting away can only shrink the shape, so this one's box still holds.
    return Shape([a = distance_, b = o.distance_](V2 p) { return std::max(a(p), -b(p)); }, box_);
}

Shape Shape::operator&(const Shape& o) const {
    Box box{std::max(box_.x0, o.box_.x0), std::max(box_.y0, o.box_.y0), std::min(box_.x1, o.box_.x1),
            std::min(box_.y1, o.box_.y1)};
    return Shape([a = distance_, b = o.distance_](V2 p) { return std::max(a(p), b(p)); }, box);
}

Shape Shape::grown(float d) const {
    // A negative d leaves the box as it was, larger than needed but still enclosing.
    return Shape([a = distance_, d](V2 p) { return a(p) - d; }, box_.grown(std::max(d, 0.0f)));
}

Shape Shape::outline(float width) const {
    return Shape([a = distance_, h = width / 2](V2 p) { return std::fabs(a(p)) - h; }, box_.grown(width / 2));
}

// The order is reversed so that the mirrored half can follow the original in one outline: (1, 0),
// (2, 5) gives (-2, 5), (-1, 0).
std::vector<V2> mirrored(const std::vector<V2>& points) {
    std::vector<V2> out;
    out.reserve(points.size());
    for (auto it = points.rbegin(); it != points.rend(); ++it) out.push_back({-it->x, it->y});
    return out;
}

}  // namespace skyjoust
