/*
 * Drives the event dispatcher by hand with touches, keys and custom events, then compares a log of
 * who heard what, in order. A new touch is offered to the listeners from front to back; one that
 * returns true claims it and hears its later moves and its end, and one that also swallows keeps
 * it from the listeners behind. Around this, the tests change the scene, the listeners or the
 * pause state between or during deliveries and check which of them still count.
 */
#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "tests/HeadlessFixture.h"

namespace {

using namespace eng;

using EventTest = HeadlessTest;

// A square node whose touch listener claims touches inside it and logs what it hears.
struct Pad {
    Node* node;
    EventListenerTouchOneByOne* listener;
};

// Builds a pad whose area is given in the parent's coordinates and ties its listener to the node's
// place in the scene graph. The callbacks keep a reference to the log, so the log must outlive
// every delivery to the pad.
Pad addPad(Node* parent, const std::string& name, Rect area, int z, bool swallow, std::vector<std::string>& log) {
    Node* node = Node::create();
    node->setContentSize(area.size);
    node->setPosition(area.origin);
    parent->addChild(node, z);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    listener->onTouchBegan = [node, name, &log](Touch* touch, Event*) {
        // The bounding box is in the parent's space, so the touch is converted to that space too.
        // This keeps the check right for pads nested in other pads.
        bool inside = node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(touch->getLocation()));
        log.push_back(name + (inside ? " began" : " passed"));
        return inside;
    };
    listener->onTouchMoved = [name, &log](Touch*, Event*) { log.push_back(name + " moved"); };
    listener->onTouchEnded = [name, &log](Touch*, Event*) { log.push_back(name + " ended"); };
    listener->onTouchCancelled = [name, &log](Touch*, Event*) { log.push_back(name + " cancelled"); };
    Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    return {node, listener};
}

using Log = std::vector<std::string>;

TEST_F(EventTest, FrontNodeSwallowsTheTouchAndKeepsItToTheEnd) {
    Log log;
    EventDispatcher& events = director().getEventDispatcher();
    // The front pad is added first: order comes from z, not arrival.
    addPad(scene, "front", {0, 0, 100, 100}, 5, true, log);
    addPad(scene, "back", {50, 50, 100, 100}, 1, true, log);
    // This point lies in both pads, which cover 0 to 100 and 50 to 150. The back pad does not even
    // log a pass, because the front one swallows the touch first.
    events.handleTouchBegan(0, {75, 75});
    events.handleTouchMoved(0, {80, 80});
    events.handleTouchEnded(0, {200, 200});  // ends outside: still the claimer's
    EXPECT_EQ(log, (Log{"front began", "front moved", "front ended"}));

    log.clear();
    // The front pad is still asked first. Its swallow setting has no effect when it refuses, so
    // the touch goes on to the back pad.
    events.handleTouchBegan(0, {120, 120});  // only over the back pad
    events.handleTouchMoved(0, {10, 10});
    events.handleTouchEnded(0, {10, 10});
    EXPECT_EQ(log, (Log{"front passed", "back began", "back moved", "back ended"}));
}

TEST_F(EventTest, WithoutSwallowingBothClaimersHearTheTouch) {
    Log log;
    EventDispatcher& events = director().getEventDispatcher();
    // Claims without swallowing, so the offer continues to the back pad and both hear the
    // cancellation.
    addPad(scene, "front", {0, 0, 100, 100}, 2, false, log);
    addPad(scene, "back", {0, 0, 100, 100}, 1, true, log);
    events.handleTouchBegan(0, {10, 10});
    events.handleTouchCancelled(0, {10, 10});
    EXPECT_EQ(log, (Log{"front began", "back began", "front cancelled", "back cancelled"}));
}

TEST_F(EventTest, NestedNodesAreOrderedByTheSceneGraph) {
    Log log;
    EventDispatcher& events = director().getEventDispatcher();
    // A child with negative z is drawn behind its parent; a child of the back node stays behind the front node.
    Pad parent = addPad(scene, "parent", {0, 0, 100, 100}, 0, false, log);
    addPad(parent.node, "under", {0, 0, 100, 100}, -1, false, log);
    // A z order counts among children of one parent. This node and "sibling" both have 1, yet
    // "sibling" comes first, since it is compared with the parent, which has 0.
    addPad(parent.node, "over", {0, 0, 100, 100}, 1, false, log);
    addPad(scene, "sibling", {0, 0, 100, 100}, 1, false, log);
    events.handleTouchBegan(0, {10, 10});
    EXPECT_EQ(log, (Log{"sibling began", "over began", "parent began", "under began"}));
}

