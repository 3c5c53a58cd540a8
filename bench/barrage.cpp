// The barrage engine's bullet path against a plain loop doing the same movement arithmetic, and the cost
// of reading the shipped patterns.
// A 36-way ring every 2 ticks, with acceleration and one bullet event group, grown to about 50,000 live
// bullets (their life keeps the count there), then timed frame by frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "src/barrage/BarrageMath.h"
#include "src/barrage/BarrageSystem.h"
#include "src/barrage/BulletShowInfoLib.h"
#include "src/barrage/BulletTextureCache.h"

namespace {

constexpr int kLife = 2780;  // 18 bullets a tick for 2780 ticks: about 50,000 alive
constexpr int kTarget = 50000;

const char* kPattern = R"({"system": {"frameCount": 100000000}, "emitter": [{
    "position": [240, 400],
    "emitterDataModel": [0, 1, 100000000, 0, 0, 0, 0, 10, 0, 36, 360, 2, 0, 0, 0],
    "bulletDataModel": [2780, 1, 1, 255, 255, 255, 0, true, 1, 0, 0.01, 90, 1, 1, false, false],
    "bulletEvent": [{"interval": [0, 0], "event": [[1, 1, 60, 0, 0, 1, 0, 5, 1, 30, 0, 30, 0, 0, 0, 0]]}]}]})";

double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double engineNsPerBullet = 0;
double baselineNsPerBullet = 0;

void BM_BarrageEngine(benchmark::State& state) {
    eng::setLogSink([](const std::string&) {});
    eng::Director::destroyInstance();
    eng::seedRandom(1);
    eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_SOURCE_DIR "/tests/fixtures/barrage");
    eng::Director& director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    director.runWithScene(scene);
    director.mainLoop(1.0f / 60);
    auto* cache = skyjoust::BulletTextureCache::create("res/bullets/bullets.png");
    scene->addChild(cache);
    auto* library = skyjoust::BulletShowInfoLib::creat(
        eng::FileUtils::getInstance().getStringFromFile("res/bullets/bullets.json"));
    scene->addChild(library);
    auto* system = skyjoust::BarrageSystem::create(cache, library, 2);
    system->deserializeBarrage(kPattern);
    scene->addChild(system);

    const double before = residentBytes();
    system->startSystem();
    while (cache->getNormalBatch()->getChildrenCount() < static_cast<size_t>(kTarget) &&
           director.getTotalFrames() < 10000)
        director.mainLoop(1.0f / 60);
    const double live = static_cast<double>(cache->getNormalBatch()->getChildrenCount());
    state.counters["live_bullets"] = live;
    state.counters["bytes_per_bullet"] = (residentBytes() - before) / live;

    double bulletTicks = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        director.mainLoop(1.0f / 60);
        bulletTicks += static_cast<double>(cache->getNormalBatch()->getChildrenCount());
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    engineNsPerBullet = ns / bulletTicks;
    state.counters["ns_per_bullet_tick"] = engineNsPerBullet;
    eng::Director::destroyInstance();
    eng::setLogSink({});
}
BENCHMARK(BM_BarrageEngine)->Unit(benchmark::kMillisecond)->Iterations(300);

// The same arithmetic a bullet does each frame, on a plain array: the event, acceleration, the step,
// the rotation that follows the direction, and the life tick.
struct PlainBullet {
    float x, y, speed, direction, acc, accDirection, xRatio, yRatio, rotation, age, life;
    float eventStart, eventDelta, eventElapsed;
    bool eventTriggered;
};

void BM_PlainLoopBaseline(benchmark::State& state) {
    eng::Director::getInstance();
    std::vector<PlainBullet> bullets(kTarget);
    for (int i = 0; i < kTarget; ++i) {
        const float angle = static_cast<float>(i % 36) * 10;
        bullets[static_cast<size_t>(i)] =
            PlainBullet{240, 400, 1, angle, 0.01f, 90, 1, 1, angle, static_cast<float>(i % kLife), kLife, 0, 0, 0, false};
    }
    double bulletTicks = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const float t = eng::Director::getInstance().getScheduler().getTimeScale();
        for (PlainBullet& b : bullets) {
            if (!b.eventTriggered && b.age == 60) {
                b.eventTriggered = true;
                b.eventStart = b.direction;
                b.eventDelta = 30;
            }
            if (b.eventTriggered && b.eventElapsed < 30) {
                b.eventElapsed += 1;
                b.direction += b.eventDelta / 30;
            }
            if (b.acc > 0) skyjoust::applyAcceleration(b.speed, b.direction, b.acc, b.accDirection);
            const float c = static_cast<float>(skyjoust::angelConvert(b.direction) * skyjoust::kBarragePi / 180.0);
            float vx = b.speed * std::cos(c) * b.xRatio, vy = b.speed * std::sin(c) * b.yRatio;
            if (vx > -1e-6f && vx < 1e-6f) vx = 0;
            if (vy > -1e-6f && vy < 1e-6f) vy = 0;
            b.x += t * vx;
            b.y += t * vy;
            b.rotation = b.direction;
            b.age += 1;
            if (b.age >= b.life) b.age = 0;  // recycled in place: the count stays fixed
        }
        benchmark::DoNotOptimize(bullets.data());
        bulletTicks += kTarget;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    baselineNsPerBullet = ns / bulletTicks;
    state.counters["ns_per_bullet_tick"] = baselineNsPerBullet;
    eng::Director::destroyInstance();
}
BENCHMARK(BM_PlainLoopBaseline)->Unit(benchmark::kMillisecond)->Iterations(300);

// Reading every shipped pattern file into a barrage system: what an enemy wave pays as its units arrive.
void BM_ReadShippedPatterns(benchmark::State& state) {
    eng::setLogSink([](const std::string&) {});
    eng::Director::destroyInstance();
    eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_SOURCE_DIR "/assets");
    eng::Director& director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    director.runWithScene(scene);
    director.mainLoop(1.0f / 60);
    auto* cache = skyjoust::BulletTextureCache::create("res/bullets/bullets.png");
    scene->addChild(cache);
    auto* library = skyjoust::BulletShowInfoLib::creat(
        eng::FileUtils::getInstance().getStringFromFile("res/bullets/bullets.json"));
    scene->addChild(library);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SKYJOUST_SOURCE_DIR "/assets/res/table/bullets"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::vector<std::string> texts;
    for (const std::string& name : names)
        texts.push_back(eng::FileUtils::getInstance().getStringFromFile("res/table/bullets/" + name + ".json"));
    size_t emitters = 0;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            auto* system = skyjoust::BarrageSystem::create(cache, library, 2);
            system->deserializeBarrage(text);
            emitters += system->getChildrenCount();
        }
        director.mainLoop(1.0f / 60);  // lets the systems go
    }
    size_t bytes = 0;
    for (const std::string& text : texts) bytes += text.size();
    state.counters["patterns"] = static_cast<double>(texts.size());
    state.counters["emitters"] = static_cast<double>(emitters) / static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes);
    benchmark::DoNotOptimize(emitters);
    eng::Director::destroyInstance();
    eng::setLogSink({});
}
BENCHMARK(BM_ReadShippedPatterns)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (engineNsPerBullet > 0 && baselineNsPerBullet > 0)
        std::printf("engine %.1f ns per bullet per tick, baseline %.1f ns: %.2f times the baseline (goal at most 4)\n",
                    engineNsPerBullet, baselineNsPerBullet, engineNsPerBullet / baselineNsPerBullet);
    return 0;
}
