#include "src/barrage/EventGroup.h"

#include "engine/base/Create.h"
#include "engine/base/JsonFields.h"
#include "src/barrage/BulletEvent.h"
#include "src/barrage/EmitterEvent.h"

namespace skyjoust {

EventGroup* EventGroup::create() { return eng::Factory::create<EventGroup>(); }

void EventGroup::deserializeEventGroup(const rapidjson::Value& value, Kind kind) {
    if (!value.IsObject()) return;
    const rapidjson::Value& interval = eng::json::member(value, "interval");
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

void EventGroup::initEvent() {
    for (BaseEventClass* event : events_) {
        event->resetData();
        event->initConditionValue();
    }
}

void EventGroup::frameAction() {
    if (interval_ > 0) {
        if (counter_ >= interval_) {
            counter_ = 0;
            addTriggerAction();
        }
        counter_ += 1;
    }
    for (size_t i = events_.size(); i-- > 0;) {
        BaseEventClass* event = events_.at(i);
        event->judgeAction();
        if (event->isFinished() && !event->getMayRepeat() && event->getIsRepeatCopy()) events_.erase(i);
    }
}

void EventGroup::addTriggerAction() {
    const size_t count = events_.size();
    for (size_t i = 0; i < count; ++i) {
        BaseEventClass* event = events_.at(i);
        if (!event->conformTriggerCondition()) continue;
        BaseEventClass* copy = event->copyEvent();
        copy->setIsRepeatCopy(true);
        event->setMayRepeat(false);
        copy->setDelegate(event->getDelegate());
        copy->configNewTriggerConfition(increment_);
        addEvent(copy);
        copy->release();  // copyEvent's reference; the group holds it now
        copy->initConditionValue();
    }
}

void EventGroup::resetGroup() {
    for (size_t i = events_.size(); i-- > 0;)
        if (events_.at(i)->getIsRepeatCopy()) events_.erase(i);
}

EventGroup* EventGroup::copyEventGroup() const {
    EventGroup* group = EventGroup::create();
    group->interval_ = interval_;
    group->increment_ = increment_;
    group->events_.reserve(events_.size());
    for (BaseEventClass* event : events_) {
        BaseEventClass* copy = event->copyEvent();
        group->addEvent(copy);
        copy->release();
    }
    return group;
}

void EventGroup::setDelegate(BaseEventClassDelegate* delegate) {
    for (BaseEventClass* event : events_) event->setDelegate(delegate);
}

}  // namespace skyjoust
