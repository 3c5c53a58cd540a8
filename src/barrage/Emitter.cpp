/*
 * Fires volleys of bullets on a tick schedule and looks after those bullets until they end.
 * frameAction counts frames into ticks; inside the emitting window each tick runs events, moves
 * the emitter, prepares the emit points and, when the countdown runs out, calls emitAction. A shot
 * is either a plain bullet or a copy of another emitter that flies as a bullet and fires volleys
 * of its own. Fired bullets are held in fired_ and point back to their emitter, so each path that
 * drops them also clears or uses that link.
 */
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

// Returns the group before counting up, so the first call after a reset gives 0. The counter is
// shared by all emitters.
int32_t Emitter::addEmitterZOreder() { return zOrderGroupCounter++; }
void Emitter::resetEmitterZOreder() { zOrderGroupCounter = 0; }

Emitter::Emitter() = default;

Emitter::~Emitter() {
    // Bullets outlive their emitter and fly on alone.
    fired_.forEach([](Bullet* b) { b->setOwningEmitter(nullptr); });
}

bool Emitter::init(BulletTextureCache* cache, BulletShowInfoLib* library) {
    if (!eng::Sprite::init()) return false;
    // On the sheet, with an empty rectangle: it draws nothing.
    if (cache && cache->getTexture()) eng::Sprite::init(cache->getTexture(), eng::Rect{}, false);
    setBulletTextureCache(cache);
    setBulletShowInfoLib(library);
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
    setBulletTextureCache(cache);
    return true;
}

// ---- reading ----

void Emitter::deserializeEmitter(const rapidjson::Value& value) {
    if (!value.IsObject()) return;
    using eng::json::find;
    // Each part is optional, and a missing one leaves the present values alone. The event groups
    // are added to those already there, so reading twice doubles them.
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
        emitterEventGroups_.add(group);
    }
}

void Emitter::initEmitBulletEventGroup(const rapidjson::Value& value) {
    if (!value.IsArray()) return;
    for (const auto& element : value.GetArray()) {
        EventGroup* group = EventGroup::create();
        group->deserializeEventGroup(element, EventGroup::Kind::BULLET);
        bulletEventGroups_.pushBack(group);
    }
}

void Emitter::setEmitterEvent(const EventRun& events) { emitterEventGroups_.addCopies(events); }

// The group objects themselves are put in the list, so both emitters then refer to the same ones.
void Emitter::setEmitBulletEvent(const eng::RefVector<EventGroup>& groups) {
    for (EventGroup* group : groups) bulletEventGroups_.pushBack(group);
}

// ---- control ----

void Emitter::startSystem() {
    running_ = true;
    // The first volley waits a whole period: the countdown drops before it is tested, so a period
    // of 10 fires on the tenth tick inside the emitting window.
    volleyCountdown_ = getEmitPeriod();
    initEmitPoints();
    emitterEventGroups_.initEvent(static_cast<EmitterEventDelegate&>(*this));
}

void Emitter::stopSystem() {
    running_ = false;
    EmitterDataModel::resetData();
}

// Differs from startSystem in putting the emitter data back first and in leaving running_ as it
// is. The reset has to precede the other steps, since the countdown and the points are drawn from
// that data.
void Emitter::initSystem() {
    EmitterDataModel::resetData();
    volleyCountdown_ = getEmitPeriod();
    initEmitPoints();
    emitterEventGroups_.initEvent(static_cast<EmitterEventDelegate&>(*this));
}

void Emitter::resetSystem(bool clearBullets) {
    // Copies are left alone; they go with the other fired bullets when their emitter clears those.
    if (getIsEmitterCopy()) return;
    aimedOnce_ = false;
    // With the countdown at 0 the next tick inside the window fires at once, unless startSystem or
    // initSystem sets a new period before it.
    volleyCountdown_ = 0;
    currentFrame_ = 0;
    setPosition(getPositionX_r(), getPositionY_r());
    emitterEventGroups_.resetGroups();
    if (clearBullets) removeFiredBullets();
}

void Emitter::removeFiredBullets() {
    fired_.forEach([](Bullet* b) {
        // A copy has fired bullets of its own, so the removal goes down through all levels before
        // the copy itself is taken out.
        if (b->getIsEmitterCopy()) static_cast<Emitter*>(b)->removeFiredBullets();
        // Removed bullets stop, drop their effects and leave the system's count as well.
        b->setOwningEmitter(nullptr);
        b->stopAction();
        b->cleanUp();
        if (EmitterDelegate* system = b->getReportedTo()) system->removeBullet(b);
        b->removeFromParentAndCleanup(true);
    });
    // The list is cleared after the walk because its references keep the bullets valid while they
    // are taken out of the system and the scene.
    fired_.clear();
}

