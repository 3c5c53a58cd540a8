#include <cmath>

#include "src/barrage/TraceTarget.h"
#include "tests/src/barrage/BarrageFixture.h"

using namespace skyjoust;

namespace {
struct Enemy : TraceTarget {
    eng::Vec2 position;
    bool dead = false;
    bool isTraceTargetDead() const override { return dead; }
    eng::Vec2 getTraceTargetPosition() const override { return position; }
};
}  // namespace

class BulletTest : public BarrageTest {
protected:
    // A started bullet of kind 0 in the normal batch; it updates from the next frame on.
    Bullet* bullet(float x, float y, float speed, float direction, float life = 1000) {
        Bullet* b = Bullet::createByIndex(cache_, library_, 0);
        b->setBulletSpeed(speed);
        b->setBulletSpeedDirection(direction);
        b->setBulletLife(life);
        b->setPosition(x, y);
        cache_->addToNormal(b, 0, 0);
        b->startAction();
        frames(1);  // scheduled during no pass: it runs in this frame already
        return b;
    }
};

TEST_F(BulletTest, CreatedFromTheLibraryByIndexOrName) {
    Bullet* b = Bullet::createByIndex(cache_, library_, 2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getBulletTypeId(), 2);
    EXPECT_EQ(b->getBulletShowInfo()->getBulletName(), "blue");
    EXPECT_NE(Bullet::createByName(cache_, library_, "green"), nullptr);
    EXPECT_EQ(Bullet::createByIndex(cache_, library_, 3), nullptr);
    EXPECT_EQ(Bullet::createByIndex(cache_, library_, -1), nullptr);
    EXPECT_EQ(Bullet::createByName(cache_, library_, "mauve"), nullptr);
}

TEST_F(BulletTest, OrdinaryMovement) {
    struct Case {
        float speed, direction, xRatio, acc, accDir;
        eng::Vec2 step;
        float speedAfter, directionAfter;
    };
    const float s45 = 5 * std::sin(3.14159265f / 4);
    const Case cases[] = {
        {5, 90, 1, 0, 0, {0, -5}, 5, 90},
        {5, 0, 1, 0, 0, {5, 0}, 5, 0},
        {5, 45, 0, 0, 0, {0, -s45}, 5, 45},
        {0, 90, 1, 1, 0, {1, 0}, 1, 0},     // acceleration turns a standing bullet its way
        {5, 90, 1, -1, 0, {0, -5}, 5, 90},  // a negative acceleration is ignored
    };
    for (const Case& c : cases) {
        Bullet* b = bullet(200, 300, c.speed, c.direction);
        b->setBulletSpeedXRatio(c.xRatio);
        b->setBulletAcceleration(c.acc);
        b->setBulletAccelerationDirection(c.accDir);
        const eng::Vec2 before = b->getPosition();
        frames(1);
        const eng::Vec2 step = b->getPosition() - before;
        EXPECT_NEAR(step.x, c.step.x, 1e-4) << c.direction;
        EXPECT_NEAR(step.y, c.step.y, 1e-4) << c.direction;
        EXPECT_NEAR(b->getBulletSpeed(), c.speedAfter, 1e-4);
        EXPECT_NEAR(b->getBulletSpeedDirection(), c.directionAfter, 1e-3);
        EXPECT_NEAR(b->getRotation(), c.directionAfter, 1e-3);
    }
}

