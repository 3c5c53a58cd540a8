// One frame of a fight: the craft of dragon 101 at level 10 with wing-men 301 and 302, all three shooters
// firing their shipped patterns (normal, then furious) over the in-tree content, headless. Enemy waves are
// not part of that measure; the dense case adds 40 enemies and 100,000 live enemy bullets.

#include <benchmark/benchmark.h>

#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "app/FightStateHash.h"
#include "bench/CountedAllocations.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/barrage/BarrageSystem.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/battle/FightBridge.h"
#include "src/battle/FightLayer.h"
#include "src/battle/PalyerPlane.h"
#include "src/data/BagInfoLogic.h"
#include "src/shell/CppToLua.h"
#include "src/waves/EnemyPlane.h"
#include "src/waves/EnemySprite.h"
#include "src/waves/FightWaveNode.h"

using namespace skyjoust;

namespace {

const char* kBag = R"([["id","flag","name","level","is_loading","loading_position","is_locking","is_trial","trial_remain_times"],
[101,1,"",10,1,0,0,0,-1],[301,3,"",5,1,1,0,0,-1],[302,3,"",5,1,2,0,0,-1]])";

// A running fight of stage 1 with the craft flown in and firing; null when the content is missing. Files
// under searchPath stand in for the content's; `ready` sees the fight before the craft opens fire.
skyjoust::FightLayer* startFight(bool furious, const std::string& searchPath = "",
                                 const std::function<void(skyjoust::FightLayer*)>& ready = {}) {
    eng::Director::destroyInstance();
    BagInfoLogic::destroyInstance();
    eng::setLogSink([](const std::string&) {});
    eng::seedRandom(1);
    eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_SOURCE_DIR "/assets");
    eng::FileUtils::getInstance().setSearchPaths(searchPath.empty() ? std::vector<std::string>{}
                                                                    : std::vector<std::string>{searchPath});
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
    if (ready) ready(fight);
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

double threadNanos() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// 40 enemies (monster 1001) waiting in a grid over the upper half, each firing its own pattern.
std::string gridWave() {
    std::string paths, planes, ids;
    char item[256];
    for (int i = 0; i < 40; ++i) {
        const char* comma = i ? "," : "";
        std::snprintf(item, sizeof item, R"(%s[{"pathPoint": [[%d, %d]], "pathTime": 100000.0, "pathType": -1}])", comma,
                      40 + 57 * (i % 8), 480 + 60 * (i / 8));
        paths += item;
        std::snprintf(item, sizeof item,
                      R"(%s{"planeID": %d, "pathIndex": %d, "palneInfo": [{"dataIndex": 1001, "palnePostion": [0, 0], "dropID": -1, "gold": 0, "point": 0}]})",
                      comma, i + 1, i);
        planes += item;
        std::snprintf(item, sizeof item, "%s%d", comma, i + 1);
        ids += item;
    }
    return R"({"paths": [)" + paths + R"(], "wave": {"startPalne": [)" + ids + R"(]}, "planes": [)" + planes + "]}";
}

// A 360-way ring every tick from above the enemies; its bullets die (280 ticks) before they reach the craft.
const char* kDenseRing = R"({"system": {"frameCount": 100000000}, "emitter": [{"position": [240, 600],
    "emitterDataModel": [0, 1, 100000000, 0, 0, 0, 0, 10, 0, 360, 360, 1, 0, 0, 0],
    "bulletDataModel": [280, 1, 1, 255, 255, 255, 0, true, 1, 0, 0, 90, 1, 1, false, false]}]})";

// The whole frame of a dense fight: the craft's three shooters, 40 enemies with their patterns, 100,000 live
// enemy bullets, both collision passes (they alternate frame by frame), timed on this thread's processor.
void BM_FightFrameDense(benchmark::State& state) {
    // Stage 1 with its first wave (which holds the others back until it ends) replaced by the grid.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "skyjoust-bench-fight";
    std::filesystem::create_directories(dir / "res/table/wave");
    std::ofstream(dir / "res/table/wave/stage1_1.json") << gridWave();
    size_t enemies = 0;
    skyjoust::FightLayer* fight = startFight(false, dir.string(), [&enemies](skyjoust::FightLayer* f) {
        for (const auto& [waveId, wave] : f->getActiveWaves())
            for (const auto& [planeId, plane] : wave->getPlanes())
                for (const auto& [index, unit] : plane->getUnitMap())
                    if (unit) {
                        unit->setHP(1 << 30);  // shot at all the time, never killed
                        ++enemies;
                    }
    });
    std::filesystem::remove_all(dir);
    if (!fight) {
        state.SkipWithError("no craft: the content pack is missing");
        return;
    }
    eng::Director& director = eng::Director::getInstance();
    // The craft stays in a broken shield's grace: enemy hits are found and spent, and it never dies.
    fight->getState().shieldState = 2;
    fight->getState().shieldGraceTime = 1e9f;
    BulletTextureCache* cache = fight->getEnemyBulletCache();
    if (!cache || !cache->getNormalBatch() || !cache->getHighLightBatch()) {
        state.SkipWithError("no bullet batches: the content pack's bullet pictures are missing");
        return;
    }
    auto* ring = BarrageSystem::create(cache, fight->getEnemyBulletLib(), 2);
    ring->deserializeBarrage(kDenseRing);
    fight->addChild(ring);
    ring->startSystem();
    auto live = [cache] {
        return cache->getNormalBatch()->getChildrenCount() + cache->getHighLightBatch()->getChildrenCount();
    };
    while (live() < 100000 && director.getTotalFrames() < 5000) director.mainLoop(1.0f / 60);
    double frames = 0, ns = 0, bullets = 0;
    for (auto _ : state) {
        const double start = threadNanos();
        director.mainLoop(1.0f / 60);
        ns += threadNanos() - start;
        frames += 1;
        bullets += static_cast<double>(live());
    }
    state.counters["enemies"] = static_cast<double>(enemies);
    state.counters["enemy_bullets"] = bullets / frames;
    state.counters["ms_per_frame"] = ns / frames / 1e6;
    eng::Director::destroyInstance();
    eng::FileUtils::getInstance().setSearchPaths({});
    eng::setLogSink({});
}
BENCHMARK(BM_FightFrameDense)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace

BENCHMARK_MAIN();
