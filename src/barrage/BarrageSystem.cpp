/*
 * Loads a pattern from JSON into emitters and rebound plates, links emitters by their numbers, and
 * then ticks them frame by frame until the pattern restarts. Loading has to come before
 * startSystem, which starts the objects and schedules update; update leads to frameAction, which
 * drives emitters and plates. An emitter marked as the model of a binding is skipped by starting,
 * stopping, resetting and ticking. Emitters call back through the delegate methods at the end,
 * where the mark on each bullet and the list of kept bullets track what has been reported.
 */
#include "src/barrage/BarrageSystem.h"

#include "engine/base/Create.h"
#include "engine/base/JsonDocument.h"
#include "engine/base/JsonFields.h"
#include "engine/scene/Director.h"
#include "src/barrage/BarrageSystemDelegate.h"
#include "src/barrage/BarrageTypes.h"
#include "src/barrage/Emitter.h"
#include "src/barrage/PatternCache.h"
#include "src/barrage/ReboundPlate.h"

namespace skyjoust {

namespace {
// A position that is missing, is no array or has fewer than two entries reads as a default Vec2.
eng::Vec2 readPosition(const rapidjson::Value& object) {
    eng::Vec2 p;
    const rapidjson::Value& position = eng::json::member(object, "position");
    if (!position.IsArray() || position.Size() < 2) return p;
    eng::json::readNumber(position[0], p.x);
    eng::json::readNumber(position[1], p.y);
    return p;
}

// Emitter copies fired by a binding emitter ask the system too.
void forgetSystem(Emitter* emitter) {
    emitter->setDelegate(nullptr);
    // Copies sit in the fired list as plain bullets; getIsEmitterCopy is what makes the cast
    // valid.
    emitter->getFiredBullets().forEach([](Bullet* b) {
        if (b->getIsEmitterCopy()) static_cast<Emitter*>(b)->setDelegate(nullptr);
    });
}
}  // namespace

BarrageSystem* BarrageSystem::create(BulletTextureCache* cache, BulletShowInfoLib* library, int32_t ownerType) {
    return eng::Factory::create<BarrageSystem>(cache, library, ownerType);
}

bool BarrageSystem::init(BulletTextureCache* cache, BulletShowInfoLib* library, int32_t ownerType) {
    // Plain pointers without a reference: cache and library must live as long as the system uses
    // them.
    bulletTextureCache_ = cache;
    bulletShowInfoLib_ = library;
    bulletOwerType_ = ownerType;
    frameCounter_ = 0;
    attackValue_ = 0;
    systemDelegate_ = nullptr;
    running_ = false;
    paused_ = false;
    return true;
}

BarrageSystem::~BarrageSystem() {
    // Whatever outlives the system (copies and bullets in flight) must not call back into it.
    closing_ = true;
    // closing_ has to be set by now. Members are destroyed in reverse order, keptBullets_ before
    // emitters_, so a bullet handed over by a dying emitter must not be pushed into that list.
    for (Emitter* emitter : emitters_) forgetSystem(emitter);
    for (ReboundPlate* plate : plates_) plate->setDelegate(nullptr);
    keptBullets_.forEach([](Bullet* b) { b->setReportedTo(nullptr); });
}

// ---- loading ----

void BarrageSystem::deserializeFromeFile(const std::string& name) {
    // The pattern cache reads each file once; a missing or unreadable one leaves the system empty.
    if (PatternCache::Pattern pattern = PatternCache::getInstance().get(name)) deserializeParsed(*pattern);
}

void BarrageSystem::deserializeBarrage(const std::string& text) {
    rapidjson::Document document;
    if (!eng::json::parse(document, text) || !document.IsObject()) return;
    deserializeParsed(document);
}

void BarrageSystem::deserializeParsed(const rapidjson::Value& root) {
    if (!root.IsObject()) return;
    // The root can be a pattern itself and also list more under "barragesSystem". All of them
    // append to the same emitter list, so binding numbers in a later pattern still count from the
    // system's first emitter.
    readPattern(root);
    const rapidjson::Value& systems = eng::json::member(root, "barragesSystem");
    if (!systems.IsArray()) return;
    for (const auto& element : systems.GetArray())
        if (element.IsObject()) readPattern(element);
}

void BarrageSystem::readPattern(const rapidjson::Value& object) {
    if (const rapidjson::Value* system = eng::json::find(object, "system")) deserializeBarrageSystem(*system);
    initBarrageSystem(object);
}

void BarrageSystem::initBarrageSystem(const rapidjson::Value& value) {
    if (!value.IsObject()) return;
    // Emitters come before bindings because a binding is looked up in the list at once and dropped
    // if its emitter is not there yet.
    if (const rapidjson::Value* emitters = eng::json::find(value, "emitter")) deserializeEmitter(*emitters);
    if (const rapidjson::Value* plates = eng::json::find(value, "reboundPlate")) deserializeReboundPlate(*plates);
    if (const rapidjson::Value* bindings = eng::json::find(value, "binding")) deserializeBindingInfo(*bindings);
}

void BarrageSystem::deserializeBarrageSystem(const rapidjson::Value& value) {
    if (!value.IsObject()) return;
    eng::json::readInt(eng::json::member(value, "frameCount"), frameCount_);
}

void BarrageSystem::deserializeEmitter(const rapidjson::Value& value) {
    if (!value.IsArray()) return;
    for (const auto& element : value.GetArray()) {
        // Every element takes an emitter number, so that bindings keep naming the emitters they mean;
        // one that is no object stays an idle default emitter.
        Emitter* emitter = Emitter::create(bulletTextureCache_, bulletShowInfoLib_);
        if (!emitter) continue;
        emitter->setDelegate(this);
        emitter->deserializeEmitter(element);
        addChild(emitter);
        const eng::Vec2 p = element.IsObject() ? readPosition(element) : eng::Vec2{};
        emitter->setPosition(p);
        // The place from the file is stored as the recorded position and as the configured one;
        // startEmitterIndex and updateEmitterLoc fall back to the latter when given a zero point.
        emitter->setPositionX_r(p.x);
        emitter->setPositionY_r(p.y);
        emitter->setConfigPostion(p);
        // The qualified name calls Bullet's own setter, whatever Emitter declares under that name.
        emitter->Bullet::setBulletOwerType(bulletOwerType_);
        if (bulletOwerType_ == OWNER_ENEMY) emitter->setZOrderGroup(Emitter::addEmitterZOreder());
        emitters_.pushBack(emitter);
    }
}

void BarrageSystem::deserializeReboundPlate(const rapidjson::Value& value) {
    if (!value.IsArray()) return;
    const eng::Size& window = eng::Director::getInstance().getWinSize();
    for (const auto& element : value.GetArray()) {
        if (!element.IsObject()) continue;
        ReboundPlate* plate = ReboundPlate::create();
        plate->setDelegate(this);
        plate->deserializeReboundPlate(eng::json::member(element, "reboundPlateDataModel"));
        addChild(plate);
        const eng::Vec2 p = readPosition(element);
        // A plate's position is an offset from the window's centre, unlike an emitter's, which is
        // used as it stands. In a 480 by 800 window, (-40, 100) lands at (200, 500).
        plate->setPosition(window.width / 2 + p.x, window.height / 2 + p.y);
        plates_.pushBack(plate);
    }
}

void BarrageSystem::deserializeBindingInfo(const rapidjson::Value& value) {
    if (!value.IsArray()) return;
    for (const auto& element : value.GetArray()) {
        // An entry reads [emitter, type, target]. With type BINDING_TYPE_EMITTER_INDEX, numbers 0
        // and 2 bind emitter 0 to emitter 2 and mark emitter 2 as its model, which from then on
        // does not run by itself.
        if (!element.IsArray() || element.Size() < 3) continue;
        int32_t index = -1, type = 0, target = -1;
        eng::json::readInt(element[0], index);
        eng::json::readInt(element[1], type);
        eng::json::readInt(element[2], target);
        Emitter* emitter = emitterAt(index);
        if (!emitter) continue;  // names no emitter read so far
        BindingDataModel binding;
        binding.setBindingOthers(true);
        binding.setBingingType(type);
        binding.setTargetId(target);
        // Replaces the whole binding, so of several entries for one emitter the last wins.
        emitter->setBindingDataModel(binding);
        if (type != BINDING_TYPE_EMITTER_INDEX) continue;
        if (Emitter* model = emitterAt(target)) {
            BeBindingDataModel mark;
            mark.setBeBinding(true);
            // The mark holds a single number: a model shared by several emitters remembers the
            // last one that named it.
            mark.setBindingEmitterId(index);
            model->setBeBindingDataModel(mark);
        }
    }
}

Emitter* BarrageSystem::emitterAt(int32_t index) const {
    // Negative numbers stop here, since the cast would turn -1 into a huge index.
    return index < 0 ? nullptr : emitters_.at(static_cast<size_t>(index));
}

// ---- running ----

void BarrageSystem::startSystem() {
    startAllObject();
    scheduleUpdate();
    running_ = true;
}

void BarrageSystem::stopSystem(bool stopAll) {
    stopAllObject(stopAll);
    running_ = false;
    unscheduleUpdate();
}

void BarrageSystem::resetSystem(bool clearBullets) {
    // Rewinds the pattern only; the schedule and running_ stay as they are, which lets frameAction
    // use it in the middle of a run.
    frameCounter_ = 0;
    resetAllObject(clearBullets);
}

void BarrageSystem::startAllObject() {
    for (Emitter* emitter : emitters_)
        if (!emitter->getBeBindingDataModel().getBeBinding()) emitter->startSystem();
    for (ReboundPlate* plate : plates_) plate->startSystem();
}

void BarrageSystem::stopAllObject(bool stopAll) {
    for (Emitter* emitter : emitters_) {
        if (emitter->getBeBindingDataModel().getBeBinding()) continue;
        // Bullets that follow their unit keep their emitter going unless everything stops.
        if (!stopAll && emitter->getTemplate().getBulletType() == BULLET_TYPE_FOLLOW) continue;
        emitter->stopSystem();
    }
    for (ReboundPlate* plate : plates_) plate->stopSystem();
}

void BarrageSystem::resetAllObject(bool clearBullets) {
    for (Emitter* emitter : emitters_)
        if (!emitter->getBeBindingDataModel().getBeBinding()) emitter->resetSystem(clearBullets);
}

void BarrageSystem::update(float dt) {
    // Only this path checks paused_; a direct call to frameAction advances the pattern even while
    // it is paused.
    if (!paused_) frameAction(dt);
}

void BarrageSystem::frameAction(float dt) {
    frameCounter_ += 1;
    // Indexed: an emitter's frame may change the list.
    for (size_t i = 0; i < emitters_.size(); ++i) {
        // The size is read again on each turn, so an emitter appended by addNewEmitter during the
        // pass still gets its frame in it.
        Emitter* emitter = emitters_.at(i);
        if (!emitter->getBeBindingDataModel().getBeBinding()) emitter->frameAction(dt);
    }
    for (size_t i = 0; i < plates_.size(); ++i) plates_.at(i)->frameAction();
    // With a frameCount of 3 the third call ticks everything and then restarts. A count of 0, the
    // default when the file gives none, or of 1 restarts on each call. Stopping with true includes
    // the emitters of following bullets, which would otherwise run on across the restart.
    if (frameCounter_ >= frameCount_) {
        frameCounter_ = 0;
        stopAllObject(true);
        resetSystem(false);
        startAllObject();
    }
}

namespace {
// Pauses or resumes an emitter's bullets, and those fired by its copies.
void setBulletsPaused(Emitter* emitter, bool paused) {
    emitter->getFiredBullets().forEach([paused](Bullet* b) {
        if (paused) b->pause();
        else b->resume();
        // Bullets fired by a copy stand in the copy's own list, so without this recursion they
        // would be passed over.
        if (b->getIsEmitterCopy()) setBulletsPaused(static_cast<Emitter*>(b), paused);
    });
}
}  // namespace

void BarrageSystem::onPause() {
    paused_ = true;
    pause();
    // Model emitters are not skipped here, unlike in starting and ticking.
    for (Emitter* emitter : emitters_) {
        emitter->pause();
        setBulletsPaused(emitter, true);
    }
}

void BarrageSystem::onResume() {
    paused_ = false;
    resume();
    for (Emitter* emitter : emitters_) {
        emitter->resume();
        setBulletsPaused(emitter, false);
    }
}

void BarrageSystem::cleanUp() {
    stopSystem(false);
    resetSystem(false);
    for (Emitter* emitter : emitters_) {
        // The delegate goes first, so that an emitter being removed cannot call removeEmitter and
        // change emitters_ under this loop. The list keeps its references until the clear below.
        forgetSystem(emitter);
        emitter->removeFromParentAndCleanup(true);
    }
    emitters_.clear();
}

void BarrageSystem::startEmitterIndex(int index, const eng::Vec2& p) {
    Emitter* emitter = emitterAt(index);
    if (!emitter) return;
    // A zero point means "no position given" and selects the configured one, so an emitter cannot
    // be sent to exactly (0, 0) this way.
    emitter->setPosition(p == eng::Vec2::ZERO ? emitter->getConfigPostion() : p);
    emitter->startSystem();
}

void BarrageSystem::startAllEmitter(const eng::Vec2& p) {
    // Goes by index because startEmitterIndex itself does not check for models; they are filtered
    // out here.
    for (size_t i = 0; i < emitters_.size(); ++i)
        if (!emitters_.at(i)->getBeBindingDataModel().getBeBinding()) startEmitterIndex(static_cast<int>(i), p);
}

void BarrageSystem::updateEmitterLoc(const eng::Vec2& p, int index) {
    Emitter* emitter = emitterAt(index);
    if (emitter) emitter->setPosition(p == eng::Vec2::ZERO ? emitter->getConfigPostion() : p);
}

void BarrageSystem::updateAllEmitterLoc(const eng::Vec2& p) {
    for (size_t i = 0; i < emitters_.size(); ++i)
        if (!emitters_.at(i)->getBeBindingDataModel().getBeBinding()) updateEmitterLoc(p, static_cast<int>(i));
}

int BarrageSystem::getBulletsCount() {
    size_t count = 0;
    for (Emitter* emitter : emitters_) {
        // A binding emitter's list holds copies, which are not counted themselves: two copies with
        // 5 and 3 bullets in flight count as 8.
        if (!emitter->getBindingDataModel().getBindingOthers()) {
            count += emitter->getFiredBullets().size();
            continue;
        }
        emitter->getFiredBullets().forEach([&count](Bullet* b) {
            if (b->getIsEmitterCopy()) count += static_cast<Emitter*>(b)->getFiredBullets().size();
        });
    }
    return static_cast<int>(count);
}

// ---- what emitters and plates ask ----

eng::RefVector<Emitter> BarrageSystem::getBulletsVector(ReboundPlate* /*plate*/) { return emitters_; }

Emitter* BarrageSystem::getBindingObjectByModel(const BindingDataModel& model) {
    // Only bindings by emitter number can be resolved; other types get nullptr.
    if (model.getBingingType() != BINDING_TYPE_EMITTER_INDEX) return nullptr;
    return emitterAt(model.getTargetId());
}

void BarrageSystem::addNewEmitter(Emitter* emitter) { emitters_.pushBack(emitter); }

void BarrageSystem::removeEmitter(Emitter* emitter) { emitters_.eraseObject(emitter); }

void BarrageSystem::addNewBullet(Bullet* bullet) {
    // The reportedTo mark doubles as the membership test, so reporting a bullet twice neither
    // counts nor lists it twice.
    if (!bullet || bullet->getReportedTo() == this) return;
    bullet->setReportedTo(this);
    ++reportedBullets_;
    // A fired bullet is held by its emitter's list, and passes to ours when that lets it go.
    if (!bullet->getOwningEmitter()) keptBullets_.pushBack(bullet);
}

void BarrageSystem::removeBullet(Bullet* bullet) {
    if (!bullet) return;
    // The mark and the count are settled before the erase below, after which the bullet may be
    // gone and must not be touched.
    if (bullet->getReportedTo() == this) {
        bullet->setReportedTo(nullptr);
        --reportedBullets_;
    }
    keptBullets_.erase(bullet);  // may drop the last reference
}

void BarrageSystem::keepBullet(Bullet* bullet) {
    // Takes over a bullet its emitter's list is letting go. It was counted when reported, so the
    // count stays; a bullet not reported to this system is ignored.
    if (!bullet || bullet->getReportedTo() != this) return;
    if (closing_) {
        bullet->setReportedTo(nullptr);
        return;
    }
    keptBullets_.pushBack(bullet);
}

eng::Vec2 BarrageSystem::targetPlanePosition(bool* found) {
    // The delegate gets found as it came, possibly null. Without a delegate there is no target,
    // and callers should go by found, not by the default point returned.
    if (systemDelegate_) return systemDelegate_->targetPlanePosition(found);
    if (found) *found = false;
    return {};
}

eng::Vec2 BarrageSystem::selfPlanePosition() {
    return systemDelegate_ ? systemDelegate_->selfPlanePosition() : eng::Vec2{};
}

}  // namespace skyjoust
