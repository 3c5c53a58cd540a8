// The collision passes of a fight over the in-tree content, headless, the fight itself held still:
//   - the enemy pass with 2,000, 20,000 and 100,000 enemy bullets, half of them within 100 points of the
//     craft's hit area (but not on it), next to a baseline that only compares the same bullets' bounding
//     boxes with the hit area's rectangle;
//   - the pixel test alone, over bullets whose rectangles overlap the hit area;
//   - the player pass with 2,000 player bullets against 40 enemies (none hit: every bullet walks every
//     enemy), next to a baseline of the same rectangle comparisons.
// Counters: the time per bullet (per overlap for the pixel test), and the heap allocations made inside the timed loop.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "bench/CountedAllocations.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletShowInfoLib.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/battle/CollisionDetection.h"
#include "src/battle/FightBridge.h"
#include "src/battle/FightCollisions.h"
#include "src/battle/FightLayer.h"
#include "src/battle/PalyerPlane.h"
#include "src/data/BagInfoLogic.h"
#include "src/shell/CppToLua.h"
#include "src/waves/EnemyPlane.h"
#include "src/waves/EnemySprite.h"
#include "src/waves/FightWaveNode.h"

namespace skyjoust {
namespace {

const char* kBag = R"([["id","flag","name","level","is_loading","loading_position","is_locking","is_trial","trial_remain_times"],
[101,1,"",10,1,0,0,0,-1],[301,3,"",5,1,1,0,0,-1],[302,3,"",5,1,2,0,0,-1]])";

// Stage 1's first wave replaced by 40 bats standing in four rows high on the screen.
std::string targetsWave() {
    std::string units;
    for (int i = 0; i < 40; ++i) {
        char unit[96];
        std::snprintf(unit, sizeof unit, R"(%s{"dataIndex": 1001, "palnePostion": [%d, %d]})", i ? ", " : "",
                      30 + (i % 10) * 46, 560 + (i / 10) * 60);
        units += unit;
    }
    return R"({"paths": [[{"pathPoint": [[0, 0]], "pathTime": 600, "pathType": -1}]], "events": [],
              "wave": {"startPalne": [1]},
              "planes": [{"planeID": 1, "pathIndex": 0, "palneInfo": [)" + units + "]}]}";
}

std::string overrideDir() {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "skyjoust-bench-collision";
    std::filesystem::create_directories(dir / "res/table/wave");
    std::ofstream(dir / "res/table/wave/stage1_1.json") << targetsWave();
    return dir.string();
}

// Stage 1 with the craft flown in and its first wave up, then paused: nothing moves, fires or ticks.
FightLayer* startFight() {
    eng::Director::destroyInstance();
    BagInfoLogic::destroyInstance();
    CppToLua::destroyInstance();
    skyjoust::CollisionDetection::destroyInstance();
    eng::setLogSink([](const std::string&) {});
    eng::seedRandom(1);
    eng::FileUtils& files = eng::FileUtils::getInstance();
    files.setAssetRoot(SKYJOUST_SOURCE_DIR "/assets");
    files.setSearchPaths({overrideDir()});
    BagInfoLogic::getInstance().readBagJson(kBag);
    FightBridge::install();
    CppToLua::enterFightLayer(1);
    eng::Director& director = eng::Director::getInstance();
    director.mainLoop(1.0f / 60);
    FightLayer* fight = FightLayer::getRunningFight();
    if (!fight || !fight->getPlayer() || !fight->getPlayer()->getCollisonSprite()) return nullptr;
    fight->getState().fightWon = true;  // no win while measuring
    for (int i = 0; i < 150 && fight->getActiveWaves().empty(); ++i) director.mainLoop(1.0f / 60);
    for (int i = 0; i < 10; ++i) director.mainLoop(1.0f / 60);
    fight->onPause(false);
    fight->getPlayer()->stopBullet(true);
    return fight;
}

void finish() {
    eng::Director::destroyInstance();
    skyjoust::CollisionDetection::destroyInstance();
    eng::setLogSink({});
}

eng::Vec2 hitAreaCentre(FightLayer* fight) {
    eng::Rect area = fight->getPlayer()->getCollisonRect();
    return {area.getMidX(), area.getMidY()};
}

