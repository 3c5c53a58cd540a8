/*
 * Drives a formation through two separate chains of actions and a per-frame check. The path chain
 * plays one segment, and its closing call-back starts the next until the group is used up and the
 * owner is asked to remove the plane. The event chain also plays one step and calls itself again,
 * but only while eventStates_ holds an entry for that event, so the entry must exist before the
 * first call. Meanwhile update takes out dead units and counts down the timers in nextAppear_ and
 * nextDead_.
 */
#include "src/waves/EnemyPlane.h"

#include "engine/actions/Actions.h"
#include "engine/armature/ArmatureAnimation.h"
#include "src/barrage/BarrageSystem.h"
#include "src/data/MonsterObject.h"
#include "src/waves/EllipseBy.h"
#include "src/waves/EnemyPlaneDelegate.h"
#include "src/waves/EnemySprite.h"
#include "src/waves/FixPostion.h"
#include "src/waves/WaveDelegate.h"

namespace skyjoust {

EnemyPlane* EnemyPlane::create(int id) { return eng::Factory::create<EnemyPlane>(id); }

EnemyPlane::~EnemyPlane() { releaseUnits(); }

bool EnemyPlane::init(int id) {
    if (!Node::init()) return false;
    planeID_ = id;
    return true;
}

void EnemyPlane::onEnter() {
    Node::onEnter();
    // Without this the engine would not call update, and dead units would stay in the map.
    scheduleUpdate();
}

EnemySprite* EnemyPlane::getUnit(int index) const {
    auto it = unitMap_.find(index);
    return it == unitMap_.end() ? nullptr : it->second;
}

void EnemyPlane::addUnit(int index, EnemySprite* unit) {
    if (!unit) return;
    // Retained before the old unit is released, so adding the same unit again under its index
    // cannot destroy it.
    unit->retain();
    auto [it, added] = unitMap_.try_emplace(index, unit);
    if (!added) {
        it->second->release();
        it->second = unit;
    }
}

// Drops the unit with no death or reward. The release may destroy it, so the caller needs its own
// reference to go on using it; a unit not in the map is ignored.
void EnemyPlane::onDel(EnemySprite* unit) {
    for (auto it = unitMap_.begin(); it != unitMap_.end(); ++it) {
        if (it->second == unit) {
            unit->release();
            unitMap_.erase(it);
            return;
        }
    }
}

void EnemyPlane::releaseUnits() {
    for (auto& [index, unit] : unitMap_) unit->release();
    unitMap_.clear();
}

// ---- path motion ----

namespace {
// The rate matters only to types 1 to 3; an unlisted type leaves the motion linear.
eng::ActionInterval* eased(eng::ActionInterval* motion, int easeType, float rate) {
    switch (easeType) {
        case 1: return eng::EaseIn::create(motion, rate);
        case 2: return eng::EaseOut::create(motion, rate);
        case 3: return eng::EaseInOut::create(motion, rate);
        case 4: return eng::EaseSineIn::create(motion);
        case 5: return eng::EaseSineOut::create(motion);
        case 6: return eng::EaseSineInOut::create(motion);
        case 7: return eng::EaseExponentialIn::create(motion);
        case 8: return eng::EaseExponentialOut::create(motion);
        case 9: return eng::EaseExponentialInOut::create(motion);
        default: return motion;
    }
}

// Points missing from the segment read as (0, 0).
eng::Vec2 pointAt(const PathInfo& segment, size_t i) {
    return i < segment.points.size() ? segment.points[i] : eng::Vec2();
}
}  // namespace

// Plays the segment at segmentIndex_ and queues a call to itself for what follows. An invalid path
// index starts nothing.
void EnemyPlane::createPathAnimation(const std::vector<PathGroup>& paths) {
    if (pathIndex_ < 0 || pathIndex_ >= static_cast<int>(paths.size())) return;
    const PathGroup& group = paths[pathIndex_];
    std::vector<eng::FiniteTimeAction*> actions;
    if (segmentIndex_ == 0) {
        for (const auto& [index, unit] : unitMap_) {
            // Each boss in the map adds 3 seconds of waiting before segment 0.
            if (unit->isBoss()) actions.push_back(eng::DelayTime::create(3));
        }
    }
    if (segmentIndex_ < 0 || segmentIndex_ >= static_cast<int>(group.size())) {
        // The owner may destroy the plane here, so no member may be touched afterwards.
        if (owner_) owner_->removePlane(this);
        return;
    }
    const PathInfo& segment = group[segmentIndex_];
    eng::ActionInterval* motion = nullptr;
    switch (segment.pathType) {
        case -1: motion = eng::DelayTime::create(segment.pathTime); break;
        case 0: {
            std::vector<eng::Vec2> points;
            for (const eng::Vec2& p : segment.points) points.push_back(fixPostion(p));
            if (!points.empty()) motion = eng::CardinalSplineTo::create(segment.pathTime, points, segment.tension);
            break;
        }
        case 1: {
            eng::Vec2 centre = fixPostion(pointAt(segment, 1));
            eng::Vec2 axes = fixPostion(pointAt(segment, 2));
            // Not a position, so it skips fixPostion: x is the start angle in degrees, and y
            // selects counter-clockwise when its whole part is not 0.
            eng::Vec2 start = pointAt(segment, 3);
            motion = EllipseBy::create(segment.pathTime, {centre.x, centre.y, axes.x, axes.y}, start.x,
                                       static_cast<int>(start.y) != 0);
            break;
        }
        case 2: {
            eng::BezierConfig config;
            // The end point comes first in the data, at index 1, with the two control points after
            // it.
            config.endPosition = fixPostion(pointAt(segment, 1));
            config.controlPoint1 = fixPostion(pointAt(segment, 2));
            config.controlPoint2 = fixPostion(pointAt(segment, 3));
            motion = eng::BezierTo::create(segment.pathTime, config);
            break;
        }
        default: break;
    }
    if (motion) actions.push_back(eased(motion, segment.easeType, segment.easeArg));
    int loop = segment.loop;
    // With loop 3 the segment repeats at counts 0 and 1 and moves on at 2; loop 0 or 1 plays it
    // once. The paths are captured by value because the caller's vector may be gone when this
    // fires.
    actions.push_back(eng::CallFunc::create([this, loop, paths] {
        if (segmentRepeat_ < loop - 1) {
            ++segmentRepeat_;
        } else {
            ++segmentIndex_;
            segmentRepeat_ = 0;
        }
        createPathAnimation(paths);
    }));
    runAction(eng::Sequence::create(actions));
}

// ---- scripted events ----

void EnemyPlane::createEventAnimation(const EventMap& events, int id, bool remove) {
    auto stateIt = eventStates_.find(id);
    // Erasing an event's entry is how a chain is stopped: a step already queued still plays, but
    // the call after it ends here.
    if (stateIt == eventStates_.end()) return;
    if (remove) {
        eventStates_.erase(stateIt);
        return;
    }
    if (id == bossEventId) {
        // The boss event has no steps in the map: after one second it makes the bosses hittable,
        // shows their bars and removes its own entry.
        runAction(eng::Sequence::create(eng::DelayTime::create(1), eng::CallFunc::create([this] {
            for (const auto& [index, unit] : unitMap_) {
                if (!unit->isBoss()) continue;
                unit->setHittable(true);
                unit->showBossBars();
            }
            if (waveDelegate_) waveDelegate_->createBossAppr();
            createEventAnimation(EventMap(), bossEventId, true);
        })));
        return;
    }
    // Follow-up calls pass the held copy itself, so the address matches and the map is not copied
    // for every step. Each call-back holds its own share, which keeps the map alive if another one
    // replaces it.
    if (eventsInUse_.get() != &events) eventsInUse_ = std::make_shared<const EventMap>(events);
    std::shared_ptr<const EventMap> held = eventsInUse_;
    auto eventIt = held->find(id);
    if (eventIt == held->end()) return;
    const EventsInfo& event = eventIt->second;
    EventState& state = stateIt->second;
    const auto& steps = event.eventData;
    // All steps are done, which ends one pass. With loop 2 the first pass makes passes 1 and
    // restarts at step 0; the second makes it 2, and the event ends or hands over to nextID.
    if (state.stepIndex >= static_cast<int>(steps.size())) {
        state.passes += 1;
        if (state.passes >= event.loop) {
            // The state reference is dead from here on; event stays valid because it lives in the
            // held map.
            eventStates_.erase(stateIt);
            if (event.nextID != -1) {
                int next = event.nextID;
                eventStates_[next] = EventState();
                // Events without steps that hand over to each other in a ring would never return: past
                // a few immediate hand-overs the next one waits for the next frame.
                if (handoverDepth_ < kMaxImmediateHandovers) {
                    ++handoverDepth_;
                    createEventAnimation(*held, next, false);
                    --handoverDepth_;
                } else {
                    runAction(eng::CallFunc::create([this, held, next] { createEventAnimation(*held, next, false); }));
                }
            }
            return;
        }
        state.stepIndex = 0;
        state.stepRepeat = 0;
        // A pass over no steps would loop at once; it ends the event instead.
        if (steps.empty()) {
            eventStates_.erase(id);
            return;
        }
    }
    int k = state.stepIndex;
    const EventInfo& step = steps[k];
    // The counters move on before the step plays, so the next call finds them ready. A step with
    // loop 3 is taken at repeats 0, 1 and 2, and the third advances the index.
    if (step.loop > 0 && state.stepRepeat < step.loop - 1) {
        state.stepRepeat += 1;
    } else {
        state.stepIndex = k + 1;
        state.stepRepeat = 0;
    }
    std::string name = step.eventName;
    std::vector<int> ints = step.intArgs;
    std::vector<std::string> strings = step.strArgs;
    runAction(eng::Sequence::create(
        eng::DelayTime::create(step.eventTimeBefore), eng::CallFunc::create([this, name, ints, strings] {
            if (owner_) owner_->runWaveCommand(name, ints, strings, this);
        }),
        eng::DelayTime::create(step.eventTimeAfter),
        eng::CallFunc::create([this, held, id] { createEventAnimation(*held, id, false); })));
}

void EnemyPlane::checkOptionalEvent(int unitIndex, const EventMap& events) {
    if (unitIndex != 0 || hpThresholds_.empty()) return;
    EnemySprite* unit = getUnit(0);
    if (!unit || unit->getMaxHP() == 0) return;
    // Widened before multiplying, since 30,000,000 * 100 does not fit in 32 bits.
    long long pct = static_cast<long long>(unit->getHP()) * 100 / unit->getMaxHP();
    for (auto it = hpThresholds_.begin(); it != hpThresholds_.end();) {
        // Thresholds at or above the current percentage fire, in rising order. At 45 percent with
        // 30, 50 and 70 left, 30 waits while 50 and then 70 fire; each clears the running events
        // first, so the event of 70 takes over.
        if (it->first < pct) {
            ++it;
            continue;
        }
        int event = it->second;
        eventStates_.clear();
        eventStates_[event] = EventState();
        createEventAnimation(events, event, false);
        // Erased so that a threshold fires only once, even if health rises again.
        it = hpThresholds_.erase(it);
    }
}

// ---- per frame ----

void EnemyPlane::update(float dt) {
    for (auto it = unitMap_.begin(); it != unitMap_.end();) {
        EnemySprite* unit = it->second;
        if (unit->getHP() > 0 || unit->isDying()) {
            ++it;
            continue;
        }
        // Taken out of the map first, so an onDel for this unit during the calls below finds
        // nothing and cannot release it twice. The plane's reference lasts until the release at
        // the end, after the drop and the death animation have used the unit.
        it = unitMap_.erase(it);
        unit->onDead();
        if (waveDelegate_) waveDelegate_->createDropAnimation(unit->getDropID(), unit->getGold(), unit);
        if (eng::FiniteTimeAction* death = unit->createDeadAnimation()) unit->runAction(death);
        unit->release();
    }
    // Entries only count down here and may pass below zero; the plane is finished once both lists
    // are empty and no unit is left.
    for (auto& entry : nextAppear_) entry.second -= dt;
    if (allUnitsGone_) {
        // allUnitsGone_ is set further down, so these timers start the frame after the last unit
        // goes.
        for (auto& entry : nextDead_) entry.second -= dt;
    }
    if (unitMap_.empty()) {
        allUnitsGone_ = true;
        if (nextAppear_.empty() && nextDead_.empty()) planeFinished_ = true;
    }
}

// Removes everything without deaths or drops. Units leave their parent while still retained, and
// the plane's own removal comes last because it may destroy the plane.
void EnemyPlane::cleanUp() {
    for (auto& [index, unit] : unitMap_) {
        if (waveDelegate_) waveDelegate_->resetTraceTarget(unit);
        unit->removeBarrage();
        unit->removeFromParent();
    }
    releaseUnits();
    removeFromParent();
}

// Barrage, unit and monster are each paused by name here; whatever is added must be matched in
// onResume.
void EnemyPlane::onPause() {
    pause();
    for (auto& [index, unit] : unitMap_) {
        if (BarrageSystem* barrage = unit->getBarrage()) barrage->onPause();
        unit->pause();
        if (unit->getMonster()) unit->getMonster()->pause();
    }
}

void EnemyPlane::onResume() {
    resume();
    for (auto& [index, unit] : unitMap_) {
        if (BarrageSystem* barrage = unit->getBarrage()) barrage->onResume();
        unit->resume();
        if (unit->getMonster()) unit->getMonster()->resume();
    }
}

}  // namespace skyjoust
