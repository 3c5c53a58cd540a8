#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Node;
class ActionManager;
class UpdateRun;

// Runs, every frame and with dt multiplied by the time scale: per-frame node updates in order of priority
// (lower first, then order of scheduling), then timed callbacks, then the action manager.
// Anything may be scheduled, unscheduled or destroyed from inside a callback; what is scheduled during a
// pass first runs on the next frame.
class Scheduler {
public:
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;
    using Callback = std::function<void(float)>;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    void update(float dt);
    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale; }
    void setActionManager(ActionManager* manager) { actionManager_ = manager; }

    // Per-frame update: calls node->update(dt) while the node is not paused. Scheduling again changes the priority.
    void scheduleUpdate(Node* node, int priority);
    void unscheduleUpdate(Node* node);

    // Timed callback keyed by (target, key). It fires after `delay` (when > 0) and then every `interval`
    // seconds (every frame when 0), 1 + repeat times in all. Scheduling an existing key updates it.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0, paused, key);
    }
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;

    // Pauses the timed callbacks of a target. A node's per-frame update follows Node::pause().
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    size_t getUpdateCount() const;

    // The one run of priority-0 members updated by a loop of their own (bullets), interleaved with the
    // scheduled nodes of priority 0 by their order numbers; members started during a pass join the next.
    void setUpdateRun(UpdateRun* run) { updateRun_ = run; }
    UpdateRun* getUpdateRun() const { return updateRun_; }
    // A place in the order of per-frame updates, after everything scheduled so far.
    uint64_t takeUpdateOrder() { return nextOrder_++; }

private:
    struct UpdateEntry {
        Node* node;  // null once unscheduled; compacted after the pass
        uint64_t order;
    };
    struct UpdateBucket {
        int priority;
        std::vector<UpdateEntry> entries;
        // Unscheduled entries not yet closed up: the pass steps over them, and the bucket closes them
        // once they are half of it, so that tens of thousands of dying bullets cost no walk every frame.
        size_t holes = 0;
    };
    struct PendingUpdate {
        Node* node;
        int priority;
        uint64_t order;
    };
    struct Timer {
        std::string key;
        Callback callback;
        float interval;
        float delay;
        float elapsed = 0;
        unsigned repeat;
        unsigned timesExecuted = 0;
        bool removed = false;
    };
    struct TimerTarget {
        const void* target;
        bool paused;
        std::vector<std::unique_ptr<Timer>> timers;
    };

    void runUpdates(float dt);
    void runTimers(float dt);
    void compactUpdates();
    void compactTimers();
    void insertUpdate(Node* node, int priority, uint64_t order);
    TimerTarget* findTimerTarget(const void* target);
    const TimerTarget* findTimerTarget(const void* target) const;
    Timer* findTimer(TimerTarget& entry, const std::string& key);

    std::vector<UpdateBucket> buckets_;
    std::vector<PendingUpdate> pending_;
    // Timer targets in order of first scheduling, so callbacks fire in a reproducible order.
    std::vector<TimerTarget> timerTargets_;
    std::unordered_map<const void*, size_t> timerTargetIndex_;
    bool timersRemoved_ = false;
    bool inUpdatePass_ = false;
    ActionManager* actionManager_ = nullptr;
    UpdateRun* updateRun_ = nullptr;
    uint64_t nextOrder_ = 0;
    float timeScale_ = 1.0f;
};

}  // namespace eng
