/*
 * Runs one pattern event on one target: it waits for the conditions, then moves a result property
 * along a curve tick by tick. All that varies sits in the EventState passed in, made by makeState
 * or copyState. judgeAction drives it once per tick, sets up the change through initConditionValue
 * when the conditions hold, and hands over to triggerAcion. Properties are read and written
 * through virtuals of the derived class. firstActingCount predicts when such a tick can matter, so
 * it must stay in step with the comparisons judgeAction makes.
 */
#include "src/barrage/BaseEventClass.h"

#include <algorithm>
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
}

EventState BaseEventClass::makeState(uint16_t index) const {
    EventState state;
    // Live and recorded values start equal; changeValue has no recorded twin, as a reset takes it
    // from the event again.
    state.conditionAValue = state.conditionAValue_r = conditionAValue_;
    state.conditionBValue = state.conditionBValue_r = conditionBValue_;
    state.changeValue = changeValue_;
    state.duration = state.duration_r = duration_;
    state.event = index;
    return state;
}

EventState BaseEventClass::copyState(const EventState& running) const {
    EventState state;
    // If a threshold of 30 has moved on to 130, a reset of the copy returns to 130, not to the
    // authored 30.
    state.conditionAValue = state.conditionAValue_r = running.conditionAValue;
    state.conditionBValue = state.conditionBValue_r = running.conditionBValue;
    state.changeValue = changeValue_;
    state.duration = state.duration_r = running.duration;
    state.delta = running.delta;
    state.startValue = running.startValue;
    state.event = running.event;
    return state;
}

void BaseEventClass::resetData(EventState& state) const {
    state.conditionAValue = state.conditionAValue_r;
    state.conditionBValue = state.conditionBValue_r;
    state.changeValue = changeValue_;
    state.duration = state.duration_r;
    state.mayRepeat = true;
    state.triggered = false;
    state.elapsed = 0;
    state.delta = 0;
    state.startValue = 0;
    state.applied = 0;
}

// Equality is exact, which suits whole tick counts; a position moving in fractions may step over
// its threshold. NaN on either side never holds.
bool BaseEventClass::compare(int32_t type, float value, float threshold) {
    switch (type) {
        case CONDITION_GREATER: return value > threshold;
        case CONDITION_EQUAL: return value == threshold;
        case CONDITION_LESS: return value < threshold;
        default: return false;
    }
}

void BaseEventClass::judgeAction(EventState& state, BaseEventClassDelegate& target) const {
    if (!state.triggered) {
        const bool a = compare(conditionAType_, getAConditionValue(target), state.conditionAValue);
        bool holds = false;
        if (conditionsType_ == CONDITIONS_A) {
            holds = a;
        } else {
            const bool b = compare(conditionBType_, getBConditionValue(target), state.conditionBValue);
            if (conditionsType_ == CONDITIONS_A_AND_B) holds = a && b;
            else if (conditionsType_ == CONDITIONS_A_OR_B) holds = a || b;
        }
        if (!holds) return;
        state.triggered = true;
        // A run that triggers again starts from nothing applied, or its first step would undo the last run.
        state.applied = 0;
        // Comes after the comparisons, since it redraws their thresholds, and before the first
        // step, which needs the new delta and duration. That step is made in this same tick.
        initConditionValue(state, target);
    }
    triggerAcion(state, target);
}

int32_t BaseEventClass::firstHoldingCount(int32_t property, int32_t type, float threshold, int32_t count) {
    // The count reads as a float; past 2^24 it would round, and there anything may hold.
    constexpr float kExact = 16777216.0f;
    // The negated test sends NaN here too. Answering count only costs an idle tick, whereas an
    // answer too late would skip a real one.
    if (property != EMITTER_EVENT_FRAME || !(threshold < kExact) || count >= static_cast<int32_t>(kExact))
        return count;
    const float now = static_cast<float>(count);
    switch (type) {
        // At count 12 a threshold of 30 gives 30, while 30.5 or 11 gives kNeverActs.
        case CONDITION_EQUAL:
            // Only on a whole count still to come.
            return threshold >= now && std::floor(threshold) == threshold ? static_cast<int32_t>(threshold)
                                                                            : kNeverActs;
        // At count 12 thresholds of 30 and 30.7 both give 31, the first whole count above them.
        case CONDITION_GREATER:
            // Once past it; a NaN threshold is never passed.
            if (now > threshold) return count;
            return threshold == threshold ? static_cast<int32_t>(std::floor(threshold)) + 1 : kNeverActs;
        case CONDITION_LESS: return now < threshold ? count : kNeverActs;  // the count only grows
        default: return kNeverActs;
    }
}

