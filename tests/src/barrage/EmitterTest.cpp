/*
 * Checks when an emitter's volleys leave, which way their bullets fly, and how aiming, movement,
 * binding and slow time change that. Many tests load a one-emitter pattern through emitter() and
 * step it by calling frameAction, one call per frame, so bullets can be counted between calls. The
 * others start the whole system and let frames() drive it, as bound copies, draw order and flashes
 * need more than one emitter's own step. The list from getFiredBullets is the main evidence: its
 * growth marks a volley and its order gives the fan.
 */
#include <cmath>
#include <vector>

#include "engine/resources/SpriteFrameCache.h"
#include "src/barrage/BarrageSystemDelegate.h"
#include "tests/src/barrage/BarrageFixture.h"

using namespace skyjoust;

namespace {
// Stands in for the game when a system asks where to aim; each case sets the position and the
// found flag before the emitter's next tick.
struct FixedTarget : BarrageSystemDelegate {
    eng::Vec2 target;
    bool found = true;
    eng::Vec2 targetPlanePosition(bool* f) override {
        *f = found;
        return target;
    }
    eng::Vec2 selfPlanePosition() override { return {}; }
};
}  // namespace

class EmitterTest : public BarrageTest {
protected:
    // Starts only the emitter, not the system, so the tests using it step frameAction themselves.
    // Each call replaces system, which gives every case in a loop a fresh emitter with an empty
    // fired list.
    Emitter* emitter(const std::string& emitterModel, const std::string& extra = "") {
        system = load(pattern(emitterModel, bulletArray(100, 1), extra));
        Emitter* e = system->getEmitterArray().at(0);
        e->setPosition(100, 100);
        e->startSystem();
        return e;
    }
    // The ticks (1-based) on which a volley left the emitter, over n ticks.
    static std::vector<int> volleyTicks(Emitter* e, int n) {
        // A volley is seen only as growth of the fired list, so one without bullets leaves no
        // mark. Ticks count from this call, which matches the emitter's own clock only if it has
        // just been started.
        std::vector<int> ticks;
        for (int t = 1; t <= n; ++t) {
            const size_t before = e->getFiredBullets().size();
            e->frameAction(1.0f / 60);
            if (e->getFiredBullets().size() != before) ticks.push_back(t);
        }
        return ticks;
    }
    static std::vector<float> directions(Emitter* e) {
        std::vector<float> out;
        for (Bullet* b : e->getFiredBullets().toVector()) out.push_back(b->getBulletSpeedDirection());
        return out;
    }
    // The system loaded last; emitter() sets it too, so a test can reach the delegate of the
    // emitter it got.
    BarrageSystem* system = nullptr;
};

TEST_F(EmitterTest, SinglePointStartsOnTheCircleAtTheOffset) {
    // The flight direction, 45, and the place on the circle, radius 20 at angle 90, are
    // independent. Angles run clockwise with y upwards, so the start is 100 + 20 * cos 90 = 100
    // across and 100 - 20 * sin 90 = 80 up.
    Emitter* e = emitter(emitterArray(1, 10, 1, 0, 1, 45, 20, 90));
    e->frameAction(1.0f / 60);
    ASSERT_EQ(e->getFiredBullets().size(), 1u);
    Bullet* b = e->getFiredBullets().toVector()[0];
    EXPECT_FLOAT_EQ(b->getBulletSpeedDirection(), 45);
    EXPECT_NEAR(b->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(b->getPositionY(), 80, 1e-3);  // 20 below: offset 90 is down
}

TEST_F(EmitterTest, FanGeometry) {
    struct Case {
        int count;
        double range, rotation;
        std::vector<float> expected;
    };
    // Neighbours lie range / count apart and the fan is centred on the rotation. Three over 90
    // degrees are 30 apart: 60, 90, 120. Dividing by the count and not by count - 1 keeps the
    // first and last bullet of a full circle from sharing one direction.
    const Case cases[] = {
        {3, 90, 90, {60, 90, 120}},
        {2, 90, 0, {-22.5f, 22.5f}},
        {4, 360, 0, {-135, -45, 45, 135}},
        {1, 0, 270, {270}},
        {2, -30, 10, {10, 10}},  // a negative range collapses the fan
    };
    for (const Case& c : cases) {
        Emitter* e = emitter(emitterArray(1, 10, c.count, c.range, 1, c.rotation));
        e->frameAction(1.0f / 60);
        const std::vector<float> got = directions(e);
        ASSERT_EQ(got.size(), c.expected.size()) << c.count;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-4) << c.count << " " << i;
    }
}

