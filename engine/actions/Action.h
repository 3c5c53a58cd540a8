#pragma once

#include "engine/base/Ref.h"

namespace eng {

class Node;

// Something a node does over time. The action manager steps it every frame until isDone().
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual Action* clone() const = 0;
    // The action that undoes this one, or null where that means nothing.
    virtual Action* reverse() const { return nullptr; }
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    // Called once when the action ends or is removed; the target is forgotten.
    virtual void stop();
    // dt in seconds, already scaled by the scheduler's time scale.
    virtual void step(float dt) = 0;
    // t runs from 0 to 1 over the action's life.
    virtual void update(float /*t*/) {}

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // True once the manager has let go of this action (removed or finished).
    bool isStopped() const { return stopped_; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;

private:
    friend class ActionManager;
    Action* nextForTarget_ = nullptr;  // the target's list of running actions
    bool stopped_ = false;
    bool queued_ = false;  // held in the manager's list (possibly stopped, awaiting compaction)
};

// An action with a known duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float duration_ = 0;
};

// Spreads update(t) over its duration; a duration of 0 completes on its first step.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    bool isDone() const override { return elapsed_ >= duration_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    float elapsed_ = 0;
};

// Happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

protected:
    bool done_ = false;
};

}  // namespace eng