// The order is kept between events: every way a node can move in the drawing order must show in the next touch.
TEST_F(EventTest, OrderFollowsTheSceneBetweenTouches) {
    struct Case {
        const char* change;
        void (*apply)(Scene*, Node* a, Node* b);
        Log expected;
    };
    // At the start b is in front: it has z 2, while a sits in a holder with z 1. Each change after
    // the first puts a in front, for example by lowering b to 0, below the holder, or by raising
    // the holder to 3.
    const Case cases[] = {
        {"nothing", [](Scene*, Node*, Node*) {}, {"b began", "a began"}},
        {"local z", [](Scene*, Node*, Node* b) { b->setLocalZOrder(0); }, {"a began", "b began"}},
        {"reorder", [](Scene*, Node*, Node* b) { b->getParent()->reorderChild(b, 0); }, {"a began", "b began"}},
        {"global z", [](Scene*, Node* a, Node*) { a->setGlobalZOrder(1); }, {"a began", "b began"}},
        {"re-added", [](Scene* scene, Node* a, Node*) {
             RefPtr<Node> keep = a;
             a->removeFromParentAndCleanup(false);
             scene->addChild(a, 2);  // same z as b, but arrives later
         }, {"a began", "b began"}},
        {"parent moved", [](Scene*, Node* a, Node*) { a->getParent()->setLocalZOrder(3); }, {"a began", "b began"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A new scene for each case keeps the pads and the changes of one out of the next.
        director().runWithScene(Scene::create());
        frames(1);
        Scene* fresh = director().getRunningScene();
        Log log;
        EventDispatcher& events = director().getEventDispatcher();
        Node* holder = Node::create();
        fresh->addChild(holder, 1);
        Pad a = addPad(holder, "a", {0, 0, 100, 100}, 0, false, log);
        Pad b = addPad(fresh, "b", {0, 0, 100, 100}, 2, false, log);
        // This first touch makes the dispatcher settle an order before the change. Without it, the
        // case would not show that a kept order is brought up to date.
        events.handleTouchBegan(0, {10, 10});
        events.handleTouchEnded(0, {10, 10});
        log.clear();
        c.apply(fresh, a.node, b.node);
        events.handleTouchBegan(0, {10, 10});
        EXPECT_EQ(log, c.expected);
        events.handleTouchEnded(0, {10, 10});
    }
}

TEST_F(EventTest, ListenersChangedDuringATouchTakeEffectAtTheNext) {
    Log log;
    EventDispatcher& events = director().getEventDispatcher();
    Pad front = addPad(scene, "front", {0, 0, 100, 100}, 3, false, log);
    Pad middle = addPad(scene, "middle", {0, 0, 100, 100}, 2, false, log);
    // The null node marks that the late pad has not been added yet, so the callback below adds it
    // just once though it runs for two touches.
    Pad late{nullptr, nullptr};
    events.handleTouchBegan(0, {10, 10});
    events.handleTouchEnded(0, {10, 10});
    log.clear();
    front.listener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("front began");
        // The middle pad is behind the front one and has not been reached in this delivery, so its
        // removal must already hold for the current touch.
        events.removeEventListener(middle.listener);
        if (!late.node) late = addPad(scene, "late", {0, 0, 100, 100}, 1, false, log);
        // The nested delivery finishes while the outer one is still going through its listeners.
        // Its end must not let the late pad into the touch in progress.
        events.dispatchCustomEvent("NESTED");  // another delivery inside this one
        return true;
    };
    events.addCustomEventListener("NESTED", [&](EventCustom*) { log.push_back("nested"); });
    events.handleTouchBegan(0, {10, 10});
    events.handleTouchEnded(0, {10, 10});
    EXPECT_EQ(log, (Log{"front began", "nested", "front ended"})) << "the removed one is skipped, the new one waits";
    log.clear();
    events.handleTouchBegan(0, {10, 10});
    EXPECT_EQ(log, (Log{"front began", "nested", "late began"}));
}

TEST_F(EventTest, PausedOrDetachedNodesListenersHearNothing) {
    Log log;
    EventDispatcher& events = director().getEventDispatcher();
    Pad front = addPad(scene, "front", {0, 0, 100, 100}, 2, true, log);
    addPad(scene, "back", {0, 0, 100, 100}, 1, true, log);
    // The front pad would swallow this touch, so the back pad hearing it shows that a paused
    // listener neither hears nor blocks.
    front.node->pause();
    events.handleTouchBegan(0, {10, 10});
    events.handleTouchEnded(0, {10, 10});
    EXPECT_EQ(log, (Log{"back began", "back ended"}));

    log.clear();
    front.node->resume();
    // The scene owned the node, so this reference keeps it alive until it is added again.
    RefPtr<Node> keep = front.node;
    // Passing false leaves the listener registered, which is why adding the node back is enough
    // for it to hear touches again.
    front.node->removeFromParentAndCleanup(false);
    events.handleTouchBegan(0, {10, 10});
    events.handleTouchEnded(0, {10, 10});
    EXPECT_EQ(log, (Log{"back began", "back ended"})) << "a node out of the scene is paused";

    log.clear();
    scene->addChild(front.node, 2);
    events.handleTouchBegan(0, {10, 10});
    events.handleTouchEnded(0, {10, 10});
    EXPECT_EQ(log, (Log{"front began", "front ended"}));
}

TEST_F(EventTest, PausedClaimerLosesTheRestOfItsTouch) {
    Log log;
    EventDispatcher& events = director().getEventDispatcher();
    Pad pad = addPad(scene, "pad", {0, 0, 100, 100}, 0, true, log);
    events.handleTouchBegan(0, {10, 10});
    // The pad holds the claim at this point. Pausing cuts it off from both the move and the end,
    // and resuming later does not bring the claim back.
    pad.node->pause();
    events.handleTouchMoved(0, {20, 20});
    events.handleTouchEnded(0, {20, 20});
    pad.node->resume();
    events.handleTouchMoved(0, {30, 30});  // no touch is down
    EXPECT_EQ(log, (Log{"pad began"}));
}

TEST_F(EventTest, OneTouchAtATimeWithItsHistory) {
    EventDispatcher& events = director().getEventDispatcher();
    auto* listener = EventListenerTouchOneByOne::create();
    std::vector<Touch*> touches;
    Vec2 start, previous, location, delta;
    int id = -1, began = 0;
    listener->onTouchBegan = [&](Touch* t, Event*) {
        ++began;
        id = t->getId();
        return true;
    };
    // Every move overwrites these values, so the checks see the last one for touch 3: from (15,
    // 12) to (20, 20), a delta of (5, 8). A move of touch 4 getting through would show in the
    // start location.
    listener->onTouchMoved = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
        location = t->getLocation();
        delta = t->getDelta();
    };
    events.addEventListenerWithFixedPriority(listener, 1);
    events.handleTouchBegan(3, {10, 10});
    events.handleTouchBegan(4, {50, 50});  // a second finger is ignored
    events.handleTouchMoved(4, {60, 60});
    events.handleTouchMoved(3, {15, 12});
    events.handleTouchMoved(3, {20, 20});
    EXPECT_EQ(began, 1);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(start, (Vec2{10, 10}));
    EXPECT_EQ(previous, (Vec2{15, 12}));
    EXPECT_EQ(location, (Vec2{20, 20}));
    EXPECT_EQ(delta, (Vec2{5, 8}));
}

