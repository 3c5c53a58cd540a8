#pragma once

#include <cstdint>

#include <rapidjson/document.h>

#include "engine/base/Create.h"
#include "engine/base/Ref.h"
#include "engine/base/RefVector.h"
#include "src/barrage/BaseEventClass.h"

namespace skyjoust {

class BaseEventClassDelegate;

// The events of one group, ticked together. With an interval, the group re-issues its tick-triggered
// events: every interval ticks the newest copy spawns the next, triggering `increment` ticks later.
class EventGroup : public eng::Ref {
public:
    friend struct eng::Factory;
    enum class Kind { EMITTER, BULLET };

    static EventGroup* create();
    bool init() { return true; }

    // The event-group object of a pattern file; its events are of the given kind.
    void deserializeEventGroup(const rapidjson::Value& value, Kind kind);
    void addEvent(BaseEventClass* event);
    // Every event: reset, then read its start value from the target.
    void initEvent();
    void frameAction();
    void addTriggerAction();
    // Drops every repeat copy.
    void resetGroup();
    EventGroup* copyEventGroup() const;
    void setDelegate(BaseEventClassDelegate* delegate);

    int32_t getInterval() const { return interval_; }
    void setInterval(int32_t interval) { interval_ = interval; }
    int32_t getIncrement() const { return increment_; }
    void setIncrement(int32_t increment) { increment_ = increment; }
    int32_t getCounter() const { return counter_; }
    const eng::RefVector<BaseEventClass>& getEvents() const { return events_; }

private:
    EventGroup() = default;
    int32_t interval_ = 0;
    int32_t increment_ = 0;
    int32_t counter_ = 0;
    eng::RefVector<BaseEventClass> events_;
};

}  // namespace skyjoust
