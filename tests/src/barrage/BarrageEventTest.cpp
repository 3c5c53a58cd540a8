#include <cmath>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/RefPtr.h"
#include "src/barrage/BulletEvent.h"
#include "src/barrage/EventGroup.h"
#include "tests/src/barrage/BarrageFixture.h"

using namespace skyjoust;

namespace {
// An event of emitter events (16 elements).
std::string event(int condType, double condValue, int result, int mode, double value, int curve, double duration,
                  int combination = 0, int condProperty = 1) {
    auto n = [](double v) { return std::to_string(v); };
    return "[" + std::to_string(condProperty) + ", " + std::to_string(condType) + ", " + n(condValue) + ", " +
           std::to_string(combination) + ", 1, 1, 0, " + std::to_string(result) + ", " + std::to_string(mode) + ", " +
           n(value) + ", " + std::to_string(curve) + ", " + n(duration) + ", 0, 0, 0, 0]";
}
}  // namespace

class BarrageEventTest : public BarrageTest {
protected:
    // An emitter whose window runs from tick 1 and that fires nothing (no points), with one event group.
    Emitter* emitterWith(const std::string& events, int interval = 0, int increment = 0) {
        BarrageSystem* system = load(pattern(
            emitterArray(1, 100000, 0, 0, 1, 0), bulletArray(10, 1),
            R"(, "emitterEvent": [{"interval": [)" + std::to_string(interval) + ", " + std::to_string(increment) +
                R"(], "event": [)" + events + "]}]"));
        Emitter* e = system->getEmitterArray().at(0);
        e->setEmitPointCount(0);
        e->startSystem();
        return e;
    }
    // The ticks (1-based) on which the emitter's rotation changed, over n ticks.
    static std::vector<int> changeTicks(Emitter* e, int n) {
        std::vector<int> ticks;
        for (int t = 1; t <= n; ++t) {
            const float before = e->getEmitAngleRotation();
            e->frameAction(1.0f / 60);
            if (e->getEmitAngleRotation() != before) ticks.push_back(t);
        }
        return ticks;
    }
    static std::vector<int> range(int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i) v.push_back(i);
        return v;
    }
};

TEST_F(BarrageEventTest, EqualConditionRunsOnceOverItsDuration) {
    Emitter* e = emitterWith(event(1, 30, 7, 1, 10, 0, 10));
    EXPECT_EQ(changeTicks(e, 60), range(30, 39));
    EXPECT_FLOAT_EQ(e->getEmitAngleRotation(), 10);
    EXPECT_TRUE(e->getEmitterEventGroups().getState(0, 0).finished);
}

TEST_F(BarrageEventTest, GreaterConditionReArmsAndTriggersAgain) {
    Emitter* e = emitterWith(event(0, 30, 7, 1, 10, 0, 10));
    std::vector<int> expected = range(31, 40);
    for (int t : range(42, 51)) expected.push_back(t);
    EXPECT_EQ(changeTicks(e, 52), expected);
    EXPECT_FLOAT_EQ(e->getEmitAngleRotation(), 20);
}

TEST_F(BarrageEventTest, GroupRepeatsWithIntervalAndIncrement) {
    Emitter* e = emitterWith(event(1, 30, 7, 1, 5, 1, 1), 60, 60);
    EXPECT_EQ(changeTicks(e, 200), (std::vector<int>{30, 90, 150}));
    // Finished copies leave; the authored event and the newest copy stay.
    EXPECT_LE(e->getEmitterEventGroups().getStateCount(0), 3u);
}

TEST_F(BarrageEventTest, RepeatCopiesAreDroppedOnReset) {
    Emitter* e = emitterWith(event(1, 30, 7, 1, 5, 1, 1), 60, 60);
    changeTicks(e, 130);
    e->resetSystem(false);
    const EventRun& events = e->getEmitterEventGroups();
    ASSERT_EQ(events.getStateCount(0), 1u);
    EXPECT_EQ(events.getState(0, 0).conditionAValue, 30);
    EXPECT_TRUE(events.getState(0, 0).mayRepeat);
}

