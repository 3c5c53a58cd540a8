/*
 * Collects sprite frames and their delays, with every way of adding one ending in addSpriteFrame,
 * which keeps frames_, delayUnits_ and the running total in step.
 */
#include "engine/resources/Animation.h"

#include "engine/resources/TextureCache.h"

namespace eng {

Animation* Animation::create() { return Factory::create<Animation>(); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    return Factory::create<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    // Each frame gets one delay unit; null entries are skipped, so getFrameCount() can be less
    // than frames.size().
    for (SpriteFrame* frame : frames) addSpriteFrame(frame);
    delayPerUnit_ = delayPerUnit;
    loops_ = loops;
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    // The negated test also turns away NaN, which would spoil the total for good.
    if (!frame || !(delayUnits >= 0)) return;
    frames_.pushBack(frame);
    delayUnits_.push_back(delayUnits);
    totalDelayUnits_ += delayUnits;
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance().addImage(filename);
    if (texture) addSpriteFrameWithTexture(texture, Rect{Vec2::ZERO, texture->getContentSize()});
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

Animation* Animation::clone() const {
    Animation* copy = create();
    // Adding the frames again rebuilds the total; the copy refers to the same SpriteFrame objects.
    for (size_t i = 0; i < frames_.size(); ++i) copy->addSpriteFrame(frames_.at(i), delayUnits_[i]);
    copy->delayPerUnit_ = delayPerUnit_;
    copy->loops_ = loops_;
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

}  // namespace eng
