#include <functional>

#include <rapidjson/document.h>

#include "src/barrage/BarrageTypes.h"
#include "src/barrage/BulletFlight.h"
#include "src/barrage/TraceTarget.h"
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

// A bullet that has flown plainly for a while is flown from its kept step; every change from outside (its
// parameters, position, rotation, a rebound, an effect) counts from the next frame on, as it would for a
// bullet flown the full way, and its age and last position read the same meanwhile.
TEST_F(BulletFlightTest, AKeptStepHearsEveryChange) {
    struct Case {
        const char* what;
        std::function<void(Bullet*)> change;
        eng::Vec2 after;  // where the next frame leaves the bullet, from (103, 100)
    };
    const Case cases[] = {
        {"speed", [](Bullet* b) { b->setBulletSpeed(2); }, {105, 100}},
        {"direction", [](Bullet* b) { b->setBulletSpeedDirection(90); }, {103, 99}},
        {"x ratio", [](Bullet* b) { b->setBulletSpeedXRatio(3); }, {106, 100}},
        {"acceleration", [](Bullet* b) { b->setBulletAcceleration(1); }, {105, 100}},
        {"position", [](Bullet* b) { b->setPosition(50, 60); }, {51, 60}},
        {"offset", [](Bullet* b) { b->setPostionOffest({3, 0}); }, {101, 100}},
        {"rebound", [](Bullet* b) { b->reboundAction(90); }, {102, 100}},
        {"whole model", [](Bullet* b) {
             BulletDataModel m;
             m.setBulletSpeed(4);
             m.setBulletLife(1000);
             b->setBulletModel(m, false);
         }, {107, 100}},
        {"force field", [](Bullet* b) {
             b->setHasFF(true);
             b->setAngleFF(0);
         }, {104, 100}},
    };
    for (const Case& c : cases) {
        Bullet* b = bullet();
        frames(3);
        ASSERT_FLOAT_EQ(b->getPositionX(), 103) << c.what;
        EXPECT_FLOAT_EQ(b->getAge(), 3) << c.what;
        EXPECT_EQ(b->getPrevPosition(), b->getPosition()) << c.what;
        c.change(b);
        frames(1);
        EXPECT_FLOAT_EQ(b->getPositionX(), c.after.x) << c.what;
        EXPECT_FLOAT_EQ(b->getPositionY(), c.after.y) << c.what;
        EXPECT_FLOAT_EQ(b->getAge(), 4) << c.what;
        b->bulletDestroyAction(true);
    }

    // The rotation follows the flight again, life and leaving the screen end it on the kept step too.
    Bullet* turned = bullet();
    frames(2);
    turned->setRotation(45);
    frames(1);
    EXPECT_FLOAT_EQ(turned->getRotation(), 0);
    Bullet* shortLived = bullet();
    frames(2);
    shortLived->setBulletLife(4);
    eng::RefPtr<Bullet> held(shortLived);
    frames(1);
    EXPECT_TRUE(BulletFlight::getInstance().isFlying(shortLived));
    frames(1);
    EXPECT_FALSE(BulletFlight::getInstance().isFlying(shortLived));
    EXPECT_FLOAT_EQ(shortLived->getAge(), 4);
    Bullet* leaving = bullet();
    leaving->setBulletOutScreenRemove(true);
    leaving->setBulletSpeed(200);
    eng::RefPtr<Bullet> gone(leaving);
    frames(10);
    EXPECT_FALSE(BulletFlight::getInstance().isFlying(leaving));
}

