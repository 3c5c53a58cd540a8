// The engine's per-frame paths against the cheapest loop that does the same work.
//
// (a) 100,000 nodes with a per-frame update through the scheduler, (b) 20,000 nodes each running a MoveBy
// through the action manager. Each iteration also runs the baseline: the same virtual update called on the
// same nodes from a plain std::vector. Counters: ns per node for both, and the ratio engine / baseline.
// Goals: scheduler at most 1.5x the baseline, actions at most 3x.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/actions/ActionIntervals.h"
#include "engine/base/Clock.h"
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

}  // namespace

BENCHMARK_MAIN();