TEST_F(EventTest, TouchEndedDuringAFadeDoesNotLeaveAClaim) {
    EventDispatcher& events = director().getEventDispatcher();
    auto* listener = EventListenerTouchOneByOne::create();
    bool claim = true;
    int moved = 0;
    listener->onTouchBegan = [&](Touch*, Event*) { return claim; };
    listener->onTouchMoved = [&](Touch*, Event*) { ++moved; };
    // A fixed priority ties the listener to no node, so it stays registered when the scene is
    // replaced.
    events.addEventListenerWithFixedPriority(listener, 1);
    events.handleTouchBegan(0, {10, 10});
    director().replaceScene(Scene::create(), 0.2f, Color3B::BLACK);
    events.handleTouchEnded(0, {10, 10});  // input is off while the screen fades
    // At 60 frames per second, 13 frames last about 0.217 s, just past the 0.2 s fade.
    frames(13);
    EXPECT_FALSE(director().isInTransition());
    // The listener now refuses the new touch, so a move can reach it only through a claim left
    // over from the old one.
    claim = false;
    events.handleTouchBegan(0, {10, 10});  // a fresh touch, likely at the old one's address
    events.handleTouchMoved(0, {20, 20});
    EXPECT_EQ(moved, 0);
}

TEST_F(EventTest, FixedPrioritiesSurroundTheSceneGraph) {
    Log log;
    EventDispatcher& events = director().getEventDispatcher();
    addPad(scene, "graph", {0, 0, 100, 100}, 0, false, log);
    // Added out of order on purpose: lower numbers are asked first, negative ones before the scene
    // graph and positive ones after it.
    for (int priority : {5, -3, 1, -8}) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [priority, &log](Touch*, Event*) {
            log.push_back(std::to_string(priority));
            // Refusing keeps the touch on offer to the listeners that follow.
            return false;
        };
        events.addEventListenerWithFixedPriority(l, priority);
    }
    events.handleTouchBegan(0, {10, 10});
    EXPECT_EQ(log, (Log{"-8", "-3", "graph began", "1", "5"}));
}

