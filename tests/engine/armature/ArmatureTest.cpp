/*
 * Runs skeletal animation from a fixture file without a display and checks poses, events, displays
 * and parsing. SetUp registers the armature data that hero() then builds from, and hero() puts the
 * result into the scene, where the tests advance it with frames(). Most checks read bone poses or
 * what the callbacks collected after a known number of ticks. The log sink gathers lines in the
 * fixture, both to explain a failed creation and to count reports.
 */
#include <functional>
#include <string>
#include <vector>

#include "tests/HeadlessFixture.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

class ArmatureTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        FileUtils::getInstance().setAssetRoot(SKYJOUST_FIXTURES);
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
        ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo("armature/hero.ExportJson"));
    }
    // The sink captures this fixture, so it is removed first; the shared managers and caches then
    // go, so that no test sees data loaded by another.
    void TearDown() override {
        setLogSink({});
        ArmatureDataManager::destroyInstance();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
        HeadlessTest::TearDown();
    }
    // Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value. On
    // failure the last log line is printed and null is returned.
    Armature* hero() {
        Armature* a = Armature::create("hero");
        EXPECT_NE(a, nullptr) << (logLines.empty() ? "" : logLines.back());
        if (a) scene->addChild(a);
        return a;
    }
    std::vector<std::string> logLines;
};

TEST_F(ArmatureTest, ChildBoneWorldPositionFollowsTheParentChain) {
    Armature* a = hero();
    // arm: (10,20)+(30,0), turned 90 degrees clockwise and stretched 2x along its own x.
    BonePose hand = a->getBone("hand")->getWorldInfo();
    // The arm stands at (40, 20) and its x axis points straight down after the turn, so the hand
    // lies 20 below it, at (40, 0).
    EXPECT_NEAR(hand.x, 40, 1e-4);
    EXPECT_NEAR(hand.y, 0, 1e-4);
    EXPECT_FLOAT_EQ(hand.rotation, 90);
    EXPECT_FLOAT_EQ(a->getBone("arm")->getSetupPose().scaleX, 2);
    EXPECT_EQ(a->getBone("hand")->getParentBone(), a->getBone("arm"));
    EXPECT_EQ(a->getBone("nope"), nullptr);
    // The transform chain reaches the world through the armature node.
    a->setPosition(100, 200);
    // With a zero anchor no offset enters the sum: (100, 200) + (40, 0) = (140, 200).
    a->setAnchorPoint({0, 0});
    Vec2 world = a->getBone("hand")->convertToWorldSpace({0, 0});
    EXPECT_NEAR(world.x, 140, 1e-3);
    EXPECT_NEAR(world.y, 200, 1e-3);
}

TEST_F(ArmatureTest, FrameEventAndCompletionTiming) {
    Armature* a = hero();
    std::vector<std::string> seen;
    a->getAnimation()->setFrameEventCallFunc([&](Bone* bone, const std::string& name, int origin, int) {
        // Records name@origin, then the bone if there is one, then the tick count, as in
        // "fire@10:arm#9" when counting starts from 0. An event that belongs to no bone arrives
        // with a null pointer.
        seen.push_back(name + "@" + std::to_string(origin) + (bone ? ":" + bone->getName() : "") + "#" +
                       std::to_string(director().getTotalFrames()));
    });
    a->getAnimation()->setMovementEventCallFunc([&](Armature*, MovementEventType type, const std::string& id) {
        // Indexed by the enum's value, so the order of these words must match the order of
        // MovementEventType.
        const char* kind[] = {"start", "complete", "loop"};
        seen.push_back(std::string(kind[static_cast<int>(type)]) + ":" + id + "#" +
                       std::to_string(director().getTotalFrames()));
    });
    a->getAnimation()->play("attack");
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "attack");
    uint64_t f0 = director().getTotalFrames();
    frames(40);
    // The counter read inside a callback has not yet counted the running tick. Frame 10 is reached
    // on the tenth tick but is recorded as f0 + 9, and completion on tick 30 as f0 + 29.
    auto at = [&](const char* what, uint64_t tick) { return std::string(what) + "#" + std::to_string(f0 + tick); };
    // Frame n of the movement is reached on the n-th tick after play; 30 frames complete on tick 30.
    std::vector<std::string> expected = {at("start:attack", 0), at("begin@0", 0), at("fire@10:arm", 9),
                                         at("complete:attack", 29)};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(a->getAnimation()->isComplete());
    // The last key holds: body moved 30 to the right of its setup position.
    EXPECT_NEAR(a->getBone("body")->getWorldInfo().x, 40, 1e-3);
}

