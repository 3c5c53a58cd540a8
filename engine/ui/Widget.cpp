/*
 * Gives a node touch input, a press state and a search by name. Turning touches on registers a
 * listener whose callbacks forward to the virtual onTouch methods. onTouchBegan() claims a touch
 * only if canTakeTouchAt() agrees; from then on highlighted_ tracks whether the touch is inside,
 * and its value at release picks ENDED or CANCELED. Subclasses hear of state changes through
 * onPressStateChanged().
 */
#include "engine/ui/Widget.h"

#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace eng::ui {

Widget* Widget::create() { return Factory::create<Widget>(); }

bool Widget::init() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void Widget::setTouchEnabled(bool enabled) {
    // Without this check a second enabling call would register another listener and lose hold of
    // the first.
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    EventDispatcher& dispatcher = Director::getInstance().getEventDispatcher();
    if (!enabled) {
        dispatcher.removeEventListener(listener_.get());
        listener_.reset();
        return;
    }
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(swallowTouches_);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    dispatcher.addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Widget::setSwallowTouches(bool swallow) {
    // Kept even with no listener, so that setTouchEnabled() can apply it later.
    swallowTouches_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    // A widget switched off mid-touch ends that touch as canceled.
    if (!enabled) highlighted_ = false;
    onPressStateChanged();
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    onPressStateChanged();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    onPressStateChanged();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect{0, 0, contentSize_.width, contentSize_.height}.containsPoint(p);
}

bool Widget::canTakeTouchAt(const Vec2& worldPoint) const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        if (auto* w = dynamic_cast<const Widget*>(n)) {
            if (!w->enabled_) return false;
            // The widget itself is left out here because the last line tests it anyway; only
            // clipping ancestors can cut the point off.
            if (w != this && w->isClippingEnabled() && !w->hitTest(worldPoint)) return false;
        }
    }
    return hitTest(worldPoint);
}

Sprite* Widget::makePicture(const std::string& name, TextureResType type) {
    if (name.empty()) return nullptr;
    return type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}

Widget* Widget::getWidgetParent() const { return dynamic_cast<Widget*>(getParent()); }

Widget* Widget::seekByName(const std::string& name) const {
    // Direct children are all checked before any subtree, so a direct child wins over a deeper
    // match under an earlier sibling. Children that are not widgets are not searched below.
    for (Node* child : getChildren()) {
        auto* w = dynamic_cast<Widget*>(child);
        if (w && w->getName() == name) return w;
    }
    for (Node* child : getChildren())
        if (auto* w = dynamic_cast<Widget*>(child))
            if (Widget* found = w->seekByName(name)) return found;
    return nullptr;
}

void Widget::sendTouchEvent(TouchEventType type) {
    if (!touchCallback_) return;
    RefPtr<Widget> hold(this);  // the callback may remove this widget
    // Calling a copy lets the callback replace touchCallback_ without destroying the function that
    // is running.
    ccWidgetTouchCallback callback = touchCallback_;
    callback(this, type);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    touchBegan_ = touch->getLocation();
    if (!canTakeTouchAt(touchBegan_)) return false;
    setHighlighted(true);
    sendTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    touchMoved_ = touch->getLocation();
    // A widget disabled during the touch stays unhighlighted, so its release reports CANCELED.
    setHighlighted(enabled_ && hitTest(touchMoved_));
    sendTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    touchEnded_ = touch->getLocation();
    // Read first, because the next call clears the flag.
    bool inside = highlighted_;
    setHighlighted(false);
    sendTouchEvent(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    touchEnded_ = touch->getLocation();
    setHighlighted(false);
    sendTouchEvent(TouchEventType::CANCELED);
}

}  // namespace eng::ui
