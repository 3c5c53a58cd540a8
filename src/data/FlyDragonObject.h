#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "src/data/KnightObject.h"
#include "src/data/PartnerPlaneObject.h"
#include "src/data/PlaneObject.h"
#include "src/data/PreviewBarrage.h"
#include "src/data/SkillObject.h"

namespace eng { class Sprite; }

namespace skyjoust {

// The player's dragon: it carries its rider on the bone "layer10" and up to two wing-men on "layer11" and
// "layer12", a preview barrage for the pre-fight scene, and the animated marker of its hit point.
class FlyDragonObject : public PlaneObject {
public:
    enum PARTNER_PLANE_POSITION { LEFT = 1, RIGHT = 2 };

    static FlyDragonObject* create(int id, int level);
    // Where a dragon's armature file lies: "res/animation/plane/fly_dragon/<armatureFile>.ExportJson".
    static constexpr const char* kArmatureFolder = "res/animation/plane/fly_dragon/";
    static std::string armatureFileOf(const std::string& armatureFile) {
        return kArmatureFolder + armatureFile + ".ExportJson";
    }
    // The rider of a dragon.
    static int knightOf(int dragonId) { return dragonId + 100; }
    // The picture of a dragon's hit point in a fight: the pixel test's mask, the craft's hit sprite and its
    // streak ("res/collison/collison_<id>_0.png").
    static std::string collisionImageOf(int dragonId) {
        return "res/collison/collison_" + std::to_string(dragonId) + "_0.png";
    }
    bool init() override;
    // Loops the first movement; shown, the preview plays the current pattern beside the dragon, else it
    // stops. The rider and the wing-men follow.
    void wait(bool show) override;
    bool levelUp(int n) override { return levelUpInternal(n, false); }
    // Keeps the emitters of the preview on the dragon.
    void update(float dt) override;

    // Moves n levels within 1 and the highest level (failing upwards at the highest). A preview change
    // only rereads the level; a real one also restarts the status display from the new level.
    virtual bool levelUpInternal(int n, bool preview);
    virtual void cleanUp(bool withWingmen);
    // Shoots the furious pattern (the wing-men too) until reset().
    void furious();
    // Back to the level the status display started from, and the normal patterns.
    void reset();
    void refresh();

    virtual const std::string& getFurious() const { return furious_; }
    virtual void setFurious(const std::string& name) { furious_ = name; }
    virtual const std::string& getBullet() const { return bullet_; }
    virtual void setBullet(const std::string& name) { bullet_ = name; }
    virtual int getMP() const { return MP_; }
    virtual void setMP(int mp) { MP_ = mp; }
    virtual int getGrowPoint() const { return growPoint_; }
    virtual void setGrowPoint(int v) { growPoint_ = v; }
    virtual float getFuriousTime() const { return furiousTime_; }
    virtual void setFuriousTime(float v) { furiousTime_ = v; }
    virtual float getCollisonX() const { return collisonX_; }
    virtual void setCollisonX(float v) { collisonX_ = v; }
    virtual float getCollisonY() const { return collisonY_; }
    virtual void setCollisonY(float v) { collisonY_ = v; }
    virtual float getCollisonScale() const { return collisonScale_; }
    virtual void setCollisonScale(float v) { collisonScale_ = v; }
    virtual void setKnight(KnightObject* knight);
    virtual KnightObject* getKnight() const { return knight_.get(); }
    virtual bool findPartnerPlane(int position, int id) const;
    virtual void setPartnerPlane(int position, PartnerPlaneObject* plane, bool show);
    virtual std::map<int, PartnerPlaneObject*> getPartnerPlanes() const;
    virtual eng::RefVector<SkillObject> getSkillObjects() const { return skillObjects_; }
    virtual void setSkillObjects(const eng::RefVector<SkillObject>& skills) { skillObjects_ = skills; }

    // The status display cycles the preview: the next level, the one after with the furious pattern, back
    // to the home level, and again; at the highest level furious and normal alternate. One step every 1.5 s.
    // Only for a dragon shown in a layout widget: adds the level, max and furious marks to it.
    void startChangeStatus();
    void stopChangeStatus();
    void onChangeStatus(float dt);
    bool isShowingFurious() const { return showingFurious_; }
    int getHomeLevel() const { return homeLevel_; }

    PreviewBarrage* getPreview() const { return preview_.get(); }
    eng::Sprite* getCollisionMarker() const { return marker_; }

    // Marks of the status display in the dragon's parent.
    static constexpr int TAG_MAX = 5000;
    static constexpr int TAG_FURIOUS = 5001;
    static constexpr int TAG_LEVEL = 5002;

private:
    friend struct eng::Factory;
    using PlaneObject::init;
    FlyDragonObject() = default;
    ~FlyDragonObject() override;
    void readLevel();
    void initCollisionMarker();
    void refreshStatusMarks();
    static const char* boneOf(int position);

    std::string furious_;
    std::string bullet_;
    int MP_ = 0;
    int growPoint_ = 0;
    float furiousTime_ = 0;
    float collisonX_ = 0;
    float collisonY_ = 0;
    float collisonScale_ = 0;
    eng::RefPtr<KnightObject> knight_;
    std::map<int, eng::RefPtr<PartnerPlaneObject>> partners_;
    eng::RefVector<SkillObject> skillObjects_;
    std::unique_ptr<PreviewBarrage> preview_;
    bool previewPlaced_ = false;
    eng::Sprite* marker_ = nullptr;  // a child
    int homeLevel_ = 0;
    int statusCounter_ = 1;
    bool showingFurious_ = false;
    bool skipNextStatus_ = false;
    int64_t lastStatusMs_ = 0;
};

}  // namespace skyjoust
