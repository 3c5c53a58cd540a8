#include "engine/armature/Bone.h"

#include <cmath>

#include "engine/armature/Armature.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"

namespace eng {

Bone* Bone::create(const std::string& name) { return Factory::create<Bone>(name); }

bool Bone::init(const std::string& name) {
    setName(name);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void Bone::updateWorldTransform() {
    float r = pose_.rotation * 3.14159265358979f / 180;
    float c = std::cos(r), s = std::sin(r);
    // Clockwise rotation in a y-up space after scale, as nodes do.
    AffineTransform local{c * pose_.scaleX, -s * pose_.scaleX, s * pose_.scaleY, c * pose_.scaleY, pose_.x, pose_.y};
    if (parentBone_) {
        world_ = parentBone_->world_.concat(local);
        const BonePose& p = parentBone_->worldInfo_;
        worldInfo_ = {world_.tx, world_.ty, p.scaleX * pose_.scaleX, p.scaleY * pose_.scaleY, p.rotation + pose_.rotation};
    } else {
        world_ = local;
        worldInfo_ = {pose_.x, pose_.y, pose_.scaleX, pose_.scaleY, pose_.rotation};
    }
    // Bones are the armature's direct children: their node transform is the folded chain, moved so
    // that the skeleton's origin sits on the armature's anchor point (and so at its position).
    Vec2 anchor = armature_ ? armature_->getAnchorPointInPoints() : Vec2::ZERO;
    setNodeToParentTransform(AffineTransform::translation(anchor.x, anchor.y).concat(world_));
}

void Bone::addDisplay(Node* display, int index) {
    if (!display || displays_.contains(display)) return;
    // A node that holds this bone cannot also hang below it.
    for (const Node* n = this; n; n = n->getParent())
        if (n == display) return;
    RefPtr<Node> hold(display);  // its old parent may hold the only reference
    if (index >= 0 && static_cast<size_t>(index) < displays_.size()) {
        Node* old = displays_.at(static_cast<size_t>(index));
        removeChild(old, true);
        displays_.erase(static_cast<size_t>(index));
        displays_.insert(static_cast<size_t>(index), display);
    } else {
        displays_.pushBack(display);
    }
    if (display->getParent()) display->removeFromParentAndCleanup(false);
    addChild(display);
    showSelected();
}

void Bone::addDisplay(const std::string& spriteFrameName, int index) {
    addDisplay(Sprite::createWithSpriteFrameName(spriteFrameName), index);
}

void Bone::removeDisplay(int index) {
    if (index < 0 || static_cast<size_t>(index) >= displays_.size()) return;
    removeChild(displays_.at(static_cast<size_t>(index)), true);
    displays_.erase(static_cast<size_t>(index));
    if (displayIndex_ == index) displayIndex_ = -1;
    else if (displayIndex_ > index) --displayIndex_;
    showSelected();
}

void Bone::changeDisplayWithIndex(int index, bool force) {
    if (index < -1 || index >= static_cast<int>(displays_.size())) index = -1;
    if (index == displayIndex_ && !force) return;
    displayIndex_ = index;
    showSelected();
}

void Bone::showSelected() {
    for (size_t i = 0; i < displays_.size(); ++i)
        displays_.at(i)->setVisible(static_cast<int>(i) == displayIndex_);
}

Armature* Bone::getChildArmature() const { return dynamic_cast<Armature*>(getDisplayRenderNode()); }

}  // namespace eng
