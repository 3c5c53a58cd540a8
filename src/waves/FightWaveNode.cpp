/*
 * Runs one wave of a fight: it builds planes and their units from the loaded wave, starts their
 * paths and events, and carries out the named commands those events call. Loading goes through
 * startWave(), which spawns the start planes before any path or event begins. After that update()
 * spawns due follow-up planes, drops finished ones and marks the wave finished once planes_ is
 * empty. The delegate has to be set before loading, because planes and units receive it while they
 * are built. Tracked planes are kept alive by one reference held through planes_.
 */
#include "src/waves/FightWaveNode.h"

#include <cmath>
#include <memory>

#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/Bone.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Vec3.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "src/barrage/BarrageSystem.h"
#include "src/barrage/Emitter.h"
#include "src/data/MonsterObject.h"
#include "src/data/TableManager.h"
#include "src/waves/EndlessInfo.h"
#include "src/waves/EnemyPlane.h"
#include "src/waves/EnemySprite.h"
#include "src/waves/FixPostion.h"
#include "src/waves/WaveDelegate.h"

namespace skyjoust {

namespace {
// Keys of scheduled callbacks; update() needs the same key that createGold() scheduled with to
// stop the gold ticks.
const char* const GOLD_KEY = "updateGoldGen";
const char* const START_KEY = "startBullet";

// One shared default delegate, built on first use, so the spawning code and the commands can call
// the fight without a null check.
WaveDelegate& noDelegate() {
    static WaveDelegate none;
    return none;
}

eng::ParticleSystem* groupedParticle(const std::string& file) {
    eng::ParticleSystem* p = eng::ParticleSystem::create(file);
    if (p) p->setPositionType(eng::ParticleSystem::PositionType::GROUPED);
    return p;
}

void removeAfter(eng::Node* node, float seconds) {
    node->runAction(eng::Sequence::create(eng::DelayTime::create(seconds), eng::RemoveSelf::create()));
}

// Replaces the first "%s": "res/particle/%s.plist" with "spark" gives "res/particle/spark.plist".
// The format must contain "%s", or replace() throws on the position that find() returns.
std::string formatted(const char* format, const std::string& name) {
    std::string text = format;
    return text.replace(text.find("%s"), 2, name);
}

// Positions are worked out afresh from the configured point plus the current offsets, never added
// to the last position, so repeated calls do not drift.
void placeEmitters(BarrageSystem* barrage) {
    for (Emitter* emitter : barrage->getEmitterArray()) {
        emitter->setPosition(emitter->getConfigPostion() +
                             eng::Vec2(emitter->getCoordinateXOffset(), emitter->getCoordinateYOffset()));
    }
}
}  // namespace

FightWaveNode* FightWaveNode::create() { return eng::Factory::create<FightWaveNode>(); }

FightWaveNode::~FightWaveNode() {
    for (auto& [id, plane] : planes_) {
        // A plane outliving its runner (a fight taken down early) must not call back into it.
        plane->setOwner(nullptr);
        // Gives back the reference taken in track().
        plane->release();
    }
    if (goldShower_.effect) goldShower_.effect->release();
}

bool FightWaveNode::init() {
    if (!Node::init()) return false;
    createCallBack();
    return true;
}

void FightWaveNode::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Gives up the gold shower's effect when the node leaves the scene. Clearing the pointer keeps the
// destructor from releasing it a second time.
void FightWaveNode::onExit() {
    if (goldShower_.effect) {
        goldShower_.effect->removeFromParent();
        goldShower_.effect->release();
        goldShower_.effect = nullptr;
    }
    Node::onExit();
}

// Without a parent, planes and effects go under this node itself, so the node should be attached
// before a wave is loaded if they are to share the fight's layer.
eng::Node* FightWaveNode::fightNode() { return getParent() ? getParent() : this; }

// ---- spawning ----

void FightWaveNode::createWaveInfo(const std::string& name) {
    // Text the delegate already holds is used first; otherwise the wave is loaded by its name
    // alone.
    const std::string* text = waveDelegate_ ? waveDelegate_->getPreloadedWave(name) : nullptr;
    startWave(text ? wave_.load(name, *text) : wave_.load(name));
}

void FightWaveNode::createWaveInfoWithText(const std::string& text) { startWave(wave_.parse(text)); }

// A failed load spawns nothing but still runs the two passes below over the planes already
// tracked. With none tracked, the next update() finds planes_ empty and ends the wave, so a bad
// file does not hold up the fight.
void FightWaveNode::startWave(bool loaded) {
    if (loaded) {
        for (int id : wave_.startPlanes()) createPlanesInfo(id);
    }
    createPathAnimation();
    createEventAnimation();
}

void FightWaveNode::track(int planeID, EnemyPlane* plane) {
    // The map's own reference, which keeps the plane alive after it leaves the scene tree until
    // untrack() or the destructor releases it.
    plane->retain();
    planes_.emplace(planeID, plane);
}

// The plane is read before the erase, which invalidates the iterator, and released last, because
// that may destroy it.
void FightWaveNode::untrack(PlaneMap::iterator it) {
    EnemyPlane* plane = it->second;
    planes_.erase(it);
    plane->release();
}

// Builds one plane for each record of planeID but starts neither paths nor events; the caller does
// that. The result is the last plane built, or null if there was none, and lastSpawned_ holds the
// whole batch until the next call clears it.
EnemyPlane* FightWaveNode::createPlanesInfo(int planeID) {
    WaveDelegate& fight = waveDelegate_ ? *waveDelegate_ : noDelegate();
    lastSpawned_.clear();
    EnemyPlane* last = nullptr;
    for (const PlaneRecord& record : wave_.planeRecords(planeID)) {
        // The count runs across calls, not per batch, and includes planes whose creation fails. It
        // puts an end to events or follow-ups that would keep spawning planes forever.
        if (planesSpawned_ >= kMaxPlanesPerWave) {
            eng::logOnce("wave: more than " + std::to_string(kMaxPlanesPerWave) + " planes; the wave spawns no more");
            break;
        }
        ++planesSpawned_;
        EnemyPlane* plane = EnemyPlane::create(planeID);
        if (!plane) continue;
        plane->setOwner(this);
        plane->setWaveDelegate(waveDelegate_);
        fightNode()->addChild(plane, 200);
        track(planeID, plane);
        plane->setPathIndex(record.pathIndex);
        const auto& paths = wave_.getPaths();
        // The plane starts at the first point of its path's first segment. An index out of range
        // or an empty path leaves the position alone instead of reading past the lists.
        if (record.pathIndex >= 0 && record.pathIndex < static_cast<int>(paths.size()) &&
            !paths[record.pathIndex].empty() && !paths[record.pathIndex][0].points.empty()) {
            plane->setPosition(paths[record.pathIndex][0].points[0]);
        }
        // Outside an endless run the health bars are set up with level -1 and band 0.
        int level = -1, band = 0;
        if (EndlessInfo* endless = fight.getEndlessInfo()) {
            band = endless->getCurrentBand();
            level = endless->getHealthLevel();
        }
        bool carriesBoss = false;
        for (const UnitRecord& u : record.units) {
            EnemySprite* unit = EnemySprite::create(u.dataIndex);
            if (!unit) {
                eng::logOnce("wave: a unit names a monster that cannot be built");
                continue;
            }
            unit->setWaveDelegate(waveDelegate_);
            plane->addChild(unit);
            fight.addMonster(unit);
            unit->addHPBar(level, band);
            if (u.hasScale) unit->setScale(u.scale);
            plane->addUnit(u.index, unit);
            if (unit->isBoss()) {
                unit->setHittable(false);
                carriesBoss = true;
            }
            // The unit is shifted back by its setup offset: a recorded position of (100, 50) with
            // an offset of (10, 20) places it at (90, 30).
            unit->setPosition(u.position - unit->bipSetupPosition());
            // Columns absent from the record leave the unit's own drop, gold and points as they
            // were.
            if (u.hasDropID) unit->setDropID(u.dropID);
            if (u.hasGold) unit->setGold(u.gold);
            if (u.hasPoint) unit->setPoint(u.point);
            unit->createBullet(fight.getEnemyBulletCache(), fight.getEnemyBulletLib());
        }
        // Events are only registered here, each with a fresh state; startPlane() or
        // createEventAnimation() reads these ids later to start them. The boss event is added for
        // a plane with at least one boss unit, even if the record does not list it.
        if (carriesBoss) plane->getEventStates()[EnemyPlane::bossEventId] = {};
        for (int id : record.eventIndex) plane->getEventStates()[id] = {};
        for (const auto& [a, b] : record.optionalPath) plane->getOptionalPaths()[a] = b;
        plane->getHpThresholds() = record.optionalEvent;
        // The plane gets its own copies of the follow-up lists, since updateEnemyPlane() erases
        // entries as they are spawned and the record must stay whole for further planes.
        plane->getNextAppear() = record.nextAppear;
        plane->getNextDead() = record.nextDead;
        lastSpawned_.push_back(plane);
        last = plane;
    }
    return last;
}

// Starts a single plane from the beginning of its path. Its events all begin at once here, without
// the boss delay that createEventAnimation() applies to the wave's opening planes.
void FightWaveNode::startPlane(EnemyPlane* plane) {
    plane->setSegmentIndex(0);
    plane->setSegmentRepeat(0);
    plane->createPathAnimation(wave_.getPaths());
    std::vector<int> ids;
    // The ids are copied out first so that the loop does not walk the state map while starting
    // events may change it.
    for (const auto& [id, state] : plane->getEventStates()) ids.push_back(id);
    for (int id : ids) plane->createEventAnimation(wave_.getEvents(), id, false);
}

void FightWaveNode::spawnAndStart(int planeID) {
    if (!createPlanesInfo(planeID)) return;
    // Works on a copy because a started event may run "addPalne", which comes back into
    // createPlanesInfo() and clears lastSpawned_.
    std::vector<EnemyPlane*> spawned = lastSpawned_;
    for (EnemyPlane* plane : spawned) startPlane(plane);
}

// Resets and starts the path of every tracked plane, not just new ones, so a second call would
// send planes already under way back to their first segment.
void FightWaveNode::createPathAnimation() {
    for (auto& [id, plane] : planes_) {
        plane->setSegmentIndex(0);
        plane->setSegmentRepeat(0);
        plane->createPathAnimation(wave_.getPaths());
    }
}

void FightWaveNode::createEventAnimation() {
    // The delayed callbacks below run seconds later, so they share this copy of the events rather
    // than refer to wave_, which may have been loaded anew by then.
    auto events = std::make_shared<const EventMap>(wave_.getEvents());
    std::vector<EnemyPlane*> current;
    // The planes are listed first, since an event that spawns more planes would change planes_
    // during the loop. Planes added that way are started by spawnAndStart().
    for (auto& [id, plane] : planes_) current.push_back(plane);
    for (EnemyPlane* plane : current) {
        bool boss = plane->getEventStates().count(EnemyPlane::bossEventId) != 0;
        std::vector<int> ids;
        for (const auto& [id, state] : plane->getEventStates()) ids.push_back(id);
        for (int id : ids) {
            // On a boss plane the boss event starts now and the others wait 6.5 seconds. The delay
            // runs as an action on the plane itself, so it is tied to the plane that its callback
            // uses.
            if (boss && id != EnemyPlane::bossEventId) {
                plane->runAction(eng::Sequence::create(eng::DelayTime::create(6.5f), eng::CallFunc::create([plane, events, id] {
                    plane->createEventAnimation(*events, id, false);
                })));
            } else {
                plane->createEventAnimation(*events, id, false);
            }
        }
    }
}

void FightWaveNode::removePlane(EnemyPlane* plane) {
    for (auto it = planes_.begin(); it != planes_.end(); ++it) {
        if (it->second != plane) continue;
        // untrack() may drop the last reference, so an extra one keeps the plane alive through
        // cleanUp(). The iterator is invalid after that, hence the return; a plane that is not
        // tracked is ignored.
        plane->retain();
        untrack(it);
        plane->cleanUp();
        plane->release();
        return;
    }
}

// ---- per frame ----

void FightWaveNode::update(float dt) {
    elapsed_ += dt;
    updateEnemyPlane(dt);
    updateBarrageSystemLoc(dt);
    if (goldShower_.secondsLeft != 0) {
        goldShower_.secondsLeft -= dt;
        if (goldShower_.secondsLeft <= 0) {
            // Set to exactly 0 because createGold() compares with 0 to tell an idle shower from a
            // running one.
            goldShower_.secondsLeft = 0;
            unschedule(GOLD_KEY);
        }
    }
}

// Works through a retained snapshot, because spawning adds to planes_ and finishing removes from
// it. Planes spawned during this pass are first looked at on the next frame.
void FightWaveNode::updateEnemyPlane(float) {
    ticking_.clear();
    for (auto& [id, plane] : planes_) {
        plane->retain();
        ticking_.push_back(plane);
    }
    // One budget for the whole frame, shared by the lists of all planes, so many follow-ups
    // falling due together are spread over several frames.
    int timedSpawns = 0;
    auto spawnDue = [this, &timedSpawns](std::vector<std::pair<int, float>>& list) {
        // The index advances only past entries that are not due; after an erase the next entry has
        // already moved into place i.
        for (size_t i = 0; i < list.size();) {
            if (list[i].second > 0) {
                ++i;
                continue;
            }
            if (timedSpawns == kMaxTimedSpawnsPerFrame) return;  // due entries keep their place until the next frame
            ++timedSpawns;
            int id = list[i].first;
            // The entry goes before the spawn so that it cannot be spawned again on a later frame.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            spawnAndStart(id);
        }
    };
    for (EnemyPlane* plane : ticking_) {
        // Follow-ups come before the finished check: when the last plane ends with one due, the
        // new plane is already in planes_ and the wave goes on. The second list waits until all
        // the plane's units are gone.
        spawnDue(plane->getNextAppear());
        if (plane->getAllUnitsGone()) spawnDue(plane->getNextDead());
        if (plane->getPlaneFinished()) {
            plane->getEventStates().clear();
            plane->removeFromParent();
            // The search is by pointer and may find nothing, as removePlane() can have untracked
            // the plane earlier in this pass.
            for (auto it = planes_.begin(); it != planes_.end(); ++it) {
                if (it->second == plane) {
                    untrack(it);
                    break;
                }
            }
        }
    }
    // Returns the snapshot's references; a plane untracked above may be destroyed here.
    for (EnemyPlane* plane : ticking_) plane->release();
    ticking_.clear();
    // Holds for a wave that never had planes too: it counts as finished on its first update.
    if (planes_.empty()) waveFinished_ = true;
}

void FightWaveNode::updateBarrageSystemLoc(float) {
    for (BarrageSystem* barrage : waveBarrages_) placeEmitters(barrage);
}

void FightWaveNode::updateGoldGen(float) {
    if (!waveDelegate_) return;
    // One tick of the gold shower, using the amount, radius and position stored by createGold().
    // The drop runs on the fight node, not on this one.
    if (eng::FiniteTimeAction* action =
            waveDelegate_->createGoldDrop(goldShower_.amount, goldShower_.radius, goldShower_.position)) {
        fightNode()->runAction(action);
    }
}

// ---- pausing and the fight's events ----

void FightWaveNode::onPause() {
    // Pausing this node is not enough by itself; planes, which live under the fight node, and
    // barrages are told separately.
    pause();
    for (auto& [id, plane] : planes_) plane->onPause();
    for (BarrageSystem* barrage : waveBarrages_) barrage->onPause();
}

void FightWaveNode::onResume() {
    resume();
    for (auto& [id, plane] : planes_) plane->onResume();
    for (BarrageSystem* barrage : waveBarrages_) barrage->onResume();
}

// Hits each unit, then silences the barrages of units that are not dying for two seconds. Units
// are copied from the map first, since a hit may remove one from it.
void FightWaveNode::onTrick() {
    for (auto& [id, plane] : planes_) {
        std::vector<EnemySprite*> units;
        for (const auto& [index, unit] : plane->getUnitMap()) units.push_back(unit);
        for (EnemySprite* unit : units) {
            unit->onHit(-1, -1, eng::Vec2(), 1, 0);
            if (unit->getBarrage() && !unit->isDying()) {
                unit->getBarrage()->stopSystem(false);
                unit->scheduleOnce([unit](float dt) { unit->startBullet(dt); }, 2.0f, START_KEY);
            }
        }
    }
    for (BarrageSystem* barrage : waveBarrages_) barrage->stopSystem(false);
    // The callback restarts whatever waveBarrages_ holds when it fires, so a barrage removed in
    // the meantime is left out and one added in the meantime is included.
    scheduleOnce([this](float dt) { startBullet(dt); }, 2.0f, START_KEY);
}

void FightWaveNode::startBullet(float) {
    for (BarrageSystem* barrage : waveBarrages_) barrage->startSystem();
}

// Hits each unit with code -6 when revived is set and -5 otherwise. Unlike onTrick(), it does not
// stop the barrages.
void FightWaveNode::onDeadHit(bool revived) {
    for (auto& [id, plane] : planes_) {
        std::vector<EnemySprite*> units;
        for (const auto& [index, unit] : plane->getUnitMap()) units.push_back(unit);
        for (EnemySprite* unit : units) unit->onHit(revived ? -6 : -5, -1, eng::Vec2(), 1, 0);
    }
}

// ---- wave commands ----

void FightWaveNode::runWaveCommand(const std::string& name, std::vector<int> intArgs, std::vector<std::string> strArgs,
                                   EnemyPlane* plane) {
    // Looks the name up exactly as written in the table filled by createCallBack(). The plane may
    // be null, so handlers that use it check it first.
    auto it = commandTable_.find(name);
    if (it == commandTable_.end()) {
        eng::logOnce("wave: unknown wave command \"" + name + "\" is ignored");
        return;
    }
    it->second(std::move(intArgs), std::move(strArgs), plane);
}

void FightWaveNode::createCallBack() {
    // Missing arguments read as 0 and "": a short list in a file never reads past its end.
    auto i = [](const std::vector<int>& v, size_t k) { return k < v.size() ? v[k] : 0; };
    auto s = [](const std::vector<std::string>& v, size_t k) { return k < v.size() ? v[k] : std::string(); };
    // The delegate is looked up when a command runs, not when the table is built: init() fills the
    // table before a delegate can be set on the new node.
    auto fight = [this]() -> WaveDelegate& { return waveDelegate_ ? *waveDelegate_ : noDelegate(); };

    // Does nothing, but having an entry keeps the name from being logged as unknown.
    commandTable_["RemovePlane"] = [](std::vector<int>, std::vector<std::string>, EnemyPlane*) {};
    // The key must match the spelling used in the wave data; correcting it here alone would make
    // the command unknown.
    commandTable_["addPalne"] = [this, i](std::vector<int> a, std::vector<std::string>, EnemyPlane*) {
        spawnAndStart(i(a, 0));
    };
    commandTable_["changeBullet"] = [this, i, s, fight](std::vector<int> a, std::vector<std::string> b, EnemyPlane* p) {
        // The first number picks the unit within the plane, as in the other unit commands; if it
        // is missing, unit 0 is meant.
        EnemySprite* unit = p ? p->getUnit(i(a, 0)) : nullptr;
        if (unit) unit->changeBullet(s(b, 0), fight().getEnemyBulletCache(), fight().getEnemyBulletLib(), this);
    };
    commandTable_["stopBullet"] = [i](std::vector<int> a, std::vector<std::string>, EnemyPlane* p) {
        if (EnemySprite* unit = p ? p->getUnit(i(a, 0)) : nullptr) unit->stopBullet();
    };
    commandTable_["changeAction"] = [this, i, s, fight](std::vector<int> a, std::vector<std::string> b, EnemyPlane* p) {
        EnemySprite* unit = p ? p->getUnit(i(a, 0)) : nullptr;
        if (!unit) return;
        // Has to come before bossTransformation(), which turns tricks off again; any other action
        // leaves them allowed.
        fight().setTrickAllowed(true);
        if (unit->getMonster()) unit->getMonster()->getAnimation()->play(s(b, 0));
        if (s(b, 0) == "baozou" && unit->isBoss()) bossTransformation(unit);
    };
    commandTable_["addParticle"] = [this, i, s](std::vector<int> a, std::vector<std::string> b, EnemyPlane* p) {
        EnemySprite* unit = p ? p->getUnit(i(a, 0)) : nullptr;
        MonsterObject* monster = unit ? unit->getMonster() : nullptr;
        eng::Bone* bone = monster ? monster->getBone(s(b, 1)) : nullptr;
        if (!bone) return;
        eng::ParticleSystem* effect = groupedParticle(monsterParticleFile(s(b, 0)));
        if (!effect) return;
        // The bone's point goes from monster space through world space into the fight node's
        // space, because the effect is a child of the fight node. It is placed once and does not
        // follow the bone afterwards.
        eng::Vec2 world = monster->convertToWorldSpaceAR(eng::Vec2(bone->getWorldInfo().x, bone->getWorldInfo().y));
        effect->setPosition(fightNode()->convertToNodeSpace(world));
        fightNode()->addChild(effect, 1000);
        // The duration is given in thirtieths of a second: 45 means 1.5 seconds.
        removeAfter(effect, i(a, 1) / 30.0f);
    };
    commandTable_["addLocBullet"] = [this, i, s, fight](std::vector<int> a, std::vector<std::string> b, EnemyPlane*) {
        BarrageSystem* barrage = BarrageSystem::create(fight().getEnemyBulletCache(), fight().getEnemyBulletLib(), 2);
        if (!barrage) return;
        barrage->deserializeFromeFile(s(b, 0));
        barrage->startSystem();
        addChild(barrage);
        for (Emitter* emitter : barrage->getEmitterArray()) {
            // The command's point replaces the configured position of every emitter in the
            // barrage. placeEmitters() then applies the offsets at once, without waiting for the
            // next update().
            emitter->setConfigPostion(eng::Vec2(static_cast<float>(i(a, 0)), static_cast<float>(i(a, 1))));
        }
        placeEmitters(barrage);
        waveBarrages_.pushBack(barrage);
        // Here the duration is in whole seconds.
        barrage->runAction(eng::Sequence::create(eng::DelayTime::create(static_cast<float>(i(a, 2))),
                                                 eng::CallFunc::create([this, barrage] {
                                                     // Leaving the parent and the list gives up their
                                                     // references while this callback is still using the
                                                     // barrage, so it holds one of its own until the end.
                                                     barrage->retain();
                                                     barrage->stopSystem(false);
                                                     barrage->cleanUp();
                                                     barrage->removeFromParent();
                                                     waveBarrages_.eraseObject(barrage);
                                                     barrage->release();
                                                 })));
    };
    commandTable_["addLocParticle"] = [this, i, s](std::vector<int> a, std::vector<std::string> b, EnemyPlane*) {
        eng::ParticleSystem* effect = groupedParticle(particleFile(s(b, 0)));
        if (!effect) return;
        effect->setPosition(eng::Vec2(static_cast<float>(i(a, 0)), static_cast<float>(i(a, 1))));
        fightNode()->addChild(effect, 1000);
        removeAfter(effect, i(a, 2) / 30.0f);
    };
    commandTable_["addParticleMove"] = [this, i, s, fight](std::vector<int> a, std::vector<std::string> b, EnemyPlane*) {
        eng::ParticleSystem* effect = groupedParticle(particleFile(s(b, 0)));
        if (!effect) return;
        int startY = i(a, 3), endY = i(a, 5);
        // A start height of -1 means the player's height, and the end height then becomes relative
        // to it: with the player at 300 and an end of -50, the effect moves from 300 to 250.
        if (startY == -1) {
            startY = static_cast<int>(fight().getPlayerAimPoint().y);
            endY += startY;
        }
        // The size is optional and taken only when both of its numbers are present, which also
        // makes the direct indexing valid.
        if (a.size() >= 8) effect->setContentSize(eng::Size(static_cast<float>(a[6]), static_cast<float>(a[7])));
        effect->setScale(i(a, 0) / 100.0f);
        effect->setPosition(fixPostion(static_cast<float>(i(a, 2)), static_cast<float>(startY)));
        fightNode()->addChild(effect, 100);
        WaveDelegate* scene = &fight();
        scene->addHarmfulParticle(effect);
        // The effect counts as harmful for the whole move and is taken off the scene's list before
        // it removes itself, so the list does not keep a removed particle. The captured scene must
        // outlive the move.
        effect->runAction(eng::Sequence::create(
            eng::MoveTo::create(static_cast<float>(i(a, 1)), fixPostion(static_cast<float>(i(a, 4)), static_cast<float>(endY))),
            eng::CallFunc::create([scene, effect] { scene->removeHarmfulParticle(effect); }), eng::RemoveSelf::create()));
    };
    commandTable_["addLocArmature"] = [this, i, s, fight](std::vector<int> a, std::vector<std::string> b, EnemyPlane*) {
        // Mode 0 places the armature relative to the player's aim point, mode 1 at the given point
        // itself; other modes do nothing.
        int mode = i(a, 2);
        if (mode != 0 && mode != 1) return;
        std::string name = s(b, 0);
        // The file has to be registered first, as create() looks the armature up by name.
        eng::ArmatureDataManager::getInstance().addArmatureFileInfo(effectArmatureFile(name));
        eng::Armature* armature = eng::Armature::create(name);
        if (!armature) return;
        armature->setScale(i(a, 0) / 100.0f);
        armature->getAnimation()->playWithIndex(0);
        eng::Vec2 at(static_cast<float>(i(a, 3)), static_cast<float>(i(a, 4)));
        armature->setPosition(mode == 0 ? fight().getPlayerAimPoint() + fixPostion(at) : at);
        fightNode()->addChild(armature, 900);
        // Hundredths of a second here, unlike the particle commands: 150 means 1.5 seconds.
        removeAfter(armature, i(a, 1) / 100.0f);
    };
    commandTable_["addEvent"] = [this, i](std::vector<int> a, std::vector<std::string>, EnemyPlane* p) {
        if (!p) return;
        // The fresh state lets an event the plane has already had start over.
        p->getEventStates()[i(a, 0)] = {};
        p->createEventAnimation(wave_.getEvents(), i(a, 0), false);
    };
    commandTable_["recoverHP"] = [i](std::vector<int> a, std::vector<std::string>, EnemyPlane* p) {
        EnemySprite* unit = p ? p->getUnit(i(a, 0)) : nullptr;
        if (!unit) return;
        // Heals by a percentage of the maximum: 200 HP of 1000 with 30 gives 500. The product is
        // taken in 64 bits, since 50 times 100,000,000 would overflow an int. The result is kept
        // from 0 up to the int limit, not limited to the maximum HP.
        long long hp = unit->getHP() + static_cast<long long>(i(a, 1)) * unit->getMaxHP() / 100;
        unit->setHP(static_cast<int>(std::clamp(hp, 0LL, 2147483647LL)));
        unit->refreshHP();
    };
    commandTable_["createGold"] = [this](std::vector<int> a, std::vector<std::string>, EnemyPlane*) { createGold(a); };
}

std::string FightWaveNode::monsterParticleFile(const std::string& name) {
    return formatted("res/animation/plane/monster/%s.plist", name);
}

std::string FightWaveNode::particleFile(const std::string& name) { return formatted("res/particle/%s.plist", name); }

std::string FightWaveNode::effectArmatureFile(const std::string& name) {
    return formatted("res/particle/%s.ExportJson", name);
}

// The colour comes from a config key built from the armature file, so "boss1" reads
// "boss1_baozou_color". Values other than "blue" and "yellow" get the default art.
FightWaveNode::TransformationArt FightWaveNode::transformationArtOf(const std::string& armatureFile) {
    std::string colour = TableManager::getInstance().getConfigValueString(formatted("%s_baozou_color", armatureFile));
    if (colour == "blue")
        return {"res/particle/baozou/baozoubianshenfazhenblue0.png", "baozoubianshenblue",
                "res/particle/baozou/baozoubianshenblue.ExportJson"};
    if (colour == "yellow")
        return {"res/particle/baozou/baozoubianshenfazhenyellow0.png", "baozoubianshenfazhenyellow",
                "res/particle/baozou/baozoubianshenfazhenyellow.ExportJson"};
    return {"res/particle/baozou/baozoubianshenfazhen0.png", "baozoubianshen",
            "res/particle/baozou/baozoubianshen.ExportJson"};
}

void FightWaveNode::bossTransformation(EnemySprite* unit) {
    WaveDelegate& fight = waveDelegate_ ? *waveDelegate_ : noDelegate();
    unit->stopBullet();
    const TransformationArt art = transformationArtOf(unit->getMonster()->getArmatureFile());
    const char* picture = art.picture;
    const char* armatureName = art.armature;
    // The middle in the unit's own coordinates, as the armature effect becomes its child.
    eng::Vec2 centre(unit->getContentSize().width / 2, unit->getContentSize().height / 2);
    eng::Sprite* circle = eng::Sprite::create(picture);
    if (circle) {
        circle->setOpacity(200);
        circle->setPosition(centre);
        circle->setScale(1.5f);
        circle->setRotation3D(eng::Vec3{-15, 0, 0});
    }
    unit->setTransformationCircle(circle);
    eng::ArmatureDataManager::getInstance().addArmatureFileInfo(art.armatureFile);
    if (eng::Armature* effect = eng::Armature::create(armatureName)) {
        effect->getAnimation()->playWithIndex(0, 0);
        effect->setPosition(centre);
        unit->addChild(effect, -10);
        removeAfter(effect, 2.5f);
    }
    fight.skillBulletGold(-1, 1.2f, 0);
    fight.setTrickAllowed(false);
    fight.createPauseEffect(1.2f);
    WaveDelegate* scene = &fight;
    // Switching controls and player fire off and on again sits in one sequence, two seconds apart,
    // so the two halves stay paired.
    runAction(eng::Sequence::create(eng::CallFunc::create([scene] {
                                        scene->setControlsEnabled(false);
                                        scene->stopPlayerBullet();
                                    }),
                                    eng::DelayTime::create(2), eng::CallFunc::create([scene] {
                                        scene->setControlsEnabled(true);
                                        scene->startPlayerBullet();
                                    })));
}

// Arguments are x, y, duration in hundredths of a second and amount. There is one shower at a
// time: a new call replaces the visible effect, while gold still owed by a running shower is
// merged into the new one.
void FightWaveNode::createGold(const std::vector<int>& a) {
    auto i = [&a](size_t k) { return k < a.size() ? a[k] : 0; };
    if (goldShower_.effect) {
        goldShower_.effect->removeFromParent();
        goldShower_.effect->release();
        goldShower_.effect = nullptr;
    }
    if (i(0) == -1 && i(1) == -1) {
        const eng::Size& win = eng::Director::getInstance().getVisibleSize();
        // Keeps a margin of 10 at the edges: a width of 640 gives w = 620, so x is 10 plus a
        // remainder of at most 619. The lower bound of 1 avoids a modulo by zero in a tiny window.
        int w = std::max(1, static_cast<int>(win.width) - 20);
        int h = std::max(1, static_cast<int>(win.height) - 20);
        int x = 10 + eng::random31() % w;
        int y = 10 + eng::random31() % h;
        goldShower_.position = eng::Vec2(static_cast<float>(x), static_cast<float>(y));
    } else {
        goldShower_.position = eng::Vec2(static_cast<float>(i(0)), static_cast<float>(i(1)));
    }
    goldShower_.radius = static_cast<int>(TableManager::getInstance().getConfigValueFloat("balck_hole_radius_gold"));
    float F = TableManager::getInstance().getConfigValueFloat("balck_hole_frequency_gold");
    float D = i(2) / 100.0f;
    eng::ArmatureDataManager::getInstance().addArmatureFileInfo(kGoldShowerArmatureFile);
    if (eng::Armature* effect = eng::Armature::create("xiaomonvtexiao")) {
        effect->setPosition(goldShower_.position);
        effect->getAnimation()->playWithIndex(0, 1);
        fightNode()->addChild(effect, 900);
        effect->retain();
        goldShower_.effect = effect;
        effect->runAction(eng::Sequence::create(eng::DelayTime::create(D), eng::CallFunc::create([this, effect] {
            // A later shower or onExit() may have replaced and released this effect already; the
            // check prevents a second release.
            if (goldShower_.effect == effect) {
                goldShower_.effect = nullptr;
                effect->release();
            }
        }),
                                                eng::RemoveSelf::create()));
    }
    if (D <= 0) {
        // A shower of no duration is one burst; one already running goes on as it was.
        if (waveDelegate_) {
            if (eng::FiniteTimeAction* action = waveDelegate_->createGoldDrop(i(3), goldShower_.radius, goldShower_.position))
                fightNode()->runAction(action);
        }
        return;
    }
    if (goldShower_.secondsLeft == 0) {
        goldShower_.amount = i(3);
        // A frequency of 0 would tick every frame without end; the shower then drops nothing.
        if (F > 0) schedule([this](float dt) { updateGoldGen(dt); }, F, GOLD_KEY);
    } else if (F > 0) {
        // Cuts off the fraction and clamps first, because converting a double outside the int
        // range is undefined.
        auto whole = [](double v) { return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); };
        // Spreads the gold still due over the new duration. With 2 seconds left, amount 10 and F
        // 0.5, carried is 40; a new 5 over 4 seconds adds 40, and 80 over 8 ticks gives an amount
        // of 10. The schedule already running is kept.
        int carried = whole(goldShower_.secondsLeft * goldShower_.amount / F);
        int merged = whole(carried + i(3) * D / F);
        goldShower_.amount = whole(merged / (D / F));
    }
    // The new duration replaces the time left and is not added to it.
    goldShower_.secondsLeft = D;
}

}  // namespace skyjoust