TEST_F(EmitterTest, VolleySchedule) {
    struct Case {
        int begin, end;
        double period;
        std::vector<int> ticks;
    };
    // In the first case the volley after tick 13 would fall on 16, past the end at 14. The 20
    // ticks outlast every end here, so each emitter must have stopped by itself.
    const Case cases[] = {
        {5, 14, 3, {7, 10, 13}},          // first volley on begin + period - 1
        {10, 10, 1, {10}},                // exactly one volley, then it stops
        {1, 4, 0.5, {1, 2, 3, 4}},        // the countdown grows by at least 1
    };
    for (const Case& c : cases) {
        Emitter* e = emitter(emitterArray(c.begin, c.end, 1, 0, c.period, 90));
        EXPECT_EQ(volleyTicks(e, 20), c.ticks) << c.begin << "-" << c.end;
        EXPECT_FALSE(e->isSystemRunning());
    }
}

TEST_F(EmitterTest, CountDrawnBelowZeroFiresNothing) {
    std::string model = emitterArray(1, 50, 1, 0, 1, 90);
    // The closing bracket gives way to a comma so that optional values can follow the array's
    // regular ones.
    model.back() = ',';
    model += " 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0]";  // count spread 3
    Emitter* e = emitter(model);
    // With a volley due on each of the 50 ticks, at least one draw is expected to come out without
    // bullets. The schedule must carry on after it.
    int emptyVolleys = 0;
    for (int t = 0; t < 50; ++t) {
        const size_t before = e->getFiredBullets().size();
        e->frameAction(1.0f / 60);
        const size_t fired = e->getFiredBullets().size() - before;
        EXPECT_LE(fired, 3u);
        emptyVolleys += fired == 0;
    }
    EXPECT_GT(emptyVolleys, 0);
}

TEST_F(EmitterTest, GetAngelIsClockwiseFromRight) {
    struct Case { float dx, dy, angle; };
    // The results do not share one range: straight up is -90, while up and to the right is 315
    // rather than -45. Code comparing two of these angles has to allow for a full turn between
    // them.
    for (Case c : {Case{1, 0, 0}, {0, -1, 90}, {-1, 0, 180}, {0, 1, -90}, {1, 1, 315}, {-1, -1, 135}, {0, 0, 0}})
        EXPECT_NEAR(Emitter::getAngel(c.dx, c.dy), c.angle, 1e-3) << c.dx << "," << c.dy;
}

TEST_F(EmitterTest, AimingAtTheTarget) {
    std::string aimed = emitterArray(1, 50, 1, 0, 1, 0);
    aimed.back() = ',';
    aimed += " 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, true]";
    FixedTarget target;
    struct Case {
        eng::Vec2 target;
        bool found;
        float direction;
    };
    // The self position is (0, 0) and the coordinate offsets 0: the aim starts at the origin.
    for (Case c : {Case{{100, 0}, true, 0}, {{0, -50}, true, 90}, {{0, 50}, true, -90}, {{5, 5}, false, 90}}) {
        Emitter* e = emitter(aimed);
        target.target = c.target;
        target.found = c.found;
        system->setSystemDelegate(&target);
        e->frameAction(1.0f / 60);
        ASSERT_EQ(directions(e).size(), 1u);
        EXPECT_NEAR(directions(e)[0], c.direction, 1e-3);
        // The target is a local of this test, so the system must not keep a pointer to it.
        system->setSystemDelegate(nullptr);
    }
}

