/*
 * Flies one bullet from its creation out of a show info to its removal. startAction prepares
 * sprite and events and enters the bullet in BulletFlight; frameAction then runs the events, makes
 * one kind of movement and, once per tick, checks age and screen. While the bullet is in a plain
 * lane, BulletFlight holds its flight state, so code that changes the flight calls leavePlainLane
 * first and code that reads it fetches it back. Libraries, caches and the barrage system are kept
 * as live numbers and looked up at each use. The endings found during flight go through
 * bulletDestroyAction.
 */
#include "src/barrage/Bullet.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionCurves.h"
#include "engine/base/BlockPool.h"
#include "engine/base/Create.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "src/barrage/BarrageTypes.h"
#include "src/barrage/BulletDelegate.h"
#include "src/barrage/BulletFlight.h"
#include "src/barrage/BulletShowInfo.h"
#include "src/barrage/BulletShowInfoLib.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/barrage/EmitterDelegate.h"
#include "src/barrage/EventGroup.h"
#include "src/barrage/TraceTarget.h"

namespace skyjoust {

namespace {
constexpr double kExactPi = 3.141592653589793;

// 360 minus the counter-clockwise angle of v: the sprite's clockwise rotation for a movement.
float rotationFor(const eng::Vec2& v) { return static_cast<float>(360.0 - std::atan2(v.y, v.x) * 180.0 / kExactPi); }
}  // namespace

void* Bullet::operator new(size_t size) { return eng::PoolOf<Bullet>::allocate(size); }

void Bullet::operator delete(void* block, size_t size) { eng::PoolOf<Bullet>::deallocate(block, size); }

// Courses are made and given back as bullets leave and enter their flight lanes.
void* Bullet::Course::operator new(size_t size) { return eng::PoolOf<Course>::allocate(size); }

void Bullet::Course::operator delete(void* block, size_t size) { eng::PoolOf<Course>::deallocate(block, size); }

Bullet* Bullet::createByIndex(BulletTextureCache* cache, BulletShowInfoLib* library, int32_t index) {
    return eng::Factory::create<Bullet>(cache, library, index);
}

bool Bullet::init(BulletTextureCache* cache, BulletShowInfoLib* library, int32_t index) {
    // A null library or an index without a show info fails here, before any link is set.
    if (!init(library ? library->getBulletShowInfoByIndex(index) : nullptr)) return false;
    setBulletTypeId(index);
    setBulletShowInfoLib(library);
    setBulletTextureCache(cache);
    return true;
}

Bullet* Bullet::createByName(BulletTextureCache* cache, BulletShowInfoLib* library, const std::string& name) {
    return eng::Factory::create<Bullet>(cache, library, name);
}

bool Bullet::init(BulletTextureCache* cache, BulletShowInfoLib* library, const std::string& name) {
    // The type id is not set on this way, so it keeps its initial value.
    if (!init(library ? library->getBulletShowInfoByName(name) : nullptr)) return false;
    setBulletShowInfoLib(library);
    setBulletTextureCache(cache);
    return true;
}

Bullet* Bullet::create(const std::string& frameName) { return eng::Factory::create<Bullet>(frameName); }

bool Bullet::init(BulletShowInfo* showInfo) {
    if (!showInfo) return false;
    eng::SpriteFrame* frame = showInfo->getFirstFrame();
    if (!frame || !eng::Sprite::init(frame)) return false;
    // Only the number is kept, so the bullet does not keep the show info alive.
    showInfo_ = showInfo->getLiveNumber();
    return true;
}

bool Bullet::init(const std::string& frameName) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    return frame && eng::Sprite::init(frame);
}

Bullet::Bullet() {
    static uint32_t serials = 0;
    // The first bullet gets 1. The counter is not synchronised, so bullets have to be made on one
    // thread.
    serial_ = ++serials;
}

// Without this the flight could keep an entry for a freed bullet. stop must accept bullets that
// were never started or are already stopped, as both reach it here.
Bullet::~Bullet() { BulletFlight::getInstance().stop(this); }

// Null when none was set or the library is gone, so callers have to check; the cache and system
// getters below work the same way.
BulletShowInfoLib* Bullet::getBulletShowInfoLib() const { return BulletShowInfoLib::findLive(bulletShowInfoLib_); }

