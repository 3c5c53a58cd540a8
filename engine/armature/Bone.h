#pragma once

#include <string>

#include "engine/armature/ArmatureData.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Node.h"

namespace eng {

class Armature;

// One bone of an armature. Bones are children of their armature (ordered by their z), and each
// carries its pose in the armature's space: its parent chain is folded into its transform, so a
// bone's displays draw where the skeleton puts them.
class Bone : public Node {
public:
    static Bone* create(const std::string& name);
    using Node::init;
    bool init(const std::string& name);

    Armature* getArmature() const { return armature_; }
    Bone* getParentBone() const { return parentBone_; }

    // The pose the file gives the bone at rest.
    const BonePose& getSetupPose() const { return setup_; }
    void setSetupPose(const BonePose& pose) { setup_ = pose; }
    // The animated pose in the parent bone's space (the setup pose when nothing plays).
    const BonePose& getPose() const { return pose_; }
    void setPose(const BonePose& pose) { pose_ = pose; }
    // Parent-bone-to-bone-to-armature transform, as of the armature's last update.
    const AffineTransform& getWorldTransform() const { return world_; }
    // The bone's place in the armature's space: position, scale and rotation summed along its chain.
    // The skeleton's origin is the armature's anchor point, so armature->convertToWorldSpaceAR(position)
    // takes the position to the world.
    BonePose getWorldInfo() const { return worldInfo_; }

    // Displays. Only the selected one is visible; index -1 selects none.
    // An index inside the list replaces that display; any other index appends.
    void addDisplay(Node* display, int index);
    // A sprite of the named frame of the frame cache; nothing when there is no such frame.
    void addDisplay(const std::string& spriteFrameName, int index);
    void removeDisplay(int index);
    void changeDisplayWithIndex(int index, bool force);
    int getDisplayIndex() const { return displayIndex_; }
    size_t getDisplayCount() const { return displays_.size(); }
    Node* getDisplay(int index) const { return index >= 0 ? displays_.at(static_cast<size_t>(index)) : nullptr; }
    // The display being shown, or null.
    Node* getDisplayRenderNode() const { return getDisplay(displayIndex_); }
    // The shown display when it is an armature, or null.
    Armature* getChildArmature() const;

protected:
    Bone() = default;
    friend struct Factory;

private:
    friend class Armature;
    // Combines the pose with the parent's world and installs it as this node's transform.
    void updateWorldTransform();
    void showSelected();

    Armature* armature_ = nullptr;
    Bone* parentBone_ = nullptr;
    BonePose setup_, pose_, worldInfo_;
    AffineTransform world_;
    RefVector<Node> displays_;
    int displayIndex_ = -1;
};

}  // namespace eng
