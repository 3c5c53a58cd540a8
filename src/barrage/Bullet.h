#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "engine/actions/ActionCurves.h"
#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Sprite.h"
#include "src/barrage/BarrageMath.h"
#include "src/barrage/BulletDataModel.h"
#include "src/barrage/BulletEventDelegate.h"
#include "src/barrage/BulletShowInfo.h"
#include "src/barrage/EventGroup.h"

namespace skyjoust {

class BulletDelegate;
class BulletShowInfoLib;
class BulletTextureCache;
class EmitterDelegate;
class TraceTarget;

// One flying shot: a sprite in a bullet batch carrying its own parameters. It updates itself every frame:
// events, movement, attached effects, life, leaving the screen.
class Bullet : public eng::Sprite, public BulletDataModel, public virtual BulletEventDelegate {
public:
    friend struct eng::Factory;
    // The attached effect slots, moved along with the bullet.
    enum Effect { TRACE_PARTICLE = 0, POISON_OR_THUNDER = 1, THUNDER_2 = 2, TRACE_STREAK = 3 };

    static Bullet* createByIndex(BulletTextureCache* cache, BulletShowInfoLib* library, int32_t index);
    static Bullet* createByName(BulletTextureCache* cache, BulletShowInfoLib* library, const std::string& name);
    static Bullet* create(const std::string& frameName);
    bool init(BulletShowInfo* showInfo);
    bool init(const std::string& frameName);
    bool init(BulletTextureCache* cache, BulletShowInfoLib* library, int32_t index);
    bool init(BulletTextureCache* cache, BulletShowInfoLib* library, const std::string& name);
    using eng::Sprite::init;

    Bullet* getBullet() override { return this; }

    // Shows the model on the sprite, starts the age and the events, and schedules the per-frame update.
    void startAction();
    void stopAction();
    void update(float dt) override;
    // One frame of the bullet's own flight.
    void frameAction(float dt);

    void setBulletEvent(const eng::RefVector<EventGroup>& groups);
    void initBulletEvent();
    void initBulletEventGroup(const rapidjson::Value& value);
    const eng::RefVector<EventGroup>& getEventGroups() const { return mEventGroups; }

    // Switches the visual kind when the id changes.
    void setNewBullet(int32_t id);
    // Moves the bullet by -v.
    void setPostionOffest(const eng::Vec2& v);
    // This frame's look-ahead: from the position along the speed direction by the speed.
    Segment getSegment() const;
    void reboundAction(float angle);
    // Moves the bullet to the highlight batch or back to the normal batch of its texture cache.
    void changeHighLight(bool on);

    void createPosionParticle();
    void createThunderParticle();
    void createTraceStreak();
    void removePosionParticle();
    void removeThunderParticle();
    void removeTraceStreak();
    void removeTraceParticle();
    // Removes every attached effect from the scene.
    void cleanUp();

    // Stops and removes the bullet (through its emitter when it has one). A bullet that is not destroyable
    // ignores everything but a forced destroy.
    void bulletDestroyAction(bool force);
    bool isDestroyed() const { return mDestroyed; }
    // A number no other bullet of this run has: how traces tell bullets apart.
    uint32_t getSerial() const { return mSerial; }