// The qualified call runs this class's frameAction even if a subclass overrides it.
void Emitter::update(float dt) { Emitter::frameAction(dt); }

void Emitter::frameAction(float dt) {
    if (movesAsBullet_) {
        Bullet::frameAction(dt);
        // Moving may have ended the copy, and an ended copy must not go on to fire.
        if (destroyed_) return;
    }
    if (!running_) return;
    // Grows by 0.5 per second on every frame, not per tick: from 0.2 it takes 1.6 seconds to reach
    // 1. A scale above 1 drops to 1 at once.
    if (bulletShow_ && bulletScale_ != 1 && !laserOut_) bulletScale_ = std::min(1.0f, bulletScale_ + dt * 0.5f);

    const float t = eng::Director::getInstance().getScheduler().getTimeScale();
    // Calls are counted until framesPerTick is reached: if that is 2, every second call makes a
    // tick. All that follows is therefore measured in ticks.
    if (++emitterFrameCounter_ < framesPerTick(t)) return;
    emitterFrameCounter_ = 0;
    currentFrame_ += 1;

    // Both ends of the window are included, so the end frame can still fire before the emitter
    // stops below.
    if (getEmitterBeginFrame() <= currentFrame_ && currentFrame_ <= getEmitterEndFrame()) {
        // Events run first so that the speed, direction or period they change already holds for
        // this tick's movement and volley.
        emitterEventGroups_.frameAction(static_cast<EmitterEventDelegate&>(*this));
        if (emitterAcceleration_ != 0)
            applyAcceleration(emitterSpeed_, emitterSpeedDirection_, emitterAcceleration_, emitterAccelerationDirection_);
        if (emitterSpeed_ != 0) {
            const eng::Vec2 offset = vecConvert({coordinateXOffset_, coordinateYOffset_}, emitterSpeed_,
                                                angelConvert(emitterSpeedDirection_), 1, 1);
            coordinateXOffset_ = offset.x;
            coordinateYOffset_ = offset.y;
        }
        // Follows the movement and precedes the volley, so that shots leave from where the emitter
        // is now.
        initEmitPoints();
        volleyCountdown_ -= 1;
        if (volleyCountdown_ <= 0) {
            emitAction();
            // The period is added rather than assigned, so an overshoot carries over: after
            // resetSystem the countdown is -1 here, and a period of 10 leaves 9. At least 1 is
            // added, and one tick fires one volley at most.
            volleyCountdown_ += static_cast<float>(std::max(1, truncToInt(getRandom(emitPeriod_, emitPeriod_random_))));
        }
    }
    if (currentFrame_ >= getEmitterEndFrame()) {
        currentFrame_ = 0;
        stopSystem();
    }
}

// The angle is in clockwise degrees, hence the negated dy. atan covers only half a circle, so the
// quadrant is put right afterwards: (1, 1) gives -45 and then 315, (-1, 1) gives 45 and then 225.
// Straight along the y axis the results are 90 for negative dy and -90 for positive dy; a zero
// vector gives 0.
float Emitter::getAngel(float dx, float dy) {
    const double y = -static_cast<double>(dy);
    double r;
    if (dx != 0) r = std::atan(y / dx);
    else r = y > 0 ? kBarragePi / 2 : (y < 0 ? -kBarragePi / 2 : 0);
    if (dx > 0 && y < 0) r += 2 * kBarragePi;
    if (dx < 0) r += kBarragePi;
    return static_cast<float>(r * 180.0 / kBarragePi);
}

// Draws the random values and settles the direction, but stores just a layout; getEmitPoints makes
// the points from it when someone asks. Ticks that fire nothing thus build no points, and asking
// repeatedly within a tick draws no new random values.
void Emitter::initEmitPoints() {
    emitPoints_.clear();
    const float range = getRandom(emitAngleRange_, emitAngleRange_random_);
    // The count is clamped because it sets the number of points built and later the number of
    // shots.
    const int32_t count = std::clamp(getRandom(emitPointCount_, emitPointCount_random_), 0, kMaxEmitPoints);
    const float offset = getRandom(emitPointAngleOffset_, emitPointAngleOffset_random_);
    float direction = getRandom(emitAngleRotation_, emitAngleRotation_random_);
    const float radius = getRandom(emitterRadius_, emitterRadius_random_);

    if (aimAtSelfPlane_) {
        if (delegate_) {
            const eng::Vec2 base = delegate_->selfPlanePosition() + eng::Vec2{coordinateXOffset_, coordinateYOffset_};
            const eng::Vec2 p = vecConvert(base, radius, offset, 1, 1);
            bool found = false;
            const eng::Vec2 target = delegate_->targetPlanePosition(&found);
            // Without a target the shot goes to 90, which getAngel gives for straight along
            // negative y.
            direction = found ? getAngel(target.x - p.x, target.y - p.y) : 90.0f;
        } else {
            unaimedDirection_ = direction;
        }
        lastAimAngle_ = direction;
        aimedOnce_ = true;
    } else if (aimedOnce_) {
        // Once aimed, the emitter keeps its last aim after aiming is switched off, in place of the
        // drawn direction, until resetSystem clears aimedOnce_.
        direction = lastAimAngle_;
    }

    // Zero points count as laid out already: the cleared list is the answer, and the division by
    // count below is never reached.
    pointsLaidOut_ = count == 0;
    if (count == 0) return;
    pointLayout_ = {getPosition(), radius, offset, std::max(0.0f, range) / static_cast<float>(count), direction, count};
}

