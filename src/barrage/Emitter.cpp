#include "src/barrage/Emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionComposites.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionIntervals.h"
#include "engine/base/Create.h"
#include "engine/base/JsonFields.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "src/barrage/BarrageTypes.h"
#include "src/barrage/BulletShowInfoLib.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/barrage/EmitterDelegate.h"
#include "src/barrage/EventGroup.h"

namespace skyjoust {

namespace {
int32_t zOrderGroupCounter = 0;
}  // namespace

int32_t Emitter::addEmitterZOreder() { return zOrderGroupCounter++; }
void Emitter::resetEmitterZOreder() { zOrderGroupCounter = 0; }

Emitter::Emitter() = default;

Emitter::~Emitter() {
    // Bullets outlive their emitter and fly on alone.
    mFired.forEach([](Bullet* b) { b->setOwningEmitter(nullptr); });
}

bool Emitter::init(BulletTextureCache* cache, BulletShowInfoLib* library) {
    if (!eng::Sprite::init()) return false;
    // On the sheet, with an empty rectangle: it draws nothing.
    if (cache && cache->getTexture()) eng::Sprite::init(cache->getTexture(), eng::Rect{}, false);
    mBulletTextureCache = cache;
    mBulletShowInfoLib = library;
    return true;
}

Emitter* Emitter::create(BulletTextureCache* cache, BulletShowInfoLib* library) {
    return eng::Factory::create<Emitter>(cache, library);
}

Emitter* Emitter::create(BulletTextureCache* cache, BulletShowInfoLib* library, int32_t index) {
    return eng::Factory::create<Emitter>(cache, library, index);
}

Emitter* Emitter::create(const std::string& frameName, BulletTextureCache* cache) {
    return eng::Factory::create<Emitter>(frameName, cache);
}

bool Emitter::init(const std::string& frameName, BulletTextureCache* cache) {
    if (!Bullet::init(frameName)) return false;
    mBulletTextureCache = cache;
    return true;
}

// ---- reading ----

void Emitter::deserializeEmitter(const rapidjson::Value& value) {
    if (!value.IsObject()) return;
    using eng::json::find;
    if (const rapidjson::Value* model = find(value, "emitterDataModel")) deserializeEmitterDataModel(*model);
    if (const rapidjson::Value* model = find(value, "bulletDataModel")) getTemplate().deserializeBulletDataModel(*model);
    if (const rapidjson::Value* groups = find(value, "emitterEvent")) initEmitterEventGroup(*groups);
    if (const rapidjson::Value* groups = find(value, "bulletEvent")) initEmitBulletEventGroup(*groups);
}

void Emitter::initEmitterEventGroup(const rapidjson::Value& value) {
    if (!value.IsArray()) return;
    for (const auto& element : value.GetArray()) {
        EventGroup* group = EventGroup::create();
        group->deserializeEventGroup(element, EventGroup::Kind::EMITTER);
        group->setDelegate(static_cast<EmitterEventDelegate*>(this));
        mEmitterEventGroups.pushBack(group);
    }
}

void Emitter::initEmitBulletEventGroup(const rapidjson::Value& value) {
    if (!value.IsArray()) return;
    for (const auto& element : value.GetArray()) {
        EventGroup* group = EventGroup::create();
        group->deserializeEventGroup(element, EventGroup::Kind::BULLET);
        mBulletEventGroups.pushBack(group);
    }
}

void Emitter::setEmitterEvent(const eng::RefVector<EventGroup>& groups) {
    for (EventGroup* group : groups) {
        EventGroup* copy = group->copyEventGroup();
        copy->setDelegate(static_cast<EmitterEventDelegate*>(this));
        mEmitterEventGroups.pushBack(copy);
    }
}

void Emitter::setEmitBulletEvent(const eng::RefVector<EventGroup>& groups) {
    for (EventGroup* group : groups) {
        EventGroup* copy = group->copyEventGroup();
        copy->setDelegate(static_cast<EmitterEventDelegate*>(this));
        mBulletEventGroups.pushBack(copy);
    }
}

// ---- control ----

void Emitter::startSystem() {
    mRunning = true;
    mVolleyCountdown = getEmitPeriod();
    initEmitPoints();
    for (EventGroup* group : mEmitterEventGroups) group->initEvent();
}

void Emitter::stopSystem() {
    mRunning = false;
    EmitterDataModel::resetData();
}

void Emitter::initSystem() {
    EmitterDataModel::resetData();
    mVolleyCountdown = getEmitPeriod();
    initEmitPoints();
    for (EventGroup* group : mEmitterEventGroups) group->initEvent();
}

void Emitter::resetSystem(bool clearBullets) {
    if (getIsEmitterCopy()) return;
    mAimedOnce = false;
    mVolleyCountdown = 0;
    mCurrentFrame = 0;
    setPosition(getPositionX_r(), getPositionY_r());
    for (EventGroup* group : mEmitterEventGroups) {
        group->resetGroup();
        for (BaseEventClass* event : group->getEvents()) event->resetData();
    }
    if (clearBullets) removeFiredBullets();
}

void Emitter::removeFiredBullets() {
    mFired.forEach([](Bullet* b) {
        if (b->getIsEmitterCopy()) static_cast<Emitter*>(b)->removeFiredBullets();
        // Removed bullets stop, drop their effects and leave the system's count as well.
        b->setOwningEmitter(nullptr);
        b->stopAction();
        b->cleanUp();
        if (EmitterDelegate* system = b->getReportedTo()) system->removeBullet(b);
        b->removeFromParentAndCleanup(true);
    });
    mFired.clear();
}

void Emitter::update(float dt) { Emitter::frameAction(dt); }

void Emitter::frameAction(float dt) {
    if (mMovesAsBullet) {
        Bullet::frameAction(dt);
        if (mDestroyed) return;
    }
    if (!mRunning) return;
    if (mBulletShow && mBulletScale != 1 && !mLaserOut) mBulletScale = std::min(1.0f, mBulletScale + dt * 0.5f);

    const float t = eng::Director::getInstance().getScheduler().getTimeScale();
    if (++mEmitterFrameCounter < framesPerTick(t)) return;
    mEmitterFrameCounter = 0;
    mCurrentFrame += 1;

    if (getEmitterBeginFrame() <= mCurrentFrame && mCurrentFrame <= getEmitterEndFrame()) {
        for (EventGroup* group : mEmitterEventGroups) group->frameAction();
        if (mEmitterAcceleration != 0)
            applyAcceleration(mEmitterSpeed, mEmitterSpeedDirection, mEmitterAcceleration, mEmitterAccelerationDirection);
        if (mEmitterSpeed != 0) {
            const eng::Vec2 offset = vecConvert({mCoordinateXOffset, mCoordinateYOffset}, mEmitterSpeed,
                                                angelConvert(mEmitterSpeedDirection), 1, 1);
            mCoordinateXOffset = offset.x;
            mCoordinateYOffset = offset.y;
        }
        initEmitPoints();
        mVolleyCountdown -= 1;
        if (mVolleyCountdown <= 0) {
            emitAction();
            mVolleyCountdown += static_cast<float>(std::max(1, truncToInt(getRandom(mEmitPeriod, mEmitPeriod_random))));
        }
    }
    if (mCurrentFrame >= getEmitterEndFrame()) {
        mCurrentFrame = 0;
        stopSystem();
    }
}

float Emitter::getAngel(float dx, float dy) {
    const double y = -static_cast<double>(dy);
    double r;
    if (dx != 0) r = std::atan(y / dx);
    else r = y > 0 ? kBarragePi / 2 : (y < 0 ? -kBarragePi / 2 : 0);
    if (dx > 0 && y < 0) r += 2 * kBarragePi;
    if (dx < 0) r += kBarragePi;
    return static_cast<float>(r * 180.0 / kBarragePi);
}

void Emitter::initEmitPoints() {
    mEmitPoints.clear();
    const float range = getRandom(mEmitAngleRange, mEmitAngleRange_random);
    const int32_t count = std::clamp(getRandom(mEmitPointCount, mEmitPointCount_random), 0, kMaxEmitPoints);
    const float offset = getRandom(mEmitPointAngleOffset, mEmitPointAngleOffset_random);
    float direction = getRandom(mEmitAngleRotation, mEmitAngleRotation_random);
    const float radius = getRandom(mEmitterRadius, mEmitterRadius_random);

    if (mAimAtSelfPlane) {
        if (mDelegate) {
            const eng::Vec2 base = mDelegate->selfPlanePosition() + eng::Vec2{mCoordinateXOffset, mCoordinateYOffset};
            const eng::Vec2 p = vecConvert(base, radius, offset, 1, 1);
            bool found = false;
            const eng::Vec2 target = mDelegate->targetPlanePosition(&found);
            direction = found ? getAngel(target.x - p.x, target.y - p.y) : 90.0f;
        } else {
            mUnaimedDirection = direction;
        }
        mLastAimAngle = direction;
        mAimedOnce = true;
    } else if (mAimedOnce) {
        direction = mLastAimAngle;
    }

    if (count == 0) return;
    const float step = std::max(0.0f, range) / static_cast<float>(count);
    const eng::Vec2 centre = getPosition();
    const float middle = static_cast<float>(count - 1) / 2;
    for (int32_t i = 0; i < count; ++i) {
        const float k = static_cast<float>(i) - middle;
        mEmitPoints.emplace_back(vecConvert(centre, radius, angelConvert(offset + step * k), 1, 1), direction + step * k);
    }
}

bool Emitter::addToBatch(Bullet* bullet, int32_t group, int32_t order) {
    if (!mBulletTextureCache) return false;
    const auto g = static_cast<uint32_t>(group);
    return bullet->getBulletHighLightEffect() ? mBulletTextureCache->addToHighLight(bullet, g, order)
                                              : mBulletTextureCache->addToNormal(bullet, g, order);
}

void Emitter::showEmitFlash(const eng::Vec2& position) {
    if (!mBulletTextureCache) return;
    eng::SpriteFrame* frame = mBulletTextureCache->getEmitFlashFrame();
    eng::Sprite* flash = frame ? eng::Sprite::createWithSpriteFrame(frame) : nullptr;
    if (!flash) return;
    flash->setPosition(position);
    if (!mBulletTextureCache->addToHighLight(flash, 0, 0)) return;
    flash->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(0.2f, 0.5f), eng::FadeOut::create(0.2f)), eng::RemoveSelf::create()));
}

