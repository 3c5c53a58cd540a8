#pragma once

#include <memory>
#include <string>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureData.h"
#include "engine/armature/Bone.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

// A skeleton made from registered armature data (ArmatureDataManager): its bones, their displays and
// its animation. The skeleton's origin sits at the armature's position, whatever its anchor: the
// content rectangle spans from -anchor * size around it. Opacity and colour cascade through the
// bones to their displays.
class Armature : public Node {
public:
    // Null (and one log line) when no registered file defines the name.
    static Armature* create(const std::string& name);
    using Node::init;
    bool init(const std::string& name);

    const std::string& getArmatureName() const { return armatureName_; }
    ArmatureAnimation* getAnimation() const { return animation_.get(); }
    const ArmatureData* getArmatureData() const { return data_.get(); }

    // Null when the armature has no such bone.
    Bone* getBone(const std::string& name) const;
    // In the order of the file: parents before children.
    const RefVector<Bone>& getBones() const { return bones_; }
    // The bone this armature is a display of, or null.
    Bone* getParentBone() const;

    // Applies to every sprite shown on the bones, and to the armatures shown on them.
    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return blend_; }

    // The union of the shown displays, in the parent's space.
    Rect getBoundingBox() const override;

    void setAnchorPoint(const Vec2& anchor) override;
    void setContentSize(const Size& size) override;
    void onEnter() override;
    // Advances the animation and re-poses the bones.
    void update(float dt) override;
    // Recomputes every bone's transform from its pose.
    void updateBones();

protected:
    Armature() = default;

private:
    friend struct Factory;
    // budget: how many more armatures this one may nest in all.
    bool init(const std::string& name, int depth, int& budget);
    static Armature* createNested(const std::string& name, int depth, int& budget);

    std::string armatureName_;
    std::shared_ptr<const ArmatureData> data_;
    RefVector<Bone> bones_;
    RefPtr<ArmatureAnimation> animation_;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace eng