// The returned reference is to the emitter's own list, which the next initEmitPoints or
// cleanUpEmitter clears; copy a point before doing anything that may lead there.
const std::vector<EmitPoint>& Emitter::getEmitPoints() const {
    if (pointsLaidOut_) return emitPoints_;
    pointsLaidOut_ = true;
    const PointLayout& l = pointLayout_;
    // The points are spread evenly around the middle. A range of 90 with 3 points has a step of 30
    // and k of -1, 0, 1, giving -30, 0 and 30 degrees; 360 with 4 points has a step of 90 and
    // gives -135, -45, 45 and 135, so the first and last do not coincide.
    const float middle = static_cast<float>(l.count - 1) / 2;
    for (int32_t i = 0; i < l.count; ++i) {
        const float k = static_cast<float>(i) - middle;
        emitPoints_.emplace_back(vecConvert(l.centre, l.radius, angelConvert(l.offset + l.step * k), 1, 1),
                                 l.direction + l.step * k);
    }
    return emitPoints_;
}

bool Emitter::addToBatch(BulletTextureCache* cache, Bullet* bullet, int32_t group, int32_t order) {
    if (!cache) return false;
    const auto g = static_cast<uint32_t>(group);
    return bullet->getBulletHighLightEffect() ? cache->addToHighLight(bullet, g, order)
                                              : cache->addToNormal(bullet, g, order);
}

// Purely visual: without a cache or flash frame nothing is shown and the shot goes ahead. The
// flash shrinks to half size while fading for 0.2 seconds, then removes itself.
void Emitter::showEmitFlash(const eng::Vec2& position) {
    BulletTextureCache* cache = getBulletTextureCache();
    if (!cache) return;
    eng::SpriteFrame* frame = cache->getEmitFlashFrame();
    eng::Sprite* flash = frame ? eng::Sprite::createWithSpriteFrame(frame) : nullptr;
    if (!flash) return;
    flash->setPosition(position);
    if (!cache->addToHighLight(flash, 0, 0)) return;
    flash->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(0.2f, 0.5f), eng::FadeOut::create(0.2f)), eng::RemoveSelf::create()));
}

void Emitter::emitAction() {
    // Indexed, and asked again each time: what a shot sets off may lay the points out anew.
    for (size_t i = 0; i < getEmitPoints().size(); ++i) {
        // Taken by value, since a reference would dangle if the shot rebuilt the list.
        const EmitPoint point = getEmitPoints()[i];
        if (getTemplate().getBulletAtomization()) showEmitFlash(point.getPosition());
        if (binding_.getBindingOthers()) fireCopy(point);
        else fireBullet(point);
    }
}

// Fires a copy of the emitter that the binding names, not of this one. Nothing is fired for
// another binding type, without a delegate or when no model is found.
void Emitter::fireCopy(const EmitPoint& point) {
    if (binding_.getBingingType() != BINDING_TYPE_EMITTER_INDEX || !delegate_) return;
    Emitter* model = delegate_->getBindingObjectByModel(binding_);
    Emitter* copy = model ? model->copyEmitterByIndex(getBulletId()) : nullptr;
    if (!copy) return;
    copy->movesAsBullet_ = true;
    copy->setIsEmitterCopy(true);
    // The flight comes from this emitter's bullet template, while the firing pattern comes from
    // the copied emitter.
    static_cast<Bullet*>(copy)->setBulletModel(getTemplate().copyBulletModel(false), false);
    copy->setOwningEmitter(this);
    copy->setBulletEvent(bulletEventGroups_);
    copy->setPosition(point.getPosition());
    copy->setCoordinateXOffset(point.getPosition().x);
    copy->setCoordinateYOffset(point.getPosition().y);
    static_cast<Bullet*>(copy)->setBulletSpeedDirection(point.getRotation());
    // Outside a batch it would never run nor end: without one, nothing is fired.
    if (!addToBatch(getBulletTextureCache(), copy, copy->zOrderGroup_, bulletCounter_ + 1)) return;
    fired_.pushBack(copy);
    bulletCounter_ += 1;
    // The copy goes on counting from its own order, so its bullets stack above it within its
    // group: a copy at 20006 gives its first bullet 20007.
    copy->bulletCounter_ = bulletCounter_;
    copy->startSystem();
    copy->startAction();
    if (delegate_) delegate_->addNewBullet(copy);
}