TEST_F(ArmatureTest, LoopingMovementReportsEachPass) {
    Armature* a = hero();
    int loops = 0, steps = 0, ends = 0, completes = 0;
    a->getAnimation()->setMovementEventCallFunc([&](Armature*, MovementEventType type, const std::string&) {
        if (type == MovementEventType::LOOP_COMPLETE) ++loops;
        if (type == MovementEventType::COMPLETE) ++completes;
    });
    a->getAnimation()->setFrameEventCallFunc([&](Bone*, const std::string& name, int, int) {
        ++(name == "end" ? ends : steps);
    });
    a->getAnimation()->play("idle");
    frames(50);  // 50 ticks over a 20-frame loop
    EXPECT_EQ(loops, 2);
    // Wraps fall on ticks 20 and 40, so a third pass has begun by tick 50 and its step is counted
    // too, while its end is not reached.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(ends, 2);  // the last frame of the loop is reached at each wrap
    EXPECT_EQ(completes, 0);
    // Playing it once instead ends after one pass.
    a->getAnimation()->playWithIndex(1, 0);
    frames(25);
    EXPECT_TRUE(a->getAnimation()->isComplete());
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(completes, 1);
}

TEST_F(ArmatureTest, PauseHoldsThePlayhead) {
    Armature* a = hero();
    a->getAnimation()->play("attack");
    // Six ticks leave the body in mid-move, so x can still grow after resume; at a resting pose
    // the last check could not tell running from paused.
    frames(6);
    a->getAnimation()->pause();
    float x = a->getBone("body")->getWorldInfo().x;
    frames(10);
    EXPECT_FLOAT_EQ(a->getBone("body")->getWorldInfo().x, x);
    a->getAnimation()->resume();
    frames(1);
    EXPECT_GT(a->getBone("body")->getWorldInfo().x, x);
}

TEST_F(ArmatureTest, CallbackMayStartAnotherMovement) {
    Armature* a = hero();
    a->getAnimation()->setMovementEventCallFunc([&](Armature* arm, MovementEventType type, const std::string& id) {
        // Calls play from inside the animation's own event, so the update must cope with its
        // movement being replaced. The id check keeps the end of any other movement from starting
        // "idle" again.
        if (type == MovementEventType::COMPLETE && id == "attack") arm->getAnimation()->play("idle");
    });
    a->getAnimation()->play("attack");
    // "attack" completes on tick 30; one more tick runs with the new movement in place.
    frames(31);
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "idle");
    EXPECT_TRUE(a->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, BoneShowsAnotherArmature) {
    Armature* a = hero();
    Bone* layer = a->getBone("layer10");
    Armature* rider = layer->getChildArmature();
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->getArmatureName(), "rider");
    EXPECT_EQ(rider->getParentBone(), layer);
    // The shown armature runs its own movements inside the parent.
    rider->getAnimation()->play("sit");
    frames(3);
    EXPECT_EQ(rider->getAnimation()->getCurrentFrameIndex(), 3);
    // Opacity cascades through the bone to the display.
    a->setOpacity(128);
    // The rider's own opacity is untouched, so it shows the parent's 128 in full.
    EXPECT_EQ(rider->getDisplayedOpacity(), 128);

    // Replace display 0 with another armature, then remove it.
    Armature* other = Armature::create("rider");
    // Index 0 is already taken, so this replaces the display instead of appending one, and the
    // count stays at 1.
    layer->addDisplay(other, 0);
    layer->changeDisplayWithIndex(0, true);
    EXPECT_EQ(layer->getChildArmature(), other);
    EXPECT_EQ(layer->getDisplayCount(), 1u);
    EXPECT_TRUE(other->isVisible());
    layer->removeDisplay(0);
    EXPECT_EQ(layer->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(layer->getDisplayCount(), 0u);
    EXPECT_EQ(other->getParent(), nullptr);
}

