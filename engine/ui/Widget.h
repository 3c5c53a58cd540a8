#pragma once

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"

namespace eng {
class Sprite;
}

namespace eng::ui {

// The base of every widget: a node that can take touches. A touch-enabled widget claims a touch that
// begins inside it (front-most widget first) and reports began, moved, ended (released inside) or
// canceled (released outside, or the touch was taken away). Disabled or hidden widgets, and widgets
// under a disabled or hidden widget, take no touches. Colour and opacity cascade to the children.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    // Where a picture comes from: a file, or a frame of the sprite-frame cache.
    enum class TextureResType { LOCAL, PLIST };
    using ccWidgetTouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Bright false shows the disabled look.
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    // Pressed by a touch.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }

    void addTouchEventListener(ccWidgetTouchCallback callback) { touchCallback_ = std::move(callback); }

    // Whether the world point lies in this widget's content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Whether a touch at the world point would reach this widget: visible and enabled up the tree,
    // inside every clipping layout above it, and inside itself.
    bool canTakeTouchAt(const Vec2& worldPoint) const;

    void setSize(const Size& size) { setContentSize(size); }
    const Size& getSize() const { return getContentSize(); }
    Vec2 getTouchBeganPosition() const { return touchBegan_; }
    Vec2 getTouchMovePosition() const { return touchMoved_; }
    Vec2 getTouchEndPosition() const { return touchEnded_; }

    // The nearest widget above this one, or null.
    Widget* getWidgetParent() const;
    // Searches the whole subtree below this widget, depth first; null when absent.
    Widget* seekByName(const std::string& name) const;

    // A short type name, as the layout reader writes it ("Button", "Layout", ...).
    virtual std::string getDescription() const { return "Widget"; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
    Widget() = default;
    friend struct eng::Factory;
    // A sprite of a picture file or of a frame; null (and the picture code's log line) when missing.
    static Sprite* makePicture(const std::string& name, TextureResType type);
    // Called when enabled, bright or highlighted change: subclasses switch their pictures here.
    virtual void onPressStateChanged() {}
    virtual bool isClippingEnabled() const { return false; }
    void sendTouchEvent(TouchEventType type);

private:
    RefPtr<EventListenerTouchOneByOne> listener_;
    ccWidgetTouchCallback touchCallback_;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
};

}  // namespace eng::ui