// n enemy bullets of the sheet's kinds: even ones within 100 points of the hit area's centre (not touching
// its rectangle), odd ones anywhere in the upper half of the window.
void fillEnemyBullets(FightLayer* fight, int n) {
    skyjoust::BulletTextureCache* cache = fight->getEnemyBulletCache();
    skyjoust::BulletShowInfoLib* library = fight->getEnemyBulletLib();
    const eng::Vec2 centre = hitAreaCentre(fight);
    const eng::Rect area = fight->getPlayer()->getCollisonRect();
    for (int i = 0; i < n; ++i) {
        skyjoust::Bullet* bullet = skyjoust::Bullet::createByIndex(cache, library, i % 8);
        if (!bullet) continue;
        if (!cache->addToNormal(bullet, 0, 0)) continue;
        for (;;) {
            eng::Vec2 at = i % 2 == 0
                               ? centre + eng::Vec2{static_cast<float>(eng::random31() % 200) - 100,
                                                    static_cast<float>(eng::random31() % 200) - 100}
                               : eng::Vec2{static_cast<float>(eng::random31() % 480),
                                           static_cast<float>(400 + eng::random31() % 400)};
            bullet->setPosition(at);
            if (!bullet->getBoundingBox().intersectsRect(area)) break;
        }
    }
}

int bulletCount(skyjoust::BulletTextureCache* cache) {
    return static_cast<int>(cache->getNormalBatch()->getChildrenCount() + cache->getHighLightBatch()->getChildrenCount());
}

