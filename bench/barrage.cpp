// The barrage engine's bullet path against two plain loops doing the same per-bullet work (movement, life,
// the off-screen test), the cost of starting a bullet, and the cost of reading the shipped patterns.
// A 36-way ring every 2 ticks (18 bullets a tick), its life set so that it holds 1,000 to 100,000 live
// bullets, then timed frame by frame: straight bullets, accelerating ones, and ones with one speed event.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/CountedAllocations.h"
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

enum Flight { STRAIGHT = 0, ACCELERATING = 1, ONE_EVENT = 2 };
constexpr int kBulletsPerTick = 18;
constexpr int kFrames = 100;

std::string patternFor(Flight flight, int life, bool offScreenRemove = false) {
    const char* acceleration = flight == ACCELERATING ? "0.01" : "0";
    const char* event = flight == ONE_EVENT
                            ? R"(, "bulletEvent": [{"interval": [0, 0], "event": [[1, 1, 60, 0, 0, 1, 0, 5, 1, 30, 0, 30, 0, 0, 0, 0]]}])"
                            : "";
    return std::string(R"({"system": {"frameCount": 100000000}, "emitter": [{"position": [240, 400],
        "emitterDataModel": [0, 1, 100000000, 0, 0, 0, 0, 10, 0, 36, 360, 2, 0, 0, 0],
        "bulletDataModel": [)") + std::to_string(life) + ", 1, 1, 255, 255, 255, 0, true, 1, 0, " + acceleration +
           ", 90, 1, 1, " + (offScreenRemove ? "true" : "false") + ", false]" + event + "}]}";
}

// Heap bytes in use, the large blocks the heap maps on its own included: unlike the resident size, it does
// not depend on what earlier repetitions freed and the allocator kept.
double heapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// This thread's processor time: on a shared machine the wall clock also counts the other jobs' turns.
double threadNanos() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// A running scene holding the bullet pictures and kinds of the asset folder, as a fight holds them; the log
// is silenced until `stopScene`.
struct BarrageScene {
    eng::Scene* scene;
    skyjoust::BulletTextureCache* cache;
    skyjoust::BulletShowInfoLib* library;
};

BarrageScene startScene(const char* assets) {
    eng::setLogSink([](const std::string&) {});
    eng::Director::destroyInstance();
    eng::seedRandom(1);
    eng::FileUtils::getInstance().setAssetRoot(assets);
    eng::Director& director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    director.runWithScene(scene);
    director.mainLoop(1.0f / 60);
    auto* cache = skyjoust::BulletTextureCache::create("res/bullets/bullets.png");
    scene->addChild(cache);
    auto* library = skyjoust::BulletShowInfoLib::creat(
        eng::FileUtils::getInstance().getStringFromFile("res/bullets/bullets.json"));
    scene->addChild(library);
    return {scene, cache, library};
}

void stopScene() {
    eng::Director::destroyInstance();
    eng::setLogSink({});
}

// The ring, its bullets removed when they leave the flight area or not: most shipped patterns remove them,
// which costs every bullet the area's test every tick. The area is made large enough that none leaves it,
// so that the same bullets fly either way.
void flyRing(benchmark::State& state, bool offScreenRemove) {
    const auto flight = static_cast<Flight>(state.range(0));
    const auto target = static_cast<size_t>(state.range(1));
    const BarrageScene barrage = startScene(SKYJOUST_SOURCE_DIR "/tests/fixtures/barrage");
    eng::Director& director = eng::Director::getInstance();
    if (offScreenRemove) director.setVisibleSize({400000, 400000});
    eng::Scene* scene = barrage.scene;
    auto* cache = barrage.cache;
    auto* system = skyjoust::BarrageSystem::create(cache, barrage.library, 2);
    system->deserializeBarrage(patternFor(flight, static_cast<int>(target / kBulletsPerTick) + 1, offScreenRemove));
    scene->addChild(system);

    const double before = heapBytes();
    system->startSystem();
    auto live = [cache] { return cache->getNormalBatch()->getChildrenCount(); };
    while (live() < target && director.getTotalFrames() < 20000) director.mainLoop(1.0f / 60);
    director.mainLoop(1.0f / 60);  // past the first deaths, so the count holds
    state.counters["live_bullets"] = static_cast<double>(live());
    state.counters["bytes_per_bullet"] = (heapBytes() - before) / static_cast<double>(live());

    double bulletTicks = 0, ns = 0;
    for (auto _ : state) {
        const double start = threadNanos();
        for (int frame = 0; frame < kFrames; ++frame) {
            director.mainLoop(1.0f / 60);
            bulletTicks += static_cast<double>(live());
        }
        ns += threadNanos() - start;
    }
    state.counters["ns_per_bullet_tick"] = ns / bulletTicks;
    stopScene();
}

void BM_BarrageEngine(benchmark::State& state) { flyRing(state, false); }

void BM_BarrageEngineOffScreenRemove(benchmark::State& state) { flyRing(state, true); }

// The same flights as plain records, one struct per bullet: position, velocity, acceleration, age and life
// (a dead bullet is reborn in place as a new bullet, first velocity, picture and event again, so the count
// holds), the speed event as a timer, the off-screen test. The ring's pictures turn with the flight, as the
// engine's do: an accelerating bullet's turns every frame by the angle between its last velocity and its new
// one, one turned by the event turns by the event's degree a frame, a straight one never turns.
struct PlainBullet {
    float x, y, vx, vy, ax, ay, age, life, rotation;
    float eventTurn, eventLeft;
    bool alive;
};

bool offScreen(float x, float y) { return x < -96 || x > 576 || y < -160 || y > 960; }

// The direction of the ring's i-th bullet, in radians.
float ringAngle(size_t i) { return static_cast<float>(i % 36) * 10 * 3.14159265f / 180; }

constexpr float kDegrees = 180 / 3.14159265f;
// How far a picture facing velocity (vx, vy) turns, in degrees counterclockwise on the screen (y grows
// downwards), when the velocity becomes (nx, ny): the arc tangent of the angle between them (the cross over
// the dot product), by the series of a small angle as the engine turns, the cheapest plain form.
float facingTurn(float vx, float vy, float nx, float ny) {
    return -skyjoust::arcTangentDegrees((vx * ny - vy * nx) / (vx * nx + vy * ny));
}

void BM_PlainStructsBaseline(benchmark::State& state) {
    const auto flight = static_cast<Flight>(state.range(0));
    const auto count = static_cast<size_t>(state.range(1));
    const float life = static_cast<float>(count / kBulletsPerTick + 1);
    std::vector<PlainBullet> bullets(count);
    const float eventFrames = flight == ONE_EVENT ? 30.0f : 0;
    for (size_t i = 0; i < count; ++i) {
        const float a = ringAngle(i);
        bullets[i] = {240, 400, std::cos(a), -std::sin(a), 0, flight == ACCELERATING ? -0.01f : 0,
                      static_cast<float>(i / kBulletsPerTick), life, a * kDegrees, 0, eventFrames, true};
    }
    double bulletTicks = 0;
    const double start = threadNanos();
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) {
            for (size_t i = 0; i < count; ++i) {
                PlainBullet& b = bullets[i];
                if (b.eventLeft > 0 && b.age >= 60) {
                    // one degree a frame: the velocity turns, and the picture with it
                    const float c = 0.9998477f, s = 0.0174524f;
                    const float vx = b.vx * c - b.vy * s;
                    b.vy = b.vx * s + b.vy * c;
                    b.vx = vx;
                    b.rotation -= 1;
                    b.eventLeft -= 1;
                }
                if (flight == ACCELERATING) b.rotation += facingTurn(b.vx, b.vy, b.vx + b.ax, b.vy + b.ay);
                b.vx += b.ax;
                b.vy += b.ay;
                b.x += b.vx;
                b.y += b.vy;
                b.age += 1;
                if (b.age >= b.life || offScreen(b.x, b.y)) {
                    // reborn as a new bullet of the ring: its first velocity and picture, its event to run again
                    const float a = ringAngle(i);
                    b.age = 0;
                    b.x = 240;
                    b.y = 400;
                    b.vx = std::cos(a);
                    b.vy = -std::sin(a);
                    if (flight != STRAIGHT) b.rotation = a * kDegrees;  // (a straight one's never turned)
                    b.eventLeft = eventFrames;
                }
            }
            benchmark::DoNotOptimize(bullets.data());
            bulletTicks += static_cast<double>(count);
        }
    }
    const double ns = threadNanos() - start;
    state.counters["ns_per_bullet_tick"] = ns / bulletTicks;
    state.counters["bytes_per_bullet"] = sizeof(PlainBullet);
}

