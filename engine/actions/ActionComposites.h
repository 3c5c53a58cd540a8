#pragma once

#include <array>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Node.h"

namespace eng {

// The actions made of actions. They drive their parts through update(t) on their own timeline, so a part
// never steps by itself and nesting (a Sequence inside a Spawn inside an ease) keeps exact timing. A part
// may remove the target with cleanup; that stops the whole action, and the composite returns at once.

// Runs its actions one after the other. Parts of zero length all run, in order, in the step that reaches
// them; instant parts at the front run on the first step.
class Sequence : public ActionInterval {
public:
    // Null entries are skipped, so `create(a, b, nullptr)` and `create(a, b)` mean the same.
    template <typename... Actions>
    static Sequence* create(Actions... actions) {
        static_assert((std::is_convertible_v<Actions, FiniteTimeAction*> && ...), "Sequence takes finite actions");
        const std::array<FiniteTimeAction*, sizeof...(Actions)> parts{actions...};
        return create(std::span<FiniteTimeAction* const>(parts));
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(std::span<FiniteTimeAction* const> actions);
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Sequence() = default;
    ~Sequence() override;
    friend struct Factory;
    bool init(std::span<FiniteTimeAction* const> actions);

    // A part, retained, and when it ends from the start of the sequence.
    struct Part {
        FiniteTimeAction* action;
        float end;
    };
    // Most sequences are a few parts (a move, then a call): those are kept in the sequence itself, which a
    // burst of thousands makes from a pool; a longer one keeps its parts in one block of its own.
    static constexpr size_t kInlineParts = 4;
    std::span<const Part> parts() const { return {more_ ? more_.get() : inline_.data(), count_}; }

    std::array<Part, kInlineParts> inline_{};
    std::unique_ptr<Part[]> more_;
    size_t count_ = 0;
    size_t current_ = 0;  // the first part not yet finished
    bool currentStarted_ = false;
};

// Runs its actions together; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <typename... Actions>
    static Spawn* create(Actions... actions) {
        static_assert((std::is_convertible_v<Actions, FiniteTimeAction*> && ...), "Spawn takes finite actions");
        const std::array<FiniteTimeAction*, sizeof...(Actions)> parts{actions...};
        return create(std::span<FiniteTimeAction* const>(parts));
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(std::span<FiniteTimeAction* const> actions);
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Spawn() = default;
    friend struct Factory;
    bool init(std::span<FiniteTimeAction* const> actions);

    RefVector<FiniteTimeAction> actions_;
    std::vector<unsigned char> finished_;  // per part; no per-step allocation
};

// Runs an action a number of times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

protected:
    Repeat() = default;
    friend struct Factory;
    bool init(FiniteTimeAction* action, unsigned times);

    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned done_ = 0;  // finished runs
    bool innerStarted_ = false;
};

// Runs an interval action again and again until it is stopped; the time past the end of one run goes to
// the next. It never ends by itself, so it cannot be a part of a sequence.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    RepeatForever() = default;
    friend struct Factory;
    bool init(ActionInterval* action);

    RefPtr<ActionInterval> inner_;
};

// Runs an action on another node, which it holds while it lives.
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    TargetedAction* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Node* getForcedTarget() const { return forcedTarget_.get(); }

protected:
    TargetedAction() = default;
    friend struct Factory;
    bool init(Node* target, FiniteTimeAction* action);

    RefPtr<Node> forcedTarget_;
    RefPtr<FiniteTimeAction> inner_;
    bool innerStarted_ = false;
};

}  // namespace eng
