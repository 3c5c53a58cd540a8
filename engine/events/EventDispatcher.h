#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"
#include "engine/events/InputObserver.h"
#include "engine/events/Touch.h"

namespace eng {

class Node;

// Delivers touches, keys and named custom events to listeners. Listeners bound to a node are called
// front to back in drawing order (global z-order, then the scene graph) and pause and resume with the
// node; fixed-priority listeners come before them (priority < 0) or after them (priority > 0).
// Listeners may be added or removed while an event is being delivered.
class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node);
    void resumeEventListenersForTarget(Node* node);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Host input. Only one touch is tracked at a time: a second finger is ignored while one is down.
    void handleTouchBegan(int id, Vec2 location);
    void handleTouchMoved(int id, Vec2 location);
    void handleTouchEnded(int id, Vec2 location);
    void handleTouchCancelled(int id, Vec2 location);
    void handleKey(KeyCode key, bool pressed);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
    void dispatchEvent(Event* event);

    size_t getListenerCount() const;
    // True while an event is being delivered (a listener's reaction to it runs now).
    bool isDispatching() const { return dispatching_ > 0; }
    // Not owned; null: none.
    void setInputObserver(InputObserver* observer) { observer_ = observer; }

private:
    // The delivery order of one listener type, kept between events. It is built again when a listener of
    // the type comes or goes, or when a node of a scene-graph listener has moved in the drawing order.
    struct Order {
        struct Placed {  // a scene-graph listener's node as the order saw it
            const Node* node;
            float globalZ;
            size_t depth;  // its steps to the root
        };
        struct Step {  // a node on the way to the root: where it stood among its siblings
            const Node* node;
            int z;
            uint32_t arrival;
        };
        std::vector<EventListener*> listeners;
        std::vector<Placed> placed;
        std::vector<Step> steps;  // each placed node's steps, node first
        bool stale = true;
    };

    void addListener(EventListener* listener);
    Order& orderOf(EventListener::Type type) { return orders_[static_cast<size_t>(type)]; }
    void buildOrder(Order& order, EventListener::Type type) const;
    static bool sceneOrderHolds(const Order& order);
    // The listeners to deliver to, in order, in a buffer of their own: a listener may add or remove listeners
    // (and so change the kept order) or dispatch another event while this one is delivered.
    std::vector<EventListener*> takeDeliveryList(EventListener::Type type);
    void returnDeliveryList(std::vector<EventListener*>&& list);
    void dispatchTouch(EventTouch::EventCode code, Touch* touch);
    void finishDispatch();

    std::vector<EventListener*> listeners_;  // retained, in order of registration
    Order orders_[3];                        // by EventListener::Type
    std::vector<std::vector<EventListener*>> spareLists_;
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode_;
    // The nodes of byNode_ counted by a hash of their address: most nodes entering or leaving the scene (a
    // burst of thousands of icons) have no listener, and for them one read of this table answers.
    static constexpr size_t kNodeFilterSlots = 256;
    static size_t nodeFilterSlot(const Node* node) {
        const auto a = reinterpret_cast<uintptr_t>(node);
        return ((a >> 4) ^ (a >> 12)) & (kNodeFilterSlots - 1);
    }
    bool mayListen(const Node* node) const { return nodeFilter_[nodeFilterSlot(node)] != 0; }
    std::array<uint32_t, kNodeFilterSlots> nodeFilter_{};
    RefPtr<Touch> activeTouch_;
    unsigned registrations_ = 0;
    int dispatching_ = 0;
    bool hasRemoved_ = false;
    bool enabled_ = true;
    InputObserver* observer_ = nullptr;
};

}  // namespace eng
