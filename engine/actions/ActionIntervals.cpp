/*
 * Changes a node's position, scale, rotation, opacity or colour over time. startWithTarget reads
 * the value the target has at that moment, and update sets that start plus the share t of the
 * change, so the start must come before any update. The moves also carry their start along when
 * others shift the target, while the other tweens overwrite such changes. clone passes on the
 * settings but not the start state, so a copy measures afresh when it starts.
 */
#include "engine/actions/ActionIntervals.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

namespace {
// Rounds to the nearest step, so 255 to 0 at t = 0.5 gives 128 rather than 127. t must stay within
// 0 to 1: going from 0 to 200 at t = 1.5 would reach 300 and wrap to 44.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    return static_cast<uint8_t>(std::lround(from + (static_cast<float>(to) - from) * t));
}
}  // namespace

// ---- MoveBy / MoveTo ----

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return Factory::create<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return ActionInterval::init(duration);
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = previousPosition_ = target->getPosition();
}

void MoveBy::update(float t) {
    const Vec2& current = target_->getPosition();
    // Whatever moved the target since our last step moves our path along with it.
    startPosition_ += current - previousPosition_;
    // With a delta of 100 the target is at 50 when t = 0.5. If something pushes it to 60, the
    // start becomes 10, the step at t = 0.6 sets 70 and the move ends at 110.
    Vec2 next = startPosition_ + delta_ * t;
    target_->setPosition(next);
    // Remembers what this action set, so that the next step counts only the movement of others.
    previousPosition_ = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) { return Factory::create<MoveTo>(duration, position); }

bool MoveTo::init(float duration, const Vec2& position) {
    // Only the goal is known here; delta_ has to wait for the target's position.
    endPosition_ = position;
    return ActionInterval::init(duration);
}

MoveTo* MoveTo::clone() const { return create(duration_, endPosition_); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Replaces any delta from an earlier start. It is not measured again during the run, so an
    // outside push shifts the end point by the same amount.
    delta_ = endPosition_ - target->getPosition();
}

// ---- ScaleTo / ScaleBy ----

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return Factory::create<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return ActionInterval::init(duration);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // Kept as differences so that update needs one multiplication and one addition for each axis.
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    target_->setScaleX(startX_ + deltaX_ * t);
    target_->setScaleY(startY_ + deltaY_ * t);
}

// ScaleBy keeps its factors in endX_/endY_.
ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return Factory::create<ScaleBy>(duration, scaleX, scaleY);
}

ScaleBy* ScaleBy::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 has no inverse, so such an action cannot be reversed. Otherwise a factor of 4
    // becomes 0.25.
    if (endX_ == 0 || endY_ == 0) return nullptr;
    return create(duration_, 1 / endX_, 1 / endY_);
}

void ScaleBy::startWithTarget(Node* target) {
    // Skips ScaleTo's version, which would read the factors as final scales.
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // The factor turned into a difference for the inherited update: start 2 and factor 3 give a
    // delta of 4, ending at 6.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

// ---- RotateTo / RotateBy ----

RotateTo* RotateTo::create(float duration, float degrees) { return Factory::create<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
    endAngle_ = degrees;
    return ActionInterval::init(duration);
}

RotateTo* RotateTo::clone() const { return create(duration_, endAngle_); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Drops whole turns but keeps the sign: 370 becomes 10 and -370 becomes -10.
    startAngle_ = std::fmod(target->getRotation(), 360.0f);
    delta_ = std::fmod(endAngle_ - startAngle_, 360.0f);
    // fmod leaves a value between -360 and 360, so one correction is enough. From 10 to 350 the
    // difference is 340, which becomes -20; the rotation then ends at -10, the same direction as
    // 350. Exactly half a turn keeps its sign.
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float t) { target_->setRotation(startAngle_ + delta_ * t); }

RotateBy* RotateBy::create(float duration, float degrees) { return Factory::create<RotateBy>(duration, degrees); }

bool RotateBy::init(float duration, float degrees) {
    delta_ = degrees;
    return ActionInterval::init(duration);
}

RotateBy* RotateBy::clone() const { return create(duration_, delta_); }

RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Taken without fmod, and the delta is not shortened either, so 720 degrees makes two full
    // turns.
    startAngle_ = target->getRotation();
}

void RotateBy::update(float t) { target_->setRotation(startAngle_ + delta_ * t); }

// ---- fades ----

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return Factory::create<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    endOpacity_ = opacity;
    return ActionInterval::init(duration);
}

FadeTo* FadeTo::clone() const { return create(duration_, endOpacity_); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Fades begin at the opacity the target has now, so FadeIn changes nothing on a node that is
    // already at 255.
    startOpacity_ = target->getOpacity();
}

void FadeTo::update(float t) { target_->setOpacity(lerpByte(startOpacity_, endOpacity_, t)); }

FadeIn* FadeIn::create(float duration) { return Factory::create<FadeIn>(duration); }

FadeIn* FadeIn::clone() const { return create(duration_); }

// Reverses to a full fade out, not to the opacity from before the fade in.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) { return Factory::create<FadeOut>(duration); }

FadeOut* FadeOut::clone() const { return create(duration_); }

FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// ---- TintTo ----

TintTo* TintTo::create(float duration, const Color3B& color) { return Factory::create<TintTo>(duration, color); }

bool TintTo::init(float duration, const Color3B& color) {
    endColor_ = color;
    return ActionInterval::init(duration);
}

TintTo* TintTo::clone() const { return create(duration_, endColor_); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startColor_ = target->getColor();
}

void TintTo::update(float t) {
    // Each channel is blended and rounded on its own, then all three are set in one call.
    target_->setColor({lerpByte(startColor_.r, endColor_.r, t), lerpByte(startColor_.g, endColor_.g, t),
                       lerpByte(startColor_.b, endColor_.b, t)});
}

// ---- DelayTime ----

DelayTime* DelayTime::create(float duration) { return Factory::create<DelayTime>(duration); }

// The duration is the whole state of a delay; it has no start value to read and no update of its
// own here.
DelayTime* DelayTime::clone() const { return create(duration_); }

}  // namespace eng
