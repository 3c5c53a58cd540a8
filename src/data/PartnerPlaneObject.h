#pragma once

#include <memory>

#include "engine/base/RefVector.h"
#include "src/data/PlaneObject.h"
#include "src/data/PreviewBarrage.h"
#include "src/data/SkillObject.h"

namespace skyjoust {

// A wing-man, shown on the dragon's bone "layer11" (left) or "layer12" (right). It carries a preview
// barrage of its own so the pre-fight scene can show it shooting.
class PartnerPlaneObject : public PlaneObject {
public:
    static PartnerPlaneObject* create(int id, int level);
    bool init() override;
    // Loops the first movement; shown, the preview plays the current pattern, else it stops.
    void wait(bool show) override;
    // Moves n levels, kept within 1 and the highest level; always succeeds.
    bool levelUp(int n) override;
    // Shoots the furious pattern until reset() rereads the level.
    void furious();
    void reset();
    void refresh();

    virtual void cleanUp();
    virtual const std::string& getFurious() const { return furious_; }
    virtual void setFurious(const std::string& name) { furious_ = name; }
    virtual const std::string& getBullet() const { return bullet_; }
    virtual void setBullet(const std::string& name) { bullet_ = name; }
    virtual eng::RefVector<SkillObject> getSkillObjects() const { return skillObjects_; }
    virtual void setSkillObjects(const eng::RefVector<SkillObject>& skills) { skillObjects_ = skills; }

    PreviewBarrage* getPreview() const { return preview_.get(); }

private:
    friend struct eng::Factory;
    using PlaneObject::init;
    PartnerPlaneObject() = default;
    ~PartnerPlaneObject() override;
    void readLevel();

    std::string furious_;
    std::string bullet_;
    eng::RefVector<SkillObject> skillObjects_;
    std::unique_ptr<PreviewBarrage> preview_;
    bool previewPlaced_ = false;
};

}  // namespace skyjoust
