#include "engine/actions/Action.h"

#include <algorithm>

namespace eng {

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
    stopped_ = false;
}

void Action::stop() {
    target_ = nullptr;
    stopped_ = true;
}

bool ActionInterval::init(float duration) {
    duration_ = std::max(duration, 0.0f);
    elapsed_ = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // dt comes rounded (1/60 times the time scale, in float): a last step that falls short of the end by
    // less than a hundredth of itself is the last step.
    if (elapsed_ + 0.01 * dt >= duration_) {
        elapsed_ = std::max(elapsed_, static_cast<double>(duration_));
        update(1);
        return;
    }
    update(static_cast<float>(std::max(elapsed_, 0.0) / duration_));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float /*dt*/) {
    update(1);
    done_ = true;
}

}  // namespace eng
