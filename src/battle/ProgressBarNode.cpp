/*
 * Draws a horizontal fill from three sprites that share one texture. init creates the sprites
 * empty, and updatePercent recuts their texture rectangles and moves them for each new fill.
 * runChg records a start, an end and a step count, and the scheduled updateChg works through them
 * by calling updatePercent until the last step unschedules it. The fill last drawn is kept, so an
 * unchanged value costs no redraw.
 */
#include "src/battle/ProgressBarNode.h"

#include <algorithm>

#include "engine/base/Create.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Scale9Sprite.h"

namespace skyjoust {

namespace {
const char* const kChgKey = "ProgressBarNode::updateChg";
}

ProgressBarNode* ProgressBarNode::create(const std::string& picture, int capWidth, const std::string& background) {
    return eng::Factory::create<ProgressBarNode>(picture, capWidth, background);
}

ProgressBarNode* ProgressBarNode::create(const std::string& picture, int capWidth, float length,
                                         const std::string& background) {
    return eng::Factory::create<ProgressBarNode>(picture, capWidth, length, background);
}

bool ProgressBarNode::init(const std::string& picture, int capWidth, const std::string& background) {
    return init(picture, capWidth, 0.0f, background);
}

bool ProgressBarNode::init(const std::string& picture, int capWidth, float length, const std::string& background) {
    if (!eng::Node::init()) return false;
    eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(picture);
    if (!texture) return false;
    pictureSize_ = texture->getContentSize();
    capWidth_ = static_cast<float>(capWidth);
    // A length of 0 stands for the picture's own width; the overload without a length relies on
    // this.
    length_ = length != 0 ? length : pictureSize_.width;
    setContentSize({length_, pictureSize_.height});

    auto slice = [&](int tag) {
        eng::Sprite* sprite = eng::Sprite::createWithTexture(texture, eng::Rect(0, 0, 0, 0));
        sprite->setAnchorPoint({0, 0});
        addChild(sprite, 1, tag);
        return sprite;
    };
    left_ = slice(kLeftTag);
    middle_ = slice(kMiddleTag);
    middle_->setTextureRect(eng::Rect(pictureSize_.width / 2, 0, 1, pictureSize_.height));
    middle_->setScaleX(0);
    right_ = slice(kRightTag);

    if (!background.empty()) {
        if (eng::Texture2D* back = eng::TextureCache::getInstance().addImage(background)) {
            eng::Size size = back->getContentSize();
            // The stretchable part is a 2-wide column in the middle, so both ends keep their shape
            // at any length.
            eng::Rect insets(size.width / 2 - 1, 0, 2, size.height);
            if (auto* plate = eng::Scale9Sprite::create(background, eng::Rect::ZERO, insets)) {
                plate->setContentSize({length_, size.height});
                plate->setAnchorPoint({0, 0});
                // Centres the plate on the bar's height: a plate 20 high behind a picture 12 high
                // sits at y = -4.
                plate->setPosition(0, -(size.height - pictureSize_.height) / 2);
                addChild(plate, -2);
            }
        }
    }
    return true;
}

void ProgressBarNode::updatePercent(float p) {
    p = std::clamp(p, 0.0f, 1.0f);
    if (p == percent_) return;
    percent_ = p;
    const float w = pictureSize_.width, h = pictureSize_.height;
    const float half = p * length_ / 2;
    // With length 200 and caps of 10, p = 0.05 gives half = 5, and two 5-wide ends meet at x = 5.
    // At p = 0.5 the full caps stand at 0 and 90, with the middle column stretched to 80 between
    // them.
    if (capWidth_ > half) {
        // Shorter than the two caps: the picture's two ends, the left one at least 3 wide once visible.
        float leftWidth = half > 0.01f && half < 3 ? 3 : half;
        left_->setTextureRect(eng::Rect(0, 0, leftWidth, h));
        middle_->setTextureRect(eng::Rect(0, 0, 0, 0));
        right_->setTextureRect(eng::Rect(w - half, 0, half, h));
        right_->setPosition(half, 0);
    } else {
        left_->setTextureRect(eng::Rect(0, 0, capWidth_, h));
        middle_->setTextureRect(eng::Rect(w / 2, 0, 1, h));
        middle_->setPosition(capWidth_, 0);
        middle_->setScaleX(p * length_ - 2 * capWidth_);
        right_->setTextureRect(eng::Rect(w - capWidth_, 0, capWidth_, h));
        right_->setPosition(p * length_ - capWidth_, 0);
    }
}

void ProgressBarNode::runChg(float from, float to, float duration, int steps) {
    // A running animation is dropped first, since both would use the same key and step fields.
    unschedule(kChgKey);
    chgFrom_ = from;
    chgTo_ = to;
    chgDuration_ = duration;
    chgSteps_ = steps;
    chgStepCount_ = 0;
    // Without steps there is nothing to divide the duration by, so the bar jumps to its end value.
    if (steps < 1) {
        updatePercent(to);
        return;
    }
    schedule([this](float dt) { updateChg(dt); }, duration / static_cast<float>(steps), kChgKey);
}

void ProgressBarNode::updateChg(float) {
    chgStepCount_ += 1;
    // Computed from the start value, not from the fill shown: 1 to 0.4 in 3 steps draws 0.8, 0.6
    // and 0.4.
    updatePercent(chgFrom_ + (chgTo_ - chgFrom_) / static_cast<float>(chgSteps_) * static_cast<float>(chgStepCount_));
    if (chgStepCount_ >= chgSteps_) unschedule(kChgKey);
}

void ProgressBarNode::setOpacity(uint8_t opacity) {
    eng::Node::setOpacity(opacity);
    for (eng::Sprite* slice : {left_, middle_, right_})
        if (slice) slice->setOpacity(opacity);
}

}  // namespace skyjoust