void Bullet::setBulletShowInfoLib(BulletShowInfoLib* library) {
    bulletShowInfoLib_ = library ? library->getLiveNumber() : 0;
}

BulletTextureCache* Bullet::getBulletTextureCache() const { return BulletTextureCache::findLive(bulletTextureCache_); }

void Bullet::setBulletTextureCache(BulletTextureCache* cache) { bulletTextureCache_ = cache ? cache->getLiveNumber() : 0; }

EmitterDelegate* Bullet::getReportedTo() const { return EmitterDelegate::findLive(reportedTo_); }

void Bullet::setReportedTo(EmitterDelegate* system) { reportedTo_ = system ? system->getLiveNumber() : 0; }

void Bullet::applyModelToSprite() {
    const Shown& shown = getShown();
    setScaleX(shown.bulletScaleX);
    setScaleY(shown.bulletScaleY);
    setColor({shown.bulletColorR, shown.bulletColorG, shown.bulletColorB});
    setOpacity(shown.bulletColorA);
    // moveOrdinary keeps turning the sprite only in the first case; a direction of its own stays
    // as set here.
    setRotation((bulletDirectionEqualSpeedDirection_ ? bulletSpeedDirection_ : shown.bulletDirection) +
                getRotationOffset());
}

void Bullet::startAction() {
    // Comes first because the lane holds the age while the bullet is in it; the age set to 0 below
    // must be the bullet's own.
    leavePlainLane();
    applyModelToSprite();
    age_ = 0;
    // The event states have to be ready before the flight can run the first frame.
    initBulletEvent();
    BulletFlight::getInstance().start(this);
}

void Bullet::stopAction() { BulletFlight::getInstance().stop(this); }

// Taking the bullet from its parent with cleanup therefore ends its flight, which is why
// changeHighLight removes it without.
void Bullet::cleanup() {
    stopAction();
    eng::Sprite::cleanup();
}

// The qualified call bypasses virtual dispatch: an override of frameAction in a subclass is not
// reached through update.
void Bullet::update(float dt) { Bullet::frameAction(dt); }

void Bullet::setPosition(const eng::Vec2& p) {
    // A bullet left in its lane would fly on from the lane's values and lose the position given
    // here; the rotation setters leave it for the same reason.
    leavePlainLane();
    eng::Sprite::setPosition(p);
}

void Bullet::setRotation(float degrees) {
    leavePlainLane();
    eng::Sprite::setRotation(degrees);
}

void Bullet::setRotation3D(const eng::Vec3& degrees) {
    leavePlainLane();
    eng::Sprite::setRotation3D(degrees);
}

float Bullet::getAge() const { return plainLane_ ? BulletFlight::getInstance().getPlainAge(this) : age_; }

// True when the extras hold nothing a frame must serve: no effect to carry along, no target or
// lost target to fly by, no curve time running. extras_ must not be null.
bool Bullet::extrasLeaveFrameAlone() const {
    const Extras& x = *extras_;
    for (const auto& effect : x.effects)
        if (effect) return false;
    return !x.traceTarget && !x.targetLost && !(x.traceCurveTime > 0);
}

void Bullet::handBackPlainLane() { BulletFlight::getInstance().leavePlainLane(this); }

// The model asks only while its bullet is flown from its flight entry.
void BulletDataModel::handBackFlight() { static_cast<Bullet*>(this)->leavePlainLane(); }

// A reader of the model asks: the bullet is never const itself, and only its present flight is written.
void BulletDataModel::writeBackFlight() const {
    BulletFlight::getInstance().writeBack(const_cast<Bullet*>(static_cast<const Bullet*>(this)));
}

void Bullet::updateHeading() {
    // Most bullets never turn: the direction's cosine and sine are kept until it changes.
    Course::Heading& heading = course().heading;
    // Exact comparison is enough, as any change counts. After accelerateAcross the stored
    // direction already matches, so the call in moveOrdinary keeps the heading it turned.
    if (bulletSpeedDirection_ == heading.direction) return;
    const float c = static_cast<float>(angelConvert(bulletSpeedDirection_) * kBarragePi / 180.0);
    heading = {bulletSpeedDirection_, true, std::cos(c), std::sin(c)};
}