int32_t BaseEventClass::firstActingCount(const EventState& state, int32_t count) const {
    if (state.triggered) {
        // A run over for good changes nothing more: each tick finds it finished again.
        const bool over = state.finished && conditionAType_ == CONDITION_EQUAL && state.elapsed >= state.duration;
        // finished alone does not decide: resetData leaves it set, and a run triggered after that
        // still has steps to make.
        return over ? kNeverActs : count;
    }
    const int32_t a = firstHoldingCount(conditionAProperty_, conditionAType_, state.conditionAValue, count);
    if (conditionsType_ == CONDITIONS_A) return a;
    const int32_t b = firstHoldingCount(conditionBProperty_, conditionBType_, state.conditionBValue, count);
    // This is a lower bound: "equal 30" and "greater 50" give 51, where the first no longer holds
    // and the tick just finds nothing. As kNeverActs is the largest int32_t, one impossible
    // condition rules out the pair here, but not in the min below.
    if (conditionsType_ == CONDITIONS_A_AND_B) return std::max(a, b);
    if (conditionsType_ == CONDITIONS_A_OR_B) return std::min(a, b);
    return kNeverActs;
}

void BaseEventClass::triggerAcion(EventState& state, BaseEventClassDelegate& target) const {
    if (!state.triggered) return;
    // The end is noticed one tick after the last step. With an "equal" condition A, triggered
    // stays set, so the event does not wait again until a reset.
    if (state.elapsed >= state.duration) {
        if (conditionAType_ == CONDITION_EQUAL) {
            state.finished = true;
            return;
        }
        // Re-armed: triggers again on the next tick its conditions hold.
        state.elapsed = 0;
        state.triggered = false;
        // Gives the coming wait fresh thresholds; the change prepared here is replaced when the
        // event triggers again.
        initConditionValue(state, target);
        return;
    }
    // Counted before use, so the linear curve ends on the full delta: delta 8 over duration 4
    // gives 2, 4, 6, 8.
    state.elapsed += 1;
    const float elapsed = state.elapsed, delta = state.delta, duration = state.duration;
    float v = 0;
    switch (changeCurve_) {
        case 0: v = elapsed * delta / duration; break;
        case 1: v = delta; break;
        // One full sine wave: over duration 4 the offsets are delta, 0, -delta and 0, which ends
        // back at the start value.
        case 2: v = static_cast<float>(std::sin(elapsed * 360.0 / duration * kBarragePi / 180.0)) * delta; break;
        default: break;
    }
    // Taking off what is already applied makes the increments of a run add up to v.
    setChangeResult(target, v - state.applied, v + state.startValue);
    state.applied = v;
}

// With a current value of 50 and a change value of 20, mode 0 gives a delta of -30, mode 1 of 20
// and mode 2 of -20. Another mode gives 0.
void BaseEventClass::setResultChangeValue(EventState& state, float current) const {
    float value = current;
    switch (changeMode_) {
        case 0: value = state.changeValue; break;
        case 1: value = current + changeValue_; break;
        case 2: value = current - changeValue_; break;
        default: break;
    }
    state.changeValue = value;
    state.delta = value - current;
    state.startValue = current;
}

void BaseEventClass::initConditionValue(EventState& state, BaseEventClassDelegate& target) const {
    // Fixes delta before changeValue is redrawn below, so that draw does not touch this run; the
    // drawn duration does.
    setResultChangeValue(state, getResultValue(target));
    // Drawn around the present values: without a reset, repeated runs wander.
    state.changeValue = getRandom(state.changeValue, changeValueSpread_);
    state.duration = getRandom(state.duration, durationSpread_);
    state.conditionAValue = getRandom(state.conditionAValue, conditionASpread_);
    state.conditionBValue = getRandom(state.conditionBValue, conditionBSpread_);
}

// Serves bullets as well: their age property has the same number, 1, as the emitter's frame.
bool BaseEventClass::conformTriggerCondition(const EventState& state) const {
    return state.mayRepeat && conditionAProperty_ == EMITTER_EVENT_FRAME;
}

// Moves only the live threshold, so resetData undoes it, while a copyState taken afterwards keeps
// it.
void BaseEventClass::configNewTriggerConfition(EventState& state, int32_t increment) const {
    state.conditionAValue += static_cast<float>(increment);
}

}  // namespace skyjoust
