/*
 * Reads a group of events from a pattern file and runs it on one target at a time. What changes
 * during a run, such as counters and repeat copies, lives in the EventRun passed in, so the group
 * itself can be shared. Each state names its event by index, and several states may name the same
 * one.
 */
#include "src/barrage/EventGroup.h"

#include <algorithm>

#include "engine/base/Create.h"
#include "engine/base/JsonFields.h"
#include "src/barrage/BulletEvent.h"
#include "src/barrage/EmitterEvent.h"
#include "src/barrage/EventRun.h"

namespace skyjoust {

EventGroup* EventGroup::create() { return eng::Factory::create<EventGroup>(); }

void EventGroup::deserializeEventGroup(const rapidjson::Value& value, Kind kind) {
    if (!value.IsObject()) return;
    const rapidjson::Value& interval = eng::json::member(value, "interval");
    // With fewer than two elements both numbers stay 0, and the group never re-issues its events.
    if (interval.IsArray() && interval.Size() >= 2) {
        eng::json::readInt(interval[0], interval_);
        eng::json::readInt(interval[1], increment_);
    }
    const rapidjson::Value& events = eng::json::member(value, "event");
    if (!events.IsArray()) return;
    for (const auto& element : events.GetArray()) {
        if (!element.IsArray()) continue;
        if (kind == Kind::EMITTER) {
            EmitterEvent* event = EmitterEvent::create();
            event->deserializeEmitterEventData(element);
            addEvent(event);
        } else {
            BulletEvent* event = BulletEvent::create();
            event->deserializeBulletEventData(element);
            addEvent(event);
        }
    }
}

void EventGroup::addEvent(BaseEventClass* event) { events_.pushBack(event); }

void EventGroup::initEvent(EventRun& run, size_t group, BaseEventClassDelegate& target) const {
    for (size_t i = 0; i < run.getStateCount(group); ++i) {
        EventState& state = run.getState(group, i);
        const BaseEventClass& event = *events_.at(state.event);
        event.resetData(state);
        event.initConditionValue(state, target);
    }
}

// The counter starts at 0 and is tested before it is raised, so with an interval of 3 the
// re-issues fall on calls 4, 7, 10 and so on.
void EventGroup::frameAction(EventRun& run, size_t group, BaseEventClassDelegate& target) const {
    if (interval_ > 0) {
        if (run.getCounter(group) >= interval_) {
            run.setCounter(group, 0);
            addTriggerAction(run, group, target);
        }
        run.setCounter(group, run.getCounter(group) + 1);
    }
    // Runs backwards because erasing a state shifts only the later ones, which have already been
    // handled.
    for (size_t i = run.getStateCount(group); i-- > 0;) {
        EventState& state = run.getState(group, i);
        events_.at(state.event)->judgeAction(state, target);
        // Originals stay for the next reset, and a copy that may still repeat stays because the
        // next one is made from it.
        if (state.finished && !state.mayRepeat && state.isRepeatCopy) run.eraseState(group, i);
    }
}

void EventGroup::addTriggerAction(EventRun& run, size_t group, BaseEventClassDelegate& target) const {
    // Taken before the loop, so copies added in this pass do not spawn further copies at once.
    const size_t count = run.getStateCount(group);
    for (size_t i = 0; i < count; ++i) {
        EventState& state = run.getState(group, i);
        const BaseEventClass& event = *events_.at(state.event);
        if (!event.conformTriggerCondition(state)) continue;
        // Copied before the source's mayRepeat is cleared; the other way round, the copy could
        // start out already spent.
        EventState copy = event.copyState(state);
        copy.isRepeatCopy = true;
        state.mayRepeat = false;
        event.configNewTriggerConfition(copy, increment_);
        run.insertState(group, copy);  // may move the states
        event.initConditionValue(run.getState(group, run.getStateCount(group) - 1), target);
    }
}

// Stops early once some event acts at count, as no earlier answer is possible. An empty group
// gives kNeverActs.
int32_t EventGroup::firstActingCount(const EventRun& run, size_t group, int32_t count) const {
    if (interval_ > 0) return count;
    int32_t first = BaseEventClass::kNeverActs;
    for (size_t i = 0; i < run.getStateCount(group) && first > count; ++i) {
        const EventState& state = run.getState(group, i);
        first = std::min(first, events_.at(state.event)->firstActingCount(state, count));
    }
    return first;
}

void EventGroup::resetGroup(EventRun& run, size_t group) const {
    for (size_t i = run.getStateCount(group); i-- > 0;)
        if (run.getState(group, i).isRepeatCopy) run.eraseState(group, i);
}

}  // namespace skyjoust
