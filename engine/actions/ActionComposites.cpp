/*
 * Builds actions out of other actions and plays them on a node. ActionInterval::step turns elapsed
 * time into t, and update(t) maps t onto the parts, starting, updating to 1 and stopping each in
 * that order; RepeatForever instead steps its inner action directly. Flags for what has started
 * let stop() reach just the parts under way. As a part's callback can stop the whole action in
 * mid-call, isStopped() is checked before parts are touched again. clone() and reverse() build new
 * parts and pass them back through create().
 */
#include "engine/actions/ActionComposites.h"

#include <algorithm>
#include <limits>

namespace eng {

namespace {

// Stands for the time once t reaches 1: no finite end lies beyond it, so whatever is left finishes
// however the durations were rounded.
constexpr float kForever = std::numeric_limits<float>::infinity();

// Part boundaries are compared with a little slack: t arrives as a float, and a part ending exactly at the
// frame that reaches it must end on that frame.
constexpr float kSlack = 1e-5f;

}  // namespace

// ---- Sequence ----

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return create(std::span<FiniteTimeAction* const>(actions));
}

Sequence* Sequence::create(std::span<FiniteTimeAction* const> actions) { return Factory::create<Sequence>(actions); }

// Stores the parts with running end times: durations 1, 0 and 2 get ends 1, 1 and 3, and the
// sequence lasts 3. Nulls are left out of the count that picks the storage, so five entries with
// one null still fit inline.
bool Sequence::init(std::span<FiniteTimeAction* const> actions) {
    const auto count = static_cast<size_t>(std::ranges::count_if(actions, [](const FiniteTimeAction* a) { return a; }));
    Part* parts = inline_.data();
    if (count > kInlineParts) {
        more_ = std::make_unique<Part[]>(count);
        parts = more_.get();
    }
    float total = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        // Balanced by the release in the destructor.
        action->retain();
        total += action->getDuration();
        parts[count_++] = {action, total};
    }
    return ActionInterval::init(total);
}

Sequence::~Sequence() {
    for (const Part& part : parts()) part.action->release();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> clones;
    clones.reserve(count_);
    for (const Part& part : parts()) clones.push_back(part.action->clone());
    return create(clones);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(count_);
    const std::span<const Part> all = parts();
    // The test comes before the decrement, so the unsigned index runs from the last part down to 0
    // and an empty sequence skips the loop.
    for (size_t i = all.size(); i-- > 0;) {
        FiniteTimeAction* part = all[i].action->reverse();
        // One part that cannot be reversed makes the whole sequence irreversible.
        if (!part) return nullptr;
        reversed.push_back(part);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// Finished parts were already stopped by update() and later ones never started, so at most the
// current part needs stopping.
void Sequence::stop() {
    if (currentStarted_ && current_ < count_) parts()[current_].action->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// With durations 1, 0 and 2, a first t of 0.5 is time 1.5: the first two parts run to their end in
// this call and the third gets (1.5 - 1) / 2 = 0.25. current_ only moves forward, so a t that
// falls back does not replay finished parts.
void Sequence::update(float t) {
    const float time = t >= 1 ? kForever : t * duration_;
    const float slack = duration_ * kSlack;
    const std::span<const Part> all = parts();
    while (current_ < all.size()) {
        FiniteTimeAction* part = all[current_].action;
        if (!currentStarted_) {
            // Set before the start, so that if starting the part stops the sequence, stop()
            // reaches this part too.
            currentStarted_ = true;
            part->startWithTarget(target_);
            if (isStopped()) return;
        }
        const float begin = current_ > 0 ? all[current_ - 1].end : 0;
        const float end = all[current_].end;
        if (time + slack < end) {
            // The slack can finish the previous part slightly early, leaving time just below
            // begin; the clamp keeps that from becoming a negative t.
            part->update(std::clamp((time - begin) / (end - begin), 0.0f, 1.0f));
            return;
        }
        part->update(1);
        if (isStopped()) return;  // the part removed our target with cleanup
        part->stop();
        ++current_;
        currentStarted_ = false;
    }
}

// ---- Spawn ----

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return create(std::span<FiniteTimeAction* const>(actions));
}

Spawn* Spawn::create(std::span<FiniteTimeAction* const> actions) { return Factory::create<Spawn>(actions); }

bool Spawn::init(std::span<FiniteTimeAction* const> actions) {
    float longest = 0;
    actions_.reserve(actions.size());
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        actions_.pushBack(action);
        longest = std::max(longest, action->getDuration());
    }
    finished_.assign(actions_.size(), 0);
    return ActionInterval::init(longest);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> parts;
    parts.reserve(actions_.size());
    for (FiniteTimeAction* part : actions_) parts.push_back(part->clone());
    return create(parts);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    parts.reserve(actions_.size());
    for (FiniteTimeAction* part : actions_) {
        FiniteTimeAction* reversed = part->reverse();
        if (!reversed) return nullptr;
        parts.push_back(reversed);
    }
    return create(parts);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Should a part's start stop the spawn, stop() then passes over the parts after it.
    std::fill(finished_.begin(), finished_.end(), 1);  // not started: nothing to stop
    const auto& parts = actions_.items();
    for (size_t i = 0; i < parts.size(); ++i) {
        finished_[i] = 0;
        parts[i]->startWithTarget(target);
        if (isStopped()) return;
    }
}

void Spawn::stop() {
    const auto& parts = actions_.items();
    for (size_t i = 0; i < parts.size(); ++i)
        if (!finished_[i]) {
            // Marked first, so a nested stop() does not stop the same part twice.
            finished_[i] = 1;
            parts[i]->stop();
        }
    ActionInterval::stop();
}

// With parts of 1 and 3 seconds, t = 0.5 is time 1.5: the first is finished and stopped, the
// second gets 1.5 / 3 = 0.5.
void Spawn::update(float t) {
    const float time = t >= 1 ? kForever : t * duration_;
    const float slack = duration_ * kSlack;
    const auto& parts = actions_.items();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* part = parts[i];
        const float length = part->getDuration();
        if (time + slack < length) {
            part->update(time / length);
            if (isStopped()) return;
            continue;
        }
        part->update(1);
        // When the part stopped the spawn, stop() has already stopped this part, still marked
        // unfinished, so it must not be stopped again here.
        if (isStopped()) return;
        finished_[i] = 1;
        part->stop();
    }
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) { return Factory::create<Repeat>(action, times); }