// An accelerating bullet turns its heading itself rather than taking sines and cosines every frame: over
// hundreds of frames it stays on the path of the step-by-step formula (the one emitters fly by, worked here
// in double precision: far off, rounding the speed and direction to floats every frame drifts by more than
// the bullet does), also when the turn is large, when the acceleration brakes it, and after its direction is
// set anew in flight.
TEST_F(BulletTest, AccelerationFollowsTheStepByStepFormula) {
    struct Case {
        float speed, direction, acc, accDir;
        float newDirection;  // set at frame 150 (NaN: never)
        float speedRaise;    // added at frame 150 to the speed the bullet reads then
    };
    const float kNever = std::nanf("");
    const Case cases[] = {
        {3, 0, 0.01f, 90, kNever, 0},    // a gentle curve downwards
        {0.5f, 10, 0.2f, 200, kNever, 0},  // turns hard, slows down, then speeds up the other way round
        {4, 90, 0.05f, 260, kNever, 0},  // braked almost head-on: never turns back
        {2, 45, 0.02f, 300, 170, 0},     // redirected in flight
        {2, 45, 0.02f, 300, kNever, 1},  // sped up in flight, as an event adds to the speed
    };
    for (const Case& c : cases) {
        Bullet* b = bullet(240, 400, c.speed, c.direction);
        b->setBulletAcceleration(c.acc);
        b->setBulletAccelerationDirection(c.accDir);
        double speed = c.speed, direction = c.direction;
        double x = b->getPositionX(), y = b->getPositionY();
        for (int frame = 1; frame <= 300; ++frame) {
            if (frame == 150 && !std::isnan(c.newDirection)) {
                b->setBulletSpeedDirection(c.newDirection);
                direction = c.newDirection;
            }
            if (frame == 150 && c.speedRaise != 0) {
                b->setBulletSpeed(b->getBulletSpeed() + c.speedRaise);
                speed += c.speedRaise;
            }
            const double rel = (c.accDir - direction) * kBarragePi / 180.0;
            const double ap = c.acc * std::sin(rel), aq = c.acc * std::cos(rel);
            const double v = std::sqrt(ap * ap + (speed + aq) * (speed + aq));
            direction += std::asin(ap / v) * 180.0 / kBarragePi;
            speed = v;
            x += speed * std::cos(direction * kBarragePi / 180.0);
            y -= speed * std::sin(direction * kBarragePi / 180.0);
            frames(1);
            ASSERT_NEAR(b->getPositionX(), x, 0.01) << c.accDir << " frame " << frame;
            ASSERT_NEAR(b->getPositionY(), y, 0.01) << c.accDir << " frame " << frame;
        }
        EXPECT_NEAR(b->getBulletSpeed(), speed, 1e-4) << c.accDir;
        EXPECT_NEAR(b->getBulletSpeedDirection(), direction, 1e-3) << c.accDir;
        EXPECT_NEAR(b->getRotation(), direction, 1e-3) << c.accDir;
    }
}

TEST_F(BulletTest, LifeCountsTicksAtTheTimeScale) {
    struct Case {
        float scale;
        int framesToDie;
    };
    for (Case c : {Case{1, 60}, {0.5f, 120}, {2, 60}}) {
        director().getScheduler().setTimeScale(c.scale);
        Bullet* b = bullet(200, 300, 0, 0, 60);
        b->retain();
        frames(static_cast<uint64_t>(c.framesToDie) - 2);  // bullet() ran the first frame
        EXPECT_NE(b->getParent(), nullptr) << c.scale;
        frames(1);
        EXPECT_EQ(b->getParent(), nullptr) << c.scale;
        EXPECT_TRUE(b->isDestroyed());
        b->release();
    }
}

TEST_F(BulletTest, LeavingTheWidenedScreen) {
    struct Case {
        eng::Vec2 p;
        bool stays;
    };
    const Case cases[] = {{{1.1f * 480, -0.1f * 800}, true}, {{1.3f * 480, 0}, false}, {{0, -0.3f * 800}, false},
                          {{-0.19f * 480, 1.19f * 800}, true}};
    for (const Case& c : cases) {
        Bullet* b = bullet(c.p.x, c.p.y, 0, 0);
        b->setBulletOutScreenRemove(true);
        b->retain();
        frames(1);
        EXPECT_EQ(b->getParent() != nullptr, c.stays) << c.p.x << "," << c.p.y;
        b->release();
    }
}