void Emitter::fireBullet(const EmitPoint& point) {
    BulletTextureCache* cache = getBulletTextureCache();
    Bullet* bullet = Bullet::createByIndex(cache, getBulletShowInfoLib(), getBulletId());
    if (!bullet) return;
    // The model is set before addToBatch, which asks the bullet itself whether it belongs in the
    // highlight batch.
    bullet->setBulletModel(getTemplate().copyBulletModel(false), false);
    // Outside a batch it would never run nor end: without one, nothing is fired.
    if (!addToBatch(cache, bullet, zOrderGroup_, bulletCounter_ + 1)) return;
    bulletCounter_ += 1;
    bullet->setOwningEmitter(this);
    bullet->setBulletOwerType(bulletOwerType_);
    bullet->setBulletEvent(bulletEventGroups_);
    bullet->setVisible(bulletShow_);
    bullet->setPosition(point.getPosition());
    bullet->setBulletSpeedDirection(point.getRotation());
    fired_.pushBack(bullet);
    // Started after the position, direction, owner and events are in place, so that the flight
    // begins from the finished setup.
    bullet->startAction();
    bullet->createPosionParticle();
    bullet->createTraceStreak();
    bullet->createThunderParticle();
    if (delegate_) delegate_->addNewBullet(bullet);
}

Emitter* Emitter::copyEmitterByIndex(int32_t index) {
    Emitter* copy = Emitter::create(getBulletTextureCache(), getBulletShowInfoLib(), index);
    if (!copy) return nullptr;
    copy->setEmitterModel(copyEmitterModel());
    // Recorded right after the model is set, so that the copied values are the ones on record.
    copy->EmitterDataModel::recordData();
    copy->setEmitBulletEvent(bulletEventGroups_);
    copy->setEmitterEvent(emitterEventGroups_);
    copy->bulletOwerType_ = bulletOwerType_;
    copy->delegate_ = delegate_;
    // Each enemy copy takes a group of its own, which keeps its bullets' z-orders apart from those
    // of other groups while order numbers stay below 10000.
    if (bulletOwerType_ == OWNER_ENEMY) copy->zOrderGroup_ = addEmitterZOreder();
    return copy;
}

// ---- bullets reporting ----

void Emitter::bulletDestroyNotify(Bullet* bullet) {
    if (!bullet) return;
    bullet->retain();
    if (delegate_) delegate_->removeBullet(bullet);
    bullet->cleanUp();
    if (bullet->getIsEmitterCopy()) {
        // The cast holds because fireCopy, which sets this flag, sets it on emitters.
        auto* copy = static_cast<Emitter*>(bullet);
        // The copy's bullets fly on without an owner. They are unlinked before the list is
        // cleared, as afterwards they could no longer be reached from here.
        copy->fired_.forEach([](Bullet* b) { b->setOwningEmitter(nullptr); });
        copy->delegate_ = nullptr;
        copy->fired_.clear();
        copy->cleanUpEmitter();
    }
    fired_.erase(bullet);
    bullet->removeFromParentAndCleanup(true);
    bullet->release();
}

void Emitter::setBulletHighLight(Bullet* bullet, bool on) {
    BulletTextureCache* cache = getBulletTextureCache();
    if (!bullet || !cache) return;
    const auto group = static_cast<uint32_t>(bullet->getLocalZOrder());
    // Holds the bullet while it is between batches and has no parent to keep it.
    bullet->retain();
    bullet->removeFromParentAndCleanup(false);
    if (on) cache->addToHighLight(bullet, group, 0);
    else cache->addToNormal(bullet, group, 0);
    bullet->release();
}

void Emitter::cleanUpEmitter() {
    emitPoints_.clear();
    // Marked as laid out while empty, so getEmitPoints does not rebuild points from the old
    // layout. A volley still under way in emitAction then sees a size of 0 and ends.
    pointsLaidOut_ = true;
}

}  // namespace skyjoust