// The one-array loop's flight of every bullet, its rebirth included; with `kPictureTurned`, a reborn
// bullet's picture faces its first direction again; with `kPictureFacesVelocity`, every picture turns with its
// velocity.
template <bool kPictureTurned, bool kPictureFacesVelocity = false>
void flyArrays(size_t count, float life, float eventFrames, float* x, float* y, float* vx, float* vy,
               const float* vx0, const float* vy0, const float* ax, const float* ay, float* age, float* left,
               float* rotation, const float* rotation0) {
    for (size_t i = 0; i < count; ++i) {
        if constexpr (kPictureFacesVelocity) rotation[i] += facingTurn(vx[i], vy[i], vx[i] + ax[i], vy[i] + ay[i]);
        vx[i] += ax[i];
        vy[i] += ay[i];
        x[i] += vx[i];
        y[i] += vy[i];
        age[i] += 1;
        // reborn as a new bullet of the ring: its first velocity, its event to run again
        const bool gone = age[i] >= life || offScreen(x[i], y[i]);
        age[i] = gone ? 0 : age[i];
        x[i] = gone ? 240 : x[i];
        y[i] = gone ? 400 : y[i];
        vx[i] = gone ? vx0[i] : vx[i];
        vy[i] = gone ? vy0[i] : vy[i];
        left[i] = gone ? eventFrames : left[i];
        if constexpr (kPictureTurned) rotation[i] = gone ? rotation0[i] : rotation[i];
    }
}

