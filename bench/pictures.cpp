// 20,000 bullets in one batch, each moved every frame: the engine's per-frame cost headless against the
// same movement over a plain vector, and the time to draw such a frame offscreen.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/SdlRenderer.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

using namespace eng;

namespace {

constexpr int kBullets = 20000;
constexpr float kWidth = 480, kHeight = 800;

Vec2 startOf(int i) { return {static_cast<float>(i * 37 % 480), static_cast<float>(i * 91 % 800)}; }
Vec2 velocityOf(int i) { return {static_cast<float>(i % 7) - 3, static_cast<float>(i % 5) - 2.5f}; }

Vec2 wrap(Vec2 p) {
    if (p.x < 0) p.x += kWidth;
    else if (p.x >= kWidth) p.x -= kWidth;
    if (p.y < 0) p.y += kHeight;
    else if (p.y >= kHeight) p.y -= kHeight;
    return p;
}

// A running scene with one batch of bullets, and the velocities kept beside them as a game would.
struct Fight {
    Fight() {
        Director::destroyInstance();
        TextureCache::destroyInstance();
        std::vector<uint8_t> pixels(16 * 16 * 4, 255);
        Image image;
        image.initWithRawData(pixels.data(), 16, 16);
        Texture2D* texture = TextureCache::getInstance().addImage(&image, "bench-bullets");
        Scene* scene = Scene::create();
        batch = SpriteBatchNode::createWithTexture(texture, 29);
        scene->addChild(batch);
        for (int i = 0; i < kBullets; ++i) {
            Sprite* s = Sprite::createWithTexture(texture, Rect(0, 0, 8, 8));
            s->setPosition(startOf(i));
            batch->addChild(s, i % 3);
            bullets.push_back(s);
            velocities.push_back(velocityOf(i));
        }
        Director::getInstance().runWithScene(scene);
        Director::getInstance().mainLoop(1.0f / 60);
    }
    ~Fight() {
        Director::getInstance().setRenderer(nullptr);
        Director::destroyInstance();
        TextureCache::destroyInstance();
    }
    void moveAll() {
        for (size_t i = 0; i < bullets.size(); ++i) bullets[i]->setPosition(wrap(bullets[i]->getPosition() + velocities[i]));
    }

    SpriteBatchNode* batch = nullptr;
    std::vector<Sprite*> bullets;
    std::vector<Vec2> velocities;
};

// The same bullets as plain structs: position, rotation, scale, a dirty mark, moved the same way.
void BM_PlainVectorBaseline(benchmark::State& state) {
    struct Bullet {
        Vec2 position, velocity;
        float rotation = 0, scale = 1;
        bool dirty = false;
    };
    std::vector<Bullet> bullets(kBullets);
    for (int i = 0; i < kBullets; ++i) bullets[static_cast<size_t>(i)] = {startOf(i), velocityOf(i)};
    for (auto _ : state) {
        for (Bullet& b : bullets) {
            Vec2 next = wrap(b.position + b.velocity);
            if (!(next == b.position)) {
                b.position = next;
                b.dirty = true;
            }
        }
        benchmark::DoNotOptimize(bullets.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBullets);
}
BENCHMARK(BM_PlainVectorBaseline)->Unit(benchmark::kMicrosecond);

// Moving every sprite, then one headless engine frame (scheduler, actions, autorelease pool; nothing drawn).
void BM_BatchFrameHeadless(benchmark::State& state) {
    Fight fight;
    for (auto _ : state) {
        fight.moveAll();
        Director::getInstance().mainLoop(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * kBullets);
}
BENCHMARK(BM_BatchFrameHeadless)->Unit(benchmark::kMicrosecond);

// As above, with the batch building its vertices for a renderer that throws them away.
void BM_BatchFrameQuadsOnly(benchmark::State& state) {
    Fight fight;
    NullRenderer renderer;
    Director::getInstance().setRenderer(&renderer);
    for (auto _ : state) {
        fight.moveAll();
        Director::getInstance().mainLoop(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * kBullets);
}
BENCHMARK(BM_BatchFrameQuadsOnly)->Unit(benchmark::kMicrosecond);

// One frame drawn into a 480 × 800 offscreen surface by SDL's software renderer.
void BM_BatchFrameOffscreen(benchmark::State& state) {
    Fight fight;
    auto renderer = SdlRenderer::createOffscreen(480, 800, Size(kWidth, kHeight));
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    Director::getInstance().setRenderer(renderer.get());
    for (auto _ : state) {
        fight.moveAll();
        Director::getInstance().mainLoop(1.0f / 60);
    }
    Director::getInstance().setRenderer(nullptr);
    state.SetItemsProcessed(state.iterations() * kBullets);
}
BENCHMARK(BM_BatchFrameOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