    BulletShowInfoLib* getBulletShowInfoLib() const { return mBulletShowInfoLib; }
    void setBulletShowInfoLib(BulletShowInfoLib* library) { mBulletShowInfoLib = library; }
    virtual BulletTextureCache* getBulletTextureCache() const { return mBulletTextureCache; }
    virtual void setBulletTextureCache(BulletTextureCache* cache) { mBulletTextureCache = cache; }
    BulletShowInfo* getBulletShowInfo() const { return mShowInfo.get(); }
    int32_t getReboundCount() const { return mReboundCount; }
    void setReboundCount(int32_t count) { mReboundCount = count; }
    float getSpeedFix() const { return mSpeedFix; }
    void setSpeedFix(float fix) { mSpeedFix = fix; }
    bool getHasBH() const { return mHasBH; }
    void setHasBH(bool on) { mHasBH = on; }
    float getBHTime() const { return mExtras ? mExtras->BHTime : 0; }
    void setBHTime(float seconds) { extras().BHTime = seconds; }
    eng::Vec2 getBHLoc() const { return mExtras ? mExtras->BHLoc : eng::Vec2{}; }
    void setBHLoc(const eng::Vec2& p) { extras().BHLoc = p; }
    bool getHasFF() const { return mHasFF; }
    void setHasFF(bool on) { mHasFF = on; }
    float getAngleFF() const { return mExtras ? mExtras->AngleFF : 0; }
    void setAngleFF(float radians) { extras().AngleFF = radians; }
    int32_t getBulletOwerType() const { return mBulletOwerType; }
    void setBulletOwerType(int32_t type) { mBulletOwerType = type; }
    bool getDestroy() const { return mDestroy; }
    void setDestroy(bool destroyable) { mDestroy = destroyable; }
    BulletDelegate* getOwningEmitter() const { return mOwningEmitter; }
    void setOwningEmitter(BulletDelegate* emitter) { mOwningEmitter = emitter; }
    bool getIsEmitterCopy() const { return mIsEmitterCopy; }
    void setIsEmitterCopy(bool on) { mIsEmitterCopy = on; }
    float getRotationOffset() const { return mRotationOffset; }
    void setRotationOffset(float degrees) { mRotationOffset = degrees; }
    float getAge() const { return mAge; }
    TraceTarget* getTraceTarget() const { return mExtras ? mExtras->traceTarget : nullptr; }
    void setTraceTarget(TraceTarget* target) { extras().traceTarget = target; }
    eng::Vec2 getTraceVelocity() const { return mExtras ? mExtras->traceVelocity : eng::Vec2{0, 3}; }
    void setTraceVelocity(const eng::Vec2& v) { extras().traceVelocity = v; }
    bool getTargetLost() const { return mExtras && mExtras->targetLost; }
    void setTargetLost(bool lost) { extras().targetLost = lost; }
    // The curve the player's craft runs on a tracing bullet; while it runs, its end follows the target.
    eng::BezierTo* getTraceCurve() const { return mExtras ? mExtras->traceCurve.get() : nullptr; }
    void setTraceCurve(eng::BezierTo* curve) { extras().traceCurve = curve; }
    float getTraceCurveTime() const { return mExtras ? mExtras->traceCurveTime : 0; }
    void setTraceCurveTime(float seconds) { extras().traceCurveTime = seconds; }
    const eng::Vec2& getPrevPosition() const { return mPrevPosition; }
    eng::Node* getEffect(Effect slot) const { return mExtras ? mExtras->effects[slot].get() : nullptr; }
    // The barrage system that listed this bullet through addNewBullet, told again when it dies orphaned.
    EmitterDelegate* getReportedTo() const { return mReportedTo; }
    void setReportedTo(EmitterDelegate* system) { mReportedTo = system; }

protected:
    Bullet();
    ~Bullet() override;
    // Shows the model's scale, tint, opacity and rotation on the sprite.
    void applyModelToSprite();
    void moveOrdinary(float timeScale);
    void moveTracing(float a);
    void attachParticle(Effect slot, const char* name, int z, float scale);
    void removeEffect(Effect slot);

    // What only black holes, force fields, tracing and particle effects need: most bullets never make one.
    struct Extras {
        TraceTarget* traceTarget = nullptr;
        eng::RefPtr<eng::BezierTo> traceCurve;
        std::array<eng::RefPtr<eng::Node>, 4> effects;
        eng::Vec2 BHLoc;
        eng::Vec2 traceVelocity{0, 3};
        float BHTime = 0;
        float AngleFF = 0;
        float traceCurveTime = 0;
        bool targetLost = false;
    };
    Extras& extras() {
        if (!mExtras) mExtras = std::make_unique<Extras>();
        return *mExtras;
    }

    BulletShowInfoLib* mBulletShowInfoLib = nullptr;
    BulletTextureCache* mBulletTextureCache = nullptr;
    eng::RefPtr<BulletShowInfo> mShowInfo;
    BulletDelegate* mOwningEmitter = nullptr;
    EmitterDelegate* mReportedTo = nullptr;
    std::unique_ptr<Extras> mExtras;
    eng::RefVector<EventGroup> mEventGroups;
    eng::Vec2 mPrevPosition;
    float mSpeedFix = 1.0f;
    float mRotationOffset = -0.0f;
    float mAge = 0;
    int32_t mReboundCount = 0;
    int32_t mBulletOwerType = 2;
    int32_t mFrameCounter = 0;
    int32_t mListSlot[2] = {-1, -1};
    uint32_t mSerial;
    bool mHasBH = false;
    bool mHasFF = false;
    bool mDestroy = true;
    bool mIsEmitterCopy = false;
    bool mDestroyed = false;

private:
    friend class BulletList;
};

}  // namespace skyjoust
