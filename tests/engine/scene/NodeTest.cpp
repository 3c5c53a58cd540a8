/*
 * Exercises the scene graph's node: its transforms, child order, cascading colour and opacity, and
 * the lifetime of actions and callbacks across removal. Transform cases compare against boxes and
 * points worked out by hand, in a space where y points up and positive rotation is clockwise. The
 * removal cases change the tree from inside enter, exit and update callbacks, then run a frame or
 * count the children to show that the walk survived. Nodes are attached to the fixture's scene
 * where a test needs them to run or be drawn.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "tests/HeadlessFixture.h"

namespace {

using namespace eng;

using NodeTest = HeadlessTest;

// A node that runs a hook when it leaves the scene.
class Hooked : public Node {
public:
    static Hooked* create() { return Factory::create<Hooked>(); }
    void onExit() override {
        Node::onExit();
        // Called after the base class has finished, so the hook sees a node that has already left
        // and may change the tree again. An unset hook is skipped.
        if (onExitHook) onExitHook();
    }
    void onEnter() override {
        Node::onEnter();
        // As with the exit hook, the node is already running when this is called.
        if (onEnterHook) onEnterHook();
    }
    std::function<void()> onExitHook, onEnterHook;
};

// The tolerance absorbs the rounding of sines and cosines; the label names the failing case in a
// table or loop.
void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    expectNear(actual.origin, expected.origin, what + " origin");
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3) << what;
}

TEST_F(NodeTest, BoundingBoxFollowsScaleAndClockwiseRotation) {
    struct Case {
        const char* what;
        float scaleX, scaleY, rotation;
        Rect expected;
    };
    // A 40 x 20 box anchored at its middle, standing at (100, 100).
    const float half45 = (40 + 20) / std::sqrt(2.0f);
    // Scale is applied before rotation: "scaled quarter" makes the box 80 x 20 and then turns it
    // into 20 x 80, with its corner at (90, 60). Despite its name, half45 is the whole side of the
    // box around the 45 degree case, (40 + 20) / sqrt(2), about 42.4. The negative scale in
    // "flipped" must still give a positive width.
    for (Case c : {Case{"plain", 1, 1, 0, {80, 90, 40, 20}}, Case{"scaled", 2, 0.5f, 0, {60, 95, 80, 10}},
                   Case{"quarter turn", 1, 1, 90, {90, 80, 20, 40}}, Case{"flipped", -1, 1, 180, {80, 90, 40, 20}},
                   Case{"45 degrees", 1, 1, 45, {100 - half45 / 2, 100 - half45 / 2, half45, half45}},
                   Case{"scaled quarter", 2, 1, 90, {90, 60, 20, 80}}}) {
        Node* n = Node::create();
        n->setContentSize({40, 20});
        n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        n->setPosition(100, 100);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        expectRect(n->getBoundingBox(), c.expected, c.what);
    }
}

TEST_F(NodeTest, TiltShrinksAcrossItsAxisAndTheTurnKeepsIt) {
    Node* n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    n->setPosition(100, 100);
    n->setRotation3D({60, 0, 0});  // cos 60 = 1/2: half as high
    expectRect(n->getBoundingBox(), {80, 95, 40, 10}, "tilted about x");
    // Sets only the turn about z and leaves the tilt about x in place.
    n->setRotation(90);
    EXPECT_EQ(n->getRotation3D().x, 60);
    EXPECT_EQ(n->getRotation3D().z, 90);
    // The tilted 40 x 10 box becomes 10 x 40 around the same centre, so its corner moves to (95,
    // 80).
    expectRect(n->getBoundingBox(), {95, 80, 10, 40}, "tilted, then turned");
    // Replaces all three angles, so the earlier quarter turn is gone. The width is 40 * cos 60 =
    // 20 and the height stays 20.
    n->setRotation3D({0, 60, 0});  // half as wide, no turn
    expectRect(n->getBoundingBox(), {90, 90, 20, 20}, "tilted about y");
}

TEST_F(NodeTest, ClockwiseRotationTurnsRightIntoDown) {
    // y points up: a quarter turn clockwise takes the node's +x to the parent's -y.
    Node* parent = Node::create();
    parent->setRotation(90);
    expectNear(parent->convertToWorldSpace({10, 0}), {0, -10}, "+x");
    expectNear(parent->convertToWorldSpace({0, 10}), {10, 0}, "+y");
}

TEST_F(NodeTest, WorldAndNodeSpaceConversionsInvertEachOther) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    parent->setRotation(90);
    scene->addChild(parent);
    Node* child = Node::create();
    child->setContentSize({10, 10});
    child->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    child->setPosition(10, 0);
    parent->addChild(child);
    // The child's anchor sits at parent (10, 0): scaled to (20, 0), turned to (0, -20), moved to (100, 80).
    expectNear(child->convertToWorldSpaceAR(Vec2::ZERO), {100, 80}, "anchor");
    // The plain conversion measures from the lower-left corner and the AR one from the anchor. In
    // a 10 x 10 box anchored at its middle, (5, 5) and the anchor's zero are the same point.
    expectNear(child->convertToWorldSpace({5, 5}), {100, 80}, "anchor as a corner offset");
    // The corner lies at (-5, -5) from the anchor, so at (5, -5) in the parent. Doubled it is (10,
    // -10), turned clockwise (-10, -10), and moved by (100, 100) it lands on (90, 90).
    expectNear(child->convertToWorldSpace({0, 0}), {90, 90}, "corner");
    for (Vec2 p : {Vec2{0, 0}, Vec2{3, -7}, Vec2{250, 400}})
        expectNear(child->convertToWorldSpace(child->convertToNodeSpace(p)), p, "round trip");
    expectNear(child->convertToNodeSpaceAR({100, 80}), Vec2::ZERO, "back to the anchor");
    // A change of the parent reaches the child's world transform.
    parent->setPosition(0, 0);
    // The child itself was not touched, so a world transform remembered from the earlier calls
    // would still give (100, 80).
    expectNear(child->convertToWorldSpaceAR(Vec2::ZERO), {0, -20}, "after the parent moved");
}

TEST_F(NodeTest, IgnoringTheAnchorPutsThePositionAtTheCorner) {
    Node* n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    n->setIgnoreAnchorPointForPosition(true);
    n->setPosition(10, 10);
    // With the anchor respected, the middle would sit at (10, 10) and the box would start at (-10,
    // 0).
    expectRect(n->getBoundingBox(), {10, 10, 40, 20}, "corner at the position");
}

TEST_F(NodeTest, AMovedNodeHasTheTransformOfOneMadeThere) {
    // A move recomputes only the translation: whatever else the node carries, the result must be the one a
    // node set up at the new place works out whole, to the bit.
    struct Case {
        const char* what;
        Vec2 anchor;
        bool ignoreAnchor;
        float scaleX, scaleY, rotation;
        Vec3 tilt;
    };
    // Each row puts something different into the translation: an anchor offset that is turned,
    // scaled or mirrored, an ignored anchor, or a tilt.
    const Case cases[] = {
        {"plain", Vec2::ZERO, false, 1, 1, 0, {}},
        {"anchored, turned", Vec2::ANCHOR_MIDDLE, false, 1, 1, 33, {}},
        {"scaled, turned, off-centre anchor", {0.25f, 0.8f}, false, 1.5f, -0.75f, 217.5f, {}},
        {"anchor ignored", {0.3f, 0.6f}, true, 2, 1, 45, {}},
        {"tilted", Vec2::ANCHOR_MIDDLE, false, 1, 1, 0, {30, 50, 10}},
    };
    auto setUp = [](Node* n, const Case& c) {
        n->setContentSize({37, 11});
        n->setAnchorPoint(c.anchor);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        n->setScale(c.scaleX, c.scaleY);
        // A tilt sets all three angles at once; the other cases only turn about z.
        if (c.tilt != Vec3{}) n->setRotation3D(c.tilt);
        else n->setRotation(c.rotation);
    };
    for (const Case& c : cases) {
        Node* moved = Node::create();
        setUp(moved, c);
        // The transform is read once at this first position, so that the moves below start from a
        // matrix already worked out. Without that read, the first move would be computed whole and
        // prove nothing.
        moved->setPosition(3.7f, -1.1f);
        (void)moved->getNodeToParentTransform();
        Node* fresh = Node::create();
        setUp(fresh, c);
        for (Vec2 p : {Vec2{100.3f, 250.9f}, Vec2{-7, 0.001f}}) {
            moved->setPosition(p);
            fresh->setPosition(p);
            (void)fresh->getNodeToParentTransform();  // computed whole at p, then again from scratch below
            // A new node for each position has no earlier matrix to build on, which makes it the
            // reference for the other two.
            Node* whole = Node::create();
            setUp(whole, c);
            whole->setPosition(p);
            // Compared without a tolerance: a move that added a difference to the old translation
            // could drift in the last bits and fail here.
            EXPECT_EQ(moved->getNodeToParentTransform(), whole->getNodeToParentTransform()) << c.what;
            EXPECT_EQ(fresh->getNodeToParentTransform(), whole->getNodeToParentTransform()) << c.what;
        }
        // A move and a turn in one frame: the turn is not lost behind the move.
        moved->setPosition(1, 2);
        // Both changes are pending when the transform is next read. The reference node gets them
        // in the opposite order, so the order of the setters must not matter either.
        moved->setRotation(c.rotation + 90);
        Node* turned = Node::create();
        setUp(turned, c);
        turned->setRotation(c.rotation + 90);
        turned->setPosition(1, 2);
        EXPECT_EQ(moved->getNodeToParentTransform(), turned->getNodeToParentTransform()) << c.what;
    }
}

TEST_F(NodeTest, ChildrenAreOrderedByZThenArrival) {
    std::vector<Node*> made;
    // The tags follow creation order, so the nodes have z 3, -1, 3, 0, -1 for tags 0 to 4. Sorted
    // by z, then by arrival, they would read 1, 4, 3, 0, 2 before the reorder below.
    for (int z : {3, -1, 3, 0, -1}) {
        Node* n = Node::create();
        n->setTag(static_cast<int>(made.size()));
        scene->addChild(n, z);
        made.push_back(n);
    }
    scene->reorderChild(made[0], 3);  // reordering counts as a new arrival: behind the other 3 no more
    scene->sortAllChildren();
    std::vector<int> tags;
    for (Node* n : scene->getChildren()) tags.push_back(n->getTag());
    EXPECT_EQ(tags, (std::vector<int>{1, 4, 3, 2, 0}));
    EXPECT_EQ(scene->getChildByTag(3), made[3]);
    made[2]->setName("two");
    EXPECT_EQ(scene->getChildByName("two"), made[2]);
    EXPECT_EQ(scene->getChildByTag(99), nullptr);
}

TEST_F(NodeTest, ANodeJoinsOneParentAndNeverGoesBelowItself) {
    // The three overloads of addChild must each refuse the same bad calls, so every one goes
    // through the same checks.
    const std::function<void(Node*, Node*)> adds[] = {
        [](Node* parent, Node* child) { parent->addChild(child); },
        [](Node* parent, Node* child) { parent->addChild(child, 1, 7); },
        [](Node* parent, Node* child) { parent->addChild(child, 1, "named"); },
    };
    for (const auto& add : adds) {
        Node* a = Node::create();
        Node* b = Node::create();
        scene->addChild(a);
        a->addChild(b);
        // Accepting this would close a loop between the scene and its own child, and walks up or
        // down the tree would not end.
        add(a, scene);  // the scene is a's parent
        add(b, scene);  // and b's grandparent
        add(b, a);
        add(b, b);
        Node* other = Node::create();
        add(other, b);  // b already has a parent
        // The refused calls must leave each existing link as it was, not just avoid a crash.
        EXPECT_EQ(scene->getParent(), nullptr);
        EXPECT_EQ(a->getParent(), scene);
        EXPECT_EQ(b->getParent(), a);
        EXPECT_EQ(b->getChildrenCount(), 0u);
        EXPECT_EQ(other->getChildrenCount(), 0u);
        frames(1);  // every walk of the graph still ends
        // Empties the scene so the next overload starts from the same state.
        a->removeFromParent();
    }
}

TEST_F(NodeTest, OpacityAndColourCascade) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setCascadeOpacityEnabled(true);
    child->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    child->setOpacity(128);
    // 128 * 128 / 255 is about 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64) << "its own half of the parent's half";
    // The grandchild's own opacity is full, so it shows the child's 64. Its own value stays 255,
    // as only the displayed one is derived.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getOpacity(), 255);
    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 128});
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 0, 128}));
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B::WHITE) << "the child does not cascade colour";
    // Switching the cascade off must recompute what lies below at once. The child returns to its
    // own 128, and the grandchild still follows the child, whose cascade is on.
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, RemovalInAnyOrderKeepsTheOthersInOrder) {
    // Removal leaves gaps that the list closes later: no reader may see one, and the order holds across
    // sorts, re-adds and a removal that comes after a sort moved the children.
    Node* parent = Node::create();
    scene->addChild(parent);
    std::vector<Node*> made;
    for (int i = 0; i < 10; ++i) {
        Node* n = Node::create();
        n->setTag(i);
        // Odd tags get z 1 and even tags z 0, so sorting later changes the order of arrival.
        parent->addChild(n, i % 2);
        made.push_back(n);
    }
    auto tags = [parent] {
        std::vector<int> out;
        for (Node* n : parent->getChildren()) out.push_back(n->getTag());
        return out;
    };
    for (int i : {0, 5, 9, 3}) parent->removeChild(made[static_cast<size_t>(i)]);
    EXPECT_EQ(parent->getChildrenCount(), 6u);
    EXPECT_EQ(parent->getChildByTag(5), nullptr);
    parent->removeChild(made[5]);  // no longer a child: nothing happens
    // No sort has run yet, so the remaining children are still in the order they were added.
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 4, 6, 7, 8}));
    parent->sortAllChildren();  // even z first, then odd, each by arrival
    EXPECT_EQ(tags(), (std::vector<int>{2, 4, 6, 8, 1, 7}));
    // The sort moved the children to new slots, so removing by a slot remembered from before it
    // would take out the wrong node.
    parent->removeChild(made[6]);
    parent->removeChild(made[7]);  // the last slot
    // Re-added with the lowest z, it must come first although it arrived last.
    parent->addChild(made[5], -1);
    EXPECT_EQ(made[5]->getParent(), parent);
    parent->sortAllChildren();
    EXPECT_EQ(tags(), (std::vector<int>{5, 2, 4, 8, 1}));
    frames(1);  // drawn with gaps closed
    // Walks a copy, since each removal changes the parent's own list.
    for (Node* n : std::vector<Node*>(parent->getChildren())) n->removeFromParent();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(NodeTest, RemovalWhileTheListIsWalked) {
    // The first child's exit removes its next sibling; the last one's exit removes itself again.
    Hooked* a = Hooked::create();
    Hooked* b = Hooked::create();
    Hooked* c = Hooked::create();
    for (Node* n : {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c)}) scene->addChild(n);
    a->onExitHook = [b] { b->removeFromParent(); };
    c->onExitHook = [c] { c->removeFromParent(); };
    // The exit of a removes b while a's own removal is still under way. Only c may be left, at
    // index 0 with no gap before it.
    scene->removeChild(a);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0], c);
    // The hook of c asks for its removal a second time from within the first; the count must still
    // end at 0.
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // An entering child may add a sibling.
    Hooked* d = Hooked::create();
    Node* late = Node::create();
    d->onEnterHook = [this, late] { scene->addChild(late); };
    scene->addChild(d);
    // The scene is already running, so a sibling added during the walk is entered straight away.
    EXPECT_TRUE(late->isRunning());
    EXPECT_EQ(scene->getChildrenCount(), 2u);
    frames(1);
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndCallbacksWithoutItKeepsThemWaiting) {
    Node* kept = Node::create();
    Node* cleaned = Node::create();
    int ticks = 0;
    for (Node* n : {kept, cleaned}) {
        scene->addChild(n);
        n->runAction(MoveBy::create(1, {60, 0}));
        n->schedule([&ticks](float) { ++ticks; }, "tick");
    }
    frames(30);
    EXPECT_EQ(ticks, 60);
    // Removal drops the parent's hold on both nodes. These references keep them alive through the
    // frames they spend outside the scene.
    RefPtr<Node> holdKept = kept, holdCleaned = cleaned;
    // Without cleanup the action and the callback stay attached but paused, ready to go on when
    // the node returns.
    kept->removeFromParentAndCleanup(false);
    cleaned->removeFromParent();
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(kept->isScheduled("tick"));
    EXPECT_EQ(cleaned->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(cleaned->isScheduled("tick"));
    frames(30);
    EXPECT_EQ(ticks, 60) << "both are out of the scene";
    scene->addChild(kept);
    scene->addChild(cleaned);
    frames(30);
    // Only the kept node ticks again: 60 + 30 = 90.
    EXPECT_EQ(ticks, 90);
    // The kept node resumes its move halfway, going from 30 to 60. The cleaned one lost its action
    // and stays at 30.
    EXPECT_NEAR(kept->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(cleaned->getPositionX(), 30, 1e-3);
}

TEST_F(NodeTest, UpdateThatRemovesItsParentIsSafe) {
    Node* parent = Node::create();
    scene->addChild(parent);
    Node* child = Node::create();
    parent->addChild(child);
    // The callback takes its own node out of the scene while callbacks are being run. The second
    // frame shows that nothing still tries to call it.
    child->schedule([parent](float) { parent->removeFromParent(); }, "leave");
    frames(2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
