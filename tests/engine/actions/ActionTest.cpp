/*
 * Runs actions on real nodes in a headless scene, stepping 60 frames to the second, and checks
 * their timing, order, curves, copies and lifetimes. A test hands an action to a node with
 * runAction, advances time with frames, then reads the node, a log vector or the count of running
 * actions. What create returns is held by the autorelease pool at first, so a node needs a parent
 * and an action needs a node before frames run, unless the test retains it. Nodes must also be in
 * the running scene, since actions of a node outside it are paused.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "tests/HeadlessFixture.h"

namespace {

using namespace eng;

using ActionTest = HeadlessTest;

// Records the t of every update, so timing and easing can be read back.
class Probe : public ActionInterval {
public:
    static Probe* create(float duration, std::vector<float>* log) { return Factory::create<Probe>(duration, log); }
    bool init(float duration, std::vector<float>* log) {
        log_ = log;
        return ActionInterval::init(duration);
    }
    // The copy writes to the same log as the original, so the vector has to outlive both.
    Probe* clone() const override { return create(duration_, log_); }
    void update(float t) override {
        if (log_) log_->push_back(t);
    }

private:
    std::vector<float>* log_ = nullptr;
};

// A node that tells when it is destroyed.
class Watched : public Node {
public:
    static Watched* create(bool* destroyed) { return Factory::create<Watched>(destroyed); }
    using Node::init;
    // An init with a parameter hides Node::init(), so the using line above is what lets the call
    // below compile.
    bool init(bool* destroyed) {
        destroyed_ = destroyed;
        return init();
    }
    // Writes through the pointer given at creation, so the bool must outlive the node.
    ~Watched() override {
        if (destroyed_) *destroyed_ = true;
    }

private:
    bool* destroyed_ = nullptr;
};

// The parent's hold keeps the node alive, not the returned pointer; a test that takes the node out
// of the scene and still uses it must retain it first.
Node* addNode(Node* parent, Vec2 position = {}) {
    Node* n = Node::create();
    n->setPosition(position);
    parent->addChild(n);
    return n;
}

// The entry is copied into the callback but the vector is held by reference, so it must outlive
// the action.
CallFunc* log(std::vector<std::string>& out, std::string entry) {
    return CallFunc::create([&out, entry] { out.push_back(entry); });
}

TEST_F(ActionTest, IntervalEndsOnTheFrameItsDurationIsReached) {
    struct Case {
        float duration, timeScale;
        int frames;
    };
    // The frame count is duration / timeScale * 60: 3 s at 0.1 takes 30 s of frames, 1800 in all.
    // Rounding summed over that many steps must not move the end by a frame.
    for (Case c : {Case{1, 1, 60}, Case{2, 1, 120}, Case{3, 0.1f, 1800}, Case{1, 0.1f, 600}, Case{2, 2, 60},
                   Case{1, 0.5f, 120}, Case{0.5f, 1, 30}, Case{0, 1, 1}}) {
        director().getScheduler().setTimeScale(c.timeScale);
        Node* n = addNode(scene);
        n->runAction(MoveBy::create(c.duration, {60, 0}));
        // Stops one frame short, to show that the action does not end early. For the zero duration
        // this runs no frame at all, and the action still waits for its first step.
        frames(static_cast<uint64_t>(c.frames - 1));
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << c.duration << "s at " << c.timeScale;
        frames(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << c.duration << "s at " << c.timeScale;
        EXPECT_FLOAT_EQ(n->getPositionX(), 60) << c.duration << "s at " << c.timeScale;
        n->removeFromParent();
    }
}

TEST_F(ActionTest, FirstStepAddsItsDt) {
    std::vector<float> ts;
    Node* n = addNode(scene);
    n->runAction(Probe::create(1, &ts));
    frames(3);
    ASSERT_EQ(ts.size(), 3u);
    // With a duration of 1 s, t equals the seconds elapsed: the first step already counts its own
    // 1/60 instead of starting at 0.
    EXPECT_NEAR(ts[0], 1.0f / 60, 1e-6);
    EXPECT_NEAR(ts[2], 3.0f / 60, 1e-6);
}

TEST_F(ActionTest, SequenceRunsZeroLengthPartsInOrderWithoutSkipping) {
    std::vector<std::string> out;
    Node* n = addNode(scene);
    n->runAction(Sequence::create(log(out, "a"), log(out, "b"), DelayTime::create(0), log(out, "c"),
                                  MoveBy::create(0, {5, 0}), Sequence::create(log(out, "d")), DelayTime::create(0.5f),
                                  log(out, "e"), Spawn::create(log(out, "f"), DelayTime::create(0)), log(out, "g"),
                                  DelayTime::create(0.5f), nullptr));
    // One step passes through the zero-length parts, nested sequence included, and stops in the
    // first half-second delay, which has then used 1 of its 30 frames.
    frames(1);
    EXPECT_EQ(out, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_FLOAT_EQ(n->getPositionX(), 5);
    frames(28);
    EXPECT_EQ(out.size(), 4u);
    frames(1);  // frame 30: the half second is over
    EXPECT_EQ(out, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}));
    // The whole sequence counts as one running action, now in its last delay.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(30);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceOfOnlyInstantsRunsWhollyOnTheFirstStep) {
    std::vector<std::string> out;
    Node* n = addNode(scene);
    n->runAction(Sequence::create(log(out, "1"), Place::create({7, 8}), Hide::create(), log(out, "2")));
    frames(1);
    EXPECT_EQ(out, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(n->getPosition(), (Vec2{7, 8}));
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequencePartsStartWhenReached) {
    // MoveTo takes its delta from where the previous part left the node.
    Node* n = addNode(scene, {0, 0});
    n->runAction(Sequence::create(MoveBy::create(0.5f, {100, 0}), MoveTo::create(0.5f, {100, 100})));
    frames(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    EXPECT_FLOAT_EQ(n->getPositionY(), 0);
    // After 15 of its 30 frames MoveTo has covered half of y, 100 * 15 / 30 = 50. x stays at 100
    // because the delta is measured from (100, 0), not from where the node stood when the action
    // was created.
    frames(15);
    EXPECT_NEAR(n->getPositionY(), 50, 1e-3);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    frames(15);
    EXPECT_EQ(n->getPosition(), (Vec2{100, 100}));
}

TEST_F(ActionTest, EasingsStartAtZeroAndEndAtOneExactly) {
    using Make = std::function<ActionEase*(ActionInterval*)>;
    const std::vector<std::pair<const char*, Make>> eases = {
        {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2.5f); }},
        {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 3); }},
        {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 2); }},
        {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }},
        {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }},
        {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }},
        {"EaseExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }},
    };
    for (const auto& [name, make] : eases) {
        std::vector<float> ts;
        Node* n = addNode(scene);
        ActionEase* ease = make(Probe::create(0.5f, &ts));
        n->runAction(ease);
        // The first frame would already pass t = 1/30, so the start of the curve is asked for by
        // hand. It comes after runAction, once the ease has a target.
        ease->update(0);
        frames(30);
        ASSERT_GE(ts.size(), 2u) << name;
        // Exact equality matters at the ends: the plain exponential 2^(10(t-1)) gives about 0.001
        // at t = 0, which would make a node jump on its first step.
        EXPECT_EQ(ts.front(), 0.0f) << name;
        EXPECT_EQ(ts.back(), 1.0f) << name;
        for (size_t i = 1; i < ts.size(); ++i) EXPECT_GE(ts[i], ts[i - 1]) << name << " is monotonic";
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << name;
    }
}

TEST_F(ActionTest, EasingCurvesHaveTheirShape) {
    struct Case {
        const char* name;
        ActionEase* ease;
        float t, expected;
    };
    // All the cases can share one inner action because nothing is run; just the curve function
    // ease(t) is called.
    auto* inner = DelayTime::create(1);
    // The expected values follow from the formulas: "in 2" is 0.5^2 = 0.25, "out 2" is 0.25^(1/2)
    // = 0.5, "inout 2" is (2 * 0.25)^2 / 2 = 0.125, and "expo in" at 0.9 is 2^(10 * -0.1) = 0.5.
    for (Case c : {Case{"in 2", EaseIn::create(inner, 2), 0.5f, 0.25f}, Case{"out 2", EaseOut::create(inner, 2), 0.25f, 0.5f},
                   Case{"inout 2", EaseInOut::create(inner, 2), 0.25f, 0.125f},
                   Case{"inout mid", EaseInOut::create(inner, 3), 0.5f, 0.5f},
                   Case{"sine in", EaseSineIn::create(inner), 0.5f, 1 - std::sqrt(0.5f)},
                   Case{"sine out", EaseSineOut::create(inner), 0.5f, std::sqrt(0.5f)},
                   Case{"sine inout", EaseSineInOut::create(inner), 0.5f, 0.5f},
                   Case{"expo in", EaseExponentialIn::create(inner), 0.9f, 0.5f},
                   Case{"expo out", EaseExponentialOut::create(inner), 0.1f, 0.5f},
                   Case{"expo inout", EaseExponentialInOut::create(inner), 0.5f, 0.5f}})
        EXPECT_NEAR(c.ease->ease(c.t), c.expected, 1e-5) << c.name;
}

TEST_F(ActionTest, BezierEndPointMovedMidFlightIsReached) {
    Node* n = addNode(scene, {0, 0});
    auto* to = BezierTo::create(1, {{0, 50}, {100, 50}, {100, 0}});
    n->runAction(to);
    frames(30);
    // At t = 0.5 the control points weigh 3/8 each and the end 1/8: x = 37.5 + 12.5 = 50 and y =
    // 18.75 + 18.75 = 37.5.
    Vec2 half = n->getPosition();
    EXPECT_NEAR(half.x, 50, 1e-3);
    EXPECT_NEAR(half.y, 37.5f, 1e-3);
    to->setEndPosition({200, 300});
    frames(1);
    // On the old curve y = 150t(1-t) peaks at the halfway point and would now be falling, so a
    // rise proves that the new end is in use.
    EXPECT_GT(n->getPositionY(), half.y) << "the next step heads for the new end";
    frames(29);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(n->getPositionX(), 200, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 300, 1e-3);

    // The relative form takes a relative end point.
    Node* m = addNode(scene, {10, 10});
    auto* by = BezierBy::create(1, {{0, 50}, {50, 50}, {50, 0}});
    m->runAction(by);
    frames(20);
    by->setEndPosition({-40, -40});
    frames(40);
    // The new end is an offset from the start: 10 - 40 = -30 on both axes.
    EXPECT_NEAR(m->getPositionX(), -30, 1e-3);
    EXPECT_NEAR(m->getPositionY(), -30, 1e-3);
}

TEST_F(ActionTest, BezierToEndPointSetBeforeStartIsUsed) {
    Node* n = addNode(scene, {0, 0});
    auto* to = BezierTo::create(0.5f, {{0, 10}, {10, 10}, {10, 0}});
    // Starting the action records where the node stands; that must not bring back the end given to
    // create.
    to->setEndPosition({-20, 40});
    n->runAction(to);
    frames(30);
    EXPECT_NEAR(n->getPositionX(), -20, 1e-4);
    EXPECT_NEAR(n->getPositionY(), 40, 1e-4);
}

TEST_F(ActionTest, CardinalSplinePassesThroughItsPoints) {
    const std::vector<Vec2> points{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (float tension : {0.0f, 0.5f, 1.0f}) {
        Node* n = addNode(scene);
        auto* spline = CardinalSplineTo::create(3, points, tension);
        n->runAction(spline);
        for (size_t k = 1; k < points.size(); ++k) {
            // Four points make three segments of one second each, so the node is at point k after
            // 60k frames, whatever the tension.
            frames(60);
            EXPECT_NEAR(n->getPositionX(), points[k].x, 1e-2) << "tension " << tension << " point " << k;
            EXPECT_NEAR(n->getPositionY(), points[k].y, 1e-2) << "tension " << tension << " point " << k;
        }
        n->removeFromParent();
    }
    // Tension 1 draws straight segments; lower tension bulges outwards on the middle segment.
    std::vector<float> xs;
    for (float tension : {1.0f, 0.0f}) {
        Node* n = addNode(scene);
        n->runAction(CardinalSplineTo::create(3, points, tension));
        frames(90);  // halfway along the middle segment
        xs.push_back(n->getPositionX());
        EXPECT_NEAR(n->getPositionY(), 50, 1e-2);
        n->removeFromParent();
    }
    EXPECT_NEAR(xs[0], 100, 1e-2);
    EXPECT_GT(xs[1], 100);
    // Without points there is no curve, and create returns null instead of an action.
    EXPECT_EQ(CardinalSplineTo::create(1, {}, 0), nullptr);
}

TEST_F(ActionTest, PropertyTweensReachTheirEnds) {
    Node* n = addNode(scene);
    // From 350 to 10 the short way is +20, so the angle runs through 360 to 370 and is not wrapped
    // back to 10.
    n->setRotation(350);
    n->setOpacity(0);
    n->setScale(2);
    n->runAction(Spawn::create(RotateTo::create(0.5f, 10), FadeIn::create(0.25f), ScaleBy::create(0.5f, 1.5f, 0.5f),
                               TintTo::create(0.5f, 10, 20, 30)));
    frames(15);
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_NEAR(n->getRotation(), 360, 1e-3) << "the short way round";
    frames(15);
    EXPECT_NEAR(n->getRotation(), 370, 1e-3);
    // ScaleBy multiplies the scale it finds: 2 * 1.5 = 3 and 2 * 0.5 = 1.
    EXPECT_FLOAT_EQ(n->getScaleX(), 3);
    EXPECT_FLOAT_EQ(n->getScaleY(), 1);
    EXPECT_EQ(n->getColor(), (Color3B{10, 20, 30}));
    n->runAction(Sequence::create(FadeTo::create(0.25f, 100), FadeOut::create(0.25f), RotateBy::create(0.5f, -90),
                                  ScaleTo::create(0.5f, 0.5f)));
    frames(15);
    EXPECT_EQ(n->getOpacity(), 100);
    frames(15);
    EXPECT_EQ(n->getOpacity(), 0);
    frames(60);
    // RotateBy starts from the unwrapped 370: 370 - 90 = 280.
    EXPECT_NEAR(n->getRotation(), 280, 1e-3);
    EXPECT_FLOAT_EQ(n->getScale(), 0.5f);
}

TEST_F(ActionTest, MovesStackWithOtherMoves) {
    Node* n = addNode(scene);
    // Both actions change the position in the same frame, so each has to add its own share to what
    // it finds; writing start plus delta would wipe out the other move and the push below.
    n->runAction(MoveBy::create(1, {60, 0}));
    n->runAction(MoveBy::create(1, {0, 30}));
    frames(30);
    n->setPosition(n->getPosition() + Vec2{1000, 0});  // a push from elsewhere is kept
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 1060, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 30, 1e-3);
}

TEST_F(ActionTest, TargetRemovedWithCleanupMidSequenceStopsItCleanly) {
    // The removal comes from a part of the sequence, from inside a nested Spawn and from outside.
    for (int variant = 0; variant < 3; ++variant) {
        bool destroyed = false;
        std::vector<std::string> out;
        Watched* n = Watched::create(&destroyed);
        scene->addChild(n);
        // The callback holds a bare pointer, because a retaining one would keep the node alive and
        // destroyed would stay false.
        auto remove = CallFunc::create([n] { n->removeFromParent(); });
        FiniteTimeAction* middle = variant == 0   ? static_cast<FiniteTimeAction*>(remove)
                                   : variant == 1 ? static_cast<FiniteTimeAction*>(Spawn::create(
                                                        remove, log(out, "spawn sibling"), MoveBy::create(1, {1, 1})))
                                                  : static_cast<FiniteTimeAction*>(DelayTime::create(1));
        n->runAction(Sequence::create(MoveBy::create(0.25f, {10, 0}), middle, log(out, "after"),
                                      MoveBy::create(1, {10, 0})));
        if (variant == 2) n->runAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create()));
        // Had the sequence survived, "after" would have run by 1.25 s, or frame 75, at the latest,
        // so 120 frames are enough to show that it was dropped.
        frames(120);
        EXPECT_TRUE(destroyed) << "variant " << variant;
        EXPECT_TRUE(std::find(out.begin(), out.end(), "after") == out.end()) << "variant " << variant;
        EXPECT_EQ(director().getActionManager().getNumberOfRunningActions(), 0u) << "variant " << variant;
    }
}

TEST_F(ActionTest, CallFuncThatRemovesItsOwnNodeIsSafe) {
    bool destroyed = false;
    Watched* n = Watched::create(&destroyed);
    scene->addChild(n);
    n->runAction(CallFunc::create([n] { n->removeFromParentAndCleanup(true); }));
    n->runAction(MoveBy::create(1, {10, 0}));  // stepped after the removal in the same frame: must not be
    // The node goes away while one of its own actions is being stepped, so the stepping code has
    // to cope with both the running callback and the second action losing their node.
    frames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(director().getActionManager().getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RemoveSelfWithoutCleanupKeepsTheRestWaiting) {
    std::vector<std::string> out;
    Node* n = addNode(scene);
    // Removal ends the scene's hold on the node; this one keeps it usable until it is added again
    // and is given back at the end.
    n->retain();
    n->runAction(Sequence::create(RemoveSelf::create(false), DelayTime::create(0.1f), log(out, "back")));
    // Longer than the 0.1 s delay, so "back" would have been logged if the time outside the scene
    // counted.
    frames(10);
    EXPECT_EQ(n->getParent(), nullptr);
    EXPECT_TRUE(out.empty()) << "a node out of the scene is paused";
    scene->addChild(n);
    frames(6);
    EXPECT_EQ(out, (std::vector<std::string>{"back"}));
    n->release();
}

TEST_F(ActionTest, RepeatAndRepeatForeverCountRuns) {
    int count = 0, forever = 0;
    Node* n = addNode(scene);
    n->runAction(Repeat::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++count; })), 3));
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++forever; }))));
    // Three runs of 0.25 s take 45 frames, so at frame 44 the third has not finished.
    frames(44);
    EXPECT_EQ(count, 2);
    frames(1);
    EXPECT_EQ(count, 3);
    frames(75);  // two seconds in all
    EXPECT_EQ(count, 3);
    EXPECT_EQ(forever, 4);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    // Instant repeats all happen in one step; a zero-length forever runs once per step.
    int instant = 0, perStep = 0;
    n->runAction(Repeat::create(CallFunc::create([&] { ++instant; }), 5));
    // A loop that repeated until the frame's time was used up would not end here, as a run of zero
    // length uses none.
    n->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++perStep; }))));
    frames(3);
    EXPECT_EQ(instant, 5);
    EXPECT_EQ(perStep, 3);
}

TEST_F(ActionTest, RepeatForeverCarriesTheTimePastEachRun) {
    Node* n = addNode(scene);
    // 0.1 s runs do not divide into frames: the overshoot of each run goes to the next.
    n->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
    // Sixty frames are one second, which holds ten runs of one unit each.
    frames(60);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
}

TEST_F(ActionTest, TagsFindAndStopActions) {
    Node* n = addNode(scene);
    auto* a = MoveBy::create(1, {10, 0});
    a->setTag(7);
    auto* b = MoveBy::create(1, {0, 10});
    b->setTag(7);
    n->runAction(a);
    n->runAction(b);
    // Of two actions with the same tag the one added first is found, and stopActionByTag stops
    // that one alone. Reading a after it was stopped works because no frame has run since, so the
    // autorelease pool still holds it.
    EXPECT_EQ(n->getActionByTag(7), a);
    n->stopActionByTag(7);
    EXPECT_EQ(n->getActionByTag(7), b);
    EXPECT_TRUE(a->isStopped());
    n->stopAllActionsByTag(7);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    frames(60);
    EXPECT_EQ(n->getPosition(), Vec2::ZERO);
}

TEST_F(ActionTest, CloneAndReverse) {
    Node* n = addNode(scene, {5, 5});
    auto* there = Sequence::create(MoveBy::create(0.5f, {10, 0}), EaseSineIn::create(RotateBy::create(0.5f, 45)),
                                   ScaleBy::create(0.5f, 2), Show::create());
    auto* back = there->reverse();
    ASSERT_NE(back, nullptr);
    // The reverse plays Hide, the halved scale, the rotation back and the move back, in that
    // order. Each direction takes 1.5 s, hence the 180 frames, and the node stays hidden since
    // nothing shows it again.
    n->runAction(Sequence::create(there->clone(), back));
    frames(180);
    EXPECT_NEAR(n->getPositionX(), 5, 1e-4);
    EXPECT_NEAR(n->getRotation(), 0, 1e-4);
    EXPECT_NEAR(n->getScale(), 1, 1e-5);
    EXPECT_FALSE(n->isVisible()) << "Show reversed hides";
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    // There is no way back from a callback or an absolute move.
    EXPECT_EQ(Sequence::create(MoveBy::create(1, {}), CallFunc::create(nullptr))->reverse(), nullptr);
    // A relative move can be negated, but an absolute one does not know where it came from until
    // it runs. A single part without a reverse makes the whole sequence's reverse null, as the
    // line above checks.
    EXPECT_EQ(MoveTo::create(1, {})->reverse(), nullptr);
    // A spawn lasts as long as its longest part, and the clone keeps that.
    EXPECT_FLOAT_EQ(Spawn::create(DelayTime::create(2), DelayTime::create(1))->clone()->getDuration(), 2);

    // A sequence longer than the few parts it keeps in itself: its clone and its reverse, part by part in order.
    Node* m = addNode(scene);
    std::vector<FiniteTimeAction*> steps;
    for (int i = 1; i <= 5; ++i) steps.push_back(MoveBy::create(0.1f, {static_cast<float>(i), 0}));
    auto* five = Sequence::create(steps);
    m->runAction(Sequence::create(five->clone(), five->reverse()));
    frames(6);
    EXPECT_NEAR(m->getPositionX(), 1, 1e-4);
    // Frame 36: the forward half reached 1 + 2 + 3 + 4 + 5 = 15 at frame 30, and the first part of
    // the reverse took 5 off. Reversed parts in forward order would give 14.
    frames(30);
    EXPECT_NEAR(m->getPositionX(), 10, 1e-4);  // the reverse took the last part back first
    frames(24);
    EXPECT_NEAR(m->getPositionX(), 0, 1e-4);
}

TEST_F(ActionTest, TargetedActionActsOnItsOwnNodeAndHoldsIt) {
    Node* runner = addNode(scene);
    bool destroyed = false;
    Watched* other = Watched::create(&destroyed);
    scene->addChild(other);
    // The callback ends the scene's hold on the node, so from there on the targeted action alone
    // keeps it alive. It still moves outside the scene because the sequence is stepped for runner,
    // not for it.
    runner->runAction(Sequence::create(CallFunc::create([other] { other->removeFromParent(); }),
                                       TargetedAction::create(other, MoveBy::create(0.5f, {0, 20}))));
    frames(15);
    EXPECT_FALSE(destroyed) << "held by the action";
    EXPECT_NEAR(other->getPositionY(), 10, 1e-3);
    frames(15);  // the finished sequence is released at the end of the pass, and with it the node
    EXPECT_TRUE(destroyed);
}

TEST_F(ActionTest, PausedNodeActionsWait) {
    Node* n = addNode(scene);
    n->runAction(MoveBy::create(1, {60, 0}));
    n->pause();
    frames(30);
    EXPECT_EQ(n->getPositionX(), 0);
    n->resume();
    // A full second is needed after resume, as the 30 paused frames did not count towards the
    // move.
    frames(60);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60);
    // A node outside the running scene is paused until it enters.
    RefPtr<Node> loose = Node::create();
    // No parent holds this node, so the RefPtr keeps it alive over the frames.
    loose->runAction(MoveBy::create(0.5f, {10, 0}));
    frames(10);
    EXPECT_EQ(loose->getPositionX(), 0);
}

TEST_F(ActionTest, ActionsAreReleasedWhenDone) {
    Node* n = addNode(scene);
    auto* move = MoveBy::create(0.1f, {1, 0});
    EXPECT_EQ(move->getReferenceCount(), 1u) << "held by the autorelease pool";
    // The count is now 2 and runAction makes it 3; the pool drops its share during the next frame,
    // which leaves 2. This hold also keeps the pointer valid for the checks after the manager has
    // let go.
    move->retain();
    n->runAction(move);
    frames(1);
    EXPECT_EQ(move->getReferenceCount(), 2u) << "ours and the manager's";
    // The move takes 6 frames, so it ends within these and the manager releases it.
    frames(10);
    EXPECT_TRUE(move->isDone());
    EXPECT_EQ(move->getReferenceCount(), 1u);
    move->release();
}

}  // namespace
