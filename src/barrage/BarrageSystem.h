#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

#include "engine/base/Create.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Node.h"
#include "src/barrage/BulletList.h"
#include "src/barrage/EmitterDelegate.h"
#include "src/barrage/ReboundPlateDelegate.h"

namespace skyjoust {

class BarrageSystemDelegate;
class BulletShowInfoLib;
class BulletTextureCache;
class Emitter;
class ReboundPlate;

// One playing bullet pattern: the emitters and rebound plates of one pattern file, ticked every frame and
// restarted from its first frame every frameCount frames. Bullets already in flight fly on.
class BarrageSystem : public eng::Node, public ReboundPlateDelegate, public EmitterDelegate {
public:
    friend struct eng::Factory;
    static BarrageSystem* create(BulletTextureCache* cache, BulletShowInfoLib* library, int32_t ownerType);
    bool init(BulletTextureCache* cache, BulletShowInfoLib* library, int32_t ownerType);
    using eng::Node::init;

    // Loads "res/table/bullets/<name>.json" through the pattern cache. A missing or unparsable pattern
    // loads nothing.
    void deserializeFromeFile(const std::string& name);
    void deserializeBarrage(const std::string& text);
    // A pattern's parsed root object.
    void deserializeParsed(const rapidjson::Value& root);
    void deserializeBarrageSystem(const rapidjson::Value& value);
    void deserializeEmitter(const rapidjson::Value& value);
    void deserializeReboundPlate(const rapidjson::Value& value);
    void deserializeBindingInfo(const rapidjson::Value& value);
    void initBarrageSystem(const rapidjson::Value& value);
    void deserializeLaser(const rapidjson::Value&) {}
    void deserializeShade(const rapidjson::Value&) {}
    void deserializeForceField(const rapidjson::Value&) {}

    void startSystem();
    // Emitters stop firing (those whose bullets follow their unit keep running unless stopAll).
    void stopSystem(bool stopAll);
    void resetSystem(bool clearBullets);
    void startAllObject();
    void stopAllObject(bool stopAll);
    void resetAllObject(bool clearBullets);
    void update(float dt) override;
    void frameAction(float dt);
    void onPause();
    void onResume();
    // Removes the emitters; plates and bullets in flight stay.
    void cleanUp();
    void startEmitterIndex(int index, const eng::Vec2& p);
    void startAllEmitter(const eng::Vec2& p);
    void updateAllEmitterLoc(const eng::Vec2& p);
    void updateEmitterLoc(const eng::Vec2& p, int index);
    // Bullets in flight fired by the emitters (for a binding emitter, by its copies).
    int getBulletsCount();
    void checkCollide(float) {}

    virtual BulletTextureCache* getBulletTextureCache() const { return bulletTextureCache_; }
    virtual void setBulletTextureCache(BulletTextureCache* cache) { bulletTextureCache_ = cache; }
    virtual BulletShowInfoLib* getBulletShowInfoLib() const { return bulletShowInfoLib_; }
    virtual void setBulletShowInfoLib(BulletShowInfoLib* library) { bulletShowInfoLib_ = library; }
    virtual int32_t getFrameCount() const { return frameCount_; }
    virtual void setFrameCount(int32_t count) { frameCount_ = count; }
    virtual BarrageSystemDelegate* getSystemDelegate() const { return systemDelegate_; }
    virtual void setSystemDelegate(BarrageSystemDelegate* delegate) { systemDelegate_ = delegate; }
    virtual const eng::RefVector<Emitter>& getEmitterArray() const { return emitters_; }
    const eng::RefVector<Emitter>& getEmitterAry() const { return emitters_; }
    virtual const eng::RefVector<ReboundPlate>& getReboundPlateArray() const { return plates_; }
    virtual int32_t getBulletOwerType() const { return bulletOwerType_; }
    virtual void setBulletOwerType(int32_t type) { bulletOwerType_ = type; }
    int32_t getAttackValue() const { return attackValue_; }
    void setAttackValue(int32_t value) { attackValue_ = value; }
    int32_t getFrameCounter() const { return frameCounter_; }
    bool isSystemRunning() const { return running_; }
    bool isSystemPaused() const { return paused_; }
    // The bullets told of by addNewBullet and not yet removed, fired by the emitters or outliving them.
    size_t getReportedBulletCount() const { return reportedBullets_; }

    // ReboundPlateDelegate
    eng::RefVector<Emitter> getBulletsVector(ReboundPlate* plate) override;
    // EmitterDelegate
    void EmitterDestroyNotify() override {}
    Emitter* getBindingObjectByModel(const BindingDataModel& model) override;
    void addNewEmitter(Emitter* emitter) override;
    void removeEmitter(Emitter* emitter) override;
    void addNewBullet(Bullet* bullet) override;
    void removeBullet(Bullet* bullet) override;
    void keepBullet(Bullet* bullet) override;
    eng::Vec2 targetPlanePosition(bool* found) override;
    eng::Vec2 selfPlanePosition() override;

protected:
    BarrageSystem() = default;
    ~BarrageSystem() override;

private:
    void readPattern(const rapidjson::Value& object);
    Emitter* emitterAt(int32_t index) const;

    BulletTextureCache* bulletTextureCache_ = nullptr;
    BulletShowInfoLib* bulletShowInfoLib_ = nullptr;
    BarrageSystemDelegate* systemDelegate_ = nullptr;
    eng::RefVector<Emitter> emitters_;
    eng::RefVector<ReboundPlate> plates_;
    // Of the reported bullets, those no emitter lists (a fired bullet stands in its emitter's list alone).
    BulletList keptBullets_{BulletList::KEPT};
    size_t reportedBullets_ = 0;
    bool closing_ = false;  // in the destructor: bullets let go now are no longer the system's
    int32_t frameCount_ = 0;
    int32_t bulletOwerType_ = 2;
    int32_t frameCounter_ = 0;
    int32_t attackValue_ = 0;
    bool running_ = false;
    bool paused_ = false;
};

}  // namespace skyjoust