// Three runs of 0.5 s last 1.5 s. Zero times gives a zero duration, and update() then never starts
// the inner action.
bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    inner_ = action;
    times_ = times;
    return ActionInterval::init(action->getDuration() * static_cast<float>(times));
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* reversed = inner_->reverse();
    return reversed ? create(reversed, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    innerStarted_ = false;
}

void Repeat::stop() {
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    // Progress counted in runs: 2.5 is halfway through the third.
    const float runs = t >= 1 || duration_ <= 0 ? kForever : t * static_cast<float>(times_);
    // Measured in runs, like the progress it is added to, not in seconds.
    const float slack = static_cast<float>(times_) * kSlack;
    // One call may finish several runs: with four runs, a first t of 0.625 is 2.5 runs, so two
    // complete and the third gets 0.5.
    while (done_ < times_) {
        if (!innerStarted_) {
            innerStarted_ = true;
            inner_->startWithTarget(target_);
            if (isStopped()) return;
        }
        const float end = static_cast<float>(done_ + 1);
        if (runs + slack < end) {
            inner_->update(std::clamp(runs - static_cast<float>(done_), 0.0f, 1.0f));
            return;
        }
        inner_->update(1);
        if (isStopped()) return;
        inner_->stop();
        ++done_;
        innerStarted_ = false;
    }
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action) { return Factory::create<RepeatForever>(action); }

bool RepeatForever::init(ActionInterval* action) {
    inner_ = action;
    return action != nullptr;
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* reversed = inner_->reverse();
    return reversed ? create(reversed) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    // Comes before the inner start because it clears the stopped mark; the other way round it
    // would wipe out a stop caused by that start.
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

// A step of 0.25 s over a 0.1 s action completes two runs, carrying over 0.15 and then 0.05, and
// leaves the third 0.05 s in.
void RepeatForever::step(float dt) {
    inner_->step(dt);
    while (!isStopped() && inner_->isDone()) {
        // The time past the end of this run belongs to the next; a zero-length run happens once per step.
        const float over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // Without the length check a zero-length action would be done again after every restart
        // and the loop would not end.
        if (over <= 0 || inner_->getDuration() <= 0) break;
        inner_->step(over);
    }
}

// ---- TargetedAction ----

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    return Factory::create<TargetedAction>(target, action);
}

// Takes the inner action's duration, which is why update() can hand t on unchanged.
bool TargetedAction::init(Node* target, FiniteTimeAction* action) {
    forcedTarget_ = target;
    inner_ = action;
    return target && action && ActionInterval::init(action->getDuration());
}

// The copy acts on the same forced target, with its own copy of the inner action.
TargetedAction* TargetedAction::clone() const { return create(forcedTarget_, inner_->clone()); }

// The node passed in is recorded as this action's own target, while the inner action gets the
// forced one.
void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    innerStarted_ = true;
    inner_->startWithTarget(forcedTarget_);
}

void TargetedAction::stop() {
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

void TargetedAction::update(float t) { inner_->update(t); }

}  // namespace eng
