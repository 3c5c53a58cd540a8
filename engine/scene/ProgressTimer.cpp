/*
 * Draws part of a sprite's quad as a triangle fan. On each draw() the outline is rebuilt in the
 * unit square by shownPolygon(), every point is mapped onto the sprite's quad for its position and
 * texture coordinates, and the fan goes to the renderer. The sprite is held but not added as a
 * child, and its size is copied only when it is set. The percentage and midpoint setters clamp
 * their values, which the outline relies on.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float kTwoPi = 2 * kPi;

// Where the ray from m in direction d leaves the unit square.
Vec2 exitPoint(Vec2 m, Vec2 d) {
    // The nearest side the ray heads for wins: from (0.5, 0.5) along (1, 0), t is 0.5 and the exit
    // (1, 0.5). Components within 1e-6 of zero are passed over, so no division blows up.
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (1 - m.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - m.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
    if (t > 1e29f) t = 0;
    return {std::clamp(m.x + d.x * t, 0.0f, 1.0f), std::clamp(m.y + d.y * t, 0.0f, 1.0f)};
}
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return Factory::create<ProgressTimer>(sprite); }

bool ProgressTimer::init(Sprite* sprite) {
    if (!init()) return false;
    Node::setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percentage) {
    // NaN would pass through std::clamp, so a value that is not finite becomes 0, infinity
    // included.
    percentage_ = std::isfinite(percentage) ? std::clamp(percentage, 0.0f, 100.0f) : 0.0f;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = {std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f)};
}

void ProgressTimer::shownPolygon(std::vector<Vec2>& out) const {
    out.clear();
    float alpha = percentage_ / 100;
    if (alpha <= 0) return;
    if (type_ == Type::BAR) {
        // An axis with rate 0 stays full, one with rate 1 follows alpha. At 25 % with midpoint (0,
        // 0.5) and rate (1, 0), grow is (0.25, 1) and the rectangle runs from (0, 0) to (0.25, 1).
        Vec2 grow{(1 - barChangeRate_.x) + alpha * barChangeRate_.x, (1 - barChangeRate_.y) + alpha * barChangeRate_.y};
        Vec2 lo{midpoint_.x * (1 - grow.x), midpoint_.y * (1 - grow.y)};
        Vec2 hi{midpoint_.x + (1 - midpoint_.x) * grow.x, midpoint_.y + (1 - midpoint_.y) * grow.y};
        out = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
        return;
    }
    // Angles clockwise from straight up (mirrored when reversed), in the unit square.
    float side = reverse_ ? -1.0f : 1.0f;
    auto direction = [side](float a) { return Vec2{side * std::sin(a), std::cos(a)}; };
    float sweep = alpha * kTwoPi;
    out.push_back(midpoint_);
    out.push_back(exitPoint(midpoint_, direction(0)));
    struct Corner {
        float angle;
        Vec2 p;
    };
    Corner corners[4];
    const Vec2 square[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        Vec2 d = square[i] - midpoint_;
        float a = std::atan2(side * d.x, d.y);
        if (a < 0) a += kTwoPi;
        corners[i] = {a, square[i]};
    }
    // The fan needs its points in sweep order, and reversing or moving the midpoint changes which
    // corner comes first.
    std::sort(std::begin(corners), std::end(corners), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    // A corner at angle 0 is already the first exit point. At 25 % around the middle the sweep
    // passes only (1, 1), giving (0.5, 0.5), (0.5, 1), (1, 1), (1, 0.5).
    for (const Corner& c : corners)
        if (c.angle > 0 && c.angle < sweep) out.push_back(c.p);
    out.push_back(exitPoint(midpoint_, direction(sweep)));
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!sprite_) return;
    shownPolygon(polygon_);
    if (polygon_.size() < 3) return;
    // The sprite's quad in its own space: positions and texture coordinates are spread bilinearly.
    Vertex quad[4];
    sprite_->makeQuad(quad, AffineTransform::IDENTITY);
    Color4B color{static_cast<uint8_t>(sprite_->getDisplayedColor().r * displayedColor_.r / 255),
                  static_cast<uint8_t>(sprite_->getDisplayedColor().g * displayedColor_.g / 255),
                  static_cast<uint8_t>(sprite_->getDisplayedColor().b * displayedColor_.b / 255),
                  static_cast<uint8_t>(sprite_->getDisplayedOpacity() * displayedOpacity_ / 255)};
    vertices_.resize(polygon_.size());
    for (size_t i = 0; i < polygon_.size(); ++i) {
        Vec2 s = polygon_[i];
        auto mix = [&](Vec2 bl, Vec2 br, Vec2 tl, Vec2 tr) {
            return (bl * (1 - s.x) + br * s.x) * (1 - s.y) + (tl * (1 - s.x) + tr * s.x) * s.y;
        };
        Vec2 p = mix(quad[0].position, quad[1].position, quad[2].position, quad[3].position);
        Vec2 uv = mix(quad[0].texCoord, quad[1].texCoord, quad[2].texCoord, quad[3].texCoord);
        vertices_[i] = {transform.apply(p), color, uv};
    }
    indices_.clear();
    // Point 0 is shared by all triangles: five points give 0-1-2, 0-2-3 and 0-3-4.
    for (size_t i = 1; i + 1 < polygon_.size(); ++i)
        indices_.insert(indices_.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
    renderer.drawTriangles(vertices_.data(), vertices_.size(), indices_.data(), indices_.size(), sprite_->getTexture(),
                           sprite_->getBlendFunc());
}

}  // namespace eng