namespace {
// asin(x) for |x| <= 1/16 by its series (the first six terms reach the double's precision there), else
// the library's: an acceleration turns a flight by a small angle each frame.
double arcSine(double x) {
    // NaN fails this test and goes to the library too. At 1/16 the first term left out is about
    // 6e-17 of x, below the double's precision.
    if (!(std::fabs(x) <= 0.0625)) return std::asin(std::clamp(x, -1.0, 1.0));
    const double x2 = x * x;
    return x + x * x2 * (1.0 / 6 + x2 * (3.0 / 40 + x2 * (5.0 / 112 + x2 * (35.0 / 1152 + x2 * (63.0 / 2816)))));
}
}  // namespace

void Bullet::updateThrust() {
    Course::Thrust& thrust = course().thrust;
    if (bulletAcceleration_ == thrust.acceleration && bulletAccelerationDirection_ == thrust.direction) return;
    // Clockwise degrees: the screen vector is (cos d, -sin d).
    const double d = bulletAccelerationDirection_ * kBarragePi / 180.0;
    // An acceleration of 2 in direction 90 gives about (0, -2).
    thrust = {bulletAcceleration_, bulletAccelerationDirection_, bulletAcceleration_ * std::cos(d),
              -bulletAcceleration_ * std::sin(d)};
}

// Adds the acceleration vector to the velocity without fresh trigonometry for the new heading.
// Heading (1, 0), speed 3 and thrust (0, -4) give along 0 and across 4, so v is 5, sine 0.8 and
// cosine 0.6. The new heading is (0.6, -0.8) and the direction grows by about 53.13 degrees. The
// two updates come first, as course_ and its cached vectors are used directly afterwards.
void Bullet::accelerateAcross() {
    updateThrust();
    updateHeading();
    // Along and across the flight (across: a quarter turn clockwise of the heading).
    Course& c = *course_;
    const double hx = c.heading.cos, hy = c.heading.sin;
    const double along = c.thrust.x * hx + c.thrust.y * hy;
    const double across = c.thrust.x * hy - c.thrust.y * hx;
    const double forward = bulletSpeed_ + along;
    const double v = std::sqrt(across * across + forward * forward);
    // A velocity cancelled to nothing keeps its direction. Otherwise the flight turns by asin(across / v);
    // a braked flight (forward < 0) turns the short way too and keeps going forward.
    if (v > 0) {
        constexpr double kDegrees = 180.0 / kBarragePi, kRadians = kBarragePi / 180.0;
        const double inverse = 1.0 / v;
        const double sine = std::clamp(across * inverse, -1.0, 1.0);
        // With speed 3 and thrust 5 straight against it, forward is -2: the cosine is still 1, the
        // direction stays and the speed becomes 2.
        const double cosine = std::fabs(forward) * inverse;
        const double turn = arcSine(sine);
        const float direction = bulletSpeedDirection_ + static_cast<float>(turn * kDegrees);
        double nx = cosine * hx + sine * hy;
        double ny = cosine * hy - sine * hx;
        // The direction is a float: the heading turns by what the direction actually turned.
        const double rest = (static_cast<double>(direction) - bulletSpeedDirection_) * kRadians - turn;
        // rest is only a float's rounding, so 1 and rest stand in for its cosine and sine. rx
        // holds the new x until ny has used the old one.
        const double rx = nx + rest * ny;
        ny -= rest * nx;
        nx = rx;
        bulletSpeedDirection_ = direction;
        // false marks a heading carried on by turning, where updateHeading stores true for one
        // computed from the direction.
        c.heading = {direction, false, nx, ny};
    }
    bulletSpeed_ = static_cast<float>(v);
}

void Bullet::moveOrdinary(float t) {
    // Zero and negative accelerations leave speed and direction alone.
    if (bulletAcceleration_ > 0) {
        if (bulletAccelerationDirection_ == bulletSpeedDirection_)
            // Along the flight the turn is nothing and the new speed is |speed + acc|, as the general step
            // gives it.
            bulletSpeed_ = static_cast<float>(std::fabs(static_cast<double>(bulletSpeed_) + bulletAcceleration_));
        else
            accelerateAcross();
    }
    // Needed on each way through: ordinaryStep reads course_ without checking it, and the flight
    // may have turned since the last frame.
    updateHeading();
    const eng::Vec2 step = ordinaryStep();
    // Its own frame: the bullet is not flown from its entry, nothing to hand back.
    eng::Sprite::setPosition({getPositionX() + t * step.x, getPositionY() + t * step.y});
    if (bulletDirectionEqualSpeedDirection_) eng::Sprite::setRotation(bulletSpeedDirection_ + getRotationOffset());
}

