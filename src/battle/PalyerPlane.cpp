/*
 * Builds the player's craft from a dragon and up to two wing-men, and runs their guns, levels and
 * hit area. Each shooter has one slot in two rows of barrage systems, a normal and a furious one,
 * and furiousMode_ picks the row that fires. changeDragon sets up the shooters, createBullet then
 * makes their systems, and startBullet sets them firing. Attack-ups raise the levels until
 * doAttackUp reports the furious state, doFurious swaps the rows, and cancelFurious swaps them
 * back. Every tick, update carries the emitters, the following bullets and the collision sprite
 * along with the craft.
 */
#include "src/battle/PalyerPlane.h"

#include <algorithm>

#include "engine/actions/ActionComposites.h"
#include "engine/actions/ActionCurves.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionIntervals.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/Bone.h"
#include "engine/base/Create.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/Sprite.h"
#include "src/barrage/BarrageMath.h"
#include "src/barrage/BarrageSystem.h"
#include "src/barrage/BarrageTypes.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/Emitter.h"
#include "src/barrage/TraceTarget.h"
#include "src/battle/PalyerPlaneDelegate.h"
#include "src/data/BagInfoLogic.h"
#include "src/data/FlyDragonObject.h"
#include "src/data/PartnerPlaneObject.h"
#include "src/data/TableManager.h"
#include "src/shell/CppToLua.h"