TEST_F(BarrageEventTest, AnEmitterCopyRunsTheGroupsFromTheirPresentStates) {
    Emitter* e = emitterWith(event(1, 30, 7, 1, 5, 1, 1), 60, 60);
    changeTicks(e, 100);  // the authored event ran at 30, its repeat copy (at 90) too
    const EventRun& events = e->getEmitterEventGroups();
    ASSERT_EQ(events.getStateCount(0), 2u);
    EventRun copy;
    copy.addCopies(events);
    ASSERT_EQ(copy.getGroupCount(), 1u);
    EXPECT_EQ(copy.getGroup(0), events.getGroup(0));
    EXPECT_EQ(copy.getCounter(0), 0);
    ASSERT_EQ(copy.getStateCount(0), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const EventState& from = events.getState(0, i);
        const EventState& s = copy.getState(0, i);
        // The present values become the recorded ones; the copy of a repeat copy is one of its own.
        EXPECT_EQ(s.conditionAValue, from.conditionAValue) << i;
        EXPECT_EQ(s.conditionAValue_r, from.conditionAValue) << i;
        EXPECT_EQ(s.duration_r, from.duration) << i;
        EXPECT_TRUE(s.mayRepeat && !s.isRepeatCopy && !s.finished && !s.triggered) << i;
    }
    EXPECT_EQ(copy.getState(0, 1).conditionAValue, 90);
}

TEST_F(BarrageEventTest, DurationZeroAppliesNothing) {
    Emitter* e = emitterWith(event(1, 5, 7, 1, 10, 1, 0) + "," + event(0, 5, 7, 1, 10, 0, 0));
    EXPECT_TRUE(changeTicks(e, 20).empty());
}

TEST_F(BarrageEventTest, SineCurveSwingsAroundTheStartValue) {
    Emitter* e = emitterWith(event(1, 1, 7, 1, 10, 2, 8));
    std::vector<float> values;
    for (int t = 1; t <= 8; ++t) {
        e->frameAction(1.0f / 60);
        values.push_back(e->getEmitAngleRotation());
    }
    const float expected[] = {7.0711f, 10, 7.0711f, 0, -7.0711f, -10, -7.0711f, 0};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(values[i], expected[i], 1e-3) << "tick " << i + 1;
}

TEST_F(BarrageEventTest, PointCountIsSetToTheAbsoluteValue) {
    Emitter* e = emitterWith(event(1, 1, 5, 0, 8, 0, 4));
    e->setEmitPointCount(4);
    std::vector<int> counts;
    for (int t = 1; t <= 5; ++t) {
        e->frameAction(1.0f / 60);
        counts.push_back(e->getEmitPointCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{5, 6, 7, 8, 8}));
}

TEST_F(BarrageEventTest, DecreaseAndTwoConditions) {
    struct Case {
        int combination;
        int condBType;  // condition B: tick count compared with 3
        bool triggers;
    };
    // Condition A (tick == 2) holds on tick 2, condition B "tick > 3" does not, "tick < 3" does.
    const Case cases[] = {{1, 0, false}, {1, 2, true}, {2, 0, true}, {7, 2, false}};
    for (const Case& c : cases) {
        std::string ev = event(1, 2, 7, 2, 4, 1, 1, c.combination);
        ev.replace(ev.find(", 1, 1, 0, 7"), 12, ", 1, " + std::to_string(c.condBType) + ", 3, 7");
        Emitter* e = emitterWith(ev);
        changeTicks(e, 4);
        EXPECT_FLOAT_EQ(e->getEmitAngleRotation(), c.triggers ? -4 : 0) << "combination " << c.combination;
    }
}

TEST_F(BarrageEventTest, UnknownComparisonsNeverTriggerUnknownPropertiesReadZero) {
    Emitter* never = emitterWith(event(7, 0, 7, 1, 10, 1, 1));
    EXPECT_TRUE(changeTicks(never, 5).empty());
    Emitter* zero = emitterWith(event(1, 0, 7, 1, 10, 1, 1, 0, 42));  // property 42 reads 0 == 0
    EXPECT_EQ(changeTicks(zero, 5), (std::vector<int>{1}));
}

TEST_F(BarrageEventTest, BulletEventsRunOnEveryBulletsOwnCopy) {
    // Speed 2 straight down; at age 3 the speed is raised by 3 at once.
    BarrageSystem* system = load(pattern(
        emitterArray(1, 1, 2, 90, 1, 90), bulletArray(100, 2),
        R"(, "bulletEvent": [{"interval": [0, 0], "event": [[1, 1, 3, 0, 0, 1, 0, 4, 1, 3, 1, 1, 0, 0, 0, 0]]}])"));
    system->startSystem();
    frames(1);
    ASSERT_EQ(liveBullets(), 2u);
    std::vector<float> speeds;
    for (int i = 0; i < 5; ++i) {
        frames(1);
        auto bullets = cache_->getAllBullets();
        speeds.push_back(bullets.at(0)->getBulletSpeed());
        EXPECT_EQ(bullets.at(1)->getBulletSpeed(), speeds.back());
    }
    // Events run before the age advances: age 3 is seen by the fourth update.
    EXPECT_EQ(speeds, (std::vector<float>{2, 2, 2, 5, 5}));
}

