#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Create.h"
#include "src/barrage/BeBindingDataModel.h"
#include "src/barrage/BindingDataModel.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletDelegate.h"
#include "src/barrage/BulletList.h"
#include "src/barrage/EmitPoint.h"
#include "src/barrage/EmitterDataModel.h"
#include "src/barrage/EmitterEventDelegate.h"

namespace skyjoust {

class EmitterDelegate;

// Fires the bullets of a barrage. Its tick clock runs from the begin frame to the end frame; inside that
// window it moves, runs its event groups, lays out its emit points and fires one volley every EmitPeriod
// ticks. An emitter bound to another fires copies of that one instead, which fly like bullets and fire
// bullets of their own. Its own bullet model (from Bullet) is its flight as such a copy; its
// EmitterDataModel's bullet part is the template of the bullets it fires (getTemplate()).
class Emitter : public Bullet, public EmitterDataModel, public virtual BulletDelegate, public EmitterEventDelegate {
public:
    // An emitter of a pattern file: draws nothing.
    static Emitter* create(BulletTextureCache* cache, BulletShowInfoLib* library);
    // An emitter copy showing bullet kind index; null when the kind does not exist.
    static Emitter* create(BulletTextureCache* cache, BulletShowInfoLib* library, int32_t index);
    static Emitter* create(const std::string& frameName, BulletTextureCache* cache);

    // The process-wide counter of z-order groups: returns it, then counts up.
    static int32_t addEmitterZOreder();
    static void resetEmitterZOreder();

    BulletDataModel& getTemplate() { return static_cast<EmitterDataModel&>(*this); }
    const BulletDataModel& getTemplate() const { return static_cast<const EmitterDataModel&>(*this); }

    // The emitter object of a pattern file.
    void deserializeEmitter(const rapidjson::Value& value);
    void initEmitterEventGroup(const rapidjson::Value& value);
    void initEmitBulletEventGroup(const rapidjson::Value& value);

    void startSystem();
    void stopSystem();
    // Back to tick 0 at the configured position with the events reset; an emitter copy ignores it.
    void resetSystem(bool clearBullets);
    void initSystem();
    void update(float dt) override;
    void frameAction(float dt);
    void emitAction();
    void initEmitPoints();
    // Clockwise degrees from +x to the vector; straight up gives -90.
    static float getAngel(float dx, float dy);
    Emitter* copyEmitterByIndex(int32_t index);
    void setEmitterEvent(const eng::RefVector<EventGroup>& groups);
    void setEmitBulletEvent(const eng::RefVector<EventGroup>& groups);
    void cleanUpEmitter();

    // BulletDelegate
    void bulletDestroyNotify(Bullet* bullet) override;
    void setBulletHighLight(Bullet* bullet, bool on) override;
    int32_t getCurrentFrame() override { return truncToInt(mCurrentFrame); }
    // EmitterEventDelegate
    Emitter* getEmitter() override { return this; }

    BulletTextureCache* getBulletTextureCache() const override { return mBulletTextureCache; }
    void setBulletTextureCache(BulletTextureCache* cache) override { mBulletTextureCache = cache; }
    virtual const BindingDataModel& getBindingDataModel() const { return mBinding; }
    virtual void setBindingDataModel(const BindingDataModel& binding) { mBinding = binding; }
    virtual const BeBindingDataModel& getBeBindingDataModel() const { return mBeBinding; }
    virtual void setBeBindingDataModel(const BeBindingDataModel& mark) { mBeBinding = mark; }
    virtual float getBulletScale() const { return mBulletScale; }
    virtual void setBulletScale(float scale) { mBulletScale = scale; }
    virtual bool getBulletShow() const { return mBulletShow; }
    virtual void setBulletShow(bool show) { mBulletShow = show; }
    virtual bool getLaserOut() const { return mLaserOut; }
    virtual void setLaserOut(bool out) { mLaserOut = out; }

    const eng::Vec2& getConfigPostion() const { return mConfigPosition; }
    void setConfigPostion(const eng::Vec2& p) { mConfigPosition = p; }
    EmitterDelegate* getDelegate() const { return mDelegate; }
    void setDelegate(EmitterDelegate* delegate) { mDelegate = delegate; }
    bool isSystemRunning() const { return mRunning; }
    bool getMovesAsBullet() const { return mMovesAsBullet; }
    void setMovesAsBullet(bool on) { mMovesAsBullet = on; }
    float getVolleyCountdown() const { return mVolleyCountdown; }
    int32_t getZOrderGroup() const { return mZOrderGroup; }
    void setZOrderGroup(int32_t group) { mZOrderGroup = group; }
    int32_t getBulletCounter() const { return mBulletCounter; }
    float getUnaimedDirection() const { return mUnaimedDirection; }
    bool getAimedOnce() const { return mAimedOnce; }
    float getLastAimAngle() const { return mLastAimAngle; }
    BulletList& getFiredBullets() { return mFired; }
    const std::vector<EmitPoint>& getEmitPoints() const { return mEmitPoints; }
    const eng::RefVector<EventGroup>& getEmitterEventGroups() const { return mEmitterEventGroups; }
    const eng::RefVector<EventGroup>& getBulletEventGroups() const { return mBulletEventGroups; }

    // A volley never lays out more points than this, whatever a file or an event asks.
    static constexpr int32_t kMaxEmitPoints = 1024;

protected:
    Emitter();
    ~Emitter() override;

private:
    friend struct eng::Factory;
    using Bullet::init;
    // Without a kind: on the sheet with an empty rectangle.
    bool init(BulletTextureCache* cache, BulletShowInfoLib* library);
    bool init(const std::string& frameName, BulletTextureCache* cache);
    bool addToBatch(Bullet* bullet, int32_t group, int32_t order);
    void showEmitFlash(const eng::Vec2& position);
    void fireCopy(const EmitPoint& point);
    void fireBullet(const EmitPoint& point);
    // Removes every fired bullet (and what the copies among them fired) from the scene.
    void removeFiredBullets();

    BindingDataModel mBinding;
    BeBindingDataModel mBeBinding;
    EmitterDelegate* mDelegate = nullptr;
    BulletList mFired{BulletList::FIRED};
    std::vector<EmitPoint> mEmitPoints;
    eng::RefVector<EventGroup> mEmitterEventGroups;
    eng::RefVector<EventGroup> mBulletEventGroups;
    eng::Vec2 mConfigPosition;
    float mVolleyCountdown = 0;
    float mCurrentFrame = 0;
    float mLastAimAngle = 0;
    float mUnaimedDirection = 90.0f;
    float mBulletScale = 1.0f;
    int32_t mEmitterFrameCounter = 0;
    int32_t mZOrderGroup = 0;
    int32_t mBulletCounter = 0;
    bool mAimedOnce = false;
    bool mRunning = false;
    bool mMovesAsBullet = false;
    bool mBulletShow = true;
    bool mLaserOut = false;
};

}  // namespace skyjoust
