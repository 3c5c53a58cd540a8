// The engine's per-frame paths against the cheapest loop that does the same work.
//
// (a) 100,000 nodes with a per-frame update through the scheduler, (b) 20,000 nodes each running a MoveBy
// through the action manager. Each iteration also runs the baseline: the same virtual update called on the
// same nodes from a plain std::vector. Counters: ns per node for both, and the ratio engine / baseline.
// Goals: scheduler at most 1.5x the baseline, actions at most 3x.
//
// (c) A finger moving over a scene with touch listeners on nodes and at fixed priorities, and a key press
// through keyboard listeners: ns per event and the heap allocations per event (goal: none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/CountedAllocations.h"
#include "engine/actions/ActionIntervals.h"
#include "engine/base/Clock.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kDt = 1.0f / 60;

// What a bullet does every frame: move by its velocity.
class Mover : public eng::Node {
public:
    static Mover* create(eng::Vec2 velocity) { return eng::Factory::create<Mover>(velocity); }
    using Node::init;
    bool init(eng::Vec2 velocity) {
        velocity_ = velocity;
        return init();
    }
    void update(float dt) override { setPosition(getPosition() + velocity_ * dt); }

private:
    eng::Vec2 velocity_;
};

// A running scene holding `count` movers; the scene change happens in the first frame.
std::vector<Mover*> makeScene(int count) {
    eng::Director::destroyInstance();
    eng::Director& director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    std::vector<Mover*> movers;
    movers.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Mover* m = Mover::create({static_cast<float>(i % 7) - 3, static_cast<float>(i % 5) + 1});
        m->setPosition(static_cast<float>(i % 480), static_cast<float>(i % 800));
        scene->addChild(m);
        movers.push_back(m);
    }
    director.runWithScene(scene);
    director.mainLoop(kDt);
    return movers;
}

void baselinePass(const std::vector<Mover*>& movers) {
    for (Mover* m : movers) m->update(kDt);
}

// Runs `enginePass` as the measured work and the baseline beside it, and reports both per node.
template <typename Pass>
void measure(benchmark::State& state, const std::vector<Mover*>& movers, const char* ratioName, Pass enginePass) {
    double engineSeconds = 0, baselineSeconds = 0;
    for (auto _ : state) {
        double t0 = eng::Clock::monotonicSeconds();
        enginePass();
        double t1 = eng::Clock::monotonicSeconds();
        baselinePass(movers);
        double t2 = eng::Clock::monotonicSeconds();
        engineSeconds += t1 - t0;
        baselineSeconds += t2 - t1;
        state.SetIterationTime(t1 - t0);
        benchmark::ClobberMemory();
    }
    const double perIteration = 1e9 / static_cast<double>(state.iterations()) / static_cast<double>(movers.size());
    state.counters["ns_per_node"] = engineSeconds * perIteration;
    state.counters["baseline_ns_per_node"] = baselineSeconds * perIteration;
    state.counters[ratioName] = baselineSeconds > 0 ? engineSeconds / baselineSeconds : 0;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(movers.size()));
}

void BM_SchedulerUpdate(benchmark::State& state) {
    std::vector<Mover*> movers = makeScene(static_cast<int>(state.range(0)));
    for (Mover* m : movers) m->scheduleUpdate();
    eng::Scheduler& scheduler = eng::Director::getInstance().getScheduler();
    measure(state, movers, "scheduler/baseline", [&] { scheduler.update(kDt); });
    eng::Director::destroyInstance();
}
BENCHMARK(BM_SchedulerUpdate)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ActionMoveBy(benchmark::State& state) {
    std::vector<Mover*> movers = makeScene(static_cast<int>(state.range(0)));
    // Long enough never to end while measured.
    for (Mover* m : movers) m->runAction(eng::MoveBy::create(1e6f, {1e6f, 5e5f}));
    eng::ActionManager& actions = eng::Director::getInstance().getActionManager();
    measure(state, movers, "actions/baseline", [&] { actions.update(kDt); });
    eng::Director::destroyInstance();
}
BENCHMARK(BM_ActionMoveBy)->Arg(20'000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A menu-like scene: `count` nested buttons listening for touches and keys, one fixed-priority listener on
// each side. The finger is down over all of them (nobody swallows), so every move reaches every claimer.
void BM_DispatchInput(benchmark::State& state) {
    makeScene(0);
    eng::Director& director = eng::Director::getInstance();
    eng::EventDispatcher& events = director.getEventDispatcher();
    eng::Node* parent = director.getRunningScene();
    long heard = 0;
    for (int i = 0; i < state.range(0); ++i) {
        eng::Node* button = eng::Node::create();
        (i % 3 ? director.getRunningScene() : parent)->addChild(button, i % 5 - 2);
        if (i % 3 == 0) parent = button;
        auto* touch = eng::EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
        touch->onTouchMoved = [&heard](eng::Touch*, eng::Event*) { ++heard; };
        events.addEventListenerWithSceneGraphPriority(touch, button);
        auto* key = eng::EventListenerKeyboard::create();
        key->onKeyPressed = [&heard](eng::KeyCode, eng::Event*) { ++heard; };
        events.addEventListenerWithSceneGraphPriority(key, button);
    }
    for (int priority : {-1, 1}) {
        auto* touch = eng::EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
        events.addEventListenerWithFixedPriority(touch, priority);
    }
    events.handleTouchBegan(0, {10, 10});
    events.handleTouchMoved(0, {11, 10});  // the first dispatch after a change may build what it keeps
    events.handleKey(eng::KeyCode::MENU, true);
    long allocations = 0;
    float x = 0;
    double t0 = eng::Clock::monotonicSeconds();
    for (auto _ : state) {
        long before = gAllocations.load(std::memory_order_relaxed);
        events.handleTouchMoved(0, {x, 20});
        events.handleKey(eng::KeyCode::MENU, true);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        x = x > 400 ? 0 : x + 1;
    }
    double seconds = eng::Clock::monotonicSeconds() - t0;
    events.handleTouchEnded(0, {x, 20});
    benchmark::DoNotOptimize(heard);
    const double dispatched = 2.0 * static_cast<double>(state.iterations());  // a move and a key each
    state.counters["ns_per_event"] = seconds * 1e9 / dispatched;
    state.counters["allocs_per_event"] = static_cast<double>(allocations) / dispatched;
    eng::Director::destroyInstance();
}
BENCHMARK(BM_DispatchInput)->Arg(1)->Arg(24);

}  // namespace

BENCHMARK_MAIN();
