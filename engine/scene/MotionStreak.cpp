/*
 * Lays a trail of points behind a moving node and draws them as a textured ribbon. init sizes the
 * buffers and schedules update, which ages the points, drops the dead ones and adds the current
 * position. visit turns the first count_ points into a strip of vertices. Entries past count_ are
 * stale.
 */
#include "engine/scene/MotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/resources/TextureCache.h"

namespace eng {

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& imagePath) {
    return create(fade, minSeg, stroke, color, TextureCache::getInstance().addImage(imagePath));
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    return Factory::create<MotionStreak>(fade, minSeg, stroke, color, texture);
}

bool MotionStreak::init(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    // Written as !(fade > 0) so that NaN is refused along with zero and negatives; update divides
    // by fade_.
    if (!init() || !(fade > 0) || !std::isfinite(fade)) return false;
    fade_ = fade;
    minSeg_ = minSeg < 0 ? stroke / 5 : minSeg;
    stroke_ = stroke;
    texture_ = texture;
    setColor(color);
    // Enough points for one lifetime at 60 frames a second; beyond that the oldest go first.
    size_t capacity = static_cast<size_t>(std::min(fade * 60.0f, 10000.0f)) + 2;
    // A fade of 0.5 gives 30 + 2 = 32 points.
    points_.resize(capacity);
    life_.resize(capacity);
    vertices_.reserve(capacity * 2);
    indices_.reserve((capacity - 1) * 6);
    // Each pair of neighbouring points makes two triangles from four vertices. The pattern never
    // changes, so visit only chooses how many indices to use.
    for (size_t i = 0; i + 1 < capacity; ++i) {
        int a = static_cast<int>(i * 2);
        indices_.insert(indices_.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
    scheduleUpdate();
    return true;
}

void MotionStreak::update(float dt) {
    float aging = dt / fade_;
    size_t kept = 0;
    // Survivors slide down in place, which keeps them oldest first.
    for (size_t i = 0; i < count_; ++i) {
        float life = life_[i] - aging;
        if (life <= 0) continue;
        points_[kept] = points_[i];
        life_[kept] = life;
        ++kept;
    }
    count_ = kept;
    Vec2 head = position_;
    startingPositionInitialized_ = true;
    // Squared lengths avoid a square root. With minSeg_ 0 a point is laid on every update, even at
    // rest.
    bool farEnough = count_ == 0 || points_[count_ - 1].distanceSquared(head) >= minSeg_ * minSeg_;
    if (!farEnough) return;
    if (count_ == points_.size()) {
        std::move(points_.begin() + 1, points_.end(), points_.begin());
        std::move(life_.begin() + 1, life_.end(), life_.begin());
        --count_;
    }
    points_[count_] = head;
    life_[count_] = 1;
    ++count_;
}

void MotionStreak::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!visible_) return;
    if (count_ >= 2) {
        vertices_.resize(count_ * 2);
        float half = stroke_ / 2;
        for (size_t i = 0; i < count_; ++i) {
            // The ribbon's side direction at a point follows the segment through its neighbours.
            Vec2 from = points_[i > 0 ? i - 1 : i], to = points_[i + 1 < count_ ? i + 1 : i];
            Vec2 along = (to - from).getNormalized();
            Vec2 side = Vec2{-along.y, along.x} * half;
            auto alpha = static_cast<uint8_t>(std::clamp(life_[i], 0.0f, 1.0f) * static_cast<float>(displayedOpacity_));
            Color4B color{displayedColor_, alpha};
            // The texture runs along the ribbon from 0 at the oldest point to 1 at the newest.
            float v = static_cast<float>(i) / static_cast<float>(count_ - 1);
            // Points are stored in the parent's space, so the node's own transform must not be
            // applied to them.
            vertices_[i * 2] = {parentTransform.apply(points_[i] + side), color, {0, v}};
            vertices_[i * 2 + 1] = {parentTransform.apply(points_[i] - side), color, {1, v}};
        }
        renderer.drawTriangles(vertices_.data(), vertices_.size(), indices_.data(), (count_ - 1) * 6, texture_.get(),
                               blend_);
    }
    Node::visit(renderer, parentTransform);
}

}  // namespace eng
