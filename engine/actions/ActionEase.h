/*
 * Declares wrappers that change the pace of an interval action but not its path or end. The base
 * holds the inner action and forwards start, stop and time to it, while a concrete class supplies
 * the curve, the factories and the reverse. In curves begin slowly, Out curves begin fast and
 * InOut curves are slow at both ends; for the power curves this holds with rates above 1.
 */
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace eng {

// Reshapes the time of an interval action. Every curve starts exactly at 0 and ends exactly at 1.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Lent to the caller: the wrapper keeps its own reference.
    ActionInterval* getInnerAction() const { return inner_.get(); }
    // The curve: eased time for t in (0, 1).
    virtual float ease(float t) const = 0;

protected:
    ActionEase() = default;
    // Returns false for a null action.
    bool init(ActionInterval* action);

    // A counted reference, so the inner action stays alive while the wrapper uses it.
    RefPtr<ActionInterval> inner_;
};

// Power curves: t^rate, and its mirror images.
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return rate_; }

protected:
    bool init(ActionInterval* action, float rate);
    // Must not be 0 where 1 / rate_ is taken: in EaseOut's curve and in the reverses of EaseIn and
    // EaseOut.
    float rate_ = 1;
};

// Rate 2 gives 0.25 at half time.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    EaseIn* reverse() const override;
    float ease(float t) const override;

protected:
    EaseIn() = default;
    friend struct Factory;
};

// Uses the inverse exponent: rate 2 gives about 0.71 at half time.
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    EaseOut* reverse() const override;
    float ease(float t) const override;

protected:
    EaseOut() = default;
    friend struct Factory;
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;
    float ease(float t) const override;

protected:
    EaseInOut() = default;
    friend struct Factory;
};

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* clone() const override;
    // Typed as the base class because the reverse of this In curve is an Out curve.
    ActionEase* reverse() const override;
    float ease(float t) const override;

protected:
    EaseSineIn() = default;
    friend struct Factory;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;

protected:
    EaseSineOut() = default;
    friend struct Factory;
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;
    // Can keep its own type, as the curve is its own mirror image.
    EaseSineInOut* reverse() const override;
    float ease(float t) const override;

protected:
    EaseSineInOut() = default;
    friend struct Factory;
};

// Stays low for long: 2^-5, about 0.03, at half time.
class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* action);
    EaseExponentialIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;

protected:
    EaseExponentialIn() = default;
    friend struct Factory;
};

// Covers most of the way early: about 0.97 at half time.
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);
    EaseExponentialOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;

protected:
    EaseExponentialOut() = default;
    friend struct Factory;
};

class EaseExponentialInOut : public ActionEase {
public:
    static EaseExponentialInOut* create(ActionInterval* action);
    EaseExponentialInOut* clone() const override;
    EaseExponentialInOut* reverse() const override;
    float ease(float t) const override;

protected:
    EaseExponentialInOut() = default;
    friend struct Factory;
};

}  // namespace eng