TEST_F(ArmatureTest, SpriteDisplaysBoundsAndBlend) {
    Armature* a = hero();
    auto* body = dynamic_cast<Sprite*>(a->getBone("body")->getDisplayRenderNode());
    ASSERT_NE(body, nullptr);  // from the sheet the file names
    EXPECT_EQ(body->getContentSize(), (Size{20, 10}));
    // The skeleton's origin is the armature's position. Body: 20 x 10 around (10, 20); the rider's
    // 8 x 8 seat around the origin.
    a->setPosition(100, 100);
    // The body spans x 0 to 20 and y 15 to 25, the seat -4 to 4 both ways. Their union runs from
    // (-4, -4) to (20, 25), which is 24 x 29, and is then shifted by 100.
    EXPECT_EQ(a->getBoundingBox(), (Rect{96, 96, 24, 29}));
    // Index -1 shows nothing, so the seat drops out of the bounds and only the body's box remains.
    a->getBone("layer10")->changeDisplayWithIndex(-1, false);
    EXPECT_EQ(a->getBoundingBox(), (Rect{100, 115, 20, 10}));
    // A frame that the cache lacks gives no display.
    a->getBone("hand")->addDisplay(std::string("nothing.png"), -1);
    EXPECT_EQ(a->getBone("hand")->getDisplayCount(), 0u);
    a->getBone("hand")->addDisplay(std::string("rider.png"), -1);
    EXPECT_EQ(a->getBone("hand")->getDisplayCount(), 1u);

    a->setBlendFunc(BlendFunc::ADDITIVE);
    EXPECT_TRUE(body->getBlendFunc().isAdditive());
    // The rider was hidden above, so it is fetched from the bone's list by index and not as the
    // shown node. The blend mode must reach hidden displays and nested armatures too.
    auto* rider = dynamic_cast<Armature*>(a->getBone("layer10")->getDisplay(0));
    ASSERT_NE(rider, nullptr);
    auto* seat = dynamic_cast<Sprite*>(rider->getBone("seat")->getDisplayRenderNode());
    ASSERT_NE(seat, nullptr);
    EXPECT_TRUE(seat->getBlendFunc().isAdditive());
}

TEST_F(ArmatureTest, KeyFrameSwitchesTheDisplayOnce) {
    Armature* a = hero();
    Bone* layer = a->getBone("layer10");
    a->getAnimation()->play("attack");
    frames(19);
    EXPECT_EQ(layer->getDisplayIndex(), 0);
    // The key that hides the display sits on frame 20, so tick 19 still shows index 0.
    frames(1);
    EXPECT_EQ(layer->getDisplayIndex(), -1);
    // Choosing it again after the key sticks.
    layer->changeDisplayWithIndex(0, false);
    // These ticks run on past the key. It acts when it is reached and is not applied again on
    // later frames, so the manual choice stays.
    frames(5);
    EXPECT_EQ(layer->getDisplayIndex(), 0);
}

TEST_F(ArmatureTest, ADisplayCannotHoldItsOwnArmature) {
    Armature* a = hero();
    // Accepting this would make the armature its own descendant. The call is refused: the armature
    // keeps its parent and the bone keeps its single display.
    a->getBone("body")->addDisplay(a, -1);
    EXPECT_EQ(a->getParent(), scene);
    EXPECT_EQ(a->getBone("body")->getDisplayCount(), 1u);
}