TEST_F(BulletTest, BlackHoleSwallowsWithinFiveUnits) {
    // The first step of a caught bullet is BHTime * 300 * dt with BHTime = dt after the add.
    const float dt = 1.0f / 60;
    const float step = dt * 300 * dt;
    struct Case {
        float distanceAfter;
        bool survives;
    };
    for (Case c : {Case{4.9f, false}, {5.0f, true}}) {
        Bullet* b = bullet(100, 100 + c.distanceAfter + step, 0, 0);
        b->retain();
        b->setHasBH(true);
        b->setBHLoc({100, 100});
        frames(1);
        EXPECT_EQ(b->getParent() != nullptr, c.survives) << c.distanceAfter;
        if (c.survives) {
            EXPECT_NEAR(b->getPositionY(), 100 + c.distanceAfter, 1e-3);
        }
        b->release();
    }
}

TEST_F(BulletTest, NonDestroyableBulletsIgnoreAllButAForcedDestroy) {
    Bullet* b = bullet(100, 100, 0, 0, 2);
    b->setDestroy(false);
    b->retain();
    frames(5);
    EXPECT_NE(b->getParent(), nullptr);
    b->bulletDestroyAction(false);
    EXPECT_NE(b->getParent(), nullptr);
    b->bulletDestroyAction(true);
    EXPECT_EQ(b->getParent(), nullptr);
    b->release();
}

TEST_F(BulletTest, ForceFieldPushesAlongItsAngle) {
    Bullet* b = bullet(100, 100, 2, 90);
    b->setHasFF(true);
    b->setAngleFF(0);
    frames(1);
    EXPECT_NEAR(b->getPositionX(), 100 + 2 * (1.0f / 60) * 60, 1e-3);
    EXPECT_FLOAT_EQ(b->getRotation(), 360);
}

