#pragma once

#include <string>

#include "engine/base/Size.h"
#include "engine/scene/Node.h"

namespace eng {
struct Factory;
class Sprite;
class Texture2D;
}  // namespace eng

namespace skyjoust {

// A horizontal bar in three slices of one picture: a left cap, a one-pixel middle column stretched to the
// fill, and a right cap. A fill shorter than the two caps shows only the outer ends of the picture, so the
// bar keeps its rounded ends down to a sliver. The boss health bars are made of it.
class ProgressBarNode : public eng::Node {
public:
    static constexpr int kLeftTag = 0;
    static constexpr int kMiddleTag = 1;
    static constexpr int kRightTag = 2;

    // The bar is as long as its picture.
    static ProgressBarNode* create(const std::string& picture, int capWidth, const std::string& background = "");
    static ProgressBarNode* create(const std::string& picture, int capWidth, float length,
                                   const std::string& background = "");

    bool init(const std::string& picture, int capWidth, const std::string& background);
    bool init(const std::string& picture, int capWidth, float length, const std::string& background);
    using eng::Node::init;

    // Shows the fill p (clamped to 0..1); the value already shown changes nothing.
    void updatePercent(float p);
    float getPercent() const { return percent_; }
    // Animates the fill from `from` to `to` in `steps` equal steps over `duration` seconds.
    void runChg(float from, float to, float duration, int steps);
    void updateChg(float dt);
    void setOpacity(uint8_t opacity) override;

    float getLength() const { return length_; }
    float getCapWidth() const { return capWidth_; }
    eng::Sprite* getLeft() const { return left_; }
    eng::Sprite* getMiddle() const { return middle_; }
    eng::Sprite* getRight() const { return right_; }

protected:
    ProgressBarNode() = default;
    friend struct eng::Factory;

private:
    eng::Sprite* left_ = nullptr;    // children
    eng::Sprite* middle_ = nullptr;
    eng::Sprite* right_ = nullptr;
    float length_ = 0;
    float capWidth_ = 0;
    float percent_ = -1;  // nothing drawn yet: the first update always draws
    eng::Size pictureSize_;
    float chgFrom_ = 0, chgTo_ = 0, chgDuration_ = 0;
    int chgSteps_ = 0, chgStepCount_ = 0;
};

}  // namespace skyjoust