eng::Vec2 Bullet::ordinaryStep() const {
    const Course::Heading& heading = course_->heading;
    float vx = bulletSpeed_ * static_cast<float>(heading.cos) * bulletSpeedXRatio_;
    float vy = bulletSpeed_ * static_cast<float>(heading.sin) * bulletSpeedYRatio_;
    // Rounding leaves a tiny part on the idle axis of a straight flight; below 1e-6 it becomes
    // exactly 0, so the bullet does not creep sideways.
    if (vx > -1e-6f && vx < 1e-6f) vx = 0;
    if (vy > -1e-6f && vy < 1e-6f) vy = 0;
    return {vx, vy};
}

void Bullet::moveTracing(float a) {
    Extras& x = extras();
    const eng::Vec2 p = getPosition();
    // targetLost is set as the target is dropped, so frameAction keeps choosing this movement and
    // the bullet flies on by its last step.
    if (x.traceTarget && x.traceTarget->isTraceTargetDead()) {
        x.traceTarget = nullptr;
        x.targetLost = true;
        setPosition(p + x.traceVelocity);
        return;
    }
    if (x.traceTarget) {
        const eng::Vec2 target = x.traceTarget->getTraceTargetPosition();
        // What the bullet has moved since the last frame. On a curve this is the only source of
        // the velocity, used for the rotation now and for the flight after a lost target.
        x.traceVelocity = p - prevPosition_;
        setRotation(rotationFor(x.traceVelocity));
        if (x.traceCurve && x.traceCurveTime > 0) {
            x.traceCurve->setEndPosition(target);  // the curve moves the bullet
            return;
        }
        // The distance of this frame: speed 5 at a = 1/60 gives 5.
        const float g = bulletSpeed_ * a * 60;
        // |atan(dx / dy)|, also where dy is 0
        const double psi = std::atan2(std::fabs(target.x - p.x), std::fabs(target.y - p.y));
        // The angle comes from absolute distances, so the signs are put back below. A target 30 to
        // the right and 40 below with g = 5 gives (3, 4), then (3, -4).
        float vx = static_cast<float>(g * std::sin(psi));
        float vy = static_cast<float>(g * std::cos(psi));
        if (target.x < p.x) vx = -vx;
        if (target.y < p.y) vy = -vy;
        x.traceVelocity = {vx, vy};
        setPosition(p + x.traceVelocity);
        setRotation(rotationFor(x.traceVelocity));
        return;
    }
    // Target lost: straight on with the last step.
    setPosition(p + x.traceVelocity);
    setRotation(rotationFor(x.traceVelocity));
}

