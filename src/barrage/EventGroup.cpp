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
        eng::json::readInt(interval[0], mInterval);
        eng::json::readInt(interval[1], mIncrement);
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

void EventGroup::addEvent(BaseEventClass* event) { mEvents.pushBack(event); }

void EventGroup::initEvent() {
    for (BaseEventClass* event : mEvents) {
        event->resetData();
        event->initConditionValue();
    }
}

void EventGroup::frameAction() {
    if (mInterval > 0) {
        if (mCounter >= mInterval) {
            mCounter = 0;
            addTriggerAction();
        }
        mCounter += 1;
    }
    for (size_t i = mEvents.size(); i-- > 0;) {
        BaseEventClass* event = mEvents.at(i);
        event->judgeAction();
        if (event->isFinished() && !event->getMayRepeat() && event->getIsRepeatCopy()) mEvents.erase(i);
    }
}

void EventGroup::addTriggerAction() {
    const size_t count = mEvents.size();
    for (size_t i = 0; i < count; ++i) {
        BaseEventClass* event = mEvents.at(i);
        if (!event->conformTriggerCondition()) continue;
        BaseEventClass* copy = event->copyEvent();
        copy->setIsRepeatCopy(true);
        event->setMayRepeat(false);
        copy->setDelegate(event->getDelegate());
        copy->configNewTriggerConfition(mIncrement);
        addEvent(copy);
        copy->release();  // copyEvent's reference; the group holds it now
        copy->initConditionValue();
    }
}

void EventGroup::resetGroup() {
    for (size_t i = mEvents.size(); i-- > 0;)
        if (mEvents.at(i)->getIsRepeatCopy()) mEvents.erase(i);
}

EventGroup* EventGroup::copyEventGroup() const {
    EventGroup* group = EventGroup::create();
    group->mInterval = mInterval;
    group->mIncrement = mIncrement;
    group->mEvents.reserve(mEvents.size());
    for (BaseEventClass* event : mEvents) {
        BaseEventClass* copy = event->copyEvent();
        group->addEvent(copy);
        copy->release();
    }
    return group;
}

void EventGroup::setDelegate(BaseEventClassDelegate* delegate) {
    for (BaseEventClass* event : mEvents) event->setDelegate(delegate);
}

}  // namespace skyjoust
