/*
 * Delivers touches, keys and named custom events to registered listeners. Each listener type has a
 * cached calling order: negative fixed priorities, then node-bound listeners from front to back,
 * then positive priorities. It is rebuilt when listeners come or go or when the scene's order has
 * changed. A dispatch walks a copy of that order, so callbacks may add and remove listeners.
 * Removal during a dispatch only marks a listener, and finishDispatch drops the marked ones once
 * the outermost dispatch is done. One touch is tracked at a time.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace eng {

namespace {

// The path from the root to a node as (z-order, arrival) steps; comparing two paths tells which node is
// drawn later. Siblings are drawn by (z, arrival); a node is drawn after its negative-z children and
// before the others.
struct DrawKey {
    // Compared before the path, so it outranks the position in the tree.
    float globalZ;
    std::vector<std::pair<int, uint32_t>> path;
};

DrawKey drawKeyOf(const Node* node) {
    DrawKey key{node->getGlobalZOrder(), {}};
    // Collected from the node upwards, then reversed so that a comparison starts at the root.
    for (const Node* n = node; n; n = n->getParent()) key.path.emplace_back(n->getLocalZOrder(), n->getOrderOfArrival());
    std::reverse(key.path.begin(), key.path.end());
    return key;
}

// True when a is drawn after b (so it is in front and hears touches first).
bool drawnAfter(const DrawKey& a, const DrawKey& b) {
    if (a.globalZ != b.globalZ) return a.globalZ > b.globalZ;
    size_t n = std::min(a.path.size(), b.path.size());
    for (size_t i = 1; i < n; ++i) {  // index 0 is the shared root
        // Pairs compare z first and arrival second: (1, 2) is in front of (0, 9), which is in
        // front of (0, 4).
        if (a.path[i] != b.path[i]) return a.path[i] > b.path[i];
    }
    // Equal paths mean two listeners on one node; the stable sort then leaves them in the order
    // they were added.
    if (a.path.size() == b.path.size()) return false;
    // One is an ancestor of the other: the descendant is in front when its branch has z >= 0.
    if (a.path.size() > b.path.size()) return a.path[n].first >= 0;
    // Here b is the descendant. n is the length of a's path, so b.path[n] is a's child on the way
    // to b; a is in front only when that child has negative z and is drawn before it.
    return b.path[n].first < 0;
}

}  // namespace

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

// Shared end of both registration calls. It takes the dispatcher's reference, which finishDispatch
// gives back. A listener added during a dispatch is not in the list being walked, so it hears
// later events only.
void EventDispatcher::addListener(EventListener* listener) {
    listener->retain();
    listener->registered_ = true;
    listener->removed_ = false;
    listener->registration_ = ++registrations_;
    listeners_.push_back(listener);
    orderOf(listener->type_).stale = true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // registered_ stays true until finishDispatch, so a listener removed during a dispatch cannot
    // be registered again before that sweep.
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // On a node that is not running, or is paused, the listener starts silent until
    // resumeEventListenersForTarget.
    listener->paused_ = !node->isRunning() || node->isPaused();
    std::vector<EventListener*>& ofNode = byNode_[node];
    // The filter counts nodes, not listeners: it goes up with a node's first listener and down
    // when its last one is removed.
    if (ofNode.empty()) ++nodeFilter_[nodeFilterSlot(node)];
    ofNode.push_back(listener);
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    // Priority 0 is refused because it is the value scene-graph listeners carry; fixed ones must
    // fall clearly before or after them.
    if (!listener || listener->registered_ || priority == 0) return;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->paused_ = false;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
    auto* listener = EventListenerCustom::create(eventName, std::move(callback));
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// Marks the listener and unhooks it from its node at once, so even a dispatch under way calls it
// no more. The main list keeps it until finishDispatch, which runs right here when nothing is
// being dispatched.
void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_ || listener->removed_) return;
    listener->removed_ = true;
    orderOf(listener->type_).stale = true;
    if (listener->node_) {
        auto it = byNode_.find(listener->node_);
        if (it != byNode_.end()) {
            std::erase(it->second, listener);
            if (it->second.empty()) {
                --nodeFilter_[nodeFilterSlot(it->first)];
                byNode_.erase(it);
            }
        }
        // The node may be destroyed before the sweep, so no pointer to it is kept.
        listener->node_ = nullptr;
    }
    hasRemoved_ = true;
    if (dispatching_ == 0) finishDispatch();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!mayListen(node)) return;
    auto it = byNode_.find(node);
    if (it == byNode_.end()) return;
    // A copy, because each removal erases from the node's vector and the last one erases the map
    // entry that holds it.
    std::vector<EventListener*> list = it->second;
    for (EventListener* listener : list) removeEventListener(listener);
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    // A copy, because outside a dispatch each removal replaces listeners_ immediately.
    std::vector<EventListener*> list = listeners_;
    for (EventListener* listener : list)
        if (listener->type_ == EventListener::Type::CUSTOM &&
            static_cast<EventListenerCustom*>(listener)->eventName_ == eventName)
            removeEventListener(listener);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> list = listeners_;
    for (EventListener* listener : list) removeEventListener(listener);
    // Drops the current touch as well: its later moves and end are ignored, and a new touch can
    // begin.
    activeTouch_.reset();
}

void EventDispatcher::finishDispatch() {
    if (!hasRemoved_) return;
    hasRemoved_ = false;
    std::vector<EventListener*> keep;
    keep.reserve(listeners_.size());
    std::vector<EventListener*> gone;
    for (EventListener* listener : listeners_) (listener->removed_ ? gone : keep).push_back(listener);
    // The new list is in place before the first release, since a release may destroy a listener
    // along with whatever its callbacks captured, and that can call back into the dispatcher.
    listeners_.swap(keep);
    for (EventListener* listener : gone) {
        listener->registered_ = false;
        listener->release();
    }
}

// Takes effect within a running dispatch too, as paused_ is tested before each callback.
void EventDispatcher::pauseEventListenersForTarget(Node* node) {
    if (!mayListen(node)) return;
    auto it = byNode_.find(node);
    if (it == byNode_.end()) return;
    for (EventListener* listener : it->second) listener->paused_ = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node) {
    if (!mayListen(node)) return;
    auto it = byNode_.find(node);
    if (it == byNode_.end()) return;
    for (EventListener* listener : it->second) listener->paused_ = false;
}

size_t EventDispatcher::getListenerCount() const {
    // Marked listeners stay in the list until the sweep, so they are left out of the count.
    return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                             [](const EventListener* l) { return !l->removed_; }));
}

// Lays out the live listeners of one type in calling order and records the tree positions that
// order was based on, for sceneOrderHolds to check later.
void EventDispatcher::buildOrder(Order& order, EventListener::Type type) const {
    std::vector<EventListener*> fixedBefore, graph, fixedAfter;
    for (EventListener* listener : listeners_) {
        if (listener->type_ != type || listener->removed_) continue;
        if (listener->node_) graph.push_back(listener);
        else (listener->fixedPriority_ < 0 ? fixedBefore : fixedAfter).push_back(listener);
    }
    // Lower numbers go first, so -5 comes before -1; equal priorities go by registration.
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_
                                                      : a->registration_ < b->registration_;
    };
    std::stable_sort(fixedBefore.begin(), fixedBefore.end(), byPriority);
    std::stable_sort(fixedAfter.begin(), fixedAfter.end(), byPriority);
    if (graph.size() > 1) {
        // Each key takes a walk to the root, so keys are built once here and not in every
        // comparison.
        std::vector<std::pair<DrawKey, EventListener*>> keyed;
        keyed.reserve(graph.size());
        for (EventListener* listener : graph) keyed.emplace_back(drawKeyOf(listener->node_), listener);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return drawnAfter(a.first, b.first); });
        for (size_t i = 0; i < keyed.size(); ++i) graph[i] = keyed[i].second;
    }
    order.listeners.clear();
    order.listeners.insert(order.listeners.end(), fixedBefore.begin(), fixedBefore.end());
    order.listeners.insert(order.listeners.end(), graph.begin(), graph.end());
    order.listeners.insert(order.listeners.end(), fixedAfter.begin(), fixedAfter.end());
    order.placed.clear();
    order.steps.clear();
    if (graph.size() > 1) {  // a single scene-graph listener has nothing to be ordered against
        for (const EventListener* listener : graph) {
            const Node* node = listener->node_;
            size_t depth = 0;
            // The steps of all nodes share one flat array, and depth tells how many belong to
            // each: nodes at depths 3 and 2 leave 5 steps.
            for (const Node* n = node; n; n = n->getParent(), ++depth)
                order.steps.push_back({n, n->getLocalZOrder(), n->getOrderOfArrival()});
            order.placed.push_back({node, node->getGlobalZOrder(), depth});
        }
    }
    order.stale = false;
}

// Repeats the walks recorded by buildOrder on the live tree and fails at the first changed parent,
// z or arrival. It reads the recorded nodes directly, so it must not run on a stale order, which
// may name nodes that are gone; takeDeliveryList therefore tests the stale flag first.
bool EventDispatcher::sceneOrderHolds(const Order& order) {
    const Order::Step* step = order.steps.data();
    for (const Order::Placed& placed : order.placed) {
        if (placed.node->getGlobalZOrder() != placed.globalZ) return false;
        const Node* n = placed.node;
        for (size_t i = 0; i < placed.depth; ++i, ++step, n = n->getParent()) {
            if (n != step->node || n->getLocalZOrder() != step->z || n->getOrderOfArrival() != step->arrival)
                return false;
        }
        if (n) return false;  // put under a new root
    }
    return true;
}

// Gives the caller its own copy, since a nested dispatch may rebuild the cached order during the
// walk. Vectors handed back by returnDeliveryList are reused for their memory.
std::vector<EventListener*> EventDispatcher::takeDeliveryList(EventListener::Type type) {
    Order& order = orderOf(type);
    if (order.stale || !sceneOrderHolds(order)) buildOrder(order, type);
    std::vector<EventListener*> list;
    if (!spareLists_.empty()) {
        list = std::move(spareLists_.back());
        spareLists_.pop_back();
    }
    list.assign(order.listeners.begin(), order.listeners.end());
    return list;
}

void EventDispatcher::returnDeliveryList(std::vector<EventListener*>&& list) {
    // clear() keeps the capacity, which is what makes the spare list worth having.
    list.clear();
    spareLists_.push_back(std::move(list));
}

// BEGAN is offered from front to back, and a listener claims the touch by returning true; later
// phases reach claimants only. A claimant that swallows ends the walk: with a swallowing A in
// front of B, B never hears of a touch that A claimed.
void EventDispatcher::dispatchTouch(EventTouch::EventCode code, Touch* touch) {
    const bool ends = code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
    if (!enabled_) {
        // Input is off (a scene fade), but a touch that ends is gone for good: no listener may keep it as
        // claimed, or a later touch allocated at the same address would reach it without a began.
        if (ends)
            for (EventListener* l : listeners_)
                if (l->type_ == EventListener::Type::TOUCH_ONE_BY_ONE)
                    std::erase(static_cast<EventListenerTouchOneByOne*>(l)->claimed_, touch);
        return;
    }
    ++dispatching_;
    // A callback may clear activeTouch_ through removeAllEventListeners, so the touch needs a
    // reference of its own here.
    RefPtr<Touch> keepTouch(touch);
    EventTouch event(code);
    std::vector<EventListener*> order = takeDeliveryList(EventListener::Type::TOUCH_ONE_BY_ONE);
    for (EventListener* l : order) l->retain();
    for (EventListener* l : order) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
        // Tested just before each call, because an earlier callback may have removed, paused or
        // disabled this listener.
        if (listener->removed_ || listener->paused_ || !listener->enabled_) continue;
        event.setCurrentTarget(listener->node_);
        if (code == EventTouch::EventCode::BEGAN) {
            if (listener->onTouchBegan && listener->onTouchBegan(touch, &event)) {
                listener->claimed_.push_back(touch);
                if (listener->swallow_) break;
            }
        } else {
            auto it = std::find(listener->claimed_.begin(), listener->claimed_.end(), touch);
            if (it == listener->claimed_.end()) continue;
            if (code == EventTouch::EventCode::MOVED) {
                if (listener->onTouchMoved) listener->onTouchMoved(touch, &event);
            } else {
                // Erased before the handler runs, as a nested dispatch inside it could change
                // claimed_ and invalidate the iterator.
                listener->claimed_.erase(it);
                auto& handler = code == EventTouch::EventCode::ENDED ? listener->onTouchEnded : listener->onTouchCancelled;
                if (handler) handler(touch, &event);
            }
            if (listener->swallow_) break;
        }
        if (event.isStopped()) break;
    }
    if (ends) {
        // A listener skipped on the way (paused, or behind a swallower) must not keep a dead touch.
        for (EventListener* l : order) std::erase(static_cast<EventListenerTouchOneByOne*>(l)->claimed_, touch);
    }
    for (EventListener* l : order) l->release();
    returnDeliveryList(std::move(order));
    // The counter falls only after the walk's references and list are given back, and only the
    // outermost dispatch sweeps.
    --dispatching_;
    if (dispatching_ == 0) finishDispatch();
}

void EventDispatcher::handleTouchBegan(int id, Vec2 location) {
    // The observer gets the raw input, including touches ignored below and those that arrive while
    // dispatch is disabled.
    if (observer_) observer_->onTouch(EventTouch::EventCode::BEGAN, id, location);
    // While one finger is down a second is ignored, and its moves and end then fail the id test in
    // the other handlers.
    if (activeTouch_) return;
    activeTouch_ = new Touch(id, location);
    activeTouch_->release();  // the RefPtr holds the only reference
    // The touch is tracked even while dispatch is disabled. Nobody claims it then, so its moves
    // reach no listener if input comes back midway.
    dispatchTouch(EventTouch::EventCode::BEGAN, activeTouch_);
}

void EventDispatcher::handleTouchMoved(int id, Vec2 location) {
    if (observer_) observer_->onTouch(EventTouch::EventCode::MOVED, id, location);
    if (!activeTouch_ || activeTouch_->getId() != id) return;
    activeTouch_->moveTo(location);
    dispatchTouch(EventTouch::EventCode::MOVED, activeTouch_);
}

void EventDispatcher::handleTouchEnded(int id, Vec2 location) {
    if (observer_) observer_->onTouch(EventTouch::EventCode::ENDED, id, location);
    if (!activeTouch_ || activeTouch_->getId() != id) return;
    // Moved out first, so activeTouch_ is already empty when the callbacks run and a new touch can
    // begin inside one.
    RefPtr<Touch> touch = std::move(activeTouch_);
    touch->moveTo(location);
    dispatchTouch(EventTouch::EventCode::ENDED, touch);
}

void EventDispatcher::handleTouchCancelled(int id, Vec2 location) {
    if (observer_) observer_->onTouch(EventTouch::EventCode::CANCELLED, id, location);
    if (!activeTouch_ || activeTouch_->getId() != id) return;
    // Emptied before the callbacks, as in handleTouchEnded.
    RefPtr<Touch> touch = std::move(activeTouch_);
    touch->moveTo(location);
    dispatchTouch(EventTouch::EventCode::CANCELLED, touch);
}

void EventDispatcher::handleKey(KeyCode key, bool pressed) {
    if (observer_) observer_->onKey(key, pressed);
    // The event lives on the stack, so a listener must not keep the pointer after its callback.
    EventKeyboard event(key, pressed);
    dispatchEvent(&event);
}

// Synchronous: the listeners have run by the time it returns, so the dispatcher needs userData
// only during the call.
void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName, userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchEvent(Event* event) {
    // Keys and custom events that arrive while disabled are dropped, not queued.
    if (!event || !enabled_) return;
    if (event->getType() == Event::Type::TOUCH) return;  // touches come through handleTouch*
    ++dispatching_;
    // With touches ruled out above, whatever is not a key is custom; the casts below depend on
    // that.
    auto type = event->getType() == Event::Type::KEYBOARD ? EventListener::Type::KEYBOARD : EventListener::Type::CUSTOM;
    std::vector<EventListener*> order = takeDeliveryList(type);
    for (EventListener* l : order) l->retain();
    for (EventListener* l : order) {
        if (l->removed_ || l->paused_ || !l->enabled_) continue;
        event->setCurrentTarget(l->node_);
        if (type == EventListener::Type::KEYBOARD) {
            auto* listener = static_cast<EventListenerKeyboard*>(l);
            auto* key = static_cast<EventKeyboard*>(event);
            auto& handler = key->isPressed() ? listener->onKeyPressed : listener->onKeyReleased;
            if (handler) handler(key->getKeyCode(), event);
        } else {
            auto* listener = static_cast<EventListenerCustom*>(l);
            auto* custom = static_cast<EventCustom*>(event);
            // Custom listeners of all names share one order, so the name is matched here for each
            // of them.
            if (listener->eventName_ == custom->getEventName() && listener->callback_) listener->callback_(custom);
        }
        if (event->isStopped()) break;
    }
    for (EventListener* l : order) l->release();
    returnDeliveryList(std::move(order));
    --dispatching_;
    if (dispatching_ == 0) finishDispatch();
}

}  // namespace eng
