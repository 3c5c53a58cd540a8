#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

// A fading ribbon behind a moving point. The node's position is the head of the ribbon; the ribbon
// itself stays where it was laid, in the parent's space. Every frame the points age by dt / fade and
// disappear at the end of their life; a new point is laid once the head has moved minSeg from the last.
class MotionStreak : public Node {
public:
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& imagePath);
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);
    using Node::init;
    bool init(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* texture) { texture_ = texture; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    float getStroke() const { return stroke_; }
    void setStroke(float stroke) { stroke_ = stroke; }
    float getFadeTime() const { return fade_; }
    float getMinSeg() const { return minSeg_; }
    void tintWithColor(const Color3B& color) { setColor(color); }
    bool isFastMode() const { return fastMode_; }
    void setFastMode(bool fast) { fastMode_ = fast; }
    bool isStartingPositionInitialized() const { return startingPositionInitialized_; }
    void setStartingPositionInitialized(bool initialized) { startingPositionInitialized_ = initialized; }
    // Forgets every point.
    void reset() { count_ = 0; }
    size_t getPointCount() const { return count_; }
    Vec2 getPoint(size_t index) const { return index < count_ ? points_[index] : Vec2{}; }

    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    MotionStreak() = default;
    friend struct Factory;

private:
    RefPtr<Texture2D> texture_;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    float fade_ = 1, minSeg_ = 0, stroke_ = 1;
    bool fastMode_ = false;
    bool startingPositionInitialized_ = false;
    // Oldest first; sized once at creation.
    std::vector<Vec2> points_;
    std::vector<float> life_;  // 1 when laid, 0 when gone
    size_t count_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace eng
