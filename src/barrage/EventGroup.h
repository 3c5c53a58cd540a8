#pragma once

#include <cstddef>
#include <cstdint>

#include <rapidjson/document.h>

#include "engine/base/Create.h"
#include "engine/base/Ref.h"
#include "engine/base/RefVector.h"
#include "src/barrage/BaseEventClass.h"

namespace skyjoust {

class BaseEventClassDelegate;
class EventRun;

// The events of one group, ticked together. With an interval, the group re-issues its tick-triggered
// events: every interval ticks the newest copy spawns the next, triggering `increment` ticks later.
// A group is immutable once read and shared by every target running it; the operations below run it on
// one target, on that target's states of the group in an EventRun.
class EventGroup : public eng::Ref {
public:
    friend struct eng::Factory;
    enum class Kind { EMITTER, BULLET };

    static EventGroup* create();
    bool init() { return true; }

    // The event-group object of a pattern file; its events are of the given kind.
    void deserializeEventGroup(const rapidjson::Value& value, Kind kind);
    void addEvent(BaseEventClass* event);

    // Every state: reset, then read its start value from the target.
    void initEvent(EventRun& run, size_t group, BaseEventClassDelegate& target) const;
    void frameAction(EventRun& run, size_t group, BaseEventClassDelegate& target) const;
    void addTriggerAction(EventRun& run, size_t group, BaseEventClassDelegate& target) const;
    // The first tick count from count on at which a tick of the group may change anything (see
    // BaseEventClass::firstActingCount); a group that re-issues its events counts every tick.
    int32_t firstActingCount(const EventRun& run, size_t group, int32_t count) const;
    // Drops every repeat copy.
    void resetGroup(EventRun& run, size_t group) const;

    int32_t getInterval() const { return interval_; }
    int32_t getIncrement() const { return increment_; }
    const eng::RefVector<BaseEventClass>& getEvents() const { return events_; }

private:
    EventGroup() = default;
    int32_t interval_ = 0;
    int32_t increment_ = 0;
    eng::RefVector<BaseEventClass> events_;
};

}  // namespace skyjoust
