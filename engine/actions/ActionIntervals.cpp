#include "engine/actions/ActionIntervals.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

namespace {
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    return static_cast<uint8_t>(std::lround(from + (static_cast<float>(to) - from) * t));
}
}  // namespace

// ---- MoveBy / MoveTo ----

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    return created(action, action->initWithDuration(duration, delta));
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    delta_ = delta;
    return ActionInterval::initWithDuration(duration);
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
    Vec2 next = startPosition_ + delta_ * t;
    target_->setPosition(next);
    previousPosition_ = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->endPosition_ = position;
    return created(action, action->ActionInterval::initWithDuration(duration));
}

MoveTo* MoveTo::clone() const { return create(duration_, endPosition_); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = endPosition_ - target->getPosition();
}

// ---- ScaleTo / ScaleBy ----

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    return created(action, action->initWithDuration(duration, scaleX, scaleY));
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return ActionInterval::initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    target_->setScaleX(startX_ + deltaX_ * t);
    target_->setScaleY(startY_ + deltaY_ * t);
}

// ScaleBy keeps its factors in endX_/endY_.
ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleBy();
    return created(action, action->initWithDuration(duration, scaleX, scaleY));
}

ScaleBy* ScaleBy::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::reverse() const {
    if (endX_ == 0 || endY_ == 0) return nullptr;
    return create(duration_, 1 / endX_, 1 / endY_);
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

// ---- RotateTo / RotateBy ----

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo();
    action->endAngle_ = degrees;
    return created(action, action->initWithDuration(duration));
}

RotateTo* RotateTo::clone() const { return create(duration_, endAngle_); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startAngle_ = std::fmod(target->getRotation(), 360.0f);
    delta_ = std::fmod(endAngle_ - startAngle_, 360.0f);
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float t) { target_->setRotation(startAngle_ + delta_ * t); }

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy();
    action->delta_ = degrees;
    return created(action, action->initWithDuration(duration));
}

RotateBy* RotateBy::clone() const { return create(duration_, delta_); }

RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startAngle_ = target->getRotation();
}

void RotateBy::update(float t) { target_->setRotation(startAngle_ + delta_ * t); }

// ---- fades ----

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    return created(action, action->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    endOpacity_ = opacity;
    return ActionInterval::initWithDuration(duration);
}

FadeTo* FadeTo::clone() const { return create(duration_, endOpacity_); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startOpacity_ = target->getOpacity();
}

void FadeTo::update(float t) { target_->setOpacity(lerpByte(startOpacity_, endOpacity_, t)); }

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    return created(action, action->initWithDuration(duration, 255));
}

FadeIn* FadeIn::clone() const { return create(duration_); }

FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    return created(action, action->initWithDuration(duration, 0));
}

FadeOut* FadeOut::clone() const { return create(duration_); }

FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// ---- TintTo ----

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new TintTo();
    action->endColor_ = color;
    return created(action, action->initWithDuration(duration));
}

TintTo* TintTo::clone() const { return create(duration_, endColor_); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startColor_ = target->getColor();
}

void TintTo::update(float t) {
    target_->setColor({lerpByte(startColor_.r, endColor_.r, t), lerpByte(startColor_.g, endColor_.g, t),
                       lerpByte(startColor_.b, endColor_.b, t)});
}

// ---- DelayTime ----

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    return created(action, action->initWithDuration(duration));
}

DelayTime* DelayTime::clone() const { return create(duration_); }

}  // namespace eng
