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
    // Draws this tick's layout of the volley (count, spread, direction, radius, aim); the points themselves
    // are laid out from it only when asked for (a volley, the overlay), not on every tick between volleys.
    void initEmitPoints();
    // Clockwise degrees from +x to the vector; straight up gives -90.
    static float getAngel(float dx, float dy);
    Emitter* copyEmitterByIndex(int32_t index);
    // Runs the emitter groups of another emitter on this one, from where they are there.
    void setEmitterEvent(const EventRun& events);
    // The bullet groups are shared: they never run on the emitter itself.
    void setEmitBulletEvent(const eng::RefVector<EventGroup>& groups);
    void cleanUpEmitter();

    // BulletDelegate
    void bulletDestroyNotify(Bullet* bullet) override;
    void setBulletHighLight(Bullet* bullet, bool on) override;
    int32_t getCurrentFrame() override { return truncToInt(currentFrame_); }
    // EmitterEventDelegate
    Emitter* getEmitter() override { return this; }

    virtual const BindingDataModel& getBindingDataModel() const { return binding_; }
    virtual void setBindingDataModel(const BindingDataModel& binding) { binding_ = binding; }
    virtual const BeBindingDataModel& getBeBindingDataModel() const { return beBinding_; }
    virtual void setBeBindingDataModel(const BeBindingDataModel& mark) { beBinding_ = mark; }
    virtual float getBulletScale() const { return bulletScale_; }
    virtual void setBulletScale(float scale) { bulletScale_ = scale; }
    virtual bool getBulletShow() const { return bulletShow_; }
    virtual void setBulletShow(bool show) { bulletShow_ = show; }
    virtual bool getLaserOut() const { return laserOut_; }
    virtual void setLaserOut(bool out) { laserOut_ = out; }

    const eng::Vec2& getConfigPostion() const { return configPosition_; }
    void setConfigPostion(const eng::Vec2& p) { configPosition_ = p; }
    EmitterDelegate* getDelegate() const { return delegate_; }
    void setDelegate(EmitterDelegate* delegate) { delegate_ = delegate; }
    bool isSystemRunning() const { return running_; }
    bool getMovesAsBullet() const { return movesAsBullet_; }
    void setMovesAsBullet(bool on) { movesAsBullet_ = on; }
    float getVolleyCountdown() const { return volleyCountdown_; }
    int32_t getZOrderGroup() const { return zOrderGroup_; }
    void setZOrderGroup(int32_t group) { zOrderGroup_ = group; }
    int32_t getBulletCounter() const { return bulletCounter_; }
    float getUnaimedDirection() const { return unaimedDirection_; }
    bool getAimedOnce() const { return aimedOnce_; }
    float getLastAimAngle() const { return lastAimAngle_; }
    BulletList& getFiredBullets() { return fired_; }
    const std::vector<EmitPoint>& getEmitPoints() const;
    const EventRun& getEmitterEventGroups() const { return emitterEventGroups_; }
    const eng::RefVector<EventGroup>& getBulletEventGroups() const { return bulletEventGroups_; }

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
    bool addToBatch(BulletTextureCache* cache, Bullet* bullet, int32_t group, int32_t order);
    void showEmitFlash(const eng::Vec2& position);
    void fireCopy(const EmitPoint& point);
    void fireBullet(const EmitPoint& point);
    // Removes every fired bullet (and what the copies among them fired) from the scene.
    void removeFiredBullets();

    BindingDataModel binding_;
    BeBindingDataModel beBinding_;
    EmitterDelegate* delegate_ = nullptr;
    BulletList fired_{BulletList::FIRED};
    // The points of the last layout drawn, laid out when first asked for.
    struct PointLayout {
        eng::Vec2 centre;
        float radius = 0;
        float offset = 0;
        float step = 0;
        float direction = 0;
        int32_t count = 0;
    } pointLayout_;
    mutable bool pointsLaidOut_ = true;
    mutable std::vector<EmitPoint> emitPoints_;
    EventRun emitterEventGroups_;
    eng::RefVector<EventGroup> bulletEventGroups_;
    eng::Vec2 configPosition_;
    float volleyCountdown_ = 0;
    float currentFrame_ = 0;
    float lastAimAngle_ = 0;
    float unaimedDirection_ = 90.0f;
    float bulletScale_ = 1.0f;
    int32_t emitterFrameCounter_ = 0;
    int32_t zOrderGroup_ = 0;
    int32_t bulletCounter_ = 0;
    bool aimedOnce_ = false;
    bool running_ = false;
    bool movesAsBullet_ = false;
    bool bulletShow_ = true;
    bool laserOut_ = false;
};

}  // namespace skyjoust
