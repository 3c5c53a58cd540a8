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
    // Called once when the action ends or is removed; the target is forgotten and isStopped() turns true.
    virtual void stop();
    // dt in seconds, already scaled by the scheduler's time scale.
    virtual void step(float dt) = 0;
    // t runs from 0 to 1 over the action's life.
    virtual void update(float /*t*/) {}

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // True once the action has ended or been removed (by the manager, or by the composite that runs it).
    // Composites check it between sub-steps: a sub-step may remove the target with cleanup, stopping them.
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
    bool attached_ = false;  // running under the manager: in its target's list
    bool queued_ = false;    // held in the manager's list (possibly detached, awaiting compaction)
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

// Spreads update(t) over its duration: every step adds dt to the elapsed time, from the first step on, so a
// 1 s action at 60 fps completes on frame 60. A duration of 0 completes on its first step.
class ActionInterval : public FiniteTimeAction {
public:
    bool isDone() const override { return elapsed_ >= duration_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return static_cast<float>(elapsed_); }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    // Negative durations count as 0.
    bool init(float duration);

    // Seconds since the start. Double: sixty float additions of 1/60 fall short of 1.
    double elapsed_ = 0;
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
    bool init() { return true; }

    bool done_ = false;
};

}  // namespace eng
