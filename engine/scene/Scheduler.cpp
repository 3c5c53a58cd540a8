/*
 * Drives a frame: node updates first, then timed callbacks, then actions, all with the same scaled
 * dt. Updates sit in buckets sorted by priority, and each node remembers its bucket and index, so
 * whatever moves an entry must also tell its node. Timers are grouped by target, with a map from
 * target to list position. Callbacks may schedule and unschedule freely because removal only
 * leaves a null entry or a mark, and the lists are closed up after the walk. Nodes scheduled
 * during the update pass wait in pending_ until it ends.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/scene/Node.h"
#include "engine/scene/UpdateRun.h"

namespace eng {

// Nodes may outlive the scheduler, so their slots are reset rather than left naming buckets that
// are gone.
Scheduler::~Scheduler() {
    for (auto& bucket : buckets_)
        for (auto& entry : bucket.entries)
            if (entry.node) entry.node->setUpdateSlot(Node::kNotScheduled, -1);
    for (auto& p : pending_) p.node->setUpdateSlot(Node::kNotScheduled, -1);
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    runUpdates(dt);
    runTimers(dt);
    if (actionManager_) actionManager_->update(dt);
}

// ---- per-frame updates ----

namespace {
// Six entries ahead, nine lines of 64 bytes: the first 576 bytes of a node.
constexpr size_t kPrefetchAhead = 6;
constexpr size_t kPrefetchLines = 9;
}  // namespace

void Scheduler::runUpdates(float dt) {
    inUpdatePass_ = true;
    // Members of the run taken up from here on wait for the next pass, like nodes scheduled during it.
    const uint64_t passEnd = nextOrder_;
    UpdateRun* run = updateRun_;
    if (run) run->beginUpdatePass();
    bool runDone = run == nullptr;
    // Neither the bucket list nor any entry list grows during the pass: new schedules wait in pending_.
    for (auto& bucket : buckets_) {
        // The run ranks as priority 0. With buckets -1 and 5 and none at 0, it goes here, between
        // the two.
        if (!runDone && bucket.priority > 0) {
            run->runUpdatesBefore(passEnd, dt);
            runDone = true;
        }
        const bool interleaved = !runDone && bucket.priority == 0;
        UpdateEntry* entries = bucket.entries.data();
        const size_t count = bucket.entries.size();
        for (size_t i = 0; i < count; ++i) {
            // Tens of thousands of bullets lie all over the heap: the nodes a few places on are asked for
            // before their turn (their first lines: what a node's own update reads most).
            if (i + kPrefetchAhead < count)
                if (const Node* next = entries[i + kPrefetchAhead].node)
                    for (size_t line = 0; line < kPrefetchLines; ++line)
                        __builtin_prefetch(reinterpret_cast<const char*>(next) + line * 64);
            if (!entries[i].node) continue;
            // The run's members scheduled before this node go first; they may pause or remove it.
            if (interleaved) run->runUpdatesBefore(entries[i].order, dt);
            // Read again rather than kept from the check above, because the run may just have
            // nulled the entry. A paused node is skipped but keeps its place.
            Node* node = entries[i].node;
            if (!node || node->paused_) continue;
            // The node may remove itself; it stays alive until its update returns.
            node->retain();
            node->update(dt);
            node->release();
        }
        if (interleaved) {
            run->runUpdatesBefore(passEnd, dt);
            runDone = true;
        }
    }
    // No bucket had priority 0 or above, so the run has not had its turn yet.
    if (!runDone) run->runUpdatesBefore(passEnd, dt);
    if (run) run->endUpdatePass();
    inUpdatePass_ = false;
    // Entries move here, so this has to wait until the walk is over. The waiting nodes are then
    // appended with the order they took when scheduled, not a new one.
    compactUpdates();
    if (!pending_.empty()) {
        std::vector<PendingUpdate> pending;
        pending.swap(pending_);
        for (const auto& p : pending) insertUpdate(p.node, p.priority, p.order);
        pending.clear();
        if (pending_.empty()) pending_.swap(pending);  // keep the capacity
    }
}

void Scheduler::compactUpdates() {
    for (size_t b = 0; b < buckets_.size(); ++b) {
        auto& bucket = buckets_[b];
        // Closing up waits until at least half the entries are holes, so its cost is spread over
        // many removals: of 10 entries, 4 holes are left alone and 5 are closed.
        if (bucket.holes == 0 || bucket.holes * 2 < bucket.entries.size()) continue;
        size_t out = 0;
        for (size_t i = 0; i < bucket.entries.size(); ++i) {
            Node* node = bucket.entries[i].node;
            if (!node) continue;
            // Survivors slide forward without changing order, and each learns its new index, which
            // unscheduleUpdate() uses to find the entry. Emptied buckets stay, so bucket numbers
            // hold.
            if (out != i) {
                bucket.entries[out] = bucket.entries[i];
                node->setUpdateSlot(node->updateBucket(), static_cast<int>(out));
            }
            ++out;
        }
        bucket.entries.resize(out);
        bucket.holes = 0;
    }
}

// The buckets stay sorted by ascending priority. Adding 5 to -1, 0, 10 puts the new bucket at
// index 2, and the nodes of priority 10 are told they are now in bucket 3. This must not run
// during the update pass, which holds references into these lists.
void Scheduler::insertUpdate(Node* node, int priority, uint64_t order) {
    auto it = std::lower_bound(buckets_.begin(), buckets_.end(), priority,
                               [](const UpdateBucket& b, int p) { return b.priority < p; });
    if (it == buckets_.end() || it->priority != priority) {
        it = buckets_.insert(it, UpdateBucket{priority, {}, 0});
        // Buckets after the new one moved up by one; tell their nodes.
        for (auto later = it + 1; later != buckets_.end(); ++later)
            for (auto& entry : later->entries)
                if (entry.node) entry.node->setUpdateSlot(static_cast<int>(later - buckets_.begin()), entry.node->updateIndex());
    }
    // The slot is written before the push, while the list's size is still the index the new entry
    // will get.
    node->setUpdateSlot(static_cast<int>(it - buckets_.begin()), static_cast<int>(it->entries.size()));
    it->entries.push_back(UpdateEntry{node, order});
}

// Scheduling again at the same priority changes nothing, so the node keeps its place. A new
// priority leaves a hole in the old bucket and puts the node at the end of the new one, while a
// node still waiting only has its priority changed.
void Scheduler::scheduleUpdate(Node* node, int priority) {
    if (!node) return;
    if (node->updateBucket() >= 0) {
        if (buckets_[static_cast<size_t>(node->updateBucket())].priority == priority) return;
        unscheduleUpdate(node);
    } else if (node->updateBucket() == Node::kPendingSchedule) {
        for (auto& p : pending_)
            if (p.node == node) p.priority = priority;
        return;
    }
    if (inUpdatePass_) {
        node->setUpdateSlot(Node::kPendingSchedule, -1);
        pending_.push_back(PendingUpdate{node, priority, takeUpdateOrder()});
        return;
    }
    insertUpdate(node, priority, takeUpdateOrder());
}

void Scheduler::unscheduleUpdate(Node* node) {
    if (!node) return;
    if (node->updateBucket() >= 0) {
        auto& bucket = buckets_[static_cast<size_t>(node->updateBucket())];
        // Nulling the entry rather than erasing it keeps the other nodes' indexes right and lets a
        // pass in progress carry on.
        bucket.entries[static_cast<size_t>(node->updateIndex())].node = nullptr;
        bucket.holes += 1;
    } else if (node->updateBucket() == Node::kPendingSchedule) {
        std::erase_if(pending_, [node](const PendingUpdate& p) { return p.node == node; });
    }
    node->setUpdateSlot(Node::kNotScheduled, -1);
}

// Counts waiting and paused nodes too, walking every entry, so the cost grows with the number of
// nodes.
size_t Scheduler::getUpdateCount() const {
    size_t n = pending_.size();
    for (const auto& bucket : buckets_)
        for (const auto& entry : bucket.entries)
            if (entry.node) ++n;
    return n;
}

// ---- timed callbacks ----

void Scheduler::runTimers(float dt) {
    // Both counts are taken beforehand, so targets and timers added by a callback first run next
    // frame. Nothing is erased until compactTimers(), so the indexes hold throughout.
    const size_t targetCount = timerTargets_.size();
    for (size_t t = 0; t < targetCount; ++t) {
        const size_t timerCount = timerTargets_[t].timers.size();
        for (size_t j = 0; j < timerCount; ++j) {
            // Re-read through the index every time: a callback may schedule and grow these lists.
            if (timerTargets_[t].paused) break;
            // Each timer is its own heap object, so this pointer stays good when a callback makes
            // the lists grow.
            Timer* timer = timerTargets_[t].timers[j].get();
            if (timer->removed) continue;
            timer->elapsed += dt;
            // The delay, if there is one, replaces the interval for the first firing only.
            const float threshold = (timer->timesExecuted == 0 && timer->delay > 0) ? timer->delay : timer->interval;
            // dt comes rounded (1/60 times the time scale, in float): falling short of the threshold by less
            // than a hundredth of this frame's dt still fires, so a 1 s timer fires on frame 60, not 61.
            if (timer->elapsed + 0.01f * dt < threshold) continue;
            const float fired = timer->elapsed;
            // The overshoot carries over, so the rhythm does not drift: with a 0.5 s interval,
            // 0.52 s elapsed leaves 0.02. A timer fires at most once a frame, and after a 3 s
            // stall the clamp keeps one interval, not 2.5 s, so there is a single catch-up firing.
            // The lower bound covers a timer that fired slightly early.
            timer->elapsed =
                timer->interval > 0 ? std::clamp(timer->elapsed - threshold, 0.0f, timer->interval) : 0;
            ++timer->timesExecuted;
            // The repeat count is the number of runs after the first: 0 fires once, 2 fires three
            // times. Marking the timer before its last call means that scheduling the same key
            // from the callback makes a fresh timer instead of reviving this one.
            if (timer->repeat != REPEAT_FOREVER && timer->timesExecuted > timer->repeat) {
                timer->removed = true;
                timersRemoved_ = true;
            }
            // The callback may reschedule its own key; hold it outside the timer while it runs.
            Callback callback = std::move(timer->callback);
            callback(fired);
            // Put back unless the callback gave its own key a new function.
            if (!timer->callback) timer->callback = std::move(callback);
        }
    }
    if (timersRemoved_) compactTimers();
}

void Scheduler::compactTimers() {
    timersRemoved_ = false;
    size_t out = 0;
    for (size_t t = 0; t < timerTargets_.size(); ++t) {
        auto& timers = timerTargets_[t].timers;
        std::erase_if(timers, [](const std::unique_ptr<Timer>& timer) { return timer->removed; });
        // Targets without timers are dropped and the rest keep their firing order. Positions
        // shift, which is why the map is rebuilt below.
        if (timers.empty()) continue;
        if (out != t) timerTargets_[out] = std::move(timerTargets_[t]);
        ++out;
    }
    timerTargets_.resize(out);
    timerTargetIndex_.clear();
    for (size_t t = 0; t < timerTargets_.size(); ++t) timerTargetIndex_[timerTargets_[t].target] = t;
}

// The result points into timerTargets_, so it must not be kept across a schedule() call, which may
// grow that list.
Scheduler::TimerTarget* Scheduler::findTimerTarget(const void* target) {
    auto it = timerTargetIndex_.find(target);
    return it == timerTargetIndex_.end() ? nullptr : &timerTargets_[it->second];
}

const Scheduler::TimerTarget* Scheduler::findTimerTarget(const void* target) const {
    auto it = timerTargetIndex_.find(target);
    return it == timerTargetIndex_.end() ? nullptr : &timerTargets_[it->second];
}

// Timers marked as removed are passed over, so a key can be used again before the list is
// compacted.
Scheduler::Timer* Scheduler::findTimer(TimerTarget& entry, const std::string& key) {
    for (auto& timer : entry.timers)
        if (!timer->removed && timer->key == key) return timer.get();
    return nullptr;
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    if (!callback) return;
    // The paused argument counts only for a target with no live timers; otherwise the target's
    // present state stands.
    TimerTarget* entry = findTimerTarget(target);
    if (!entry) {
        timerTargetIndex_[target] = timerTargets_.size();
        timerTargets_.push_back(TimerTarget{target, paused, {}});
        entry = &timerTargets_.back();
    } else if (std::all_of(entry->timers.begin(), entry->timers.end(),
                           [](const std::unique_ptr<Timer>& timer) { return timer->removed; })) {
        // An entry left by a target that is gone (awaiting compaction): a new object at the same address
        // must not inherit its paused state.
        entry->paused = paused;
    }
    // A live key keeps its elapsed time and run count. With no delay, a timer 0.8 s into a 1 s
    // interval that is changed to 0.5 s fires on the next frame.
    if (Timer* timer = findTimer(*entry, key)) {
        timer->callback = std::move(callback);
        timer->interval = interval;
        timer->repeat = repeat;
        timer->delay = delay;
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = interval;
    timer->delay = delay;
    timer->repeat = repeat;
    entry->timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    TimerTarget* entry = findTimerTarget(target);
    if (!entry) return;
    if (Timer* timer = findTimer(*entry, key)) {
        // Only marked, since runTimers() may be walking this list. The timer is freed when that
        // walk ends, or after the next one.
        timer->removed = true;
        timersRemoved_ = true;
    }
}

// Touches timed callbacks only; a node's per-frame update is left scheduled.
void Scheduler::unscheduleAllForTarget(const void* target) {
    TimerTarget* entry = findTimerTarget(target);
    if (!entry) return;
    for (auto& timer : entry->timers) timer->removed = true;
    timersRemoved_ = true;
}

// Can be called from within an update or a callback: entries become holes and timers are marked,
// so no list being walked shrinks. Each node's slot is reset before its entry forgets it.
void Scheduler::unscheduleAll() {
    for (auto& entry : timerTargets_)
        for (auto& timer : entry.timers) timer->removed = true;
    timersRemoved_ = true;
    for (auto& bucket : buckets_)
        for (auto& e : bucket.entries)
            if (e.node) {
                e.node->setUpdateSlot(Node::kNotScheduled, -1);
                e.node = nullptr;
                bucket.holes += 1;
            }
    for (auto& p : pending_) p.node->setUpdateSlot(Node::kNotScheduled, -1);
    pending_.clear();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    const TimerTarget* entry = findTimerTarget(target);
    if (!entry) return false;
    for (const auto& timer : entry->timers)
        if (!timer->removed && timer->key == key) return true;
    return false;
}

// Affects timers only, as per-frame updates go by the node's own paused flag. For a target without
// an entry nothing is remembered, and a later schedule() goes by its own argument.
void Scheduler::pauseTarget(const void* target) {
    if (TimerTarget* entry = findTimerTarget(target)) entry->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    if (TimerTarget* entry = findTimerTarget(target)) entry->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    const TimerTarget* entry = findTimerTarget(target);
    // A target without an entry counts as not paused.
    return entry && entry->paused;
}

}  // namespace eng