// A bullet whose events can do nothing in a frame (each waits on its age, or is over for good) flies from its
// entry up to the age at which one may act, and goes the same way, bit for bit, as a twin kept on its full
// frame (its position set again before every frame); events on anything but the age, and groups that
// re-issue their events, keep it on the full frame. An accelerating one turns from its entry meanwhile.
TEST_F(BulletFlightTest, EventsLetABulletFlyFromItsEntryWhileTheyCannotAct) {
    struct Case {
        const char* what;
        const char* groups;
        float acceleration;
        // Whether the bullet is flown from its entry after the frames that leave it at ages 10, 25 and 50.
        bool atTen, atTwentyFive, atFifty;
    };
    const Case cases[] = {
        {"age equal 20, turning over 10 ticks",
         R"([{"interval": [0, 0], "event": [[1, 1, 20, 0, 0, 1, 0, 5, 1, 90, 0, 10, 0, 0, 0, 0]]}])", 0, true, false,
         true},
        {"age above 30, again and again",
         R"([{"interval": [0, 0], "event": [[1, 0, 30, 0, 0, 1, 0, 4, 1, 1, 1, 5, 0, 0, 0, 0]]}])", 0, true, true,
         false},
        {"age below 5: over before the bullet is 10",
         R"([{"interval": [0, 0], "event": [[1, 2, 5, 0, 0, 1, 0, 4, 1, 0.5, 1, 1, 0, 0, 0, 0]]}])", 0, true, true,
         true},
        {"age equal 24 and x above 0",
         R"([{"interval": [0, 0], "event": [[1, 1, 24, 1, 2, 0, 0, 5, 1, 90, 1, 3, 0, 0, 0, 0]]}])", 0, true, false,
         true},
        {"x above 140", R"([{"interval": [0, 0], "event": [[2, 0, 140, 0, 0, 1, 0, 4, 1, 1, 1, 1, 0, 0, 0, 0]]}])", 0,
         false, false, false},
        {"a group re-issuing every 10 ticks",
         R"([{"interval": [10, 10], "event": [[1, 1, 5, 0, 0, 1, 0, 4, 1, 1, 1, 1, 0, 0, 0, 0]]}])", 0, false,
         false, false},
        {"accelerating, age equal 20",
         R"([{"interval": [0, 0], "event": [[1, 1, 20, 0, 0, 1, 0, 5, 1, 90, 0, 10, 0, 0, 0, 0]]}])", 0.02f, true,
         false, true},
    };
    for (const Case& c : cases) {
        rapidjson::Document groups;
        groups.Parse(c.groups);
        Bullet* pair[2];
        for (Bullet*& b : pair) {
            b = Bullet::createByIndex(cache_, library_, 0);
            b->setBulletSpeed(1);
            b->setBulletLife(1000);
            b->setBulletAcceleration(c.acceleration);
            b->setBulletAccelerationDirection(90);
            b->setPosition(100, 100);
            b->initBulletEventGroup(groups);
            cache_->addToNormal(b, 0, 0);
            b->startAction();
        }
        Bullet* flown = pair[0];
        Bullet* twin = pair[1];
        // The full frame's arithmetic of an accelerating flight is not the entry's: the two stay close.
        const float tolerance = c.acceleration > 0 ? 0.01f : 0;
        for (int frame = 1; frame <= 60; ++frame) {
            twin->setPosition(twin->getPosition());
            frames(1);
            ASSERT_NEAR(flown->getPositionX(), twin->getPositionX(), tolerance) << c.what << " frame " << frame;
            ASSERT_NEAR(flown->getPositionY(), twin->getPositionY(), tolerance) << c.what << " frame " << frame;
            ASSERT_NEAR(flown->getBulletSpeed(), twin->getBulletSpeed(), tolerance) << c.what << " frame " << frame;
            ASSERT_NEAR(flown->getBulletSpeedDirection(), twin->getBulletSpeedDirection(), tolerance)
                << c.what << " frame " << frame;
            ASSERT_EQ(flown->getAge(), twin->getAge()) << c.what << " frame " << frame;
            const bool fromEntry = BulletFlight::getInstance().isFlownFromEntry(flown);
            const bool expected = frame == 10 ? c.atTen : frame == 25 ? c.atTwentyFive : c.atFifty;
            if (frame == 10 || frame == 25 || frame == 50) {
                EXPECT_EQ(fromEntry, expected) << c.what << " frame " << frame;
            }
        }
        flown->bulletDestroyAction(true);
        twin->bulletDestroyAction(true);
    }
}

