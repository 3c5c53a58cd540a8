#include "src/barrage/Bullet.h"

#include <cmath>

#include "engine/actions/ActionCurves.h"
#include "engine/base/Create.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "src/barrage/BarrageTypes.h"
#include "src/barrage/BulletDelegate.h"
#include "src/barrage/BulletShowInfo.h"
#include "src/barrage/BulletShowInfoLib.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/barrage/EmitterDelegate.h"
#include "src/barrage/EventGroup.h"
#include "src/barrage/TraceTarget.h"

namespace skyjoust {

namespace {
constexpr double kExactPi = 3.141592653589793;

float timeScale() { return eng::Director::getInstance().getScheduler().getTimeScale(); }

// 360 minus the counter-clockwise angle of v: the sprite's clockwise rotation for a movement.
float rotationFor(const eng::Vec2& v) { return static_cast<float>(360.0 - std::atan2(v.y, v.x) * 180.0 / kExactPi); }
}  // namespace

Bullet* Bullet::createByIndex(BulletTextureCache* cache, BulletShowInfoLib* library, int32_t index) {
    return eng::Factory::create<Bullet>(cache, library, index);
}

bool Bullet::init(BulletTextureCache* cache, BulletShowInfoLib* library, int32_t index) {
    if (!init(library ? library->getBulletShowInfoByIndex(index) : nullptr)) return false;
    setBulletTypeId(index);
    mBulletShowInfoLib = library;
    mBulletTextureCache = cache;
    return true;
}

Bullet* Bullet::createByName(BulletTextureCache* cache, BulletShowInfoLib* library, const std::string& name) {
    return eng::Factory::create<Bullet>(cache, library, name);
}

bool Bullet::init(BulletTextureCache* cache, BulletShowInfoLib* library, const std::string& name) {
    if (!init(library ? library->getBulletShowInfoByName(name) : nullptr)) return false;
    mBulletShowInfoLib = library;
    mBulletTextureCache = cache;
    return true;
}

Bullet* Bullet::create(const std::string& frameName) { return eng::Factory::create<Bullet>(frameName); }

bool Bullet::init(BulletShowInfo* showInfo) {
    if (!showInfo) return false;
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance().getSpriteFrameByName(showInfo->frameName(1));
    if (!frame || !eng::Sprite::init(frame)) return false;
    mShowInfo = showInfo;
    return true;
}

bool Bullet::init(const std::string& frameName) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    return frame && eng::Sprite::init(frame);
}

Bullet::Bullet() {
    static uint32_t serials = 0;
    mSerial = ++serials;
}

Bullet::~Bullet() = default;

void Bullet::applyModelToSprite() {
    setScaleX(mBulletScaleX);
    setScaleY(mBulletScaleY);
    setColor({mBulletColorR, mBulletColorG, mBulletColorB});
    setOpacity(mBulletColorA);
    setRotation((mBulletDirectionEqualSpeedDirection ? mBulletSpeedDirection : mBulletDirection) + mRotationOffset);
}

void Bullet::startAction() {
    applyModelToSprite();
    mAge = 0;
    for (EventGroup* group : mEventGroups) group->initEvent();
    scheduleUpdate();
}

void Bullet::stopAction() { unscheduleUpdate(); }

void Bullet::update(float dt) { Bullet::frameAction(dt); }

void Bullet::moveOrdinary(float t) {
    if (mBulletAcceleration > 0)
        applyAcceleration(mBulletSpeed, mBulletSpeedDirection, mBulletAcceleration, mBulletAccelerationDirection);
    const float c = static_cast<float>(angelConvert(mBulletSpeedDirection) * kBarragePi / 180.0);
    float vx = mBulletSpeed * std::cos(c) * mBulletSpeedXRatio;
    float vy = mBulletSpeed * std::sin(c) * mBulletSpeedYRatio;
    if (vx > -1e-6f && vx < 1e-6f) vx = 0;
    if (vy > -1e-6f && vy < 1e-6f) vy = 0;
    setPosition(getPositionX() + t * vx, getPositionY() + t * vy);
    if (mBulletDirectionEqualSpeedDirection) setRotation(mBulletSpeedDirection + mRotationOffset);
}

