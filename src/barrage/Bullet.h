#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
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
#include "src/barrage/EventRun.h"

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

    // Bullets come from a pool of their own; subclasses of another size (emitters) from the heap.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    // Shows the model on the sprite, starts the age and the events, and puts the bullet in flight (see
    // BulletFlight: every frame from the next pass on); stopAction takes it out.
    void startAction();
    void stopAction();
    void update(float dt) override;
    // A flying bullet hears of every move, turn and change of its flight from outside its own frame.
    void setPosition(const eng::Vec2& p) override;
    using eng::Sprite::setPosition;
    void setRotation(float degrees) override;
    void setRotation3D(const eng::Vec3& degrees) override;
    // Taken off the scene with cleanup: the bullet stops flying, as any node's updates stop.
    void cleanup() override;
    // One frame of the bullet's own flight.
    void frameAction(float dt);

    // The groups are shared, not copied: the bullet keeps only its own states of them.
    void setBulletEvent(const eng::RefVector<EventGroup>& groups);
    void initBulletEvent();
    void initBulletEventGroup(const rapidjson::Value& value);
    const EventRun& getEventGroups() const { return eventGroups_; }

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
    bool isDestroyed() const { return destroyed_; }
    // A number no other bullet of this run has: how traces tell bullets apart.
    uint32_t getSerial() const { return serial_; }

    // Null once the library or the cache has gone.
    BulletShowInfoLib* getBulletShowInfoLib() const;
    void setBulletShowInfoLib(BulletShowInfoLib* library);
    BulletTextureCache* getBulletTextureCache() const;
    void setBulletTextureCache(BulletTextureCache* cache);
    // The kind shown (null once its library has let it go).
    BulletShowInfo* getBulletShowInfo() const { return BulletShowInfo::findLive(showInfo_); }
    int32_t getReboundCount() const { return extras_ ? extras_->reboundCount : 0; }
    void setReboundCount(int32_t count) {
        if (extras_ || count != 0) keptExtras().reboundCount = count;
    }
    float getSpeedFix() const { return extras_ ? extras_->speedFix : 1.0f; }
    void setSpeedFix(float fix) {
        if (extras_ || fix != 1.0f) keptExtras().speedFix = fix;
    }
    bool getHasBH() const { return hasBH_; }
    void setHasBH(bool on) {
        leavePlainLane();
        hasBH_ = on;
    }
    float getBHTime() const { return extras_ ? extras_->BHTime : 0; }
    void setBHTime(float seconds) { extras().BHTime = seconds; }
    eng::Vec2 getBHLoc() const { return extras_ ? extras_->BHLoc : eng::Vec2{}; }
    void setBHLoc(const eng::Vec2& p) { extras().BHLoc = p; }
    bool getHasFF() const { return hasFF_; }
    void setHasFF(bool on) {
        leavePlainLane();
        hasFF_ = on;
    }
    float getAngleFF() const { return extras_ ? extras_->AngleFF : 0; }
    void setAngleFF(float radians) { extras().AngleFF = radians; }
    int32_t getBulletOwerType() const { return bulletOwerType_; }
    void setBulletOwerType(int32_t type) { bulletOwerType_ = static_cast<int8_t>(type); }
    bool getDestroy() const { return destroy_; }
    void setDestroy(bool destroyable) { destroy_ = destroyable; }
    BulletDelegate* getOwningEmitter() const { return owningEmitter_; }
    void setOwningEmitter(BulletDelegate* emitter) { owningEmitter_ = emitter; }
    bool getIsEmitterCopy() const { return isEmitterCopy_; }
    void setIsEmitterCopy(bool on) { isEmitterCopy_ = on; }
    float getRotationOffset() const { return extras_ ? extras_->rotationOffset : kNoRotationOffset; }
    void setRotationOffset(float degrees) {
        leavePlainLane();
        if (extras_ || !(degrees == 0 && std::signbit(degrees))) keptExtras().rotationOffset = degrees;
    }
    float getAge() const;
    TraceTarget* getTraceTarget() const { return extras_ ? extras_->traceTarget : nullptr; }
    void setTraceTarget(TraceTarget* target) { extras().traceTarget = target; }
    eng::Vec2 getTraceVelocity() const { return extras_ ? extras_->traceVelocity : eng::Vec2{0, 3}; }
    void setTraceVelocity(const eng::Vec2& v) { extras().traceVelocity = v; }
    bool getTargetLost() const { return extras_ && extras_->targetLost; }
    void setTargetLost(bool lost) { extras().targetLost = lost; }
    // The curve the player's craft runs on a tracing bullet; while it runs, its end follows the target.
    eng::BezierTo* getTraceCurve() const { return extras_ ? extras_->traceCurve.get() : nullptr; }
    void setTraceCurve(eng::BezierTo* curve) { extras().traceCurve = curve; }
    float getTraceCurveTime() const { return extras_ ? extras_->traceCurveTime : 0; }
    void setTraceCurveTime(float seconds) { extras().traceCurveTime = seconds; }
    // Where the last frame left the bullet.
    const eng::Vec2& getPrevPosition() const { return plainLane_ ? getPosition() : prevPosition_; }
    eng::Node* getEffect(Effect slot) const { return extras_ ? extras_->effects[slot].get() : nullptr; }
    // The barrage system that listed this bullet through addNewBullet, told again when it dies orphaned.
    EmitterDelegate* getReportedTo() const;
    void setReportedTo(EmitterDelegate* system);