void Emitter::emitAction() {
    if (mEmitPoints.empty()) return;
    // Indexed: a volley fired into a copy's own list never touches this one's points.
    for (size_t i = 0; i < mEmitPoints.size(); ++i) {
        const EmitPoint point = mEmitPoints[i];
        if (getTemplate().getBulletAtomization()) showEmitFlash(point.getPosition());
        if (mBinding.getBindingOthers()) fireCopy(point);
        else fireBullet(point);
    }
}

void Emitter::fireCopy(const EmitPoint& point) {
    if (mBinding.getBingingType() != BINDING_TYPE_EMITTER_INDEX || !mDelegate) return;
    Emitter* model = mDelegate->getBindingObjectByModel(mBinding);
    Emitter* copy = model ? model->copyEmitterByIndex(getBulletId()) : nullptr;
    if (!copy) return;
    copy->mMovesAsBullet = true;
    copy->setIsEmitterCopy(true);
    static_cast<Bullet*>(copy)->setBulletModel(getTemplate().copyBulletModel(false), false);
    copy->setOwningEmitter(this);
    copy->setBulletEvent(mBulletEventGroups);
    copy->setPosition(point.getPosition());
    copy->setCoordinateXOffset(point.getPosition().x);
    copy->setCoordinateYOffset(point.getPosition().y);
    static_cast<Bullet*>(copy)->setBulletSpeedDirection(point.getRotation());
    // Outside a batch it would never run nor end: without one, nothing is fired.
    if (!addToBatch(copy, copy->mZOrderGroup, mBulletCounter + 1)) return;
    mFired.pushBack(copy);
    mBulletCounter += 1;
    copy->mBulletCounter = mBulletCounter;
    copy->startSystem();
    copy->startAction();
    if (mDelegate) mDelegate->addNewBullet(copy);
}

