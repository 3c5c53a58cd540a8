#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/Event.h"

namespace eng {

class Node;
class Touch;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, CUSTOM };

    Type getType() const { return type_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isPaused() const { return paused_; }
    Node* getSceneGraphNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    bool removed_ = false;
    Node* node_ = nullptr;      // scene-graph priority: ordered by where the node is drawn
    int fixedPriority_ = 0;     // fixed priority: < 0 before the scene graph, > 0 after
    unsigned registration_ = 0;
};

// Touches one at a time. A listener that returns true from onTouchBegan claims the touch and receives its
// moves, end or cancel; with swallowing on, listeners behind it never see the claimed touch.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;
    friend struct Factory;
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    bool init() { return true; }
    bool swallow_ = false;
    std::vector<Touch*> claimed_;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    friend struct Factory;
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
    bool init() { return true; }
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName, std::function<void(EventCustom*)> callback);
    const std::string& getEventName() const { return eventName_; }

private:
    friend class EventDispatcher;
    friend struct Factory;
    EventListenerCustom() : EventListener(Type::CUSTOM) {}
    bool init(const std::string& eventName, std::function<void(EventCustom*)> callback);
    std::string eventName_;
    std::function<void(EventCustom*)> callback_;
};

}  // namespace eng