protected:
    Bullet();
    ~Bullet() override;
    // Shows the model's scale, tint, opacity and rotation on the sprite.
    void applyModelToSprite();
    void moveOrdinary(float timeScale);
    // The ordinary flight's step per unit of time scale, from the speed, the heading and the ratios (after
    // updateHeading: the bullet has its course).
    eng::Vec2 ordinaryStep() const;
    // The heading of the present flight direction.
    void updateHeading();
    // One frame's acceleration across the flight: turns the heading and the direction, sets the speed.
    void accelerateAcross();
    // The acceleration as a screen vector, worked out again when its size or direction changed.
    void updateThrust();
    void moveTracing(float a);
    void attachParticle(Effect slot, const char* name, int z, float scale);
    void removeEffect(Effect slot);

    // No offset, as its sign shows: a picture turned by -0 degrees adds nothing to any rotation.
    static constexpr float kNoRotationOffset = -0.0f;
    // What only black holes, force fields, tracing, particle effects, rebounds, a slowing field and a turned
    // picture need: most bullets never make one.
    struct Extras {
        TraceTarget* traceTarget = nullptr;
        eng::RefPtr<eng::BezierTo> traceCurve;
        std::array<eng::RefPtr<eng::Node>, 4> effects;
        eng::Vec2 BHLoc;
        eng::Vec2 traceVelocity{0, 3};
        float BHTime = 0;
        float AngleFF = 0;
        float traceCurveTime = 0;
        float speedFix = 1.0f;
        float rotationOffset = kNoRotationOffset;
        int32_t reboundCount = 0;
        bool targetLost = false;
    };
    // The block for what changes a frame: the bullet flies the full way from now on.
    Extras& extras() {
        leavePlainLane();
        return keptExtras();
    }
    // The block for what no frame reads: a bullet flown from its entry stays there.
    Extras& keptExtras() {
        if (!extras_) extras_ = std::make_unique<Extras>();
        return *extras_;
    }

    // What a frame of flight reads comes first, right after the model's flight parameters, so that a
    // bullet's tick touches as few cache lines as it can; the rest follows. The small members come first:
    // they fill the room the model leaves after its flags.
    // The flags in one byte (whether the bullet is flown from its flight entry is the model's), the owner
    // type (1 to 4) beside them.
    bool hasBH_ : 1 = false;
    bool hasFF_ : 1 = false;
    bool isEmitterCopy_ : 1 = false;
    bool destroyed_ : 1 = false;
    bool destroy_ : 1 = true;
    int8_t bulletOwerType_ = 2;
    // The texture cache, the kinds' library, the kind shown and the system listing the bullet, by their
    // numbers (LiveNumber).
    uint16_t bulletTextureCache_ = 0;
    uint16_t bulletShowInfoLib_ = 0;
    uint16_t reportedTo_ = 0;
    uint16_t showInfo_ = 0;
    float age_ = 0;
    std::unique_ptr<Extras> extras_;
    EventRun eventGroups_;
    eng::Vec2 prevPosition_;
    int32_t frameCounter_ = 0;
    int32_t listSlot_ = -1;  // in the one BulletList holding the bullet
    // What the full frame's ordinary move keeps between frames: the flight direction last moved along, with
    // the cosine and sine of its screen angle (in double precision, so that an accelerating flight can turn
    // the heading itself rather than look it up again), and the acceleration as a screen vector, kept until
    // its size or direction changes. Made by the first such move; a bullet flown from its flight entry needs
    // none (a turning one keeps its velocity there, a plain one's heading is its direction's), and gives it
    // back: most bullets in a crowd carry none.
    struct Course {
        static void* operator new(size_t size);
        static void operator delete(void* block, size_t size);
        struct Heading {
            float direction = std::numeric_limits<float>::quiet_NaN();
            // Worked out from the direction alone (not turned by an acceleration): the same numbers again
            // from the direction.
            bool fromDirection = false;
            double cos = 1;
            double sin = 0;
        } heading;
        struct Thrust {
            float acceleration = std::numeric_limits<float>::quiet_NaN();
            float direction = 0;
            double x = 0;
            double y = 0;
        } thrust;
    };
    Course& course() {
        if (!course_) course_ = std::make_unique<Course>();
        return *course_;
    }
    std::unique_ptr<Course> course_;

    BulletDelegate* owningEmitter_ = nullptr;
    int32_t flightSlot_ = -1;
    uint32_t serial_;

