// The headless engine demo: a few thousand nodes running actions and per-frame updates for 600 frames.
// Prints one JSON line: {"frames":..,"nodes":..,"meanMsPerFrame":..}.
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/platform/HostLoop.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace skyjoust {
namespace {

// A node that drifts by its own velocity and wraps around the screen.
class Drifter : public eng::Node {
public:
    static Drifter* create() { return eng::Factory::create<Drifter>(); }
    void update(float dt) override {
        eng::Vec2 p = getPosition() + velocity_ * dt;
        if (p.x < 0) p.x += 480;
        if (p.x > 480) p.x -= 480;
        if (p.y < 0) p.y += 800;
        if (p.y > 800) p.y -= 800;
        setPosition(p);
        setRotation(getRotation() + 90 * dt);
    }
    void setVelocity(const eng::Vec2& velocity) { velocity_ = velocity; }

private:
    eng::Vec2 velocity_;
};

}  // namespace
}  // namespace skyjoust

int main() {
    constexpr int kNodes = 5000;
    constexpr int kFrames = 600;
    eng::seedRandom(1);
    eng::Director& director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    for (int i = 0; i < kNodes; ++i) {
        auto* d = skyjoust::Drifter::create();
        d->setPosition(static_cast<float>(eng::random31() % 480), static_cast<float>(eng::random31() % 800));
        d->setVelocity({static_cast<float>(eng::random31() % 200) - 100, static_cast<float>(eng::random31() % 200) - 100});
        d->setContentSize({8, 8});
        scene->addChild(d, i % 3);
        d->scheduleUpdate();
        // Every other node also pulses and fades through timed actions, as the game's effects do.
        if (i % 2 == 0) {
            auto* pulse = eng::Sequence::create(eng::EaseSineInOut::create(eng::ScaleTo::create(0.5f, 1.5f)),
                                                eng::Spawn::create(eng::ScaleTo::create(0.5f, 1), eng::FadeTo::create(0.5f, 128)),
                                                eng::FadeIn::create(0.25f), eng::DelayTime::create(0.1f * (i % 5)));
            d->runAction(eng::RepeatForever::create(pulse));
        }
    }
    director.runWithScene(scene);
    double start = eng::Clock::monotonicSeconds();
    uint64_t frames = eng::HostLoop().run(kFrames);
    double elapsed = eng::Clock::monotonicSeconds() - start;
    std::printf("{\"frames\":%llu,\"nodes\":%d,\"meanMsPerFrame\":%.4f}\n", static_cast<unsigned long long>(frames),
                kNodes, frames ? elapsed * 1000.0 / static_cast<double>(frames) : 0.0);
    eng::Director::destroyInstance();
    return 0;
}