void report(benchmark::State& state, int bullets, long allocations) {
    state.counters["bullets"] = bullets;
    // Seconds per bullet, shown with its unit prefix ("15n" is 15 ns).
    state.counters["per_bullet"] = benchmark::Counter(static_cast<double>(state.iterations()) * bullets,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_EnemyPass(benchmark::State& state) {
    FightLayer* fight = startFight();
    if (!fight) {
        state.SkipWithError("no fight: the content pack is missing");
        return;
    }
    fillEnemyBullets(fight, static_cast<int>(state.range(0)));
    skyjoust::FightCollisions& collisions = fight->getCollisions();
    const int before = bulletCount(fight->getEnemyBulletCache());
    collisions.updateEmneyCollision();  // the pass's own list grows once
    long allocations = gAllocations.load();
    for (auto _ : state) collisions.updateEmneyCollision();
    allocations = gAllocations.load() - allocations;
    if (bulletCount(fight->getEnemyBulletCache()) != before) state.SkipWithError("a bullet hit the craft");
    report(state, before, allocations);
    finish();
}
BENCHMARK(BM_EnemyPass)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same bullets against the same rectangle, and nothing else.
void BM_EnemyRectanglesOnly(benchmark::State& state) {
    FightLayer* fight = startFight();
    if (!fight) {
        state.SkipWithError("no fight: the content pack is missing");
        return;
    }
    fillEnemyBullets(fight, static_cast<int>(state.range(0)));
    const eng::Rect area = skyjoust::CollisionDetection::nodeRect(*fight->getPlayer()->getCollisonSprite());
    skyjoust::BulletTextureCache* cache = fight->getEnemyBulletCache();
    long allocations = gAllocations.load();
    for (auto _ : state) {
        int touching = 0;
        for (eng::SpriteBatchNode* batch : {cache->getNormalBatch(), cache->getHighLightBatch()})
            for (eng::Node* child : batch->getChildren())
                if (child->isVisible() && child->getBoundingBox().intersectsRect(area)) ++touching;
        benchmark::DoNotOptimize(touching);
    }
    allocations = gAllocations.load() - allocations;
    report(state, bulletCount(cache), allocations);
    finish();
}
BENCHMARK(BM_EnemyRectanglesOnly)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The pixel test of bullets whose rectangles overlap the hit area, at 64 places around its centre.
void BM_PixelTestPerOverlap(benchmark::State& state) {
    FightLayer* fight = startFight();
    if (!fight) {
        state.SkipWithError("no fight: the content pack is missing");
        return;
    }
    const eng::Sprite* craft = fight->getPlayer()->getCollisonSprite();
    const eng::Rect area = skyjoust::CollisionDetection::nodeRect(*craft);
    std::vector<eng::RefPtr<skyjoust::Bullet>> bullets;
    for (int i = 0; i < 64; ++i) {
        skyjoust::Bullet* bullet = skyjoust::Bullet::createByIndex(fight->getEnemyBulletCache(), fight->getEnemyBulletLib(), i % 8);
        if (!bullet) continue;
        // From one corner of the hit area to the other, so some overlaps meet and most scan a part.
        bullet->setPosition(area.origin.x + area.size.width * static_cast<float>(i % 8) / 7,
                            area.origin.y + area.size.height * static_cast<float>(i / 8) / 7);
        bullet->setRotation(static_cast<float>(i * 17 % 360));
        bullets.emplace_back(bullet);
    }
    skyjoust::CollisionDetection* detection = skyjoust::CollisionDetection::GetInstance();
    int hits = 0;
    for (const auto& bullet : bullets) hits += detection->areTheSpritesColliding(bullet.get(), craft, true) ? 1 : 0;
    long allocations = gAllocations.load();
    for (auto _ : state)
        for (const auto& bullet : bullets) benchmark::DoNotOptimize(detection->areTheSpritesColliding(bullet.get(), craft, true));
    allocations = gAllocations.load() - allocations;
    report(state, static_cast<int>(bullets.size()), allocations);
    state.counters["overlaps_meeting"] = hits;
    finish();
}
BENCHMARK(BM_PixelTestPerOverlap)->Unit(benchmark::kMicrosecond);

// 2,000 player bullets below the 40 enemies.
int fillPlayerBullets(FightLayer* fight) {
    skyjoust::BulletTextureCache* cache = fight->getPlayerBulletCache();
    skyjoust::BulletShowInfoLib* library = fight->getPlayerBulletLib();
    for (int i = 0; i < 2000; ++i) {
        skyjoust::Bullet* bullet = skyjoust::Bullet::createByIndex(cache, library, i % 4);
        if (!bullet || !cache->addToNormal(bullet, 0, 0)) continue;
        bullet->setPosition(static_cast<float>(eng::random31() % 480), static_cast<float>(250 + eng::random31() % 200));
    }
    return bulletCount(cache);
}

int enemyCount(FightLayer* fight) {
    int n = 0;
    for (const auto& [id, wave] : fight->getActiveWaves())
        for (const auto& [planeId, plane] : wave->getPlanes()) n += static_cast<int>(plane->getUnitMap().size());
    return n;
}

void BM_PlayerPass(benchmark::State& state) {
    FightLayer* fight = startFight();
    if (!fight) {
        state.SkipWithError("no fight: the content pack is missing");
        return;
    }
    const int bullets = fillPlayerBullets(fight);
    skyjoust::FightCollisions& collisions = fight->getCollisions();
    collisions.updatePlayerCollision();
    long allocations = gAllocations.load();
    for (auto _ : state) collisions.updatePlayerCollision();
    allocations = gAllocations.load() - allocations;
    if (bulletCount(fight->getPlayerBulletCache()) != bullets) state.SkipWithError("a bullet hit an enemy");
    report(state, bullets, allocations);
    state.counters["enemies"] = enemyCount(fight);
    finish();
}
BENCHMARK(BM_PlayerPass)->Unit(benchmark::kMicrosecond);

void BM_PlayerRectanglesOnly(benchmark::State& state) {
    FightLayer* fight = startFight();
    if (!fight) {
        state.SkipWithError("no fight: the content pack is missing");
        return;
    }
    const int bullets = fillPlayerBullets(fight);
    std::vector<eng::Rect> enemies;
    for (const auto& [id, wave] : fight->getActiveWaves())
        for (const auto& [planeId, plane] : wave->getPlanes())
            for (const auto& [index, unit] : plane->getUnitMap()) {
                eng::Rect box = unit->getBoundingBox();
                box.origin += plane->getPosition();
                enemies.push_back(box);
            }
    skyjoust::BulletTextureCache* cache = fight->getPlayerBulletCache();
    long allocations = gAllocations.load();
    for (auto _ : state) {
        int touching = 0;
        for (eng::Node* child : cache->getNormalBatch()->getChildren()) {
            const eng::Rect box = child->getBoundingBox();
            for (const eng::Rect& enemy : enemies)
                if (box.intersectsRect(enemy)) ++touching;
        }
        benchmark::DoNotOptimize(touching);
    }
    allocations = gAllocations.load() - allocations;
    report(state, bullets, allocations);
    state.counters["enemies"] = static_cast<double>(enemies.size());
    finish();
}
BENCHMARK(BM_PlayerRectanglesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace skyjoust

BENCHMARK_MAIN();
