#include "src/barrage/EventGroup.h"

#include "src/barrage/BulletEvent.h"
#include "src/barrage/EmitterEvent.h"
#include "src/barrage/JsonArray.h"

namespace skyjoust {

EventGroup* EventGroup::create() {
    auto* group = new EventGroup();
    group->autorelease();
    return group;
}

void EventGroup::deserializeEventGroup(const rapidjson::Value& value, Kind kind) {
    if (!value.IsObject()) return;
    auto interval = value.FindMember("interval");
    if (interval != value.MemberEnd()) {
        const JsonArray a(interval->value);
        if (a.size() >= 2) {
            a.readInt(0, mInterval);
            a.readInt(1, mIncrement);
        }
    }
    auto events = value.FindMember("event");
    if (events == value.MemberEnd() || !events->value.IsArray()) return;
    for (const auto& element : events->value.GetArray()) {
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
