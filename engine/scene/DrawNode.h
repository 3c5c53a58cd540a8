#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

// Plain-colour shapes kept until clear(): filled polygons (convex, as a fan), rectangles, segments, dots.
class DrawNode : public Node {
public:
    static DrawNode* create();

    void drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth, const Color4F& border);
    void drawSolidPoly(const Vec2* points, int count, const Color4F& color) { drawPolygon(points, count, color, 0, {}); }
    // The rectangle with opposite corners origin and destination.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // Its outline, one point wide.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawDot(const Vec2& center, float radius, const Color4F& color);
    void clear();

    const BlendFunc& getBlendFunc() const { return blend_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    // The bounds of everything drawn, in this node's space (zero when empty).
    Rect getDrawnBounds() const;
    size_t getTriangleCount() const { return indices_.size() / 3; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    DrawNode() = default;
    friend struct Factory;

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4F& color);

    std::vector<Vertex> vertices_;  // node space
    std::vector<int> indices_;
    std::vector<Vertex> scratch_;   // world space, reused every frame
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace eng
