#pragma once

#include <cstdint>

#include <rapidjson/document.h>

#include "engine/base/JsonLayout.h"
#include "engine/base/Ref.h"

namespace skyjoust {

class BaseEventClassDelegate;

// What changes while one event runs on one target. The event (its definition) is read once from the
// pattern and shared by every target running it; each target keeps one of these per event.
struct EventState {
    // Drawn again around the present values at every start of a change.
    float conditionAValue = 0;
    float conditionBValue = 0;
    float changeValue = 0;
    float duration = 0;
    // What a reset returns to: the authored values, or for a repeat copy those it was copied with.
    float conditionAValue_r = 0;
    float conditionBValue_r = 0;
    float duration_r = 0;
    float elapsed = 0;
    float delta = 0;
    float startValue = 0;
    float applied = 0;
    // The event of the group this state runs.
    uint16_t event = 0;
    bool mayRepeat : 1 = true;
    bool isRepeatCopy : 1 = false;
    bool finished : 1 = false;
    bool triggered : 1 = false;
};

// One event: up to two conditions on properties of its target, and a change of a result property applied
// tick by tick along a curve once they hold. Waiting -> running when the conditions hold; when the run is
// over it waits again, or, for an "equal" condition A, it is finished. The event is immutable once read:
// everything a run changes is in the EventState passed in.
class BaseEventClass : public eng::Ref {
public:
    // The layout of one event array in a pattern file (16 elements).
    void deserializeEventData(const rapidjson::Value& value);
    bool init() { return true; }
    static const eng::json::Layout<BaseEventClass>& fileLayout();

    // The state of a run that has not started: the authored values.
    EventState makeState(uint16_t index) const;
    // The state a repeat (or an emitter copy) starts from: the present values of a running state kept as
    // its recorded ones, the present change carried over, fresh flags.
    EventState copyState(const EventState& running) const;
    // Recorded values back into the live ones; the event waits again and may repeat.
    void resetData(EventState& state) const;
    // One tick: checks the conditions while waiting, then runs the change.
    void judgeAction(EventState& state, BaseEventClassDelegate& target) const;
    void triggerAcion(EventState& state, BaseEventClassDelegate& target) const;
    // Fixes the target value of the coming change from the property's current value.
    void setResultChangeValue(EventState& state, float current) const;
    // Reads the result property, starts a change from it and redraws the random values.
    void initConditionValue(EventState& state, BaseEventClassDelegate& target) const;
    // The first tick count of the target (condition property 1: a bullet's age, an emitter's frame), from
    // count on, at which a tick of this event may change anything: count itself while it runs, or while its
    // conditions may hold now (any property but the count may hold at any time); kNeverActs once it cannot.
    // Until then its ticks do nothing and may be left out.
    static constexpr int32_t kNeverActs = INT32_MAX;
    int32_t firstActingCount(const EventState& state, int32_t count) const;
    // The group may spawn a repeat copy of this event (it may still repeat and triggers on the tick count).
    bool conformTriggerCondition(const EventState& state) const;
    void configNewTriggerConfition(EventState& state, int32_t increment) const;

    virtual float getAConditionValue(BaseEventClassDelegate& target) const = 0;
    virtual float getBConditionValue(BaseEventClassDelegate& target) const = 0;
    // increment: this tick's step; absolute: start value + curve value.
    virtual void setChangeResult(BaseEventClassDelegate& target, float increment, float absolute) const = 0;

    int32_t getConditionAProperty() const { return conditionAProperty_; }
    int32_t getConditionBProperty() const { return conditionBProperty_; }
    int32_t getResultProperty() const { return resultProperty_; }
    int32_t getConditionAType() const { return conditionAType_; }
    int32_t getConditionBType() const { return conditionBType_; }
    int32_t getConditionsType() const { return conditionsType_; }
    int32_t getChangeMode() const { return changeMode_; }
    int32_t getChangeCurve() const { return changeCurve_; }
    // The authored values.
    float getConditionAValue() const { return conditionAValue_; }
    float getConditionBValue() const { return conditionBValue_; }
    float getChangeValue_r() const { return changeValue_; }
    float getDuration() const { return duration_; }

protected:
    BaseEventClass() = default;
    // The current value of the result property on the target.
    virtual float getResultValue(BaseEventClassDelegate& target) const = 0;
    static bool compare(int32_t type, float value, float threshold);
    // The first count from count on at which one condition may hold.
    static int32_t firstHoldingCount(int32_t property, int32_t type, float threshold, int32_t count);

    int32_t conditionAProperty_ = 1;
    int32_t conditionBProperty_ = 0;
    int32_t resultProperty_ = 0;
    int32_t conditionAType_ = 1;
    int32_t conditionBType_ = 1;
    int32_t conditionsType_ = 0;
    int32_t changeMode_ = 0;
    int32_t changeCurve_ = 0;
    float conditionAValue_ = 0;
    float conditionBValue_ = 0;
    float changeValue_ = 0;
    float duration_ = 0;
    float conditionASpread_ = 0, conditionBSpread_ = 0, changeValueSpread_ = 0, durationSpread_ = 0;
};

}  // namespace skyjoust