TEST_F(BulletTest, TracingBulletHomesAndFliesStraightOnceTheTargetDies) {
    Enemy enemy;
    enemy.position = {100, 200};
    Bullet* b = bullet(100, 100, 0, 0);
    b->setBulletSpeed(2);
    b->setBulletType(2);
    b->setTraceTarget(&enemy);
    frames(1);
    EXPECT_NEAR(b->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(b->getPositionY(), 102, 1e-3);  // straight at it, 2 per frame
    enemy.position = {300, 102};
    frames(1);
    EXPECT_NEAR(b->getPositionX(), 102, 1e-3);
    const eng::Vec2 lastStep = b->getTraceVelocity();
    enemy.dead = true;
    const eng::Vec2 before = b->getPosition();
    frames(3);
    EXPECT_EQ(b->getTraceTarget(), nullptr);
    EXPECT_TRUE(b->getTargetLost());
    EXPECT_NEAR((b->getPosition() - before).x, 3 * lastStep.x, 1e-3);
    EXPECT_NEAR((b->getPosition() - before).y, 3 * lastStep.y, 1e-3);
}

TEST_F(BulletTest, ReboundAndSegment) {
    Bullet* b = bullet(10, 10, 0, 90);
    b->setBulletSpeed(4);
    const Segment s = b->getSegment();
    EXPECT_EQ(s.start, eng::Vec2(10, 10));
    EXPECT_NEAR(s.end.x, 10, 1e-4);
    EXPECT_NEAR(s.end.y, 6, 1e-4);
    b->reboundAction(0);
    EXPECT_FLOAT_EQ(b->getBulletSpeedDirection(), -90);
    EXPECT_EQ(b->getReboundCount(), 1);
    b->setPostionOffest({5, -5});
    EXPECT_EQ(b->getPosition(), eng::Vec2(5, 15));
}

TEST_F(BulletTest, OutlivingItsCacheLibraryKindAndSystemItFindsThemGone) {
    auto* cache = BulletTextureCache::create("res/bullets/bullets.png");
    auto* library = BulletShowInfoLib::creat(eng::FileUtils::getInstance().getStringFromFile("res/bullets/bullets.json"));
    auto* system = BarrageSystem::create(cache, library, 2);
    eng::RefPtr<Bullet> b = Bullet::createByIndex(cache, library, 0);
    system->addNewBullet(b.get());
    EXPECT_EQ(b->getBulletTextureCache(), cache);
    EXPECT_EQ(b->getBulletShowInfoLib(), library);
    EXPECT_EQ(b->getBulletShowInfo(), library->getBulletShowInfoByIndex(0));
    EXPECT_EQ(b->getReportedTo(), system);
    frames(1);  // held by nothing but the frame's pool: they go with it
    // The next of each kind may take a number that has come free; the bullet still names none of them.
    auto* next = BulletTextureCache::create("res/bullets/bullets.png");
    auto* nextLibrary = BulletShowInfoLib::creat("{}");
    auto* nextSystem = BarrageSystem::create(next, nextLibrary, 2);
    EXPECT_EQ(b->getBulletTextureCache(), nullptr);
    EXPECT_EQ(b->getBulletShowInfoLib(), nullptr);
    EXPECT_EQ(b->getReportedTo(), nullptr);
    b->changeHighLight(true);   // nowhere to go: nothing happens
    b->setNewBullet(1);         // no library to look the kind up in
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(b->getBulletShowInfo(), nullptr);  // its library held it
    EXPECT_NE(nextSystem, nullptr);
}

TEST_F(BulletTest, RareValuesReadTheirDefaultsUntilSet) {
    Bullet* b = bullet(10, 10, 1, 0);
    EXPECT_EQ(b->getReboundCount(), 0);
    EXPECT_FLOAT_EQ(b->getSpeedFix(), 1.0f);
    EXPECT_TRUE(b->getRotationOffset() == 0 && std::signbit(b->getRotationOffset()));
    b->setSpeedFix(1.0f);  // the default: nothing to keep
    b->setRotationOffset(-0.0f);
    EXPECT_EQ(b->getEffect(Bullet::TRACE_PARTICLE), nullptr);
    b->setSpeedFix(0.3f);
    b->setRotationOffset(15);
    b->setReboundCount(2);
    EXPECT_FLOAT_EQ(b->getSpeedFix(), 0.3f);
    EXPECT_FLOAT_EQ(b->getRotationOffset(), 15);
    EXPECT_EQ(b->getReboundCount(), 2);
    frames(1);
    EXPECT_FLOAT_EQ(b->getRotation(), 15);  // the picture turned by the offset on its next frame
}

TEST_F(BulletTest, HighlightSwitchMovesBetweenBatchesAndKeepsFlying) {
    Bullet* b = bullet(100, 100, 1, 0);
    b->changeHighLight(true);
    EXPECT_EQ(b->getParent(), cache_->getHighLightBatch());
    frames(1);
    EXPECT_NEAR(b->getPositionX(), 102, 1e-4);
    b->changeHighLight(false);
    EXPECT_EQ(b->getParent(), cache_->getNormalBatch());
}

TEST_F(BulletTest, TraceBezierControlPointsSwingOutOnTheStartSide) {
    eng::seedRandom(5);
    for (int i = 0; i < 50; ++i) {
        eng::Vec2 c1, c2;
        calTraceBezier({100, 0}, {120, 120}, c1, c2, true);  // both left of the middle; e = 10, f = 40
        EXPECT_NEAR(c1.x, 60, 10.01);
        EXPECT_NEAR(c1.y, 40, 10.01);
        EXPECT_NEAR(c2.x, 80, 10.01);
        EXPECT_NEAR(std::fabs(c2.y - 120), 40, 10.01);
        calTraceBezier({400, 0}, {100, 120}, c1, c2, true);  // right to left
        EXPECT_NEAR(c1.x, 440, 10.01);
        EXPECT_TRUE(std::fabs(c2.x - 20) <= 10.01 || std::fabs(c2.x - 60) <= 10.01) << c2.x;
    }
}
