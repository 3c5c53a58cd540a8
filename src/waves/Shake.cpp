#include "src/waves/Shake.h"

#include "engine/scene/Node.h"
#include "src/barrage/BarrageMath.h"

namespace skyjoust {

Shake* Shake::create(float duration, float strength) {
    auto* action = new Shake();
    return created(action, action->initWithDuration(duration, strength));
}

bool Shake::initWithDuration(float duration, float shakeStrength) {
    strength = shakeStrength;
    return ActionInterval::initWithDuration(duration);
}

Shake* Shake::clone() const { return create(duration_, strength); }

Shake* Shake::reverse() const { return create(duration_, strength); }

void Shake::startWithTarget(eng::Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition = target->getPosition();
}

void Shake::update(float) {
    if (!target_) return;
    float dx = fgRangeRand(-strength, strength);
    float dy = fgRangeRand(-strength, strength);
    target_->setPosition(startPosition + eng::Vec2(dx, dy));
}

void Shake::stop() {
    if (target_) target_->setPosition(startPosition);
    ActionInterval::stop();
}

}  // namespace skyjoust