TEST_F(EmitterTest, PlayerBarrageWithoutDelegateAimsStraightDown) {
    // The rotation of 33 is there to be overridden: a bullet at 90 shows that the fallback was
    // used and not the pattern's own angle.
    std::string aimed = emitterArray(1, 50, 1, 0, 1, 33);
    aimed.back() = ',';
    aimed += " 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, true]";
    Emitter* e = emitter(aimed);
    e->frameAction(1.0f / 60);
    ASSERT_EQ(directions(e).size(), 1u);
    // No target found through the system: straight down.
    EXPECT_FLOAT_EQ(directions(e)[0], 90);
    // Once aimed, the direction stays when aiming is switched off, until a reset.
    e->setAimAtSelfPlane(false);
    // If the emitter went back to its own rotation, the second bullet would fly at 10.
    e->setEmitAngleRotation(10);
    e->frameAction(1.0f / 60);
    EXPECT_FLOAT_EQ(directions(e)[1], 90);
    e->resetSystem(false);
    EXPECT_FALSE(e->getAimedOnce());
}

TEST_F(EmitterTest, EmitterMovementAccumulatesInTheOffsets) {
    // Speed 2 to the right with acceleration 1 downwards.
    Emitter* e = emitter("[0, 1, 50, 2, 0, 1, 90, 0, 0, 0, 0, 1, 0, 0, 0]");
    e->frameAction(1.0f / 60);
    // The velocity (2, 0) gains (0, -1) before the move, giving speed 2.236 at about 26.57
    // degrees. Moving first would leave the y offset at 0 after this tick.
    EXPECT_NEAR(e->getEmitterSpeed(), std::sqrt(5.0f), 1e-4);
    EXPECT_NEAR(e->getEmitterSpeedDirection(), std::asin(1 / std::sqrt(5.0)) * 180 / 3.14159265, 1e-3);
    EXPECT_NEAR(e->getCoordinateXOffset(), 2, 1e-4);
    EXPECT_NEAR(e->getCoordinateYOffset(), -1, 1e-4);
    EXPECT_EQ(e->getPosition(), eng::Vec2(100, 100));  // the unit places it; it does not move itself
}

TEST_F(EmitterTest, BindingEmitterFiresFlyingCopiesThatFireBullets) {
    // Emitter 0 fires copies of emitter 1; each copy flies down at speed 1 and fires bullets every 5 ticks.
    system = load(R"({"system": {"frameCount": 1000}, "emitter": [
        {"position": [100, 100], "emitterDataModel": [1, 1, 1, 0, 0, 0, 0, 0, 0, 2, 90, 1, 90, 0, 0],
         "bulletDataModel": [200, 1, 1, 255, 255, 255, 0, true, 1, 0, 0, 0, 1, 1, false, false]},
        {"emitterDataModel": [2, 1, 100, 0, 0, 0, 0, 0, 0, 1, 0, 5, 270, 0, 0],
         "bulletDataModel": [50, 1, 1, 255, 255, 255, 0, true, 3, 0, 0, 0, 1, 1, false, false]}],
        "binding": [[0, 1, 1]]})");
    system->startSystem();
    frames(12);
    Emitter* binder = system->getEmitterArray().at(0);
    const auto copies = binder->getFiredBullets().toVector();
    // The binder fires once, a volley of two. With a period of 5 from tick 1, each copy fires on
    // its ticks 5 and 10, so 12 frames give two bullets per copy.
    ASSERT_EQ(copies.size(), 2u);
    for (Bullet* b : copies) {
        ASSERT_TRUE(b->getIsEmitterCopy());
        // The cast is valid only for emitter copies, hence the assertion before it.
        auto* copy = static_cast<Emitter*>(b);
        EXPECT_EQ(copy->Bullet::getBulletTypeId(), 1);  // shows the binder's kind
        EXPECT_LT(copy->getPositionY(), 100);           // flies down
        EXPECT_EQ(copy->getFiredBullets().size(), 2u);
        EXPECT_EQ(copy->getFiredBullets().toVector()[0]->getBulletTypeId(), 2);
    }
    // Two copies with two bullets each make 4; the copies themselves are not counted.
    EXPECT_EQ(system->getBulletsCount(), 4);
    // The be-binding template never ran by itself.
    EXPECT_TRUE(system->getEmitterArray().at(1)->getFiredBullets().empty());
}

