/*
 * Offsets a node at random around a saved position. startWithTarget saves that position, so it has
 * to run before update and stop, which both build on it.
 */
#include "src/waves/Shake.h"

#include "engine/scene/Node.h"
#include "src/barrage/BarrageMath.h"

namespace skyjoust {

Shake* Shake::create(float duration, float strength) {
    return eng::Factory::create<Shake>(duration, strength);
}

bool Shake::init(float duration, float strength) {
    strength_ = strength;
    return ActionInterval::init(duration);
}

Shake* Shake::clone() const { return create(duration_, strength_); }

Shake* Shake::reverse() const { return create(duration_, strength_); }

void Shake::startWithTarget(eng::Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = target->getPosition();
}

// Offsets add to the saved start, not the current position, so the jitter cannot drift: strength 5
// around x 100 stays within 95 to 105.
void Shake::update(float) {
    if (!target_) return;
    float dx = fgRangeRand(-strength_, strength_);
    float dy = fgRangeRand(-strength_, strength_);
    target_->setPosition(startPosition_ + eng::Vec2(dx, dy));
}

void Shake::stop() {
    if (target_) target_->setPosition(startPosition_);
    ActionInterval::stop();
}

}  // namespace skyjoust