void Bullet::moveTracing(float a) {
    Extras& x = extras();
    const eng::Vec2 p = getPosition();
    if (x.traceTarget && x.traceTarget->isTraceTargetDead()) {
        x.traceTarget = nullptr;
        x.targetLost = true;
        setPosition(p + x.traceVelocity);
        return;
    }
    if (x.traceTarget) {
        const eng::Vec2 target = x.traceTarget->getTraceTargetPosition();
        x.traceVelocity = p - mPrevPosition;
        setRotation(rotationFor(x.traceVelocity));
        if (x.traceCurve && x.traceCurveTime > 0) {
            x.traceCurve->setEndPosition(target);  // the curve moves the bullet
            return;
        }
        const float g = mBulletSpeed * a * 60;
        // |atan(dx / dy)|, also where dy is 0
        const double psi = std::atan2(std::fabs(target.x - p.x), std::fabs(target.y - p.y));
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
    const float t = timeScale();
    const float a = dt * t;
    const eng::Vec2 start = getPosition();
    if (mExtras)
        for (auto& effect : mExtras->effects)
            if (effect) effect->setPosition(start);
    for (EventGroup* group : mEventGroups) group->frameAction();
    if (mDestroyed) return;

    if (mHasBH) {
        Extras& hold = extras();
        hold.BHTime += a;
        const eng::Vec2 hole = hold.BHLoc;
        const double phi = std::atan2(std::fabs(hole.x - start.x), std::fabs(hole.y - start.y));
        const double step = hold.BHTime * 300.0 * a;
        float x = start.x, y = start.y;
        const float dx = static_cast<float>(step * std::sin(phi));
        const float dy = static_cast<float>(step * std::cos(phi));
        x += start.x > hole.x ? -dx : dx;
        y += hole.y < start.y ? -dy : dy;
        setPosition(x, y);
        if (getPosition().distance(hole) < 5) {
            bulletDestroyAction(false);
            return;
        }
    } else if (mHasFF) {
        const float step = mBulletSpeed * a * 60;
        const float angle = getAngleFF();
        setPosition(start.x + step * std::cos(angle), start.y + step * std::sin(angle));
        setRotation(static_cast<float>(360.0 - angle * 180.0 / kExactPi));
    } else if (mBulletType == BULLET_TYPE_TRACE && mExtras && (mExtras->traceTarget || mExtras->targetLost)) {
        moveTracing(a);
    } else {
        moveOrdinary(t);
    }

    mPrevPosition = getPosition();
    if (mExtras && mExtras->traceCurveTime > 0) mExtras->traceCurveTime = std::max(0.0f, mExtras->traceCurveTime - a);

    if (++mFrameCounter < framesPerTick(t)) return;
    mFrameCounter = 0;
    mAge += 1;
    if (mAge >= mBulletLife) {
        bulletDestroyAction(false);
    } else if (mBulletOutScreenRemove) {
        const eng::Size& w = eng::Director::getInstance().getWinSize();
        const eng::Vec2& p = getPosition();
        const bool inside = p.x >= -0.2f * w.width && p.x <= 1.2f * w.width && p.y >= -0.2f * w.height &&
                            p.y <= 1.2f * w.height;
        if (!inside) bulletDestroyAction(false);
    }
}

void Bullet::setBulletEvent(const eng::RefVector<EventGroup>& groups) {
    mEventGroups.reserve(mEventGroups.size() + groups.size());
    for (EventGroup* group : groups) {
        EventGroup* copy = group->copyEventGroup();
        copy->setDelegate(static_cast<BulletEventDelegate*>(this));
        mEventGroups.pushBack(copy);
    }
}

void Bullet::initBulletEvent() {
    for (EventGroup* group : mEventGroups) group->initEvent();
}

void Bullet::initBulletEventGroup(const rapidjson::Value& value) {
    if (!value.IsArray()) return;
    for (const auto& element : value.GetArray()) {
        EventGroup* group = EventGroup::create();
        group->deserializeEventGroup(element, EventGroup::Kind::BULLET);
        group->setDelegate(static_cast<BulletEventDelegate*>(this));
        mEventGroups.pushBack(group);
    }
}

void Bullet::setNewBullet(int32_t id) {
    if (id == mBulletTypeId) return;
    mBulletTypeId = id;
    BulletShowInfo* info = mBulletShowInfoLib ? mBulletShowInfoLib->getBulletShowInfoByIndex(id) : nullptr;
    if (!info) return;
    mShowInfo = info;
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance().getSpriteFrameByName(info->frameName(1)))
        setSpriteFrame(frame);
}