TEST_F(EmitterTest, BindingThatFindsNoEmitterFiresNothing) {
    for (const char* binding : {"[[0, 2, 1]]", "[[0, 1, 7]]", "[[0, 1, -3]]"}) {
        system = load(std::string(R"({"system": {"frameCount": 1000}, "emitter": [
            {"emitterDataModel": [1, 1, 10, 0, 0, 0, 0, 0, 0, 2, 90, 1, 90, 0, 0]},
            {"emitterDataModel": [2, 1, 10, 0, 0, 0, 0, 0, 0, 1, 0, 1, 270, 0, 0]}], "binding": )") + binding + "}");
        BindingDataModel model = system->getEmitterArray().at(0)->getBindingDataModel();
        // The emitter still counts as bound although its entry leads to nothing, so it must stay
        // silent and not fall back to firing plain bullets.
        EXPECT_TRUE(model.getBindingOthers());
        if (model.getBingingType() != 1) {
            EXPECT_EQ(system->getBindingObjectByModel(model), nullptr);
        }
        system->startSystem();
        frames(5);
        EXPECT_TRUE(system->getEmitterArray().at(0)->getFiredBullets().empty()) << binding;
    }
}

TEST_F(EmitterTest, BulletKindOutsideTheLibraryFiresNothing) {
    // Kind 9 is not in the fixture's library, so none of the ten volleys of three may add anything
    // to the list, not even a null.
    Emitter* e = emitter("[9, 1, 10, 0, 0, 0, 0, 0, 0, 3, 90, 1, 90, 0, 0]");
    volleyTicks(e, 10);
    EXPECT_TRUE(e->getFiredBullets().empty());
}

TEST_F(EmitterTest, LaterBulletsDrawAboveEarlierOnesAndGroupsStack) {
    system = load(pattern(emitterArray(1, 3, 1, 0, 1, 90), bulletArray(100, 1)) );
    BarrageSystem* second = load(pattern(emitterArray(1, 1, 1, 0, 1, 90), bulletArray(100, 1)));
    system->startSystem();
    second->startSystem();
    frames(4);
    std::vector<int> z;
    for (eng::Node* child : cache_->getNormalBatch()->getChildren()) z.push_back(child->getLocalZOrder());
    // Sorted because only the set of orders matters here, not how the batch keeps its children.
    std::sort(z.begin(), z.end());
    EXPECT_EQ(z, (std::vector<int>{1, 2, 3, 10001}));  // group 0 orders 1-3, then group 1
}

TEST_F(EmitterTest, AtomisedVolleysFlashAtTheMuzzleBriefly) {
    // The player's sheet, loaded last, also names a flash: the enemy batch still flashes with its own.
    eng::SpriteFrameCache::getInstance().addSpriteFrame(
        eng::SpriteFrame::create("res/bullets/self_plane_bullets.jpg", eng::Rect(0, 0, 8, 8)), "emit_effect.png");
    // Guards the setup: unless the shared name now leads to the other sheet, the checks after it
    // would prove nothing.
    ASSERT_NE(eng::SpriteFrameCache::getInstance().findSpriteFrame("emit_effect.png")->getTexture(), cache_->getTexture());
    ASSERT_NE(cache_->getEmitFlashFrame(), nullptr);
    EXPECT_EQ(cache_->getEmitFlashFrame()->getTexture(), cache_->getTexture());
    std::string flashing = bulletArray(100, 1);
    // Turns on the last flag of the bullet model; 5 is the length of the word being replaced.
    flashing.replace(flashing.rfind("false"), 5, "true");
    system = load(pattern(emitterArray(1, 1, 2, 90, 1, 90), flashing));
    system->startSystem();
    frames(1);
    EXPECT_EQ(cache_->getHighLightBatch()->getChildrenCount(), 2u);  // one flash per point
    EXPECT_EQ(cache_->getAllBullets().size(), 2u);                    // flashes are no bullets
    frames(20);
    EXPECT_EQ(cache_->getHighLightBatch()->getChildrenCount(), 0u);
}

TEST_F(EmitterTest, SlowTimeTicksTheClockEverySecondFrame) {
    director().getScheduler().setTimeScale(0.5f);
    Emitter* e = emitter(emitterArray(1, 100, 1, 0, 1, 90));
    // These direct calls pass a full 1/60, so the emitter itself has to apply the time scale: ten
    // calls at 0.5 make 5 ticks and, with period 1, 5 bullets.
    for (int i = 0; i < 10; ++i) e->frameAction(1.0f / 60);
    EXPECT_EQ(e->getCurrentFrame(), 5);
    EXPECT_EQ(e->getFiredBullets().size(), 5u);
}
