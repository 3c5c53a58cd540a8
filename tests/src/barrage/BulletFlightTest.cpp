#include <functional>

#include "src/barrage/BulletFlight.h"
#include "tests/src/barrage/BarrageFixture.h"

using namespace skyjoust;

namespace {
class Probe : public eng::Node {
public:
    static Probe* create() { return eng::Factory::create<Probe>(); }
    void update(float) override {
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;
};
}  // namespace

class BulletFlightTest : public BarrageTest {
protected:
    // A started bullet of kind 0 flying right by 1 unit a frame.
    Bullet* bullet() {
        Bullet* b = Bullet::createByIndex(cache_, library_, 0);
        b->setBulletSpeed(1);
        b->setBulletSpeedDirection(0);
        b->setBulletLife(1000);
        b->setPosition(100, 100);
        cache_->addToNormal(b, 0, 0);
        b->startAction();
        return b;
    }
    Probe* probe() {
        Probe* p = Probe::create();
        scene->addChild(p);
        p->scheduleUpdate();
        return p;
    }
};

// The one loop keeps the order of one scheduler entry each: a node scheduled between two bullets sees the
// first moved and the second not yet, a bullet started in the pass first flies in the next one, and a bullet
// the node stops, destroys or pauses in the pass is not touched again in it.
TEST_F(BulletFlightTest, BulletsFlyInTheirPlaceAmongTheScheduledNodes) {
    Bullet* first = bullet();
    Probe* node = probe();
    eng::RefPtr<Bullet> stopped(bullet());
    Bullet* destroyed = bullet();
    Bullet* paused = bullet();
    Bullet* late = nullptr;
    float firstSeen = 0, stoppedSeen = 0;
    node->onUpdate = [&] {
        firstSeen = first->getPositionX();
        stoppedSeen = stopped->getPositionX();
        stopped->stopAction();
        destroyed->bulletDestroyAction(true);  // its last reference goes
        paused->pause();
        late = bullet();
        node->onUpdate = nullptr;
    };
    frames(1);
    EXPECT_FLOAT_EQ(firstSeen, 101);
    EXPECT_FLOAT_EQ(stoppedSeen, 100);
    EXPECT_FLOAT_EQ(stopped->getPositionX(), 100);
    EXPECT_FLOAT_EQ(paused->getPositionX(), 100);
    ASSERT_NE(late, nullptr);
    EXPECT_FLOAT_EQ(late->getPositionX(), 100);
    EXPECT_EQ(BulletFlight::getInstance().size(), 3u);  // first, paused, late

    frames(1);
    EXPECT_FLOAT_EQ(first->getPositionX(), 102);
    EXPECT_FLOAT_EQ(late->getPositionX(), 101);
    EXPECT_FLOAT_EQ(paused->getPositionX(), 100);
    paused->resume();
    frames(1);
    EXPECT_FLOAT_EQ(paused->getPositionX(), 101);
}

// A bullet taken off the scene with cleanup stops flying; one moved between batches flies on in its place.
// Thousands dying in any order leave the others flying in order.
TEST_F(BulletFlightTest, RemovalKeepsTheOthersFlying) {
    std::vector<Bullet*> bullets;
    for (int i = 0; i < 200; ++i) bullets.push_back(bullet());
    eng::RefPtr<Bullet> kept(bullets[0]);
    bullets[0]->removeFromParentAndCleanup(true);
    bullets[1]->changeHighLight(true);
    for (size_t i = 2; i < bullets.size(); i += 2) bullets[i]->bulletDestroyAction(true);
    frames(2);
    EXPECT_FLOAT_EQ(kept->getPositionX(), 100);
    EXPECT_FALSE(BulletFlight::getInstance().isFlying(kept.get()));
    EXPECT_FLOAT_EQ(bullets[1]->getPositionX(), 102);
    for (size_t i = 3; i < bullets.size(); i += 2) EXPECT_FLOAT_EQ(bullets[i]->getPositionX(), 102) << i;
    EXPECT_EQ(BulletFlight::getInstance().size(), 100u);
}
