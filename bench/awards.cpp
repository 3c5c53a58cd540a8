// The pick-ups' tick: coins falling toward the craft, counted at most 100 a tick, with the gold counter
// redrawn once per tick that counts any. Over the in-tree content, headless.
//
// Counters: the time per falling coin, and the heap allocations made inside the timed loop per tick (the
// counter's new digits, on the ticks that count coins).
//
// And a dead boss's burst of score points: each an icon with its loop, its trail and its flight, all made in
// one frame. Counters: the time per burst, the heap allocations per point and the page faults per burst
// (memory touched for the first time, or again after the heap gave it back).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/CountedAllocations.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "src/battle/FightAwards.h"
#include "src/battle/FightBridge.h"
#include "src/battle/FightLayer.h"
#include "src/battle/PalyerPlane.h"
#include "src/data/BagInfoLogic.h"
#include "src/shell/CppToLua.h"

namespace skyjoust {
namespace {

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

const char* kBag = R"([["id","flag","name","level","is_loading","loading_position","is_locking","is_trial","trial_remain_times"],
[101,1,"",10,1,0,0,0,-1]])";

// Stage 1 with the craft where its entry takes it and nothing else moving.
FightLayer* startFight() {
    eng::Director::destroyInstance();
    BagInfoLogic::destroyInstance();
    eng::setLogSink([](const std::string&) {});
    eng::seedRandom(1);
    eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_SOURCE_DIR "/assets");
    BagInfoLogic::getInstance().readBagJson(kBag);
    FightBridge::install();
    CppToLua::enterFightLayer(1);
    eng::Director::getInstance().mainLoop(1.0f / 60);
    FightLayer* fight = FightLayer::getRunningFight();
    if (!fight || !fight->getPlayer()) return nullptr;
    fight->stopAllActions();
    fight->getPlayer()->setPosition(240, 200);
    return fight;
}

// n coins on a ring 300 to 600 away from the craft, falling.
void scatter(FightAwards& awards, const eng::Vec2& craft, int n) {
    for (int i = 0; i < n; ++i) {
        float a = static_cast<float>(i) * 2.399963f;  // the golden angle: an even spread
        float r = 300.0f + static_cast<float>(i % 300);
        eng::Sprite* icon = awards.createDropGoldIcon();
        awards.addIcon(icon, craft + eng::Vec2(r * std::cos(a), r * std::sin(a)), true);
        GoldDrop drop;
        drop.icon = icon;
        awards.startGoldFall(drop);
    }
}

void BM_GoldFall(benchmark::State& state) {
    FightLayer* fight = startFight();
    if (!fight) {
        state.SkipWithError("no craft: the content pack is missing");
        return;
    }
    FightAwards& awards = fight->getAwards();
    const eng::Vec2 craft = fight->getPlayer()->getPosition();
    const int coins = static_cast<int>(state.range(0));
    long allocations = 0, falling = 0;
    for (auto _ : state) {
        if (awards.getFallingList().empty()) {
            state.PauseTiming();
            scatter(awards, craft, coins);
            state.ResumeTiming();
        }
        falling += static_cast<long>(awards.getFallingList().size());
        long before = gAllocations.load(std::memory_order_relaxed);
        awards.updateGoldFall(1.0f / 60);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["coins_per_tick"] = static_cast<double>(falling) / static_cast<double>(state.iterations());
    state.counters["time_per_coin"] = benchmark::Counter(static_cast<double>(falling),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_tick"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    eng::Director::destroyInstance();
    eng::setLogSink({});
}
BENCHMARK(BM_GoldFall)->Arg(150)->Arg(2000)->ArgName("coins")->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The burst itself is for the fight to call; the bench calls it as the fight does.
struct Burster : FightAwards {
    using FightAwards::FightAwards;
    using FightAwards::burst;
};

void BM_PointBurst(benchmark::State& state) {
    FightLayer* fight = startFight();
    if (!fight || !fight->getCoinBatch()) {
        state.SkipWithError("no craft: the content pack is missing");
        return;
    }
    Burster awards(*fight, fight->getState());
    const int points = static_cast<int>(state.range(0));
    // As endless mode does before its first frame: room for the trails of its largest burst.
    awards.preloadPointBurst(points);
    long allocations = 0, faults = 0;
    for (auto _ : state) {
        long before = gAllocations.load(std::memory_order_relaxed), faultsBefore = minorFaults();
        fight->runAction(awards.burst(points, {240, 600}, 200, GoldDrop::kPoint, false));
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        faults += minorFaults() - faultsBefore;
        state.PauseTiming();
        // Stopped actions are let go of by the manager's next pass, which the bench never runs: release them
        // now, with the icons and trails their flights hold.
        eng::Director::getInstance().getActionManager().removeAllActions();
        fight->getCoinBatch()->removeAllChildren();
        if (eng::Node* trails = fight->getParticleBatch()) trails->removeAllChildren();
        // The frame's end lets go of what the burst made, so the next burst reuses that memory.
        eng::AutoreleasePool::getInstance().clear();
        state.ResumeTiming();
    }
    state.counters["allocs_per_point"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() * points);
    state.counters["faults_per_burst"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
    eng::Director::destroyInstance();
    eng::setLogSink({});
}
BENCHMARK(BM_PointBurst)->Arg(5000)->ArgName("points")->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
}  // namespace skyjoust

BENCHMARK_MAIN();
