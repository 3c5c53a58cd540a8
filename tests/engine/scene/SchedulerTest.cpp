/*
 * Steps a headless scene a set number of frames and checks what the scheduler ran, how often and
 * in what order. Sixty frames make one second of unscaled time, so expected counts follow from
 * interval, time scale and frame count. Counter nodes tally their updates and pass themselves to a
 * hook, through which a test can change the tree or the schedule in the middle of a pass. The last
 * test skips nodes and talks to the scheduler directly, with a plain address as the target.
 */
#include <algorithm>
#include <vector>

#include "engine/scene/Node.h"
#include "tests/HeadlessFixture.h"

namespace {

class Counter : public eng::Node {
public:
    static Counter* create() { return eng::Factory::create<Counter>(); }
    void update(float dt) override {
        ++updates;
        total += dt;
        // The hook comes last since it may detach this very node; no member is touched after it
        // returns.
        if (onUpdate) onUpdate(this);
    }
    int updates = 0;
    float total = 0;
    std::function<void(Counter*)> onUpdate;
};

using SchedulerTest = HeadlessTest;

TEST_F(SchedulerTest, TimeScaleMultipliesDtOfUpdatesAndTimers) {
    for (float scale : {0.1f, 2.0f}) {
        Counter* c = Counter::create();
        scene->addChild(c);
        c->scheduleUpdate();
        int fired = 0;
        c->schedule([&](float) { ++fired; }, 0.5f, "half-second");
        director().getScheduler().setTimeScale(scale);
        frames(60);
        // Sixty frames of 1/60 s add up to the scale itself, 0.1 s or 2 s, so the timer fires 0 or
        // 4 times. The small term in the count below keeps a quotient just under a whole number
        // from truncating one too low.
        EXPECT_NEAR(c->total, scale, 1e-3) << "scale " << scale;
        EXPECT_EQ(c->updates, 60);
        // Half-second timer over scale seconds of game time.
        EXPECT_EQ(fired, static_cast<int>(scale / 0.5f + 1e-3f)) << "scale " << scale;
        // The timer holds fired by reference, so its node must leave before this turn of the loop
        // ends.
        c->removeFromParent();
    }
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenArrival) {
    std::vector<int> order;
    auto make = [&](int id, int priority) {
        Counter* c = Counter::create();
        c->onUpdate = [&order, id](Counter*) { order.push_back(id); };
        scene->addChild(c);
        c->scheduleUpdateWithPriority(priority);
    };
    make(1, 0);
    make(2, -5);
    make(3, 0);
    make(4, 10);
    make(5, -5);
    frames(1);
    // Lower values run first, equal ones in the order they were scheduled: 2 and 5 at -5, then 1
    // and 3 at 0, then 4 at 10.
    EXPECT_EQ(order, (std::vector<int>{2, 5, 1, 3, 4}));
}

TEST_F(SchedulerTest, RemovalDuringThePassIsSafe) {
    // One node removes itself, one removes a later sibling, one schedules a newcomer.
    Counter* selfRemover = Counter::create();
    Counter* killer = Counter::create();
    Counter* victim = Counter::create();
    Counter* spawner = Counter::create();
    for (Counter* c : {selfRemover, killer, victim, spawner}) {
        scene->addChild(c);
        c->scheduleUpdate();
    }
    selfRemover->onUpdate = [](Counter* c) { c->removeFromParent(); };
    killer->onUpdate = [victim](Counter* c) {
        victim->removeFromParent();  // frees the victim: only once
        c->onUpdate = nullptr;
    };
    Counter* newcomer = Counter::create();
    spawner->onUpdate = [newcomer, scene = scene](Counter* c) {
        if (!newcomer->getParent()) {
            scene->addChild(newcomer);
            newcomer->scheduleUpdate();
        }
        c->onUpdate = nullptr;
    };
    // Four children lose selfRemover and victim and gain newcomer: 4 - 2 + 1 = 3.
    frames(1);
    EXPECT_EQ(scene->getChildrenCount(), 3u);  // killer, spawner and the newcomer
    EXPECT_EQ(newcomer->updates, 0) << "scheduled during the pass: first runs next frame";
    frames(1);
    EXPECT_EQ(newcomer->updates, 1);
}

TEST_F(SchedulerTest, ManyLeavingInAnyOrderKeepTheOthersInOrder) {
    // Unscheduled entries are closed up only once they are half of their list: until then the pass steps
    // over them, a node that leaves and comes back runs last, and no freed node is ever called.
    std::vector<int> order;
    std::vector<Counter*> nodes;
    for (int id = 0; id < 200; ++id) {
        Counter* c = Counter::create();
        c->onUpdate = [&order, id](Counter*) { order.push_back(id); };
        scene->addChild(c);
        c->scheduleUpdate();
        nodes.push_back(c);
    }
    std::vector<int> expected;
    for (int id = 0; id < 200; ++id) expected.push_back(id);
    // A destroyed node's pointer stays in nodes; dropping its id from expected keeps later rounds
    // from using it.
    auto leave = [&](int id, bool destroy) {
        if (destroy) nodes[static_cast<size_t>(id)]->removeFromParent();  // freed with the frame's pool
        else nodes[static_cast<size_t>(id)]->unscheduleUpdate();
        std::erase(expected, id);
    };
    for (int round = 0; round < 6; ++round) {
        // A scattered 30 at a time, every other one destroyed: the list closes up after the fourth round.
        for (int k = 0; k < 30; ++k) {
            // 7 and 200 share no factor, so the 30 ids of one round are distinct. Rounds can still
            // meet: round 5 starts at 305 % 200 = 105, which round 0 took at k = 15, hence the
            // lookup before leave. Five rounds take 150 nodes and the last takes 15 more, leaving
            // 35.
            const int id = (round * 61 + k * 7) % 200;
            if (std::find(expected.begin(), expected.end(), id) != expected.end()) leave(id, k % 2 == 0);
        }
        if (round == 1) {
            // Ids 0 and 1 are gone by now, so this is id 2. No later round picks it, so it must
            // stay last to the end.
            const int back = expected.front();  // leaves and comes back: it now runs last
            nodes[static_cast<size_t>(back)]->unscheduleUpdate();
            nodes[static_cast<size_t>(back)]->scheduleUpdate();
            std::erase(expected, back);
            expected.push_back(back);
        }
        order.clear();
        frames(1);
        EXPECT_EQ(order, expected) << "round " << round;
        EXPECT_EQ(director().getScheduler().getUpdateCount(), expected.size());
    }
}

TEST_F(SchedulerTest, SchedulingTheSameKeyTwiceUpdatesIt) {
    Counter* c = Counter::create();
    scene->addChild(c);
    int a = 0, b = 0;
    c->schedule([&](float) { ++a; }, 0, "tick");
    // Interval 0 fires every frame; the second call replaces the callback under the key, so the
    // three frames go to b alone.
    c->schedule([&](float) { ++b; }, 0, "tick");
    frames(3);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 3);
}

