#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"

namespace eng {

class Action;
class Renderer;
class Scheduler;
class ActionManager;

// A scene-graph node. Children are drawn and visited in order of local z-order, then arrival.
// y points up, the origin is bottom-left, rotations are clockwise degrees.
class Node : public Ref {
    static constexpr int kNotScheduled = -1;
    static constexpr int kPendingSchedule = -2;

public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init() { return true; }

    // Children
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    // Closes the gaps removed children left and puts the list in drawing order, when it needs either.
    void sortAllChildren() {
        if (rare_ && (rare_->children.holes || rare_->children.reorderDirty)) sortChildrenNow();
    }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // The children in drawing order (sorted or not), with no removed child among them.
    const std::vector<Node*>& getChildren() const {
        if (rare_ && rare_->children.holes) compactChildren();
        return childList();
    }
    // The same list, with a null where a removed child left a gap not yet closed: a per-frame walk over
    // tens of thousands of bullets reads it as it stands rather than closing the gaps every frame. No child
    // may be added or removed while it is read.
    const std::vector<Node*>& getChildrenWithGaps() const { return childList(); }
    size_t getChildrenCount() const { return rare_ ? rare_->children.list.size() - rare_->children.holes : 0; }
    Node* getParent() const { return parent_; }

    // Identity
    int getTag() const { return rare_ ? rare_->tag : INVALID_TAG; }
    void setTag(int tag);
    const std::string& getName() const { return rare_ ? rare_->name : noName(); }
    void setName(const std::string& name);
    void* getUserData() const { return rare_ ? rare_->userData : nullptr; }
    void setUserData(void* data);
    Ref* getUserObject() const { return rare_ ? rare_->userObject : nullptr; }
    void setUserObject(Ref* object);

    // Ordering
    int getLocalZOrder() const { return localZOrder_; }
    virtual void setLocalZOrder(int z);
    void setZOrder(int z) { setLocalZOrder(z); }
    float getGlobalZOrder() const { return rare_ ? rare_->globalZOrder : 0; }
    virtual void setGlobalZOrder(float z);
    uint32_t getOrderOfArrival() const { return orderOfArrival_; }

    // Geometry
    const Vec2& getPosition() const { return position_; }
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    // Most nodes keep one of two anchors, the bottom-left corner or the middle (a sprite's, and so every
    // bullet's): only another one takes room, in the rare block.
    const Vec2& getAnchorPoint() const {
        return anchorMiddle_ ? Vec2::ANCHOR_MIDDLE : rare_ ? rare_->anchorPoint : Vec2::ZERO;
    }
    virtual void setAnchorPoint(const Vec2& anchor);
    Vec2 getAnchorPointInPoints() const {
        const Vec2& anchor = getAnchorPoint();
        return {anchor.x * contentSize_.width, anchor.y * contentSize_.height};
    }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setScale(float s) { setScaleX(s); setScaleY(s); }
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getRotation() const { return rotation_; }
    virtual void setRotation(float degrees);
    // x and y tilt the node out of the screen plane: their cosines shrink it along the other axis.
    Vec3 getRotation3D() const { return rare_ ? Vec3{rare_->tiltX, rare_->tiltY, rotation_} : Vec3{0, 0, rotation_}; }
    virtual void setRotation3D(const Vec3& degrees);

    // Transforms (cached; recomputed when a geometry property changes: a move alone recomputes only the
    // translation, so a turned bullet that flies works out no sine or cosine)
    const AffineTransform& getNodeToParentTransform() const {
        if (transformDirty_ || translationDirty_) updateTransform();
        return transform_;
    }
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().invert(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().invert(); }
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const { return convertToWorldSpace(nodePoint + getAnchorPointInPoints()); }
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const { return convertToNodeSpace(worldPoint) - getAnchorPointInPoints(); }
    // The content rectangle in the parent's space, with scale and rotation.
    virtual Rect getBoundingBox() const;

