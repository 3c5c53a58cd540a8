/*
 * Limits drawing of a node's subtree to a rectangle taken from a stencil node. The stencil is held
 * apart from the children, so enter and exit are forwarded to it by hand here. visit() works out
 * the rectangle, pushes it on the renderer, draws the node as usual and pops it again.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/render/Renderer.h"
#include "engine/scene/DrawNode.h"

namespace eng {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) { return Factory::create<ClippingNode>(stencil); }

bool ClippingNode::init(Node* stencil) {
    if (!init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    // The old stencil exits while stencil_ still holds it; the assignment below may drop its last
    // reference.
    if (stencil_ && running_) stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && running_) stencil_->onEnter();
}

Rect ClippingNode::getClipRect(const AffineTransform& transform) const {
    if (!stencil_) return {};
    AffineTransform t = transform.concat(stencil_->getNodeToParentTransform());
    auto* shape = dynamic_cast<DrawNode*>(stencil_.get());
    // Drawing into a DrawNode does not set its content size, so its vertices are measured instead.
    Rect local = shape ? shape->getDrawnBounds() : Rect{Vec2::ZERO, stencil_->getContentSize()};
    return t.apply(local);
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!visible_) return;
    if (!stencil_) {
        Node::visit(renderer, parentTransform);
        return;
    }
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    renderer.pushClip(getClipRect(world));
    // Node::visit() takes the parent's transform, not world, which serves the clip alone.
    Node::visit(renderer, parentTransform);
    renderer.popClip();
}

}  // namespace eng