// A heading an acceleration turned is the bullet's own: flown straight from its entry once the acceleration
// stops, and handed back later, a ring of bullets goes on the same way, bit for bit, as twins kept on their
// full frame throughout (their position set again before every frame).
TEST_F(BulletFlightTest, AHeadingTurnedByAnAccelerationOutlivesTheTurn) {
    std::vector<std::pair<Bullet*, Bullet*>> ring;
    for (int i = 0; i < 36; ++i) {
        Bullet* pair[2];
        for (Bullet*& b : pair) {
            b = bullet();
            b->setBulletSpeedDirection(static_cast<float>(i * 10 + 3));
            b->setBulletAcceleration(0.05f);
            b->setBulletAccelerationDirection(90);
        }
        ring.emplace_back(pair[0], pair[1]);
    }
    for (int frame = 1; frame <= 150; ++frame) {
        for (auto& [flown, twin] : ring) {
            if (frame <= 30) flown->setPosition(flown->getPosition());  // turned on the full frame
            if (frame == 31) {
                flown->setBulletAcceleration(0);
                twin->setBulletAcceleration(0);
            }
            if (frame == 90) flown->setBulletSpeedXRatio(1);  // handed back, and into its lane again
            twin->setPosition(twin->getPosition());
        }
        frames(1);
        for (const auto& [flown, twin] : ring) {
            ASSERT_EQ(flown->getPosition(), twin->getPosition()) << "frame " << frame;
            if (frame == 60) {
                EXPECT_TRUE(BulletFlight::getInstance().isFlownFromEntry(flown));
            }
        }
    }
}

// A rare block that holds nothing a frame reads keeps no bullet on its full frame: a tracing bullet whose
// target was taken away (as the fight does when an enemy dies), or one that has rebounded, flies from its
// entry and goes the same way, bit for bit, as a twin kept on its full frame; accelerating, it turns from its
// entry, whose velocity is kept in double precision where the full frame rounds the speed to the model's
// float every frame, and so stays within rounding of the twin. A target, or a lost one's last step to fly
// on, keeps it on the full frame.
TEST_F(BulletFlightTest, ARareBlockThatHoldsNothingForTheFrameKeepsNoBulletOnIt) {
    struct Still final : TraceTarget {
        bool isTraceTargetDead() const override { return false; }
        eng::Vec2 getTraceTargetPosition() const override { return {300, 300}; }
    };
    static Still target;
    struct Case {
        const char* what;
        float acceleration;
        std::function<void(Bullet*)> give;
        bool fromEntry;
    };
    const Case cases[] = {
        {"target taken away", 0, [](Bullet* b) { b->setTraceTarget(nullptr); }, true},
        {"target taken away, accelerating", 0.05f, [](Bullet* b) { b->setTraceTarget(nullptr); }, true},
        {"rebounded", 0, [](Bullet* b) { b->setReboundCount(1); }, true},
        {"a target", 0, [](Bullet* b) { b->setTraceTarget(&target); }, false},
        {"target lost", 0, [](Bullet* b) { b->setTargetLost(true); }, false},
    };
    for (const Case& c : cases) {
        Bullet* pair[2];
        for (Bullet*& b : pair) {
            b = bullet();
            b->setBulletType(BULLET_TYPE_TRACE);
            b->setBulletSpeedDirection(30);
            b->setBulletAcceleration(c.acceleration);
            b->setBulletAccelerationDirection(270);
            c.give(b);
        }
        Bullet* flown = pair[0];
        Bullet* twin = pair[1];
        const float tolerance = c.acceleration > 0 ? 0.01f : 0;
        for (int frame = 1; frame <= 40; ++frame) {
            twin->setPosition(twin->getPosition());
            frames(1);
            ASSERT_NEAR(flown->getPositionX(), twin->getPositionX(), tolerance) << c.what << " frame " << frame;
            ASSERT_NEAR(flown->getPositionY(), twin->getPositionY(), tolerance) << c.what << " frame " << frame;
            ASSERT_NEAR(flown->getRotation(), twin->getRotation(), tolerance) << c.what << " frame " << frame;
        }
        EXPECT_EQ(BulletFlight::getInstance().isFlownFromEntry(flown), c.fromEntry) << c.what;
        flown->bulletDestroyAction(true);
        twin->bulletDestroyAction(true);
    }

}
