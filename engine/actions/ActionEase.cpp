/*
 * Feeds a wrapped action a reshaped time: update sends t through the subclass's ease and hands the
 * result to the inner action, which does the visible work. The wrapper passes its own start and
 * stop on to the inner action. clone copies the inner action as well, and reverse wraps the inner
 * action's reverse in a curve chosen to suit.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

// ---- ActionEase ----

bool ActionEase::init(ActionInterval* action) {
    // Checked first, as getDuration is called on it below. The wrapper takes over the inner
    // duration, so both cover the same span.
    if (!action) return false;
    inner_ = action;
    return ActionInterval::init(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // The reverse of the start order: the inner action stops before its wrapper.
    inner_->stop();
    ActionInterval::stop();
}

// The ends bypass the curve, since some curves miss them: EaseExponentialIn would give 2^-10,
// about 0.001, at 0. This also keeps negative times away from pow.
void ActionEase::update(float t) { inner_->update(t <= 0 ? 0 : t >= 1 ? 1 : ease(t)); }

bool EaseRateAction::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return ActionEase::init(action);
}

// A reversed ease wraps the reversed inner action, or is null when that has no reverse.
#define SKYJOUST_EASE_FACTORIES(Class)                                                   \
    Class* Class::create(ActionInterval* action) { return Factory::create<Class>(action); } \
    Class* Class::clone() const { return create(inner_->clone()); }
// Cloning the inner action keeps two eases from sharing its start state.
#define SKYJOUST_RATE_EASE_FACTORIES(Class)                                              \
    Class* Class::create(ActionInterval* action, float rate) {                           \
        return Factory::create<Class>(action, rate);                                     \
    }                                                                                    \
    Class* Class::clone() const { return create(inner_->clone(), rate_); }

// ---- power curves ----

SKYJOUST_RATE_EASE_FACTORIES(EaseIn)
SKYJOUST_RATE_EASE_FACTORIES(EaseOut)
SKYJOUST_RATE_EASE_FACTORIES(EaseInOut)

float EaseIn::ease(float t) const { return std::pow(t, rate_); }

float EaseOut::ease(float t) const { return std::pow(t, 1 / rate_); }

float EaseInOut::ease(float t) const {
    // Doubled time splits the curve at its middle, where both halves reach 0.5. With rate 2, t =
    // 0.25 gives 0.125 and t = 0.75 gives 0.875.
    t *= 2;
    return t < 1 ? 0.5f * std::pow(t, rate_) : 1 - 0.5f * std::pow(2 - t, rate_);
}

// Reversed, a power curve keeps its kind and takes the inverse rate.
EaseIn* EaseIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r, 1 / rate_) : nullptr;
}

EaseOut* EaseOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r, 1 / rate_) : nullptr;
}

EaseInOut* EaseInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    // This curve is symmetric about its middle, so here the rate stays as it is.
    return r ? create(r, rate_) : nullptr;
}

// ---- sine curves ----

SKYJOUST_EASE_FACTORIES(EaseSineIn)
SKYJOUST_EASE_FACTORIES(EaseSineOut)
SKYJOUST_EASE_FACTORIES(EaseSineInOut)

float EaseSineIn::ease(float t) const { return 1 - std::cos(t * kPi / 2); }

float EaseSineOut::ease(float t) const { return std::sin(t * kPi / 2); }

float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1); }

// 1 - EaseSineIn(1 - t) equals EaseSineOut(t), so the partner curve retraces the same motion
// backwards.
ActionEase* EaseSineIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? static_cast<ActionEase*>(EaseSineOut::create(r)) : nullptr;
}

ActionEase* EaseSineOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? static_cast<ActionEase*>(EaseSineIn::create(r)) : nullptr;
}

EaseSineInOut* EaseSineInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

// ---- exponential curves ----

SKYJOUST_EASE_FACTORIES(EaseExponentialIn)
SKYJOUST_EASE_FACTORIES(EaseExponentialOut)
SKYJOUST_EASE_FACTORIES(EaseExponentialInOut)

float EaseExponentialIn::ease(float t) const { return std::exp2(10 * (t - 1)); }

float EaseExponentialOut::ease(float t) const { return 1 - std::exp2(-10 * t); }

float EaseExponentialInOut::ease(float t) const {
    t *= 2;
    // At an original t of 0.25 the doubled time is 0.5, giving 0.5 · 2^-5, about 0.016.
    return t < 1 ? 0.5f * std::exp2(10 * (t - 1)) : 0.5f * (2 - std::exp2(-10 * (t - 1)));
}

// Flipping 2^(10(t - 1)) in both time and value gives 1 - 2^(-10t), hence the pairing with
// EaseExponentialOut.
ActionEase* EaseExponentialIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? static_cast<ActionEase*>(EaseExponentialOut::create(r)) : nullptr;
}

ActionEase* EaseExponentialOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? static_cast<ActionEase*>(EaseExponentialIn::create(r)) : nullptr;
}

// Symmetric about its middle, so its own kind serves for the way back.
EaseExponentialInOut* EaseExponentialInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

#undef SKYJOUST_EASE_FACTORIES
#undef SKYJOUST_RATE_EASE_FACTORIES

}  // namespace eng