private:
    friend class BulletList;
    friend class BulletFlight;
    friend class BulletDataModel;
    void leavePlainLane() {
        if (plainLane_) handBackPlainLane();
    }
    void handBackPlainLane();
    // Whether the next frame may be flown from the flight entry, after a full frame: no effects, black
    // hole, force field or tracing, and an ordinary move whose heading is kept and whose picture shows it
    // (the flight asks the events on its own). Without acceleration that frame is plain (the same step
    // again, the same rotation); with it, it turns. Checked after every full frame: what most often fails
    // comes first.
    bool mayFlyFromEntry() const {
        if ((extras_ && !extrasLeaveFrameAlone()) || hasBH_ || hasFF_ || destroyed_ || isEmitterCopy_ ||
            !course_ || !(course_->heading.direction == bulletSpeedDirection_))
            return false;
        return !bulletDirectionEqualSpeedDirection_ || getRotation() == bulletSpeedDirection_ + getRotationOffset();
    }
    // Whether the rare block holds nothing a frame reads or counts: no effect to carry along, no target to
    // trace nor a lost one's last step to fly on, no trace curve's time running down. No frame reads the
    // rest of it but the picture's rotation offset, whose setter hands the bullet back.
    bool extrasLeaveFrameAlone() const;
    // Asks for the cache lines a frame of flight reads: the node's own fields and the flight state.
    void prefetchFlightState() const {
        const auto* node = reinterpret_cast<const char*>(static_cast<const eng::Node*>(this));
        for (size_t at = 0; at < sizeof(eng::Node); at += 64) __builtin_prefetch(node + at);
        const auto* first = reinterpret_cast<const char*>(&bulletLife_);
        const auto* last = reinterpret_cast<const char*>(&course_ + 1) - 1;
        for (const char* at = first; at <= last; at += 64) __builtin_prefetch(at);
        __builtin_prefetch(last);
    }
    // What a plain frame reads and writes: the position and the node's flags right after it.
    void prefetchPlainState() const {
        __builtin_prefetch(&position_, 1);
        __builtin_prefetch(reinterpret_cast<const char*>(&position_ + 1), 1);
    }
    // What a turning frame writes: the rotation, the position and their flags, one run of the node's fields.
    void prefetchTurningState() const {
        __builtin_prefetch(&rotation_, 1);
        __builtin_prefetch(reinterpret_cast<const char*>(&position_ + 1), 1);
    }
};

}  // namespace skyjoust
