/*
 * Implements the scene tree: ownership and order of children, transforms, inherited colour and
 * opacity, the enter and exit callbacks, and the walk that draws it all. A parent holds one
 * reference to each child, and removal leaves a null gap in the list, so loops over children test
 * for null. Setters mark the transform or the child order as dirty, and the work is done when it
 * is next needed. Actions, timers and event listeners live in managers reached through the
 * Director, with the node as their key. Less common properties sit in a Rare block that is
 * allocated on demand.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace eng {

namespace {
Scheduler& scheduler() { return Director::getInstance().getScheduler(); }
ActionManager& actionManager() { return Director::getInstance().getActionManager(); }
// The same float to the bit (0 and -0 differ, as a transform made of them may).
bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
}  // namespace

// One counter serves all nodes. Inserting or reordering a child takes a fresh number, which
// decides the order among siblings of equal z.
uint32_t Node::nextOrderOfArrival() {
    static uint32_t counter = 0;
    return ++counter;
}

Node* Node::create() { return Factory::create<Node>(); }

Node::Node() = default;

Node::~Node() {
    // Children outlive nothing: they lose their parent link and our reference. Every link goes before any
    // reference, since a child's destructor may remove a sibling from its parent (this node).
    std::vector<Node*> children;
    // The list is taken away first, so a child's destructor that reaches back here finds it empty.
    if (rare_) children.swap(rare_->children.list);
    for (Node* child : children)
        if (child) child->parent_ = nullptr;
    for (Node* child : children)
        if (child) child->release();
    if (rare_ && rare_->userObject) rare_->userObject->release();
    // The managers key their records by this pointer, so they must drop them before the memory
    // goes. Without a Director instance there is no manager to ask.
    if (Director::hasInstance()) {
        scheduler().unscheduleUpdate(this);
        scheduler().unscheduleAllForTarget(this);
        actionManager().removeAllActionsFromTarget(this);
        Director::getInstance().getEventDispatcher().removeEventListenersForTarget(this);
    }
}

// Creates the block on first use. The setters below call it only for a value other than the
// default or when the block already exists; in the second case a default must be written too, or
// the old value would stay.
Node::Rare& Node::rare() {
    if (!rare_) rare_ = std::make_unique<Rare>();
    return *rare_;
}

const std::string& Node::noName() {
    static const std::string none;
    return none;
}

// constinit requires constant initialisation, so the empty list is ready before the constructors
// of other static objects run.
constinit const std::vector<Node*> Node::kNoChildren;

void Node::setTag(int tag) {
    if (rare_ || tag != INVALID_TAG) rare().tag = tag;
}

void Node::setGlobalZOrder(float z) {
    if (rare_ || z != 0) rare().globalZOrder = z;
}

void Node::setName(const std::string& name) {
    if (rare_ || !name.empty()) rare().name = name;
}

void Node::setUserData(void* data) {
    if (rare_ || data) rare().userData = data;
}

void Node::setUserObject(Ref* object) {
    if (!rare_ && !object) return;
    // The new object is retained before the old one is released, so setting the same object again
    // cannot destroy it in between.
    if (object) object->retain();
    Rare& l = rare();
    if (l.userObject) l.userObject->release();
    l.userObject = object;
}

// ---- children ----

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!canAdopt(child)) return;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!canAdopt(child)) return;
    // The tag is set after the check, so a refused child keeps its old one, and before the
    // insertion, so that it can be read in onEnter.
    child->setTag(tag);
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!canAdopt(child)) return;
    child->setName(name);
    insertChild(child, localZOrder);
}

// A node has one parent at a time and is never below itself: an ancestor taken as a child would make the
// scene graph a cycle that every walk of it follows for ever.
bool Node::canAdopt(const Node* child) const {
    if (!child) return false;
    if (child->parent_) {
        logOnce("node: a node that already has a parent is not added to another");
        return false;
    }
    // The walk starts at this node, so adding a node to itself is refused as well. A child with a
    // parent was turned away above, so only the root of this tree can match.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            logOnce("node: a node is not added below itself (the scene graph would be a cycle)");
            return false;
        }
    }
    return true;
}

void Node::insertChild(Node* child, int localZOrder) {
    // This is the parent's reference. It is given back in detachChild,
    // removeAllChildrenWithCleanup or the destructor.
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival();
    Children& c = children();
    // Gaps are closed before they outnumber the children, for a node that is never drawn or asked.
    if (c.holes > 64 && c.holes * 2 > c.list.size()) compactChildren();
    // Appending in order keeps the list sorted; only an out-of-order insert needs a sort. (The last
    // slot is never a gap.)
    if (!c.list.empty() && localZOrder < c.list.back()->localZOrder_) c.reorderDirty = true;
    child->indexInParent_ = static_cast<uint32_t>(c.list.size());
    c.list.push_back(child);
    if (rare_->cascadeOpacity) child->updateDisplayedOpacity(displayedOpacity_);
    if (rare_->cascadeColor) child->updateDisplayedColor(displayedColor_);
    // Under a running parent the child enters at once, when it is already in the list with its
    // parent, z order and inherited colours set. Otherwise it enters together with the parent.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Takes one child out in a fixed order: exit callbacks and cleanup while it is still linked, then
// the gap, then the parent link. The release comes last because it may destroy the child.
void Node::detachChild(size_t index, bool cleanup) {
    Children& c = rare_->children;
    Node* child = c.list[index];
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // onExit may have moved the child in the list; it leaves a gap where it stands now.
    const size_t at = indexOfChild(child);
    if (at < c.list.size()) {
        c.list[at] = nullptr;
        ++c.holes;
        // Gaps at the end are dropped so that insertChild can read back() without a null test.
        // From A, B, C, removing B leaves A, null, C with one hole; removing C then pops two slots
        // and leaves A with none.
        while (!c.list.empty() && !c.list.back()) {
            c.list.pop_back();
            --c.holes;
        }
    }
    child->parent_ = nullptr;
    child->release();
}

// Tries the position stored in the child first and searches the list only if that is out of date.
// Returns the list's size when the child is not in it.
size_t Node::indexOfChild(const Node* child) const {
    const std::vector<Node*>& list = childList();
    const size_t hint = child->indexInParent_;
    if (hint < list.size() && list[hint] == child) return hint;
    return static_cast<size_t>(std::find(list.begin(), list.end(), child) - list.begin());
}

// Closes the gaps without changing the order of the children and renumbers their stored positions.
// Indices held by a caller are no longer valid afterwards.
void Node::compactChildren() const {
    if (!rare_) return;
    std::vector<Node*>& list = rare_->children.list;
    size_t kept = 0;
    for (Node* child : list)
        if (child) {
            child->indexInParent_ = static_cast<uint32_t>(kept);
            list[kept++] = child;
        }
    list.resize(kept);
    rare_->children.holes = 0;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    const size_t at = indexOfChild(child);
    // During removeAllChildrenWithCleanup a child still names this node as its parent although the
    // list has been swapped out. A removal asked for by a callback then ends here, and the loop
    // there releases the child once.
    if (at == childList().size()) return;
    detachChild(at, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> old;
    if (rare_) {
        // The callbacks below may call back into this node, so the loop runs over a local list
        // that they cannot change.
        old.swap(rare_->children.list);
        rare_->children.holes = 0;
    }
    for (Node* child : old) {
        if (!child) continue;
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
        child->release();
    }
    if (rare_) rare_->children.reorderDirty = false;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // The fresh number moves the child behind its siblings of the same z, even when z itself is
    // unchanged.
    child->orderOfArrival_ = nextOrderOfArrival();
    rare_->children.reorderDirty = true;  // a child means a list
}

void Node::setLocalZOrder(int z) {
    // With a parent the change must go through reorderChild, which marks the list for sorting.
    // Without one the value is only stored, and addChild without a z argument uses it later.
    if (parent_) parent_->reorderChild(this, z);
    else localZOrder_ = z;
}

void Node::sortChildrenNow() {
    // The gaps have to go first, since the comparison below dereferences each entry.
    if (rare_->children.holes) compactChildren();
    if (!rare_->children.reorderDirty) return;
    std::vector<Node*>& list = rare_->children.list;
    // std::sort does not keep equal elements in order, so the arrival number breaks ties. Children
    // with z 1, 0, 0 that arrived as 1, 2, 3 end up as 2, 3, 1.
    std::sort(list.begin(), list.end(), [](const Node* a, const Node* b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                  : a->orderOfArrival_ < b->orderOfArrival_;
    });
    for (size_t i = 0; i < list.size(); ++i) list[i]->indexInParent_ = static_cast<uint32_t>(i);
    rare_->children.reorderDirty = false;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : childList())
        if (child && child->getTag() == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : childList())
        if (child && child->getName() == name) return child;
    return nullptr;
}

// ---- geometry ----

void Node::setPosition(const Vec2& p) {
    if (position_ == p) return;
    position_ = p;
    // A move changes only the translation, so the sine and cosine need not be computed again.
    translationDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (getAnchorPoint() == anchor) return;
    // The middle anchor is kept as a flag and needs no Rare block. On leaving it for zero, an
    // existing block is still written, since it may hold an older anchor.
    anchorMiddle_ = anchor == Vec2::ANCHOR_MIDDLE;
    if (!anchorMiddle_ && (rare_ || !(anchor == Vec2::ZERO))) rare().anchorPoint = anchor;
    setTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorPointForPosition_ = ignore;
    setTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (contentSize_ == size) return;
    contentSize_ = size;
    setTransformDirty();
}

void Node::setScaleX(float sx) {
    if (sameBits(scaleX_, sx)) return;
    scaleX_ = sx;
    setTransformDirty();
}

void Node::setScaleY(float sy) {
    if (sameBits(scaleY_, sy)) return;
    scaleY_ = sy;
    setTransformDirty();
}

void Node::setRotation(float degrees) {
    if (sameBits(rotation_, degrees)) return;  // a bullet sets its heading again every frame
    rotation_ = degrees;
    setTransformDirty();
}

void Node::setRotation3D(const Vec3& degrees) {
    rotation_ = degrees.z;
    if (rare_ || degrees.x != 0 || degrees.y != 0) {
        rare().tiltX = degrees.x;
        rare_->tiltY = degrees.y;
    }
    setTransformDirty();
}

void Node::updateTransform() const {
    if (transformDirty_) {
        float sx = scaleX_, sy = scaleY_;
        // Tilt about x or y is drawn flat, as a narrowing by its cosine: a tiltY of 60 degrees
        // halves the width.
        if (rare_) {
            if (rare_->tiltY != 0) sx *= std::cos(degreesToRadians(rare_->tiltY));
            if (rare_->tiltX != 0) sy *= std::cos(degreesToRadians(rare_->tiltX));
        }
        float c = 1, s = 0;
        if (rotation_ != 0) {
            float r = degreesToRadians(rotation_);
            c = std::cos(r);
            s = std::sin(r);
        }
        // Clockwise rotation in a y-up space, applied after scale, about the anchor point.
        transform_.a = c * sx;
        transform_.b = -s * sx;
        transform_.c = s * sy;
        transform_.d = c * sy;
    }
    // The translation depends on the position, the anchor and the part above, which a move leaves alone.
    AffineTransform& t = transform_;
    t.tx = position_.x;
    t.ty = position_.y;
    Vec2 anchor = getAnchorPointInPoints();
    if (ignoreAnchorPointForPosition_) {
        // The position names the bottom-left corner; rotation and scale still pivot on the anchor.
        t.tx += anchor.x;
        t.ty += anchor.y;
    }
    if (anchor.x != 0 || anchor.y != 0) {
        // Shifts the origin so that the anchor lands on the position. With position (200, 100),
        // scale 2 and an anchor at (50, 25) points, the translation is (100, 50); when the anchor
        // is ignored for the position it is (150, 75).
        t.tx -= t.a * anchor.x + t.c * anchor.y;
        t.ty -= t.b * anchor.x + t.d * anchor.y;
    }
    transformDirty_ = translationDirty_ = false;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor's transform goes on the left, so the point passes through the nearest parent
    // first and the root last. The walk costs one step for each level.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
}

// ---- appearance ----

void Node::setOpacity(uint8_t opacity) {
    realOpacity_ = opacity;
    // A missing parent, or one that does not cascade, counts as fully opaque, so the node shows
    // its own opacity.
    uint8_t parentOpacity = (parent_ && parent_->isCascadeOpacityEnabled()) ? parent_->displayedOpacity_ : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int and cannot overflow; the division rounds down. An opacity of
    // 128 under a parent's 128 shows as 16384 / 255 = 64.
    displayedOpacity_ = static_cast<uint8_t>(realOpacity_ * parentOpacity / 255);
    if (isCascadeOpacityEnabled())
        for (Node* child : childList())
            if (child) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    Color3B parentColor = (parent_ && parent_->isCascadeColorEnabled()) ? parent_->displayedColor_ : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // The real colour is kept apart from the displayed one, so repeated updates from the parent do
    // not darken it step by step.
    displayedColor_ = {static_cast<uint8_t>(realColor_.r * parentColor.r / 255),
                       static_cast<uint8_t>(realColor_.g * parentColor.g / 255),
                       static_cast<uint8_t>(realColor_.b * parentColor.b / 255)};
    if (isCascadeColorEnabled())
        for (Node* child : childList())
            if (child) child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (rare_ || enabled) rare().cascadeOpacity = enabled;
    // Switching the cascade off hands the children 255, which brings back their own opacity at
    // once.
    uint8_t pass = enabled ? displayedOpacity_ : 255;
    for (Node* child : childList())
        if (child) child->updateDisplayedOpacity(pass);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (rare_ || enabled) rare().cascadeColor = enabled;
    Color3B pass = enabled ? displayedColor_ : Color3B::WHITE;
    for (Node* child : childList())
        if (child) child->updateDisplayedColor(pass);
}

// ---- life ----

void Node::onEnter() {
    running_ = true;
    // Index loop: an onEnter may add or remove siblings.
    for (size_t i = 0; i < childList().size(); ++i)
        if (Node* child = childList()[i]) child->onEnter();
    // The children have entered by the time this node's own timers and listeners resume.
    resume();
}

void Node::onEnterTransitionDidFinish() {
    for (size_t i = 0; i < childList().size(); ++i)
        if (Node* child = childList()[i]) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (size_t i = 0; i < childList().size(); ++i)
        if (Node* child = childList()[i]) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Timers and listeners stop before the children leave, the reverse of onEnter.
    pause();
    running_ = false;
    for (size_t i = 0; i < childList().size(); ++i)
        if (Node* child = childList()[i]) child->onExit();
}

// Stops the actions and timers of the whole subtree. Event listeners are not removed here; onExit
// pauses them and the destructor removes them. A node taken out without cleanup keeps its actions
// and timers for a later return.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (size_t i = 0; i < childList().size(); ++i)
        if (Node* child = childList()[i]) child->cleanup();
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (action) actionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    if (firstAction()) actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) { actionManager().removeAction(action); }

void Node::stopActionByTag(int tag) { actionManager().removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { actionManager().removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actionManager().getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const { return actionManager().getNumberOfRunningActionsInTarget(this); }

// ---- callbacks ----

void Node::scheduleUpdateWithPriority(int priority) { scheduler().scheduleUpdate(this, priority); }

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::schedule(SchedulerFunc callback, const std::string& key) { schedule(std::move(callback), 0, key); }

void Node::schedule(SchedulerFunc callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, 0, key);
}

void Node::schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay, const std::string& key) {
    // A timer set on a node that is not running starts paused, and the resume in onEnter sets it
    // going.
    scheduler().schedule(std::move(callback), this, interval, repeat, delay, !running_ || paused_, key);
}

void Node::scheduleOnce(SchedulerFunc callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }

void Node::unscheduleAllCallbacks() {
    scheduler().unscheduleUpdate(this);
    scheduler().unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }

void Node::pause() {
    paused_ = true;
    scheduler().pauseTarget(this);
    Director::getInstance().getEventDispatcher().pauseEventListenersForTarget(this);
}

void Node::resume() {
    // onEnter calls this too, so a pause made before the node enters does not last beyond that.
    paused_ = false;
    scheduler().resumeTarget(this);
    Director::getInstance().getEventDispatcher().resumeEventListenersForTarget(this);
}

// ---- drawing ----

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // Hiding a node skips its whole subtree, including the sorting and the transforms.
    if (!visible_) return;
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    // Must come before the loops: the first one stops at the first child with z of 0 or more, so
    // in an unsorted list a later negative child would be drawn on top of this node.
    sortAllChildren();
    size_t i = 0;
    // A child's visit may remove a sibling: its slot becomes a gap until the next frame.
    const std::vector<Node*>& list = childList();
    // Children with negative z are drawn behind this node, the others over it, and i carries on
    // from one loop to the next. For z -1, 0, 2 one child comes before draw and two after.
    for (; i < list.size() && (!list[i] || list[i]->localZOrder_ < 0); ++i)
        if (Node* child = list[i]) child->visit(renderer, world);
    draw(renderer, world);
    for (; i < list.size(); ++i)
        if (Node* child = list[i]) child->visit(renderer, world);
}

}  // namespace eng
