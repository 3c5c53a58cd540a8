/*
 * Loads small barrages from JSON, places bullets by hand and steps the system frame by frame to
 * see when a plate turns a bullet and when its reflection limit lets it pass. withPlates must run
 * before fire, because it sets the emitter whose fired list takes the bullet. The crossing rule is
 * also checked directly, without a system.
 */
#include "src/barrage/ReboundPlate.h"
#include "tests/src/barrage/BarrageFixture.h"

using namespace skyjoust;

class ReboundPlateTest : public BarrageTest {
protected:
    // A pattern with one plate at the window centre and one emitter whose bullets we place by hand.
    BarrageSystem* withPlates(const std::string& plates) {
        BarrageSystem* system = load(R"({"system": {"frameCount": 100000}, "emitter": [{}], "reboundPlate": )" + plates + "}");
        emitter = system->getEmitterArray().at(0);
        return system;
    }
    Bullet* fire(float x, float y, float speed, float direction) {
        Bullet* b = Bullet::createByIndex(cache_, library_, 0);
        b->setPosition(x, y);
        b->setBulletSpeed(speed);
        b->setBulletSpeedDirection(direction);
        b->setBulletLife(1000);
        emitter->getFiredBullets().pushBack(b);
        return b;
    }
    // The last three model values are length, angle and reflection limit. The position is an
    // offset from the window centre, so 0, 0 starts the plate at (240, 400).
    static std::string plate(int length, int angle, int count, float x = 0, float y = 0) {
        return R"({"reboundPlateDataModel": [0, 0, 0, 0, 0, 0, )" + std::to_string(length) + ", " + std::to_string(angle) +
               ", " + std::to_string(count) + R"(], "position": [)" + std::to_string(x) + ", " + std::to_string(y) + "]}";
    }
    Emitter* emitter = nullptr;
};

TEST_F(ReboundPlateTest, HorizontalPlateSendsAFallingBulletBackUp) {
    BarrageSystem* system = withPlates("[" + plate(100, 0, 0) + "]");
    Segment s = system->getReboundPlateArray().at(0)->getSegment();
    EXPECT_EQ(s.start, eng::Vec2(240, 400));
    EXPECT_NEAR(s.end.x, 340, 1e-4);
    EXPECT_NEAR(s.end.y, 400, 1e-4);
    // One step of 5 downward leads from 403 to 398, across the plate at 400, and x = 300 lies
    // within its span of 240 to 340.
    Bullet* down = fire(300, 403, 5, 90);
    Bullet* beside = fire(350, 403, 5, 90);  // beyond the end
    system->frameAction(0);
    EXPECT_FLOAT_EQ(down->getBulletSpeedDirection(), -90);
    EXPECT_EQ(down->getReboundCount(), 1);
    EXPECT_FLOAT_EQ(beside->getBulletSpeedDirection(), 90);
}

TEST_F(ReboundPlateTest, ReboundCountLimitsReflectionsPerBullet) {
    struct Case {
        int count;
        int reflections;
    };
    // A limit of 0 means none, so five frames give five reflections.
    for (Case c : {Case{0, 5}, {1, 1}, {3, 3}}) {
        BarrageSystem* system = withPlates("[" + plate(100, 0, c.count) + "]");
        // Speed 0 on the plate's line: its zero-length look-ahead touches the plate every frame.
        Bullet* b = fire(300, 400, 0, 90);
        for (int i = 0; i < 5; ++i) system->frameAction(0);
        EXPECT_EQ(b->getReboundCount(), c.reflections) << c.count;
    }
}

TEST_F(ReboundPlateTest, OneRebounCountForAllPlates) {
    // The second plate lies at y = 300 with a limit of 1, which the reflection off the first plate
    // already uses up.
    BarrageSystem* system = withPlates("[" + plate(100, 0, 0) + ", " + plate(100, 0, 1, 0, -100) + "]");
    Bullet* b = fire(300, 403, 5, 90);
    system->frameAction(0);
    EXPECT_EQ(b->getReboundCount(), 1);
    b->setPosition(300, 303);  // now falling onto the second plate
    b->setBulletSpeedDirection(90);
    system->frameAction(0);
    EXPECT_EQ(b->getReboundCount(), 1);  // passes through: one reflection already
    EXPECT_FLOAT_EQ(b->getBulletSpeedDirection(), 90);
}

TEST_F(ReboundPlateTest, CrossingRules) {
    struct Case {
        Segment bullet;
        bool crosses;
    };
    // The expected values fit a side-of-line test: segments cross unless both ends of one lie
    // strictly on one side of the other. A bullet on the plate's own line is on neither side, so
    // it counts even past the end.
    const Segment plate{{0, 0}, {100, 0}};
    const Case cases[] = {
        {{{50, 5}, {50, -5}}, true},
        {{{100, 5}, {100, 0}}, true},   // touches the end point
        {{{101, 5}, {101, -5}}, false},
        {{{150, 0}, {150, 0}}, true},   // a point on the plate's line, beyond its end
        {{{150, 1}, {150, 1}}, false},
        {{{120, 0}, {130, 0}}, true},   // collinear without overlap still counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReboundPlate::judgeNeedRebound(c.bullet, plate), c.crosses) << c.bullet.start.x << "," << c.bullet.start.y;
}
