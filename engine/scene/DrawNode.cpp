/*
 * Turns shapes into coloured triangles once and redraws them each frame. Every shape ends in
 * addTriangle() or addQuad(), which append to the shared vertex and index lists; polygons become
 * fans, and outlines become one thin quad per edge. draw() transforms and tints a scratch copy, so
 * the stored vertices stay in node space and moving or fading the node needs no rebuilding.
 */
#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Clamping first keeps the
// cast within 0..255.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }
Color4B toColor4B(const Color4F& c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }
}  // namespace

DrawNode* DrawNode::create() { return Factory::create<DrawNode>(); }

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    // Indices count from the start of the whole vertex list, so base must be read before the new
    // vertices are pushed.
    int base = static_cast<int>(vertices_.size());
    Color4B col = toColor4B(color);
    vertices_.push_back({a, col, {}});
    vertices_.push_back({b, col, {}});
    vertices_.push_back({c, col, {}});
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

void DrawNode::addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4F& color) {
    // a, b, c, d in order around the quad.
    int base = static_cast<int>(vertices_.size());
    Color4B col = toColor4B(color);
    for (const Vec2& p : {a, b, c, d}) vertices_.push_back({p, col, {}});
    // The quad is split along its a-c diagonal, and the two triangles share those vertices.
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!points || count < 3) return;
    // Five points give i = 1, 2, 3, so three triangles, all starting at points[0].
    if (fill.a > 0)
        for (int i = 1; i + 1 < count; ++i) addTriangle(points[0], points[i], points[i + 1], fill);
    if (borderWidth > 0 && border.a > 0)
        for (int i = 0; i < count; ++i) drawSegment(points[i], points[(i + 1) % count], borderWidth / 2, border);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    addQuad(origin, {destination.x, origin.y}, destination, {origin.x, destination.y}, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 corners[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    // The lines are centred on the edges, so an outline from (0,0) to (10,10) has drawn bounds
    // from -0.5 to 10.5 on both axes.
    for (int i = 0; i < 4; ++i) drawSegment(corners[i], corners[(i + 1) % 4], 0.5f, color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    Vec2 dir = (to - from).getNormalized();
    if (dir == Vec2::ZERO || radius <= 0) return;
    // The normal is scaled to half the thickness. From (0,0) to (10,0) with radius 2, n is (0,2)
    // and the corners are (0,2), (10,2), (10,-2), (0,-2).
    Vec2 n = Vec2{-dir.y, dir.x} * radius;
    addQuad(from + n, to + n, to - n, from - n, color);
}

void DrawNode::drawDot(const Vec2& center, float radius, const Color4F& color) {
    if (radius <= 0) return;
    constexpr int kSegments = 24;
    Vec2 points[kSegments];
    for (int i = 0; i < kSegments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / kSegments;
        points[i] = center + Vec2{std::cos(a), std::sin(a)} * radius;
    }
    drawSolidPoly(points, kSegments, color);
}

void DrawNode::clear() {
    vertices_.clear();
    indices_.clear();
}

Rect DrawNode::getDrawnBounds() const {
    if (vertices_.empty()) return {};
    // Starting from the first vertex, not from zero, keeps the origin out of the bounds of shapes
    // that lie away from it.
    float x0 = vertices_[0].position.x, x1 = x0, y0 = vertices_[0].position.y, y1 = y0;
    for (const Vertex& v : vertices_) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& transform) {
    if (indices_.empty()) return;
    scratch_.resize(vertices_.size());
    for (size_t i = 0; i < vertices_.size(); ++i) {
        const Vertex& v = vertices_[i];
        // Each channel is scaled by the node's displayed colour in integer arithmetic, rounding
        // down: 200 under 128 gives 25600 / 255 = 100.
        scratch_[i] = {transform.apply(v.position),
                       {static_cast<uint8_t>(v.color.r * displayedColor_.r / 255),
                        static_cast<uint8_t>(v.color.g * displayedColor_.g / 255),
                        static_cast<uint8_t>(v.color.b * displayedColor_.b / 255),
                        static_cast<uint8_t>(v.color.a * displayedOpacity_ / 255)},
                       {}};
    }
    renderer.drawTriangles(scratch_.data(), scratch_.size(), indices_.data(), indices_.size(), nullptr, blend_);
}

}  // namespace eng
