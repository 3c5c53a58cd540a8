/*
 * Turns an action's progress, 0 to 1 over all loops together, into frame changes on a sprite.
 * startWithTarget() rewinds the playback state, and update() then only walks forward through the
 * frames that have become due. stop() puts back the frame saved at the start, if the animation
 * asks for that.
 */
#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/scene/Sprite.h"

namespace eng {

Animate* Animate::create(Animation* animation) { return Factory::create<Animate>(animation); }

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    animation_ = animation;
    frameCount_ = animation->getFrameCount();
    return ActionInterval::init(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

Animate* Animate::clone() const { return create(animation_->clone()); }

Animate* Animate::reverse() const {
    Animation* backwards = Animation::create();
    for (size_t i = animation_->getFrameCount(); i-- > 0;)
        backwards->addSpriteFrame(animation_->getFrames().at(i), animation_->getDelayUnits(i));
    backwards->setDelayPerUnit(animation_->getDelayPerUnit());
    backwards->setLoops(animation_->getLoops());
    backwards->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(backwards);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    originalFrame_ = sprite_ && animation_->getRestoreOriginalFrame() ? sprite_->getSpriteFrame() : nullptr;
    nextFrame_ = 0;
    unitsBeforeNext_ = 0;
    executedLoops_ = 0;
    currentFrame_ = -1;
}

void Animate::stop() {
    if (sprite_ && originalFrame_) sprite_->setSpriteFrame(originalFrame_.get());
    originalFrame_.reset();
    sprite_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    unsigned loops = animation_->getLoops();
    if (t < 1 && loops > 1) {
        // With 3 loops, t = 0.5 gives 1.5: loop 1 is running, and the fmod below leaves t = 0.5
        // within it. At t = 1 nothing is folded, so the last loop runs out to its final frame
        // instead of starting over.
        auto loop = static_cast<unsigned>(t * static_cast<float>(loops));
        if (loop > executedLoops_) {
            nextFrame_ = 0;
            unitsBeforeNext_ = 0;
            executedLoops_ = loop;
        }
        t = std::fmod(t * static_cast<float>(loops), 1.0f);
    }
    const RefVector<SpriteFrame>& frames = animation_->getFrames();
    const float total = animation_->getTotalDelayUnits();
    while (nextFrame_ < frameCount_) {
        // Delay units 1, 2, 1 give starts of 0, 0.25 and 0.75. With a zero total every frame
        // starts at 0, so the last one stays shown.
        const float start = total > 0 ? unitsBeforeNext_ / total : 0;
        if (!(start <= t)) break;
        currentFrame_ = static_cast<int>(nextFrame_);
        if (sprite_) sprite_->setSpriteFrame(frames.at(nextFrame_));
        unitsBeforeNext_ += animation_->getDelayUnits(nextFrame_);
        ++nextFrame_;
    }
}

}  // namespace eng
