/*
 * Builds a tree of bones and displays from registered data and re-poses it every frame. init()
 * creates the bones in file order, fills their display slots, possibly with further armatures, and
 * then attaches the animation. From onEnter() on, update() first lets the animation write the bone
 * poses and then has updateBones() turn them into transforms. The armature shares ownership of its
 * data, so removing the file from the manager does not pull the data from under a living skeleton.
 */
#include "engine/armature/Armature.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace eng {

namespace {

// Armatures shown on bones may show armatures in turn; a file that nests deeper (or loops back on
// itself) is cut off here, and so is one that would fan out into more armatures than this in all.
constexpr int kMaxNesting = 8;
constexpr int kMaxNestedArmatures = 256;

void placeDisplay(Node* display, const BonePose& offset) {
    display->setPosition(offset.x, offset.y);
    display->setScale(offset.scaleX, offset.scaleY);
    display->setRotation(offset.rotation);
}

}  // namespace

Armature* Armature::create(const std::string& name) { return Factory::create<Armature>(name); }

// The budget is passed by reference, so the whole tree draws on one count: armatures nested under
// one bone leave fewer for the bones after it.
Armature* Armature::createNested(const std::string& name, int depth, int& budget) {
    return Factory::create<Armature>(name, depth, budget);
}

bool Armature::init(const std::string& name) {
    int budget = kMaxNestedArmatures;
    return init(name, 0, budget);
}

bool Armature::init(const std::string& name, int depth, int& budget) {
    data_ = ArmatureDataManager::getInstance().getArmatureData(name);
    // Failing here, before any bone exists, is what makes create() return null for an unknown
    // name.
    if (!data_) {
        logOnce("armature: no armature named \"" + name + "\" is registered");
        return false;
    }
    armatureName_ = name;
    setName(name);
    setContentSize(data_->contentSize);
    setAnchorPoint(data_->anchor);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);

    for (const BoneData& boneData : data_->bones) {
        Bone* bone = Bone::create(boneData.name);
        bone->armature_ = this;
        // The data lists parents before children, so the parent is already in bones_ and its index
        // is valid.
        bone->parentBone_ = boneData.parent >= 0 ? bones_.at(static_cast<size_t>(boneData.parent)) : nullptr;
        bone->setup_ = boneData.setup;
        bone->pose_ = boneData.setup;
        for (const DisplayData& displayData : boneData.displays) {
            Node* display = nullptr;
            if (displayData.type == DisplayData::Type::ARMATURE) {
                // The outermost armature has depth 0 and the deepest allowed one depth 7, which
                // makes eight levels in all. Beyond that the slot gets an empty node.
                if (depth + 1 < kMaxNesting && budget > 0) {
                    --budget;
                    display = createNested(displayData.name, depth + 1, budget);
                }
            } else {
                display = Sprite::createWithSpriteFrameName(displayData.name);
            }
            // A display that cannot be made keeps its slot, so later indices still match the file.
            if (!display) display = Node::create();
            placeDisplay(display, displayData.offset);
            bone->addDisplay(display, -1);
        }
        // The displays must all be added first, since the index refers to the slots filled above.
        bone->changeDisplayWithIndex(boneData.display, true);
        bones_.pushBack(bone);
        addChild(bone, boneData.z);
    }
    animation_ = ArmatureAnimation::create(this);
    updateBones();
    return true;
}

Bone* Armature::getBone(const std::string& name) const {
    for (Bone* bone : bones_)
        if (bone->getName() == name) return bone;
    return nullptr;
}

Bone* Armature::getParentBone() const { return dynamic_cast<Bone*>(getParent()); }

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::update(float dt) {
    RefPtr<Armature> hold(this);  // a movement callback may remove us
    animation_->update(dt);
    updateBones();
}

// init() also gets here before the bones are made; updateBones() then has an empty list and does
// nothing.
void Armature::setAnchorPoint(const Vec2& anchor) {
    Node::setAnchorPoint(anchor);
    updateBones();
}

void Armature::setContentSize(const Size& size) {
    Node::setContentSize(size);
    updateBones();
}

void Armature::updateBones() {
    for (Bone* bone : bones_) bone->updateWorldTransform();
}

void Armature::setBlendFunc(const BlendFunc& blend) {
    blend_ = blend;
    for (Bone* bone : bones_)
        for (size_t i = 0; i < bone->getDisplayCount(); ++i) {
            Node* display = bone->getDisplay(static_cast<int>(i));
            if (auto* sprite = dynamic_cast<Sprite*>(display)) sprite->setBlendFunc(blend);
            else if (auto* armature = dynamic_cast<Armature*>(display)) armature->setBlendFunc(blend);
        }
}

// Each visible display's box is taken through its bone's transform into armature space, and the
// union goes through the armature's own transform at the end.
Rect Armature::getBoundingBox() const {
    bool any = false;
    Rect box;
    for (const Bone* bone : bones_) {
        const Node* display = bone->getDisplayRenderNode();
        if (!bone->isVisible() || !display || !display->isVisible()) continue;
        Rect r = bone->getNodeToParentTransform().apply(display->getBoundingBox());
        // The first box replaces the default one; a union with the default would count an empty
        // rectangle nobody shows.
        box = any ? box.unionWithRect(r) : r;
        any = true;
    }
    // With nothing visible the content rectangle stands in.
    if (!any) box = Rect{0, 0, contentSize_.width, contentSize_.height};
    return getNodeToParentTransform().apply(box);
}

}  // namespace eng