TEST_F(EventTest, BackKeyReachesKeyboardListeners) {
    EventDispatcher& events = director().getEventDispatcher();
    Node* node = Node::create();
    scene->addChild(node);
    Log log;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [&](KeyCode key, Event*) { log.push_back(key == KeyCode::BACK ? "back up" : "other up"); };
    listener->onKeyPressed = [&](KeyCode key, Event*) { log.push_back(key == KeyCode::BACK ? "back down" : "other down"); };
    events.addEventListenerWithSceneGraphPriority(listener, node);
    // The escape key is delivered as the back key, hence "back down" in the log.
    events.handleKey(KeyCode::ESCAPE, true);
    events.handleKey(KeyCode::BACK, false);
    events.handleKey(KeyCode::MENU, false);
    // The last key release goes to a paused node and adds nothing to the log.
    node->pause();
    events.handleKey(KeyCode::BACK, false);
    EXPECT_EQ(log, (Log{"back down", "back up", "other up"}));
}

TEST_F(EventTest, CustomEventsReachListenersOfTheirName) {
    EventDispatcher& events = director().getEventDispatcher();
    Log log;
    int payload = 42;
    // The user data is an untyped pointer, so the cast must match what the dispatch below passes,
    // here the address of an int.
    EventListenerCustom* first = events.addCustomEventListener("APPLICATION_EVENT", [&](EventCustom* e) {
        log.push_back("first " + std::to_string(*static_cast<int*>(e->getUserData())));
    });
    events.addCustomEventListener("APPLICATION_EVENT", [&](EventCustom* e) {
        log.push_back("second " + e->getEventName());
        events.removeEventListener(first);  // removal while the event is delivered
        events.addCustomEventListener("APPLICATION_EVENT", [&](EventCustom*) { log.push_back("late"); });
    });
    events.addCustomEventListener("OTHER", [&](EventCustom*) { log.push_back("other"); });
    events.dispatchCustomEvent("APPLICATION_EVENT", &payload);
    EXPECT_EQ(log, (Log{"first 42", "second APPLICATION_EVENT"})) << "a listener added during delivery waits";
    log.clear();
    events.removeCustomEventListeners("OTHER");
    events.dispatchCustomEvent("OTHER");
    EXPECT_TRUE(log.empty());
    // Left are the second listener and the one it added during its single delivery; the first and
    // "OTHER" were removed.
    EXPECT_EQ(events.getListenerCount(), 2u);
}

TEST_F(EventTest, PauseAndResumeReachEveryListeningNodeAmongMany) {
    // More listening nodes than the dispatcher has slots to tell them from nodes without listeners, so
    // many share a slot; every other one loses its listener again.
    EventDispatcher& events = director().getEventDispatcher();
    std::vector<Node*> nodes;
    std::vector<EventListenerTouchOneByOne*> listeners;
    for (int i = 0; i < 600; ++i) {
        Node* node = Node::create();
        scene->addChild(node);
        auto* listener = EventListenerTouchOneByOne::create();
        events.addEventListenerWithSceneGraphPriority(listener, node);
        nodes.push_back(node);
        listeners.push_back(listener);
    }
    // Takes the listeners from the even nodes. Nodes that share a slot with one of them must still
    // be found when they are paused.
    for (size_t i = 0; i < nodes.size(); i += 2) events.removeEventListenersForTarget(nodes[i]);
    for (Node* node : nodes) node->pause();
    // Checks the odd entries alone, because the listeners at even positions were removed and their
    // pointers may no longer be valid.
    for (size_t i = 1; i < nodes.size(); i += 2) EXPECT_TRUE(listeners[i]->isPaused()) << i;
    for (Node* node : nodes) node->resume();
    for (size_t i = 1; i < nodes.size(); i += 2) EXPECT_FALSE(listeners[i]->isPaused()) << i;
    EXPECT_EQ(events.getListenerCount(), 300u);
}

TEST_F(EventTest, ListenersGoWithTheirNode) {
    EventDispatcher& events = director().getEventDispatcher();
    Log log;
    Pad pad = addPad(scene, "pad", {0, 0, 100, 100}, 0, true, log);
    // The listener removes its own node while the touch is delivered.
    pad.listener->onTouchBegan = [&pad](Touch*, Event*) {
        // The node leaves the scene while its own listener is running. The callback still returns
        // true, but the claim comes to nothing: the end of the touch would log "pad ended", and
        // the log stays empty.
        pad.node->removeFromParent();
        return true;
    };
    events.handleTouchBegan(0, {10, 10});
    events.handleTouchEnded(0, {10, 10});
    EXPECT_TRUE(log.empty()) << "a node out of the scene hears nothing";
    frames(1);  // the autorelease pool lets go of the node
    // Nothing removes the listener explicitly; it goes when the node is released.
    EXPECT_EQ(events.getListenerCount(), 0u);
}

}  // namespace