void Emitter::fireBullet(const EmitPoint& point) {
    Bullet* bullet = Bullet::createByIndex(mBulletTextureCache, mBulletShowInfoLib, getBulletId());
    if (!bullet) return;
    bullet->setBulletModel(getTemplate().copyBulletModel(false), false);
    // Outside a batch it would never run nor end: without one, nothing is fired.
    if (!addToBatch(bullet, mZOrderGroup, mBulletCounter + 1)) return;
    mBulletCounter += 1;
    bullet->setOwningEmitter(this);
    bullet->setBulletOwerType(mBulletOwerType);
    bullet->setBulletEvent(mBulletEventGroups);
    bullet->setVisible(mBulletShow);
    bullet->setPosition(point.getPosition());
    bullet->setBulletSpeedDirection(point.getRotation());
    mFired.pushBack(bullet);
    bullet->startAction();
    bullet->createPosionParticle();
    bullet->createTraceStreak();
    bullet->createThunderParticle();
    if (mDelegate) mDelegate->addNewBullet(bullet);
}

Emitter* Emitter::copyEmitterByIndex(int32_t index) {
    Emitter* copy = Emitter::create(mBulletTextureCache, mBulletShowInfoLib, index);
    if (!copy) return nullptr;
    copy->setEmitterModel(copyEmitterModel());
    copy->EmitterDataModel::recordData();
    copy->setEmitBulletEvent(mBulletEventGroups);
    copy->setEmitterEvent(mEmitterEventGroups);
    copy->mBulletOwerType = mBulletOwerType;
    copy->mDelegate = mDelegate;
    if (mBulletOwerType == OWNER_ENEMY) copy->mZOrderGroup = addEmitterZOreder();
    return copy;
}

// ---- bullets reporting ----

void Emitter::bulletDestroyNotify(Bullet* bullet) {
    if (!bullet) return;
    bullet->retain();
    if (mDelegate) mDelegate->removeBullet(bullet);
    bullet->cleanUp();
    if (bullet->getIsEmitterCopy()) {
        auto* copy = static_cast<Emitter*>(bullet);
        copy->mFired.forEach([](Bullet* b) { b->setOwningEmitter(nullptr); });
        copy->mDelegate = nullptr;
        copy->mFired.clear();
        copy->cleanUpEmitter();
    }
    mFired.erase(bullet);
    bullet->removeFromParentAndCleanup(true);
    bullet->release();
}

void Emitter::setBulletHighLight(Bullet* bullet, bool on) {
    if (!bullet || !mBulletTextureCache) return;
    const auto group = static_cast<uint32_t>(bullet->getLocalZOrder());
    bullet->retain();
    bullet->removeFromParentAndCleanup(false);
    if (on) mBulletTextureCache->addToHighLight(bullet, group, 0);
    else mBulletTextureCache->addToNormal(bullet, group, 0);
    bullet->release();
}

void Emitter::cleanUpEmitter() { mEmitPoints.clear(); }

}  // namespace skyjoust