TEST_F(SchedulerTest, OnceAndRepeatCounts) {
    Counter* c = Counter::create();
    scene->addChild(c);
    int once = 0, repeated = 0;
    c->scheduleOnce([&](float) { ++once; }, 0.1f, "once");
    // The numbers are interval, repeat and delay: a repeat of 2 means two firings after the first,
    // three in all.
    c->schedule([&](float) { ++repeated; }, 0, 2, 0, "thrice");
    frames(30);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 3);
    EXPECT_FALSE(c->isScheduled("once"));
}

TEST_F(SchedulerTest, CallbackThatUnschedulesAndRemovesItsOwnNode) {
    Counter* c = Counter::create();
    scene->addChild(c);
    int fired = 0;
    c->schedule([&fired, c](float) {
        ++fired;
        c->removeFromParent();  // cleanup unschedules this very callback and frees the node
    }, 0, "bye");
    frames(3);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SchedulerTest, PausedNodeGetsNoUpdatesOrTimers) {
    Counter* c = Counter::create();
    scene->addChild(c);
    c->scheduleUpdate();
    int fired = 0;
    c->schedule([&](float) { ++fired; }, 0, "tick");
    c->pause();
    frames(5);
    EXPECT_EQ(c->updates, 0);
    EXPECT_EQ(fired, 0);
    c->resume();
    frames(2);
    // Frames spent paused are not made up: 2 after resuming, not 7.
    EXPECT_EQ(c->updates, 2);
    EXPECT_EQ(fired, 2);
}

TEST_F(SchedulerTest, TimersFireOnTheFrameTheirIntervalIsReached) {
    struct Case {
        float interval, timeScale;
        int framesPerFire;
    };
    for (Case c : {Case{1, 1, 60}, Case{0.5f, 1, 30}, Case{1, 0.1f, 600}, Case{2, 2, 60}, Case{0.3f, 0.5f, 36}}) {
        Counter* n = Counter::create();
        scene->addChild(n);
        std::vector<uint64_t> firedAt;
        n->schedule([&](float) { firedAt.push_back(director().getTotalFrames()); }, c.interval, "tick");
        director().getScheduler().setTimeScale(c.timeScale);
        const uint64_t start = director().getTotalFrames();
        frames(static_cast<uint64_t>(3 * c.framesPerFire));
        std::vector<uint64_t> expected;
        // A callback in the first frame stepped still reads start, so firing k lands on k *
        // framesPerFire - 1. For 0.3 s at scale 0.5, 36 frames of 1/120 s make one interval: start
        // + 35, + 71, + 107.
        for (int k = 1; k <= 3; ++k) expected.push_back(start + static_cast<uint64_t>(k * c.framesPerFire - 1));
        EXPECT_EQ(firedAt, expected) << c.interval << " s at " << c.timeScale;
        n->removeFromParent();
    }
}

TEST_F(SchedulerTest, ATargetComingBackBeforeCompactionTakesItsNewPausedState) {
    // What a new node at a freed node's address looks like to the scheduler.
    eng::Scheduler& scheduler = director().getScheduler();
    int slot = 0;
    int fired = 0;
    // The fourth argument is the paused flag. The old entry starts paused and the new one running,
    // so a leftover paused state would hold fired at 0.
    scheduler.schedule([&](float) { ++fired; }, &slot, 0, true, "old");
    scheduler.unscheduleAllForTarget(&slot);
    scheduler.schedule([&](float) { ++fired; }, &slot, 0, false, "new");
    frames(2);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(scheduler.isTargetPaused(&slot));
    scheduler.unscheduleAllForTarget(&slot);
}

}  // namespace