namespace skyjoust {

namespace {

constexpr int kOwnerOf[PalyerPlane::kShooters] = {1, 3, 4};  // BarrageOwerType: dragon, wing-man 1, wing-man 2
// Slot 0 is the dragon, which fires from the craft's own position, so its bone name stays empty
// and is not looked up.
constexpr const char* kAnchorBone[PalyerPlane::kShooters] = {"", "layer11", "layer12"};

// A character missing from the bag, or stored with a level below 1, counts as level 1, so a
// shooter can be built for any id.
int bagLevel(int id) {
    const auto& bag = BagInfoLogic::getInstance().bagInfos;
    auto it = bag.find(id);
    return it == bag.end() || it->second.level < 1 ? 1 : it->second.level;
}

// The rectangle in the parent's space, from position, anchor and content size; scale and rotation
// are not read. A 40 by 20 node anchored at its centre and standing at (100, 50) gives the origin
// (80, 40).
eng::Rect rectOf(const eng::Node& node) {
    eng::Vec2 origin = node.getPosition() - node.getAnchorPointInPoints();
    return eng::Rect(origin.x, origin.y, node.getContentSize().width, node.getContentSize().height);
}

}  // namespace

PalyerPlane* PalyerPlane::create(int dragonId, int wingman1Id, int wingman2Id) {
    return eng::Factory::create<PalyerPlane>(dragonId, wingman1Id, wingman2Id);
}

// The collision sprite and streak are children of the fight layer, not of the craft, so they would
// stay on screen if they were not removed here.
PalyerPlane::~PalyerPlane() {
    if (collisionSprite_) collisionSprite_->removeFromParent();
    if (collisionStreak_) collisionStreak_->removeFromParent();
}

bool PalyerPlane::init(int dragonId, int wingman1Id, int wingman2Id) {
    if (!eng::Node::init()) return false;
    changeDragon(dragonId, wingman1Id, wingman2Id, -1);
    int level = dragon_ ? dragon_->getLevel() : 0;
    int levelMax = dragon_ ? dragon_->getLevelMax() : 0;
    // A dragon within three levels of its maximum has fewer levels to gain, so the missing ones
    // count as attack-ups already taken. At level 9 of 10 this gives 9 - 10 + 3 = 2, and the
    // furious state comes two attack-ups sooner; at level 7 of 10 or lower it is 0.
    attackUpsLocked_ = levelMax - level < 3 ? level - levelMax + 3 : 0;
    startLevel_ = level;
    setCascadeOpacityEnabled(true);
    trickCount_ = CppToLua::getInstance()->getItemCount(0);
    shieldCount_ = CppToLua::getInstance()->getItemCount(1);
    return true;
}

// A levelOverride of -1 means the level from the bag; another value is capped at the dragon's
// maximum. The old wing-men, anchors and gained levels are dropped first, since they belong to the
// previous dragon. The barrage systems are not rebuilt here: they keep the old patterns until
// createBullet runs.
void PalyerPlane::changeDragon(int dragonId, int wingman1Id, int wingman2Id, int levelOverride) {
    if (dragon_) dragon_->removeFromParent();
    dragon_ = nullptr;
    wingmen_ = {};
    anchors_ = {};
    levelsGained_ = {};
    int level = bagLevel(dragonId);
    if (levelOverride != -1)
        level = std::min(levelOverride, TableManager::getInstance().dragonInfos[dragonId].levelMax);
    dragon_ = FlyDragonObject::create(dragonId, level);
    if (!dragon_) return;
    dragon_->wait(false);
    // The craft takes the dragon's size and holds it at its centre, so the craft's position is
    // also the dragon's centre; shooterBase relies on that.
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(dragon_->getContentSize());
    dragon_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(dragon_.get());
    const int ids[kShooters] = {dragonId, wingman1Id, wingman2Id};
    for (int position = 1; position < kShooters; ++position) {
        if (ids[position] == BagInfoLogic::NO_CHARACTER) continue;
        PartnerPlaneObject* wingman = PartnerPlaneObject::create(ids[position], bagLevel(ids[position]));
        if (!wingman) continue;
        wingmen_[position] = wingman;
        dragon_->setPartnerPlane(position, wingman, false);
        // The bone belongs to this dragon's skeleton, so it has to be looked up again whenever the
        // dragon changes.
        anchors_[position] = dragon_->getBone(kAnchorBone[position]);
    }
}

PartnerPlaneObject* PalyerPlane::getWingman(int position) const {
    return position >= 1 && position < kShooters ? wingmen_[position].get() : nullptr;
}

// Uses cache_ and library_, so createBullet must have stored them first. The system becomes a
// child of the craft and reports to it as its delegate.
BarrageSystem* PalyerPlane::makeSystem(const std::string& pattern, int owner, int attack) {
    auto* system = BarrageSystem::create(cache_, library_, owner);
    if (!system) return nullptr;
    system->deserializeFromeFile(pattern);
    system->setAttackValue(attack);
    system->setSystemDelegate(this);
    addChild(system);
    return system;
}

void PalyerPlane::removeSystems() {
    for (auto* row : {&normal_, &furious_}) {
        // Taken by reference, so that setting it to null empties the slot in the row itself.
        for (auto& system : *row) {
            if (!system) continue;
            system->cleanUp();
            system->removeFromParent();
            system = nullptr;
        }
    }
}

// Call it after changeDragon, because patterns and attack values are read from the current
// shooters. An absent wing-man leaves its slot null, which the row loops skip.
void PalyerPlane::createBullet(BulletTextureCache* cache, BulletShowInfoLib* library) {
    removeSystems();
    cache_ = cache;
    library_ = library;
    if (!dragon_) return;
    normal_[0] = makeSystem(dragon_->getBullet(), kOwnerOf[0], dragon_->getAtk());
    for (int i = 1; i < kShooters; ++i)
        if (wingmen_[i]) normal_[i] = makeSystem(wingmen_[i]->getBullet(), kOwnerOf[i], wingmen_[i]->getAtk());
    furious_[0] = makeSystem(dragon_->getFurious(), kOwnerOf[0], dragon_->getAtk());
    for (int i = 1; i < kShooters; ++i)
        if (wingmen_[i]) furious_[i] = makeSystem(wingmen_[i]->getFurious(), kOwnerOf[i], wingmen_[i]->getAtk());
    // doAttackUp and cancelFurious compare the dragon's level with this, so it must be set before
    // the first attack-up.
    maxLevel_ = dragon_->getLevelMax();
}

void PalyerPlane::initHP() {
    // With a dragon whose getHP is 1 and one item of kind 2, the craft starts with 2 + 1 + 1 = 4
    // lives. Without a dragon the base and the items still count.
    maxLives_ = 2 + (dragon_ ? dragon_->getHP() : 0) + CppToLua::getInstance()->getItemCount(2);
    lives_ = maxLives_;
}

void PalyerPlane::startRow(const std::array<eng::RefPtr<BarrageSystem>, kShooters>& row) {
    for (const auto& system : row)
        if (system) system->startSystem();
}

void PalyerPlane::stopRow(const std::array<eng::RefPtr<BarrageSystem>, kShooters>& row, bool clear) {
    for (const auto& system : row)
        if (system) system->stopSystem(clear);
}

// Does nothing while gunsHeld_ is set, so callers need not test it themselves.
void PalyerPlane::startBullet() {
    if (gunsHeld_) return;
    startRow(furiousMode_ ? furious_ : normal_);
}

// Stops both rows whatever the mode, so a row left running by a change of mode stops too.
void PalyerPlane::stopBullet(bool clear) {
    stopRow(normal_, clear);
    stopRow(furious_, clear);
}

void PalyerPlane::onPause() {
    for (const auto& system : furiousMode_ ? furious_ : normal_)
        if (system) system->onPause();
}

// Resumes both rows, unlike onPause, since furiousMode_ may have changed in between and the paused
// systems may now be in the other row.
void PalyerPlane::onResume() {
    for (auto* row : {&normal_, &furious_})
        for (const auto& system : *row)
            if (system) system->onResume();
}

void PalyerPlane::levelAll(int n) {
    // Each shooter keeps count of what it gained: one already at its maximum gains nothing and so loses
    // nothing when the levels are taken back.
    for (size_t i = 0; i < kShooters; ++i) {
        PlaneObject* shooter = shooterObject(i);
        if (!shooter) continue;
        int before = shooter->getLevel();
        shooter->levelUp(n);
        // The real change is added, not n: a shooter that levelUp moves from 9 to 10 adds 1, and
        // one that stays at 10 adds 0.
        levelsGained_[i] += shooter->getLevel() - before;
    }
}

void PalyerPlane::takeBackLevels() {
    for (size_t i = 0; i < kShooters; ++i)
        if (PlaneObject* shooter = shooterObject(i); shooter && levelsGained_[i] != 0) shooter->levelUp(-levelsGained_[i]);
    levelsGained_ = {};
}

// Gives levelAll and takeBackLevels one way to reach dragon and wing-men alike; an empty slot or
// an index out of range gives null.
PlaneObject* PalyerPlane::shooterObject(size_t index) const {
    if (index == 0) return dragon_.get();
    return index < kShooters ? wingmen_[index].get() : nullptr;
}

// The dragon's pattern is asked for again after its level has changed. The system object stays the
// same, so its slot and its place among the children remain valid, but it has to be started again
// by the caller.
void PalyerPlane::reloadDragonNormal() {
    if (!dragon_ || !normal_[0]) return;
    normal_[0]->cleanUp();
    normal_[0]->deserializeFromeFile(dragon_->getBullet());
}

// Returns true when the craft is in the furious state, whether it was already or has just reached
// it; the switch of rows is left to doFurious. An attack-up taken during the furious state is not
// counted.
bool PalyerPlane::doAttackUp(bool startNow) {
    if (furiousMode_) return true;
    attackUps_ += 1;
    // Only the dragon's level is tested: once it is at its maximum the wing-men gain nothing more
    // either, though the attack-up still counts toward the furious state.
    if (dragon_ && dragon_->getLevel() != maxLevel_) {
        levelAll(1);
        reloadDragonNormal();
        // Puts the reloaded pattern's emitters at the craft before the system starts, instead of
        // leaving them unplaced until the next tick.
        update(0);
        if (!furiousMode_ && !gunsHeld_ && startNow && normal_[0]) normal_[0]->startSystem();
    }
    // An exact match is enough, because the count rises by one per call and the early return stops
    // it once the furious state is on.
    if (attackUps_ + attackUpsLocked_ == kAttackUpsToFurious) {
        furiousMode_ = true;
        return true;
    }
    return false;
}

void PalyerPlane::doFurious() {
    // Sets the count to what the furious state stands for, however many attack-ups were really
    // taken.
    attackUps_ = kAttackUpsToFurious - attackUpsLocked_;
    CppToLua::getInstance()->statisticsAchieve(6, 1, 1);
    stopRow(normal_, false);
    if (!gunsHeld_) startRow(furious_);
    if (eng::Armature* effect = eng::Armature::create("baozoutexiao")) {
        effect->getAnimation()->playWithIndex(0, 0);
        effect->setScale(0.8f);
        effect->setBlendFunc(eng::BlendFunc::ADDITIVE);
        effect->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(effect, 20);
        effect->runAction(eng::Sequence::create(eng::DelayTime::create(0.9f), eng::RemoveSelf::create()));
    }
}

// furiousMode_ is cleared first because startBullet reads it to choose the row; the other way
// round the furious systems would be started again.
void PalyerPlane::cancelFurious() {
    furiousMode_ = false;
    if (dragon_ && dragon_->getLevel() != maxLevel_) {
        takeBackLevels();
        reloadDragonNormal();
    }
    // A dragon that reached its maximum keeps the levels for the rest of the fight.
    levelsGained_ = {};
    attackUps_ = 0;
    startBullet();
    stopRow(furious_, false);
}

// Can be called again after a change of dragon: the old sprite and streak go first. Without a
// dragon or a layer none is made, and the collision rectangle is then empty.
void PalyerPlane::createCollisonEffect(eng::Node* fightLayer) {
    if (collisionSprite_) collisionSprite_->removeFromParent();
    if (collisionStreak_) collisionStreak_->removeFromParent();
    collisionSprite_ = nullptr;
    collisionStreak_ = nullptr;
    if (!dragon_ || !fightLayer) return;
    const DragonInfo& info = TableManager::getInstance().dragonInfos[dragon_->getID()];
    std::string image = FlyDragonObject::collisionImageOf(dragon_->getID());
    const eng::Vec2 at = collisionMarkerPoint();
    if (eng::Sprite* sprite = eng::Sprite::create(image)) {
        sprite->setPosition(at);
        sprite->setScale(info.collisonScale / 100);
        fightLayer->addChild(sprite, -1);
        collisionSprite_ = sprite;
    }
    TableManager& tables = TableManager::getInstance();
    if (eng::MotionStreak* streak = eng::MotionStreak::create(tables.getConfigValueFloat("collison_streak_fade"),
                                                              tables.getConfigValueFloat("collison_streak_seg"),
                                                              tables.getConfigValueFloat("collison_streak_stroke"),
                                                              info.nameColor, image)) {
        streak->setPosition(at);
        fightLayer->addChild(streak, 501);
        collisionStreak_ = streak;
    }
}

eng::Vec2 PalyerPlane::collisionMarkerPoint() const {
    // The marker is placed in the dragon's node space (origin at its bottom-left corner, like any child);
    // carry it through the dragon and the craft into the fight layer, where the hit area lives_.
    eng::Vec2 point = getPosition();
    if (!dragon_) return point;
    eng::Sprite* marker = dragon_->getCollisionMarker();
    if (!marker) return point;
    // The inner transform takes the marker from the dragon's space to the craft's, the outer one
    // from there to the fight layer's, so the order matters.
    return getNodeToParentTransform().apply(dragon_->getNodeToParentTransform().apply(marker->getPosition()));
}

eng::Rect PalyerPlane::getCollisonRect() const {
    return collisionSprite_ ? rectOf(*collisionSprite_) : eng::Rect(0, 0, 0, 0);
}

eng::Rect PalyerPlane::getCollisonRectAfterMove(const eng::Vec2& delta) const {
    if (!collisionSprite_) return eng::Rect(0, 0, 0, 0);
    // Starts from the marker rather than from the sprite, which only moves in update and may lag
    // behind a craft moved since the last tick.
    eng::Vec2 origin = collisionMarkerPoint() + delta - collisionSprite_->getAnchorPointInPoints();
    return eng::Rect(origin, collisionSprite_->getContentSize());
}

eng::Rect PalyerPlane::getPlayerPlaneRect() const { return rectOf(*this); }

void PalyerPlane::setVisible(bool visible) {
    eng::Node::setVisible(visible);
    // The sprite hangs on the fight layer and so does not inherit the craft's visibility.
    if (collisionSprite_) collisionSprite_->setVisible(visible);
}

void PalyerPlane::onEnter() {
    eng::Node::onEnter();
    setCascadeOpacityEnabled(true);
    // Before the systems tick, so their emitters fire from where the craft is this frame.
    scheduleUpdateWithPriority(-1);
}

// Reports no target for the player's own systems; tracing bullets get theirs in aimTracer.
eng::Vec2 PalyerPlane::targetPlanePosition(bool* found) {
    if (found) *found = false;
    return {};
}

eng::Vec2 PalyerPlane::shooterBase(int shooter) const {
    eng::Vec2 base = getPosition();
    // The bone's place in the skeleton, whose origin is the dragon's centre: where the craft stands.
    if (shooter > 0 && anchors_[shooter]) {
        eng::BonePose bone = anchors_[shooter]->getWorldInfo();
        base += eng::Vec2{bone.x, bone.y};
    }
    return base;
}

// Gives a bullet a target once: one that already has a target, or is marked as having lost it, is
// left alone. The curve ends where the enemy stands now and is not bent afterwards if the enemy
// moves.
void PalyerPlane::aimTracer(Bullet* bullet) {
    if (bullet->getTraceTarget() || bullet->getTargetLost()) return;
    TraceTarget* enemy = delegate_ ? delegate_->firstLivingEnemy() : nullptr;
    // With no enemy alive the bullet flies on and asks again next tick.
    if (!enemy) return;
    bullet->setTraceTarget(enemy);
    eng::Vec2 start = bullet->getPosition();
    eng::Vec2 target = enemy->getTraceTargetPosition();
    eng::Vec2 control1, control2;
    calTraceBezier(start, target, control1, control2, true);
    float speed = bullet->getBulletSpeed();
    // Speeds are per frame at 60 frames per second.
    float seconds = speed > 0 ? start.distance(target) / speed / 60 : 0;
    auto* curve = eng::BezierTo::create(seconds, eng::BezierConfig{control1, control2, target});
    // A curve to a target that has gone stops; the new one starts where the bullet is.
    if (eng::BezierTo* old = bullet->getTraceCurve()) static_cast<eng::Node*>(bullet)->stopAction(old);
    bullet->runAction(curve);
    bullet->setTraceCurve(curve);
    bullet->setTraceCurveTime(seconds);
}

void PalyerPlane::update(float /*dt*/) {
    // Old position minus new: a craft that went from (100, 50) to (110, 50) gives (-10, 0).
    eng::Vec2 offset = lastPosition_ - getPosition();
    for (int shooter = 0; shooter < kShooters; ++shooter) {
        eng::Vec2 base = shooterBase(shooter);
        // Both rows are walked, not just the firing one, so bullets of a stopped row still follow
        // or find a target.
        for (const auto* row : {&normal_, &furious_}) {
            BarrageSystem* system = (*row)[shooter].get();
            if (!system) continue;
            for (Emitter* emitter : system->getEmitterArray()) {
                if (!emitter->getBindingDataModel().getBindingOthers())
                    emitter->setPosition(base + eng::Vec2{emitter->getCoordinateXOffset(), emitter->getCoordinateYOffset()});
                // Bullets that travel with their shooter keep their place relative to the moving craft.
                emitter->getFiredBullets().forEach([&](Bullet* bullet) {
                    if (bullet->getBulletType() == BULLET_TYPE_FOLLOW) bullet->setPostionOffest(offset);
                    else if (bullet->getBulletType() == BULLET_TYPE_TRACE) aimTracer(bullet);
                });
            }
        }
    }
    // Stored only after the bullets have used the offset. A second call without a move, such as
    // update(0) from doAttackUp, then gives an offset of zero and does not shift them twice.
    lastPosition_ = getPosition();
    if (dragon_ && dragon_->getCollisionMarker()) {
        const eng::Vec2 at = collisionMarkerPoint();
        if (collisionSprite_) collisionSprite_->setPosition(at);
        if (collisionStreak_) collisionStreak_->setPosition(at);
    }
}

}  // namespace skyjoust
