// One frame of a fight: the craft of dragon 101 at level 10 with wing-men 301 and 302, all three shooters
// firing their shipped patterns (normal, then furious) over the in-tree content, headless. Enemy waves are
// not part of this measure.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "app/FightStateHash.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/battle/FightBridge.h"
#include "src/battle/FightLayer.h"
#include "src/battle/PalyerPlane.h"
#include "src/data/BagInfoLogic.h"
#include "src/shell/CppToLua.h"

using namespace skyjoust;

namespace {
std::atomic<long> gAllocations{0};
}
// Counted, so the state hash can show that it allocates nothing; kept out of line, so the compiler does not
// pair an inlined malloc with a delete.
__attribute__((noinline)) void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

const char* kBag = R"([["id","flag","name","level","is_loading","loading_position","is_locking","is_trial","trial_remain_times"],
[101,1,"",10,1,0,0,0,-1],[301,3,"",5,1,1,0,0,-1],[302,3,"",5,1,2,0,0,-1]])";

// A running fight of stage 1 with the craft flown in and firing; null when the content is missing.
skyjoust::FightLayer* startFight(bool furious) {
    eng::Director::destroyInstance();
    BagInfoLogic::destroyInstance();
    eng::setLogSink([](const std::string&) {});
    eng::seedRandom(1);
    eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_SOURCE_DIR "/assets");
    BagInfoLogic::getInstance().readBagJson(kBag);
    skyjoust::FightBridge::install();
    skyjoust::CppToLua::enterFightLayer(1);
    eng::Director& director = eng::Director::getInstance();
    director.mainLoop(1.0f / 60);
    skyjoust::FightLayer* fight = skyjoust::FightLayer::getRunningFight();
    if (!fight || !fight->getPlayer()) return nullptr;
    // Keep the fight going: no win while the test measures.
    fight->getState().fightWon = true;
    for (int i = 0; i < 70; ++i) director.mainLoop(1.0f / 60);
    skyjoust::PalyerPlane* player = fight->getPlayer();
    player->startBullet();
    if (furious) {
        while (!player->doAttackUp(true)) {}
        player->doFurious();
    }
    for (int i = 0; i < 300; ++i) director.mainLoop(1.0f / 60);
    return fight;
}

void BM_FightFrame(benchmark::State& state) {
    skyjoust::FightLayer* fight = startFight(state.range(0) != 0);
    if (!fight) {
        state.SkipWithError("no craft: the content pack is missing");
        return;
    }
    eng::Director& director = eng::Director::getInstance();
    for (auto _ : state) director.mainLoop(1.0f / 60);
    state.counters["player_bullets"] = static_cast<double>(fight->getPlayerBulletCache()->getAllBullets().size());
    eng::Director::destroyInstance();
    eng::setLogSink({});
}
BENCHMARK(BM_FightFrame)->Arg(0)->Arg(1)->ArgName("furious")->Unit(benchmark::kMicrosecond)->Iterations(600);

// The state hash a recording or a verified replay takes after every frame, of the same fight: the random
// source, the counters, the craft, the enemies and every live bullet. Its cost beside BM_FightFrame is the
// share of a frame that verifying takes.
void BM_FightStateHash(benchmark::State& state) {
    skyjoust::FightLayer* fight = startFight(state.range(0) != 0);
    if (!fight) {
        state.SkipWithError("no craft: the content pack is missing");
        return;
    }
    uint64_t sum = 0;
    const long before = gAllocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        sum += FightStateHash::hash(fight);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["allocs_per_hash"] = static_cast<double>(gAllocations.load(std::memory_order_relaxed) - before) /
                                        static_cast<double>(state.iterations());
    state.counters["player_bullets"] = static_cast<double>(fight->getPlayerBulletCache()->getAllBullets().size());
    eng::Director::destroyInstance();
    eng::setLogSink({});
}
BENCHMARK(BM_FightStateHash)->Arg(0)->Arg(1)->ArgName("furious")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