void Bullet::setPostionOffest(const eng::Vec2& v) { setPosition(getPosition() - v); }

Segment Bullet::getSegment() const {
    const double s = mBulletSpeedDirection * kBarragePi / 180.0;
    const eng::Vec2 q = getPosition();
    return {q, {static_cast<float>(q.x + mBulletSpeed * std::cos(s)), static_cast<float>(q.y - mBulletSpeed * std::sin(s))}};
}

void Bullet::reboundAction(float angle) {
    mBulletSpeedDirection = 2 * angle - mBulletSpeedDirection;
    mReboundCount += 1;
}

void Bullet::changeHighLight(bool on) {
    if (!mBulletTextureCache) return;
    // The group is the present local z-order and the order the global one, as the batches number them.
    const auto group = static_cast<uint32_t>(getLocalZOrder());
    const int32_t order = truncToInt(getGlobalZOrder());
    retain();
    removeFromParentAndCleanup(false);  // its update and actions keep running
    if (on) mBulletTextureCache->addToHighLight(this, group, order);
    else mBulletTextureCache->addToNormal(this, group, order);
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
    extras().effects[slot] = particle;
}

void Bullet::createPosionParticle() {
    if (mBulletType == BULLET_TYPE_POISON) attachParticle(POISON_OR_THUNDER, "duqou1_1", 1, 0.3f);
}

void Bullet::createThunderParticle() {
    if (mBulletType != BULLET_TYPE_THUNDER || mBulletOwerType == OWNER_ENEMY) return;
    attachParticle(POISON_OR_THUNDER, "leiqou1_1", 1, 1.0f);
    attachParticle(THUNDER_2, "leiqou1_2", 200, 1.0f);
}

// Tracing bullets show no streak: the slot stays empty.
void Bullet::createTraceStreak() {}

void Bullet::removeEffect(Effect slot) {
    if (!mExtras || !mExtras->effects[slot]) return;
    mExtras->effects[slot]->removeFromParentAndCleanup(true);
    mExtras->effects[slot].reset();
}

void Bullet::removePosionParticle() { removeEffect(POISON_OR_THUNDER); }

void Bullet::removeThunderParticle() {
    removeEffect(POISON_OR_THUNDER);
    removeEffect(THUNDER_2);
}

void Bullet::removeTraceStreak() { removeEffect(TRACE_STREAK); }

void Bullet::removeTraceParticle() { removeEffect(TRACE_PARTICLE); }

void Bullet::cleanUp() {
    removeTraceParticle();
    removeTraceStreak();
    removeThunderParticle();
}

void Bullet::bulletDestroyAction(bool force) {
    if (mDestroyed || (!mDestroy && !force)) return;
    retain();  // the calls below may drop every other reference
    mDestroyed = true;
    stopAction();
    if (BulletDelegate* owner = mOwningEmitter) {
        owner->bulletDestroyNotify(this);
    } else {
        cleanUp();
        if (mReportedTo) mReportedTo->removeBullet(this);
        removeFromParentAndCleanup(true);
    }
    mOwningEmitter = nullptr;
    release();
}

}  // namespace skyjoust