TEST_F(BarrageEventTest, BulletsShareTheGroupAndKeepTheirOwnState) {
    // One bullet on ticks 2 and 4; at age 3 each one's speed is raised by 3 at once.
    BarrageSystem* system = load(pattern(
        emitterArray(1, 4, 1, 0, 2, 90), bulletArray(100, 2),
        R"(, "bulletEvent": [{"interval": [0, 0], "event": [[1, 1, 3, 0, 0, 1, 0, 4, 1, 3, 1, 1, 0, 0, 0, 0]]}])"));
    system->startSystem();
    frames(6);
    auto bullets = cache_->getAllBullets();
    ASSERT_EQ(bullets.size(), 2u);
    Bullet* older = bullets.at(0)->getSerial() < bullets.at(1)->getSerial() ? bullets.at(0) : bullets.at(1);
    Bullet* younger = older == bullets.at(0) ? bullets.at(1) : bullets.at(0);
    EXPECT_EQ(older->getBulletSpeed(), 5);
    EXPECT_EQ(younger->getBulletSpeed(), 2);
    EXPECT_TRUE(older->getEventGroups().getState(0, 0).triggered);
    EXPECT_FALSE(younger->getEventGroups().getState(0, 0).triggered);
    // The same group, unchanged by either run.
    const EventGroup* group = system->getEmitterArray().at(0)->getBulletEventGroups().at(0);
    EXPECT_EQ(older->getEventGroups().getGroup(0), group);
    EXPECT_EQ(younger->getEventGroups().getGroup(0), group);
    EXPECT_EQ(group->getEvents().at(0)->getConditionAValue(), 3);
    frames(2);
    EXPECT_EQ(younger->getBulletSpeed(), 5);
    EXPECT_TRUE(older->getEventGroups().getState(0, 0).finished);
}

// When a bullet's event may next act, from the age its next frame reads: at once while it runs or its
// conditions may hold, at the first age that can meet a condition on the age, never once nothing can.
TEST_F(BarrageEventTest, AnEventKnowsTheFirstAgeItMayActAt) {
    constexpr int32_t kNever = BaseEventClass::kNeverActs;
    struct Case {
        const char* what;
        int condType;
        double condValue;
        int combination, condProperty;
        int32_t age, expected;
    };
    const Case cases[] = {
        {"equal, to come", 1, 60, 0, 1, 10, 60},
        {"equal, now", 1, 60, 0, 1, 60, 60},
        {"equal, past", 1, 60, 0, 1, 61, kNever},
        {"equal to a fraction", 1, 20.5, 0, 1, 10, kNever},
        {"above a fraction", 0, 30.5, 0, 1, 10, 31},
        {"above a whole age", 0, 30, 0, 1, 10, 31},
        {"above, already", 0, 30, 0, 1, 40, 40},
        {"below, still", 2, 5, 0, 1, 3, 3},
        {"below, no more", 2, 5, 0, 1, 5, kNever},
        {"unknown comparison", 7, 5, 0, 1, 3, kNever},
        {"unknown combination", 1, 60, 5, 1, 10, kNever},
        {"on the position", 0, 140, 0, 2, 10, 10},
        // condition B is x above 0, which may hold at any time
        {"equal 60 and x", 1, 60, 1, 1, 10, 60},
        {"equal 60 or x", 1, 60, 2, 1, 10, 10},
    };
    for (const Case& c : cases) {
        rapidjson::Document array;
        const std::string text = "[" + std::to_string(c.condProperty) + ", " + std::to_string(c.condType) + ", " +
                                 std::to_string(c.condValue) + ", " + std::to_string(c.combination) +
                                 ", 2, 0, 0, 4, 1, 1, 0, 10, 0, 0, 0, 0]";
        array.Parse(text.c_str());
        eng::RefPtr<BulletEvent> event(BulletEvent::create());
        event->deserializeBulletEventData(array);
        EXPECT_EQ(event->firstActingCount(event->makeState(0), c.age), c.expected) << c.what;
    }
    // Running, it acts every tick; over for good (an "equal" run finished), never again.
    rapidjson::Document array;
    array.Parse("[1, 1, 60, 0, 0, 1, 0, 4, 1, 1, 0, 10, 0, 0, 0, 0]");
    eng::RefPtr<BulletEvent> event(BulletEvent::create());
    event->deserializeBulletEventData(array);
    EventState state = event->makeState(0);
    state.triggered = true;
    state.elapsed = 4;
    EXPECT_EQ(event->firstActingCount(state, 64), 64);
    state.elapsed = 10;
    EXPECT_EQ(event->firstActingCount(state, 70), 70);  // this tick marks it finished
    state.finished = true;
    EXPECT_EQ(event->firstActingCount(state, 71), kNever);
}