void Bullet::frameAction(float dt) {
    leavePlainLane();
    eng::Director& director = eng::Director::getInstance();
    const float t = director.getScheduler().getTimeScale();
    // a is the scaled time of the frame, t the bare time scale; moveOrdinary goes by t, the other
    // movements by a.
    const float a = dt * t;
    const eng::Vec2 start = getPosition();
    if (extras_)
        for (auto& effect : extras_->effects)
            if (effect) effect->setPosition(start);
    // Events run before the movement, so what they change counts in this frame. One of them may
    // destroy the bullet, hence the check that follows.
    if (!eventGroups_.empty()) eventGroups_.frameAction(static_cast<BulletEventDelegate&>(*this));
    if (destroyed_) return;

    // The order is a priority: the pull of BHLoc beats the FF angle, which beats tracing, and
    // ordinary flight is what remains.
    if (hasBH_) {
        Extras& hold = extras();
        hold.BHTime += a;
        const eng::Vec2 hole = hold.BHLoc;
        const double phi = std::atan2(std::fabs(hole.x - start.x), std::fabs(hole.y - start.y));
        // The pull grows with the time held: at a = 1/60 the step is about 0.08 in the first frame
        // and 5 after one second.
        const double step = hold.BHTime * 300.0 * a;
        float x = start.x, y = start.y;
        const float dx = static_cast<float>(step * std::sin(phi));
        const float dy = static_cast<float>(step * std::cos(phi));
        x += start.x > hole.x ? -dx : dx;
        y += hole.y < start.y ? -dy : dy;
        setPosition(x, y);
        if (getPosition().distance(hole) < 5) {
            // Return at once, as the call may have given up the last reference. A bullet with
            // destroy_ off survives it and is tested again next frame.
            bulletDestroyAction(false);
            return;
        }
    } else if (hasFF_) {
        const float step = bulletSpeed_ * a * 60;
        const float angle = getAngleFF();
        setPosition(start.x + step * std::cos(angle), start.y + step * std::sin(angle));
        setRotation(static_cast<float>(360.0 - angle * 180.0 / kExactPi));
    } else if (extras_ && (extras_->traceTarget || extras_->targetLost) && getBulletType() == BULLET_TYPE_TRACE) {
        moveTracing(a);
    } else {
        moveOrdinary(t);
    }

    // Stored after the move, so the difference moveTracing takes next frame is what moved the
    // bullet in between, such as its curve.
    prevPosition_ = getPosition();
    if (extras_ && extras_->traceCurveTime > 0) extras_->traceCurveTime = std::max(0.0f, extras_->traceCurveTime - a);

    // Age counts ticks, not frames: with 2 frames per tick a bulletLife_ of 100 lasts 200 frames.
    // The screen test below also runs only on ticks.
    if (++frameCounter_ < framesPerTick(t)) return;
    frameCounter_ = 0;
    age_ += 1;
    if (age_ >= bulletLife_) {
        bulletDestroyAction(false);
    } else if (bulletOutScreenRemove_) {
        if (!insideFlightArea(getPosition(), director.getWinSize())) bulletDestroyAction(false);
    }
}

void Bullet::setBulletEvent(const eng::RefVector<EventGroup>& groups) {
    leavePlainLane();
    // Adds to the groups already there and replaces none; initBulletEvent readies them at
    // startAction.
    for (EventGroup* group : groups) eventGroups_.add(group);
}

void Bullet::initBulletEvent() {
    if (!eventGroups_.empty()) eventGroups_.initEvent(static_cast<BulletEventDelegate&>(*this));
}

void Bullet::initBulletEventGroup(const rapidjson::Value& value) {
    if (!value.IsArray()) return;
    leavePlainLane();
    for (const auto& element : value.GetArray()) {
        EventGroup* group = EventGroup::create();
        group->deserializeEventGroup(element, EventGroup::Kind::BULLET);
        eventGroups_.add(group);
    }
}

void Bullet::setNewBullet(int32_t id) {
    if (id == bulletTypeId_) return;
    // Recorded before the lookup: an id without a show info keeps the old picture, and asking for
    // it again returns at once.
    bulletTypeId_ = id;
    BulletShowInfoLib* library = getBulletShowInfoLib();
    BulletShowInfo* info = library ? library->getBulletShowInfoByIndex(id) : nullptr;
    if (!info) return;
    showInfo_ = info->getLiveNumber();
    if (eng::SpriteFrame* frame = info->getFirstFrame()) setSpriteFrame(frame);
}

// The offset is taken away: (10, 0) moves the bullet 10 to the left.
void Bullet::setPostionOffest(const eng::Vec2& v) { setPosition(getPosition() - v); }

Segment Bullet::getSegment() const {
    // Speed and direction may be held by the flight, so they are fetched before being read.
    readFlight();
    const double s = bulletSpeedDirection_ * kBarragePi / 180.0;
    const eng::Vec2 q = getPosition();
    // The end lies one speed length ahead; y is subtracted because the direction is clockwise.
    // Speed 5 in direction 90 from (100, 200) ends at about (100, 195).
    return {q, {static_cast<float>(q.x + bulletSpeed_ * std::cos(s)), static_cast<float>(q.y - bulletSpeed_ * std::sin(s))}};
}

