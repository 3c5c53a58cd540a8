#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace eng {

class Node;
class Touch;

class Event {
public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };
    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;

    Type getType() const { return type_; }
    // Later listeners do not see the event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being called, when it is bound to one.
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    explicit EventTouch(EventCode code) : Event(Type::TOUCH), code_(code) {}
    EventCode getEventCode() const { return code_; }

private:
    EventCode code_;
};

// Key codes the engine knows; the host maps its keys onto these. SHIELD and TRICK are the keys (and pad
// buttons) the desktop binds to the fight's two item buttons.
enum class KeyCode { NONE, BACK, ESCAPE = BACK, MENU, SPACE, ENTER, LEFT, RIGHT, UP, DOWN, SHIELD, TRICK, OTHER };

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::KEYBOARD), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

class EventCustom : public Event {
public:
    explicit EventCustom(std::string name, void* userData = nullptr)
        : Event(Type::CUSTOM), name_(std::move(name)), userData_(userData) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }

private:
    std::string name_;
    void* userData_;
};

}  // namespace eng