// The same again with one array per field: the machine's limit for this work.
void BM_PlainArraysBaseline(benchmark::State& state) {
    const auto flight = static_cast<Flight>(state.range(0));
    const auto count = static_cast<size_t>(state.range(1));
    const float life = static_cast<float>(count / kBulletsPerTick + 1);
    std::vector<float> x(count, 240), y(count, 400), vx(count), vy(count), vx0(count), vy0(count), ax(count, 0);
    std::vector<float> age(count), rotation(count), rotation0(count);
    const float eventFrames = flight == ONE_EVENT ? 30.0f : 0;
    std::vector<float> ay(count, flight == ACCELERATING ? -0.01f : 0), left(count, eventFrames);
    for (size_t i = 0; i < count; ++i) {
        const float a = ringAngle(i);
        vx[i] = vx0[i] = std::cos(a);
        vy[i] = vy0[i] = -std::sin(a);
        rotation[i] = rotation0[i] = a * kDegrees;
        age[i] = static_cast<float>(i / kBulletsPerTick);
    }
    double bulletTicks = 0;
    const double start = threadNanos();
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) {
            if (flight == ONE_EVENT)
                for (size_t i = 0; i < count; ++i)
                    if (left[i] > 0 && age[i] >= 60) {
                        // one degree a frame: the velocity turns, and the picture with it
                        const float c = 0.9998477f, s = 0.0174524f;
                        const float nx = vx[i] * c - vy[i] * s;
                        vy[i] = vx[i] * s + vy[i] * c;
                        vx[i] = nx;
                        rotation[i] -= 1;
                        left[i] -= 1;
                    }
            if (flight == ACCELERATING)
                flyArrays<true, true>(count, life, eventFrames, x.data(), y.data(), vx.data(), vy.data(),
                                      vx0.data(), vy0.data(), ax.data(), ay.data(), age.data(), left.data(),
                                      rotation.data(), rotation0.data());
            else if (flight == ONE_EVENT)
                flyArrays<true>(count, life, eventFrames, x.data(), y.data(), vx.data(), vy.data(), vx0.data(),
                                vy0.data(), ax.data(), ay.data(), age.data(), left.data(), rotation.data(),
                                rotation0.data());
            else
                flyArrays<false>(count, life, eventFrames, x.data(), y.data(), vx.data(), vy.data(), vx0.data(),
                                 vy0.data(), ax.data(), ay.data(), age.data(), left.data(), rotation.data(),
                                 rotation0.data());
            benchmark::DoNotOptimize(x.data());
            benchmark::DoNotOptimize(y.data());
            benchmark::DoNotOptimize(rotation.data());
            bulletTicks += static_cast<double>(count);
        }
    }
    const double ns = threadNanos() - start;
    state.counters["ns_per_bullet_tick"] = ns / bulletTicks;
    // (rotation for the pictures that turn, rotation0 for those reborn turned)
    state.counters["bytes_per_bullet"] = static_cast<double>((flight == STRAIGHT ? 10 : 12) * sizeof(float));
}

