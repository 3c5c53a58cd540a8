// 20,000 bullets in one batch, each moved every frame: the engine's per-frame cost headless against the
// same movement over a plain vector, and the time to draw such a frame offscreen.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/CountedAllocations.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/SdlRenderer.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

using namespace eng;

namespace {

// SDL's own allocations are counted with ours: the drawing path goes through it.
void* countedMalloc(size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void* countedCalloc(size_t count, size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::calloc(count, size);
}
void* countedRealloc(void* p, size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::realloc(p, size);
}
const bool kSdlCounted = SDL_SetMemoryFunctions(countedMalloc, countedCalloc, countedRealloc, std::free) == 0;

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

// The director and texture cache made afresh for a bench's scene, and let go with it.
struct FreshDirector {
    FreshDirector() {
        Director::destroyInstance();
        TextureCache::destroyInstance();
    }
    ~FreshDirector() {
        Director::getInstance().setRenderer(nullptr);
        Director::destroyInstance();
        TextureCache::destroyInstance();
    }
};

// A running scene with one batch of bullets, and the velocities kept beside them as a game would.
struct Fight : FreshDirector {
    // side: the bullet's picture in pixels (side 8 a white square; larger a disc fading out at its edge, as
    // the game's bullets are); look 0: upright; 1: each bullet at its own angle (as bullets facing their
    // flight are); 2: a fight's mix: a third turned, a third upright, a third drawn at 3/4 size, in four
    // colours and two opacities, one in five glowing (in a second batch of added light).
    explicit Fight(int count = kBullets, int side = 8, int look = 0) {
        std::vector<uint8_t> pixels(32 * 32 * 4, 255);
        for (int y = 0; y < 32 && side > 8; ++y)
            for (int x = 0; x < 32; ++x) {
                const float d = std::hypot(static_cast<float>(x) + 0.5f - side / 2.0f, static_cast<float>(y) + 0.5f - side / 2.0f);
                pixels[static_cast<size_t>((y * 32 + x) * 4 + 3)] =
                    static_cast<uint8_t>(std::clamp(255 * (side / 2.0f - d) / 4, 0.0f, 255.0f));
            }
        Image image;
        image.initWithRawData(pixels.data(), 32, 32);
        Texture2D* texture = TextureCache::getInstance().addImage(&image, "bench-bullets");
        Scene* scene = Scene::create();
        batch = SpriteBatchNode::createWithTexture(texture, 29);
        scene->addChild(batch);
        SpriteBatchNode* glow = SpriteBatchNode::createWithTexture(texture, 29);
        glow->setBlendFunc(BlendFunc::ADDITIVE);
        scene->addChild(glow);
        const Color3B colours[4] = {Color3B::WHITE, {255, 120, 120}, {120, 200, 255}, {255, 230, 90}};
        for (int i = 0; i < count; ++i) {
            Sprite* s = Sprite::createWithTexture(texture, Rect(0, 0, static_cast<float>(side), static_cast<float>(side)));
            s->setPosition(startOf(i));
            if (look == 1 || (look == 2 && i % 3 == 0)) s->setRotation(static_cast<float>(i * 7 % 360));
            if (look == 2) {
                if (i % 3 == 2) s->setScale(0.75f);
                s->setColor(colours[i % 4]);
                s->setOpacity(i % 7 == 0 ? 160 : 255);
            }
            (look == 2 && i % 5 == 0 ? glow : batch)->addChild(s, i % 3);
            bullets.push_back(s);
            velocities.push_back(velocityOf(i));
        }
        Director::getInstance().runWithScene(scene);
        Director::getInstance().mainLoop(1.0f / 60);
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

// Draws one frame per iteration through the renderer, after a first frame that makes every picture once;
// counts the heap allocations of the timed frames (SDL's own too).
void drawFramesCountingAllocations(benchmark::State& state, Fight& fight, SdlRenderer& renderer) {
    Director::getInstance().setRenderer(&renderer);
    Director::getInstance().mainLoop(1.0f / 60);
    const long before = gAllocations.load();
    for (auto _ : state) {
        fight.moveAll();
        Director::getInstance().mainLoop(1.0f / 60);
    }
    const long allocations = gAllocations.load() - before;
    Director::getInstance().setRenderer(nullptr);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    if (kSdlCounted)
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// One frame drawn into a 480 × 800 offscreen surface by SDL's software renderer (what screenshots and
// video capture use): range(0) bullets of range(1) pixels, upright (range(2) 0), each turned (1) or a
// fight's mix (2), with the heap allocations per frame once warm (SDL's own counted too).
void BM_BatchFrameOffscreen(benchmark::State& state) {
    Fight fight(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    auto renderer = SdlRenderer::createOffscreen(480, 800, Size(kWidth, kHeight));
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    drawFramesCountingAllocations(state, fight, *renderer);
}
BENCHMARK(BM_BatchFrameOffscreen)
    ->Args({kBullets, 8, 0})
    ->Args({10000, 24, 0})
    ->Args({10000, 24, 1})
    ->Args({10000, 24, 2})
    ->ArgNames({"bullets", "side", "look"})
    ->Unit(benchmark::kMillisecond);

// The same frame in a 480 × 800 window drawn by SDL's software renderer (a machine without a GPU), on
// SDL's invisible video driver: drawn and presented.
void BM_BatchFrameSoftwareWindow(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    Fight fight(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    auto renderer = SdlRenderer::createWindow("bench", 480, 800, Size(kWidth, kHeight));
    if (!renderer) {
        state.SkipWithError("no window");
        return;
    }
    drawFramesCountingAllocations(state, fight, *renderer);
    renderer.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_BatchFrameSoftwareWindow)
    ->Args({10000, 24, 1})
    ->Args({10000, 24, 2})
    ->ArgNames({"bullets", "side", "look"})
    ->Unit(benchmark::kMillisecond);

// The clear skill's four screen-filling pictures as they fade out over a 480 × 800 frame (600-1,100
// pixels a side: three upright and stretched, at three opacities, one turned), a soft round picture of
// 256 pixels growing a little every frame so that none is drawn at a size drawn before.
struct Shine : FreshDirector {
    Shine() {
        std::vector<uint8_t> pixels(256 * 256 * 4);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                uint8_t* p = &pixels[static_cast<size_t>((y * 256 + x) * 4)];
                const float d = std::hypot(static_cast<float>(x) - 127.5f, static_cast<float>(y) - 127.5f);
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = static_cast<uint8_t>(255 - x / 2);
                p[3] = static_cast<uint8_t>(std::clamp(255 * (1 - d / 128), 0.0f, 255.0f));
            }
        Image image;
        image.initWithRawData(pixels.data(), 256, 256);
        Texture2D* texture = TextureCache::getInstance().addImage(&image, "bench-shine");
        Scene* scene = Scene::create();
        const float scales[4] = {4.4f, 2.9f, 1.2f, 2.3f};
        const uint8_t opacities[4] = {128, 153, 221, 255};
        for (int i = 0; i < 4; ++i) {
            Sprite* s = Sprite::createWithTexture(texture, Rect(0, 0, 256, 256));
            s->setPosition(kWidth / 2, kHeight / 2 + static_cast<float>(i * 20));
            s->setScale(scales[i]);
            s->setOpacity(opacities[i]);
            if (i == 3) s->setRotation(6.5f);
            scene->addChild(s);
            pictures.push_back(s);
        }
        Director::getInstance().runWithScene(scene);
        Director::getInstance().mainLoop(1.0f / 60);
    }
    void grow() {
        ++frame;
        const float by = frame % 600 == 0 ? 1 / std::pow(1.0005f, 599.0f) : 1.0005f;
        for (Sprite* s : pictures) s->setScale(s->getScale() * by);
    }
    std::vector<Sprite*> pictures;
    int frame = 0;
};

// One frame of those pictures drawn offscreen, with the heap allocations per frame.
void BM_LargePicturesOffscreen(benchmark::State& state) {
    Shine shine;
    auto renderer = SdlRenderer::createOffscreen(480, 800, Size(kWidth, kHeight));
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    Director::getInstance().setRenderer(renderer.get());
    Director::getInstance().mainLoop(1.0f / 60);
    const long before = gAllocations.load();
    for (auto _ : state) {
        shine.grow();
        Director::getInstance().mainLoop(1.0f / 60);
    }
    const long allocations = gAllocations.load() - before;
    Director::getInstance().setRenderer(nullptr);
    if (kSdlCounted)
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LargePicturesOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
