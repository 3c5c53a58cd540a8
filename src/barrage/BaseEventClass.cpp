#include "src/barrage/BaseEventClass.h"

#include <cmath>

#include "src/barrage/BarrageMath.h"
#include "src/barrage/BarrageTypes.h"

namespace skyjoust {

const eng::json::Layout<BaseEventClass>& BaseEventClass::fileLayout() {
    using eng::json::Kind;
#define CELL(i, kind, field, member) {{i, Kind::kind, #field}, JSON_FIELD(BaseEventClass, r.member)}
    static const eng::json::Layout<BaseEventClass> layout(
        {CELL(0, Int, ConditionAProperty, conditionAProperty_), CELL(1, Int, ConditionAType, conditionAType_),
         CELL(2, Number, ConditionAValue, conditionAValue_), CELL(3, Int, ConditionsType, conditionsType_),
         CELL(4, Int, ConditionBProperty, conditionBProperty_), CELL(5, Int, ConditionBType, conditionBType_),
         CELL(6, Number, ConditionBValue, conditionBValue_), CELL(7, Int, ResultProperty, resultProperty_),
         CELL(8, Int, ChangeMode, changeMode_),  // a number in the file, truncated towards zero
         CELL(9, Number, ChangeValue, changeValue_), CELL(10, Int, ChangeCurve, changeCurve_),
         CELL(11, Number, Duration, duration_), CELL(12, Number, ConditionASpread, conditionASpread_),
         CELL(13, Number, ConditionBSpread, conditionBSpread_), CELL(14, Number, ChangeValueSpread, changeValueSpread_),
         CELL(15, Number, DurationSpread, durationSpread_)},
        16, true);
#undef CELL
    return layout;
}

void BaseEventClass::deserializeEventData(const rapidjson::Value& value) {
    // An array too short for the layout leaves the event at its defaults.
    fileLayout().read(value, *this);
    initData();
}

void BaseEventClass::initData() {
    conditionAValue_r_ = conditionAValue_;
    conditionBValue_r_ = conditionBValue_;
    changeValue_r_ = changeValue_;
    duration_r_ = duration_;
}

void BaseEventClass::resetData() {
    conditionAValue_ = conditionAValue_r_;
    conditionBValue_ = conditionBValue_r_;
    changeValue_ = changeValue_r_;
    duration_ = duration_r_;
    mayRepeat_ = true;
    triggered_ = false;
    elapsed_ = 0;
    delta_ = 0;
    startValue_ = 0;
    applied_ = 0;
}

bool BaseEventClass::compare(int32_t type, float value, float threshold) {
    switch (type) {
        case CONDITION_GREATER: return value > threshold;
        case CONDITION_EQUAL: return value == threshold;
        case CONDITION_LESS: return value < threshold;
        default: return false;
    }
}

void BaseEventClass::judgeAction() {
    if (!triggered_) {
        const bool a = compare(conditionAType_, getAConditionValue(), conditionAValue_);
        bool holds = false;
        if (conditionsType_ == CONDITIONS_A) {
            holds = a;
        } else {
            const bool b = compare(conditionBType_, getBConditionValue(), conditionBValue_);
            if (conditionsType_ == CONDITIONS_A_AND_B) holds = a && b;
            else if (conditionsType_ == CONDITIONS_A_OR_B) holds = a || b;
        }
        if (!holds) return;
        triggered_ = true;
        // A run that triggers again starts from nothing applied, or its first step would undo the last run.
        applied_ = 0;
        initConditionValue();
    }
    triggerAcion();
}

void BaseEventClass::triggerAcion() {
    if (!triggered_) return;
    if (elapsed_ >= duration_) {
        if (conditionAType_ == CONDITION_EQUAL) {
            finished_ = true;
            return;
        }
        // Re-armed: triggers again on the next tick its conditions hold.
        elapsed_ = 0;
        triggered_ = false;
        initConditionValue();
        return;
    }
    elapsed_ += 1;
    float v = 0;
    switch (changeCurve_) {
        case 0: v = elapsed_ * delta_ / duration_; break;
        case 1: v = delta_; break;
        case 2: v = static_cast<float>(std::sin(elapsed_ * 360.0 / duration_ * kBarragePi / 180.0)) * delta_; break;
        default: break;
    }
    setChangeResult(v - applied_, v + startValue_);
    applied_ = v;
}

void BaseEventClass::setResultChangeValue(float current) {
    float target = current;
    switch (changeMode_) {
        case 0: target = changeValue_; break;
        case 1: target = current + changeValue_r_; break;
        case 2: target = current - changeValue_r_; break;
        default: break;
    }
    changeValue_ = target;
    delta_ = target - current;
    startValue_ = current;
}

void BaseEventClass::initConditionValue() {
    if (!delegate_) return;
    setResultChangeValue(getResultValue());
    // Drawn around the present values: without a reset, repeated runs wander.
    changeValue_ = getRandom(changeValue_, changeValueSpread_);
    duration_ = getRandom(duration_, durationSpread_);
    conditionAValue_ = getRandom(conditionAValue_, conditionASpread_);
    conditionBValue_ = getRandom(conditionBValue_, conditionBSpread_);
}

bool BaseEventClass::conformTriggerCondition() { return mayRepeat_ && conditionAProperty_ == EMITTER_EVENT_FRAME; }

void BaseEventClass::configNewTriggerConfition(int32_t increment) { conditionAValue_ += static_cast<float>(increment); }

void BaseEventClass::copyDefinitionTo(BaseEventClass& copy) const {
    copy.conditionAProperty_ = conditionAProperty_;
    copy.conditionBProperty_ = conditionBProperty_;
    copy.resultProperty_ = resultProperty_;
    copy.conditionAType_ = conditionAType_;
    copy.conditionBType_ = conditionBType_;
    copy.conditionsType_ = conditionsType_;
    copy.conditionAValue_ = conditionAValue_;
    copy.conditionBValue_ = conditionBValue_;
    copy.changeMode_ = changeMode_;
    copy.changeCurve_ = changeCurve_;
    copy.changeValue_ = changeValue_r_;
    copy.duration_ = duration_;
    copy.conditionASpread_ = conditionASpread_;
    copy.conditionBSpread_ = conditionBSpread_;
    copy.changeValueSpread_ = changeValueSpread_;
    copy.durationSpread_ = durationSpread_;
    copy.delta_ = delta_;
    copy.startValue_ = startValue_;
    copy.initData();
}

}  // namespace skyjoust