    // Appearance
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    uint8_t getOpacity() const { return realOpacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setOpacity(uint8_t opacity);
    const Color3B& getColor() const { return realColor_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    virtual void setColor(const Color3B& color);
    bool isCascadeOpacityEnabled() const { return rare_ && rare_->cascadeOpacity; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return rare_ && rare_->cascadeColor; }
    void setCascadeColorEnabled(bool enabled);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // Life in the running scene
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops this node's actions and callbacks, and its children's.
    virtual void cleanup();

    // Actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Callbacks
    using SchedulerFunc = std::function<void(float)>;
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    bool isUpdateScheduled() const { return updateBucket() != kNotScheduled; }
    void schedule(SchedulerFunc callback, const std::string& key);
    void schedule(SchedulerFunc callback, float interval, const std::string& key);
    void schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(SchedulerFunc callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Pauses or resumes this node's actions, callbacks and event listeners (not its children's).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    virtual void update(float /*dt*/) {}

    // Drawing
    // Virtual so that batches can draw their children in one go and clipping can bracket its children.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*transform*/) {}

protected:
    Node();
    ~Node() override;

    void setTransformDirty() { transformDirty_ = true; }
    // For a node whose transform comes from elsewhere (a bone's pose): kept until a geometry property changes.
    void setNodeToParentTransform(const AffineTransform& t) const {
        transform_ = t;
        transformDirty_ = translationDirty_ = false;
    }
    void childrenChanged() {
        if (rare_) rare_->children.reorderDirty = true;
    }
    static uint32_t nextOrderOfArrival();

    // The members are laid out for size (a fight holds tens of thousands of nodes): the first fills the
    // reference count's padding, and the flags and the colours (9 bytes) come last so that a subclass's
    // small members fill the rest.
    int localZOrder_ = 0;
    Node* parent_ = nullptr;
    // A removed child leaves a null slot (removal is O(1): tens of thousands of bullets die in any order);
    // getChildren(), sorting and drawing close the gaps, and every loop of our own skips them.
    struct Children {
        std::vector<Node*> list;
        size_t holes = 0;
        bool reorderDirty = false;  // an insert or a new z-order left the list out of order
    };
    // What few nodes carry (bullets never do), the children list and the running actions included: kept out
    // of line, made when first set, and kept for the node's life.
    struct Rare {
        Children children;
        Action* firstAction = nullptr;  // the actions running on the node, oldest first (the action manager's)
        Vec2 anchorPoint;  // unless the anchor is the middle
        bool cascadeOpacity = false;
        bool cascadeColor = false;
        std::string name;
        void* userData = nullptr;
        Ref* userObject = nullptr;  // retained
        int tag = INVALID_TAG;
        float globalZOrder = 0;
        float tiltX = 0, tiltY = 0;
        // The scheduler's slot for a node with a per-frame update: bullets fly from a list of their own.
        int updateBucket = kNotScheduled;
        int updateIndex = -1;
    };
    std::unique_ptr<Rare> rare_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    mutable AffineTransform transform_;
    uint32_t orderOfArrival_ = 0;

private:
    // This node's slot in its parent's children list, kept by the parent.
    mutable uint32_t indexInParent_ = 0;

protected:
    // The rotation, the position and the flags they dirty share a cache line: a turning bullet's frame writes
    // all three, a moving one's the last two, and a paused one's reads the flags. They start 80 bytes in, at
    // a multiple of 16, and take 13: a node in a block of a multiple of 16 bytes (a bullet's) never has them
    // across two lines.
    float rotation_ = 0;
    Vec2 position_;
    mutable bool transformDirty_ : 1 = true;  // the whole transform is stale
    mutable bool translationDirty_ : 1 = false;  // only the position moved
    bool visible_ : 1 = true;
    bool running_ : 1 = false;
    bool paused_ : 1 = true;
    bool anchorMiddle_ : 1 = false;  // else the rare block's anchor, or the bottom-left corner without one
    bool ignoreAnchorPointForPosition_ : 1 = false;
    uint8_t realOpacity_ = 255, displayedOpacity_ = 255;
    Color3B realColor_, displayedColor_;

    Rare& rare();
    static const std::string& noName();
    const std::vector<Node*>& childList() const { return rare_ ? rare_->children.list : kNoChildren; }
    Children& children() { return rare().children; }
    // Constant-initialised: reading a leaf's children costs no guard.
    static constinit const std::vector<Node*> kNoChildren;

private:
    friend class Scheduler;
    friend class ActionManager;
    friend struct Factory;
    int updateBucket() const { return rare_ ? rare_->updateBucket : kNotScheduled; }
    int updateIndex() const { return rare_ ? rare_->updateIndex : -1; }
    Action* firstAction() const { return rare_ ? rare_->firstAction : nullptr; }
    // Setting a node's slot to "not scheduled" makes no rare block.
    void setUpdateSlot(int bucket, int index) {
        if (!rare_ && bucket == kNotScheduled) return;
        rare().updateBucket = bucket;
        rare_->updateIndex = index;
    }
    void insertChild(Node* child, int localZOrder);
    bool canAdopt(const Node* child) const;
    void detachChild(size_t index, bool cleanup);
    void compactChildren() const;
    void sortChildrenNow();
    void updateTransform() const;
    size_t indexOfChild(const Node* child) const;
};

}  // namespace eng