void ringSizes(benchmark::internal::Benchmark* b) {
    for (int flight : {STRAIGHT, ACCELERATING, ONE_EVENT})
        for (int live : {1000, 10000, 50000, 100000}) b->Args({flight, live});
    b->ArgNames({"flight", "live"})->Unit(benchmark::kMillisecond)->Iterations(3);
}
BENCHMARK(BM_BarrageEngine)->Apply(ringSizes);
BENCHMARK(BM_BarrageEngineOffScreenRemove)->Apply(ringSizes);
BENCHMARK(BM_PlainStructsBaseline)->Apply(ringSizes);
BENCHMARK(BM_PlainArraysBaseline)->Apply(ringSizes);

// Starting bullets: an emitter fires an N-point burst every 10 ticks, its bullets living 5, so a burst's
// frame starts N bullets and flies none (the last burst is gone by then). Only those frames are timed and
// their allocations counted, once the pool and the lists have grown to a burst's size.
std::string burstPattern(int points, bool withEvent) {
    const char* event = withEvent
                            ? R"(, "bulletEvent": [{"interval": [0, 0], "event": [[1, 1, 60, 0, 0, 1, 0, 5, 1, 30, 0, 30, 0, 0, 0, 0]]}])"
                            : "";
    return std::string(R"({"system": {"frameCount": 100000000}, "emitter": [{"position": [240, 400],
        "emitterDataModel": [0, 1, 100000000, 0, 0, 0, 0, 10, 0, )") + std::to_string(points) + R"(, 360, 10, 0, 0, 0],
        "bulletDataModel": [5, 1, 1, 255, 255, 255, 0, true, 1, 0, 0, 90, 1, 1, false, false])" + event + "}]}";
}

void BM_StartBurst(benchmark::State& state) {
    const auto points = static_cast<int>(state.range(0));
    const bool withEvent = state.range(1) != 0;
    const BarrageScene barrage = startScene(SKYJOUST_SOURCE_DIR "/tests/fixtures/barrage");
    eng::Director& director = eng::Director::getInstance();
    eng::Scene* scene = barrage.scene;
    auto* cache = barrage.cache;
    auto* system = skyjoust::BarrageSystem::create(cache, barrage.library, 2);
    system->deserializeBarrage(burstPattern(points, withEvent));
    scene->addChild(system);
    system->startSystem();
    auto live = [cache] { return cache->getNormalBatch()->getChildrenCount(); };
    for (int frame = 0; frame < 40; ++frame) director.mainLoop(1.0f / 60);  // warm: a few bursts come and go

    double started = 0, ns = 0, allocations = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < 100; ++frame) {
            const size_t before = live();
            const long allocationsBefore = gAllocations.load();
            const double start = threadNanos();
            director.mainLoop(1.0f / 60);
            const double took = threadNanos() - start;
            if (live() <= before) continue;
            started += static_cast<double>(live() - before);
            ns += took;
            allocations += static_cast<double>(gAllocations.load() - allocationsBefore);
        }
    }
    state.counters["ns_per_start"] = ns / started;
    state.counters["allocs_per_start"] = allocations / started;
    stopScene();
}
BENCHMARK(BM_StartBurst)
    ->ArgsProduct({{100, 1000}, {0, 1}})
    ->ArgNames({"points", "event"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Reading every shipped pattern file into a barrage system: what an enemy wave pays as its units arrive.
void BM_ReadShippedPatterns(benchmark::State& state) {
    const BarrageScene barrage = startScene(SKYJOUST_SOURCE_DIR "/assets");
    eng::Director& director = eng::Director::getInstance();
    auto* cache = barrage.cache;
    auto* library = barrage.library;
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
    stopScene();
}
BENCHMARK(BM_ReadShippedPatterns)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