TEST_F(ArmatureTest, SelfNestingArmatureStops) {
    Armature* m = Armature::create("mirror");
    ASSERT_NE(m, nullptr);
    int depth = 0;
    // Follows one nested armature per level; the outermost one counts as level 1.
    for (Armature* cur = m; cur; cur = cur->getBone("self")->getChildArmature()) ++depth;
    EXPECT_LE(depth, 8);
    // Five armatures on each, eight deep, would be hundreds of thousands: the count is capped.
    std::function<int(Armature*)> count = [&](Armature* a) {
        int n = 1;
        // Walks every display a bone holds, shown or not, since hidden ones are built as well.
        for (Bone* bone : a->getBones())
            for (size_t i = 0; i < bone->getDisplayCount(); ++i)
                if (auto* child = dynamic_cast<Armature*>(bone->getDisplay(static_cast<int>(i)))) n += count(child);
        return n;
    };
    // The count includes m itself, so at most 256 nested armatures are allowed.
    EXPECT_LE(count(m), 257);
}

TEST_F(ArmatureTest, BadInput) {
    auto& manager = ArmatureDataManager::getInstance();
    logLines.clear();
    for (int i = 0; i < 2; ++i) {  // each missing name is logged once
        EXPECT_FALSE(manager.addArmatureFileInfo("armature/missing.ExportJson"));
        EXPECT_EQ(Armature::create("nobody"), nullptr);
    }
    // One line for the file and one for the armature name, although each was asked for twice.
    EXPECT_EQ(logLines.size(), 2u);

    // Rejected inputs include a parent that does not exist, two bones with one name and an unknown
    // display type. The accepted one has mistakes that can be repaired.
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"", false},
        {"[]", false},
        {"{\"armatures\": []}", false},
        {"{\"armatures\": [{\"bones\": []}]}", false},  // no name
        {"{\"armatures\": [{\"name\": \"a\", \"bones\": [{\"name\": \"b\", \"parent\": \"c\"}]}]}", false},
        {"{\"armatures\": [{\"name\": \"a\", \"bones\": [{\"name\": \"b\"}, {\"name\": \"b\"}]}]}", false},
        {"{\"armatures\": [{\"name\": \"a\", \"bones\": [{\"name\": \"b\", \"displays\": [{\"type\": \"x\"}]}]}]}", false},
        // Keys for unknown bones and out-of-range display choices are dropped, not fatal.
        {"{\"armatures\": [{\"name\": \"a\", \"bones\": [{\"name\": \"b\", \"display\": 7}],"
         " \"movements\": [{\"name\": \"m\", \"length\": -5, \"bones\": {\"zz\": [{\"frame\": 1}]}}]}]}", true},
    };
    {
        // Nested far deeper than any stack would take recursively.
        ArmatureDataManager::FileContents out;
        std::string error;
        // The brackets are never closed, so the text is invalid in any case; the point is that
        // parse returns false without exhausting the stack.
        std::string deep = "{\"armatures\": " + std::string(300000, '[');
        EXPECT_FALSE(ArmatureDataManager::parse(deep, out, error));
    }
    for (const Case& c : cases) {
        ArmatureDataManager::FileContents out;
        std::string error;
        EXPECT_EQ(ArmatureDataManager::parse(c.text, out, error), c.ok) << c.text;
        if (c.ok) {
            // Display 7 does not exist and becomes -1, the negative length becomes 0, and the key
            // for "zz" vanishes because no bone has that name.
            EXPECT_EQ(out.armatures[0].bones[0].display, -1);
            EXPECT_EQ(out.armatures[0].movements[0].length, 0);
            EXPECT_TRUE(out.armatures[0].movements[0].bones.empty());
        }
    }
}

TEST_F(ArmatureTest, UnknownMovementChangesNothing) {
    Armature* a = hero();
    a->getAnimation()->play("attack");
    a->getAnimation()->play("fly");
    // Two movements exist, so only indexes 0 and 1 are valid; an unknown name or index leaves
    // "attack" current.
    a->getAnimation()->playWithIndex(9);
    a->getAnimation()->playWithIndex(-1);
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "attack");
    EXPECT_EQ(a->getAnimation()->getMovementCount(), 2);
}

}  // namespace