void Bullet::reboundAction(float angle) {
    leavePlainLane();
    // Mirrors the flight at a line lying at angle: direction 30 becomes 150 at a line of 90 and
    // -30 at a line of 0. The result is not wrapped, and updateHeading picks up the change by
    // itself.
    bulletSpeedDirection_ = 2 * angle - bulletSpeedDirection_;
    keptExtras().reboundCount += 1;
}

void Bullet::changeHighLight(bool on) {
    BulletTextureCache* cache = getBulletTextureCache();
    if (!cache) return;
    // The group is the present local z-order and the order the global one, as the batches number them.
    const auto group = static_cast<uint32_t>(getLocalZOrder());
    const int32_t order = truncToInt(getGlobalZOrder());
    // The parent may hold the only reference, so the bullet is kept alive until its new batch has
    // it.
    retain();
    removeFromParentAndCleanup(false);  // its update and actions keep running
    if (on) cache->addToHighLight(this, group, order);
    else cache->addToNormal(this, group, order);
    release();
}

void Bullet::attachParticle(Effect slot, const char* name, int z, float scale) {
    // Two levels up: the node holding the bullet's texture cache, where the effects fly beside the bullets.
    eng::Node* batch = getParent();
    eng::Node* holder = batch ? batch->getParent() : nullptr;
    if (!holder) return;
    eng::ParticleSystem* particle = eng::ParticleSystem::create(std::string("res/particle/") + name + ".plist");
    if (!particle) return;
    particle->setScale(scale);
    particle->setPosition(getPosition());
    holder->addChild(particle, z);
    // The effect is a child of the holder, not of the bullet. The slot is what lets frameAction
    // carry it along and removeEffect take it down.
    extras().effects[slot] = particle;
}

void Bullet::createPosionParticle() {
    if (getBulletType() == BULLET_TYPE_POISON) attachParticle(POISON_OR_THUNDER, "duqou1_1", 1, 0.3f);
}

void Bullet::createThunderParticle() {
    if (getBulletType() != BULLET_TYPE_THUNDER || bulletOwerType_ == OWNER_ENEMY) return;
    // Shares its slot with the poison effect, as a bullet has one type at a time.
    attachParticle(POISON_OR_THUNDER, "leiqou1_1", 1, 1.0f);
    attachParticle(THUNDER_2, "leiqou1_2", 200, 1.0f);
}

// Tracing bullets show no streak: the slot stays empty.
void Bullet::createTraceStreak() {}

void Bullet::removeEffect(Effect slot) {
    // An empty slot is no error, so cleanUp can clear the slots without asking for the bullet's
    // type.
    if (!extras_ || !extras_->effects[slot]) return;
    extras_->effects[slot]->removeFromParentAndCleanup(true);
    extras_->effects[slot].reset();
}

void Bullet::removePosionParticle() { removeEffect(POISON_OR_THUNDER); }

void Bullet::removeThunderParticle() {
    removeEffect(POISON_OR_THUNDER);
    removeEffect(THUNDER_2);
}

void Bullet::removeTraceStreak() { removeEffect(TRACE_STREAK); }

void Bullet::removeTraceParticle() { removeEffect(TRACE_PARTICLE); }

// Unlike cleanup(), this takes down the effects and leaves the flight running. The poison effect
// goes with the thunder one, whose slot it shares.
void Bullet::cleanUp() {
    removeTraceParticle();
    removeTraceStreak();
    removeThunderParticle();
}

void Bullet::bulletDestroyAction(bool force) {
    // force also ends a bullet whose destroy_ is off, but nothing ends one twice.
    if (destroyed_ || (!destroy_ && !force)) return;
    retain();  // the calls below may drop every other reference
    // Set before any call out, so a callback that comes back here returns at once.
    destroyed_ = true;
    stopAction();
    if (BulletDelegate* owner = owningEmitter_) {
        // With an owner, taking the bullet out is left to it; otherwise the bullet clears its
        // effects, reports itself and leaves its parent.
        owner->bulletDestroyNotify(this);
    } else {
        cleanUp();
        if (EmitterDelegate* system = getReportedTo()) system->removeBullet(this);
        removeFromParentAndCleanup(true);
    }
    owningEmitter_ = nullptr;
    // May free the bullet, so nothing may touch a member after it.
    release();
}

}  // namespace skyjoust
