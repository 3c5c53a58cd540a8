// The autoplay pilot's work in a frame of a real fight: stage 5 over the in-tree content, flown by the pilot
// from the start, measured once the boss's barrage is up. Each iteration is one pilot frame (reading the
// fight, planning, the input it sends); the fight's frame runs between iterations, untimed. allocs_per_frame
// counts the heap allocations of a pilot frame, which include the engine's dispatch of the finger's move;
// allocs_per_plan those of planning the same view again.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "app/AutoplayDriver.h"
#include "bench/CountedAllocations.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/battle/FightBridge.h"
#include "src/battle/FightLayer.h"
#include "src/battle/PalyerPlane.h"
#include "src/data/BagInfoLogic.h"
#include "src/shell/CppToLua.h"

namespace {

const char* kBag = R"([["id","flag","name","level","is_loading","loading_position","is_locking","is_trial","trial_remain_times"],
[101,1,"",1,1,0,0,0,-1],[301,3,"",1,1,1,0,0,-1]])";

constexpr int kStage = 5;
constexpr int kWarmFrames = 3000;  // into the fight, past the waves' start

skyjoust::FightLayer* startFight(skyjoust::AutoplayDriver& pilot) {
    eng::Director::destroyInstance();
    skyjoust::BagInfoLogic::destroyInstance();
    eng::setLogSink([](const std::string&) {});
    eng::seedRandom(1);
    eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_SOURCE_DIR "/assets");
    skyjoust::BagInfoLogic::getInstance().readBagJson(kBag);
    skyjoust::FightBridge::install();
    skyjoust::CppToLua::enterFightLayer(kStage);
    eng::Director& director = eng::Director::getInstance();
    director.mainLoop(1.0f / 60);
    skyjoust::FightLayer* entered = skyjoust::FightLayer::getRunningFight();
    if (!entered || !entered->getPlayer()) return nullptr;
    // The craft flies as ever but loses no life: the measure goes on however the fight goes.
    entered->getPlayer()->setHitProtected(true);
    for (int i = 0; i < kWarmFrames; ++i) {
        pilot.beforeFrame(static_cast<uint64_t>(i));
        director.mainLoop(1.0f / 60);
    }
    skyjoust::FightLayer* fight = skyjoust::FightLayer::getRunningFight();
    return fight && fight->getPlayer() ? fight : nullptr;
}

void BM_PilotFrame(benchmark::State& state) {
    skyjoust::AutoplayDriver pilot;
    skyjoust::FightLayer* fight = startFight(pilot);
    if (!fight) {
        state.SkipWithError("no fight: the content pack is missing");
        return;
    }
    eng::Director& director = eng::Director::getInstance();
    long pilotAllocations = 0, planAllocations = 0;
    skyjoust::PilotPlanner planner;
    size_t threats = 0;
    uint64_t frame = kWarmFrames;
    for (auto _ : state) {
        const long before = gAllocations.load(std::memory_order_relaxed);
        pilot.beforeFrame(frame++);
        pilotAllocations += gAllocations.load(std::memory_order_relaxed) - before;
        threats += pilot.getView().threats.size();
        state.PauseTiming();
        const long planned = gAllocations.load(std::memory_order_relaxed);
        benchmark::DoNotOptimize(planner.plan(pilot.getView()).step);
        planAllocations += gAllocations.load(std::memory_order_relaxed) - planned;
        director.mainLoop(1.0f / 60);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(pilotAllocations) / n;
    state.counters["allocs_per_plan"] = static_cast<double>(planAllocations) / n;
    state.counters["threats_seen"] = static_cast<double>(threats) / n;
    eng::Director::destroyInstance();
    eng::setLogSink({});
}
BENCHMARK(BM_PilotFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace

BENCHMARK_MAIN();
