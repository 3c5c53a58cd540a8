/*
 * Turns kills, destroyed bullets and dying gold into things the craft gathers, and applies what it
 * gathers to the shared fight state. Gold and score points fly out as icons, join a falling list
 * when that flight ends, are drawn to the craft tick by tick and are counted on arrival. Items
 * take another path: they bounce from edge to edge as pick-ups until the craft's rectangle touches
 * one, and its effect is then applied. Effects that last put a timer in the fight state under a
 * key, and the tick that counts the timers down undoes each effect when its time is up. Icons,
 * trails and actions come from shared pools, which a fight can fill before a large burst.
 */
#include "src/battle/FightAwards.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "engine/actions/ActionComposites.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionIntervals.h"
#include "engine/actions/Animate.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Create.h"
#include "engine/base/Pooled.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/resources/Animation.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/battle/FightAwardNode.h"
#include "src/battle/FightCollisions.h"
#include "src/battle/FightHud.h"
#include "src/battle/FightLayer.h"
#include "src/battle/FightSkills.h"
#include "src/battle/FightState.h"
#include "src/battle/PalyerPlane.h"
#include "src/data/FlyDragonObject.h"
#include "engine/base/JsonFields.h"
#include "src/data/KnightObject.h"
#include "src/data/TableManager.h"
#include "src/shell/AudioManage.h"
#include "src/shell/CppToLua.h"
#include "src/shell/Global.h"
#include "src/shell/LambdaCallFunc.h"
#include "src/waves/EnemySprite.h"

namespace skyjoust {

namespace {

constexpr int kAwardZ = 1000;
constexpr float kFrameSeconds = 0.033f;  // the coin's and the point's frame time
constexpr const char* kPointTrail = "res/particle/A0009_1.plist";

// Gives 0 to n - 1, and 0 when n is not positive, which also keeps the modulo from dividing by
// zero.
int randomBelow(int n) { return n > 0 ? static_cast<int>(eng::random31() % static_cast<uint32_t>(n)) : 0; }

// Where a unit is in the fight: its place in its parent (the dead-enemy node once it has died) plus that
// parent's place.
eng::Vec2 placeOf(EnemySprite* unit) {
    // Only the two positions are added, one level up; a scale or rotation of the parent does not
    // enter the result.
    eng::Vec2 at = unit->getPosition();
    if (eng::Node* parent = unit->getParent()) at += parent->getPosition();
    return at;
}

// The icon shows frame 1, then loops frames first..last; its frames are looked up the first time and shared by
// every icon after it (a burst of thousands of points looks them up once).
eng::Sprite* loopingIcon(const char* format, int first, int last, FightAwards::IconFrames& kept) {
    if (!kept.looked) {
        // Set before the look-up, so frames that are missing are not searched for again by each
        // later icon.
        kept.looked = true;
        eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
        char name[64];
        std::snprintf(name, sizeof name, format, 1);
        kept.first = frames.getSpriteFrameByName(name);
        kept.loop = eng::Animation::create();
        for (int i = first; i <= last; ++i) {
            std::snprintf(name, sizeof name, format, i);
            if (eng::SpriteFrame* frame = frames.getSpriteFrameByName(name)) kept.loop->addSpriteFrame(frame);
        }
        kept.loop->setDelayPerUnit(kFrameSeconds);
    }
    // Without its frames the icon still falls and counts, unseen.
    eng::Sprite* icon = kept.first ? eng::Pooled<eng::Sprite>::create(kept.first.get()) : nullptr;
    if (!icon) return eng::Sprite::create();
    // An animation without frames is not run; the icon then stays on its first frame.
    if (kept.loop->getFrameCount() > 0)
        icon->runAction(eng::Pooled<eng::RepeatForever>::create(eng::Pooled<eng::Animate>::create(kept.loop.get())));
    return icon;
}

// The end of a drop's flight out: it starts falling to the craft. An action of its own that holds the drop,
// so that a burst of thousands makes no callable on the heap for each.
class StartFall : public eng::ActionInstant {
public:
    StartFall* clone() const override { return eng::Factory::create<StartFall>(*awards_, drop_); }
    // Runs as the last step of a burst flight and hands over a copy of the drop, which puts it on
    // the falling list.
    void update(float /*t*/) override { awards_->startGoldFall(drop_); }

protected:
    friend struct eng::Factory;
    StartFall() = default;
    bool init(FightAwards& awards, const GoldDrop& drop) {
        awards_ = &awards;
        drop_ = drop;
        return true;
    }

    // A plain pointer that keeps nothing alive: the FightAwards must still exist when the flight
    // ends.
    FightAwards* awards_ = nullptr;
    GoldDrop drop_;
};

// The fight whose room for a burst of points is kept (the pools are the program's, and the next fight may
// be made before the one before it is gone).
const FightAwards* burstRoomHolder = nullptr;

// Room for a burst of `points` score points (0: let it go): every point's icon, its loop and its flight.
void reserveIcons(size_t points) {
    // One object of each of these types is made per point by loopingIcon and burst. A type added
    // to that chain needs its line here too, or a burst allocates it outside the reserved room.
    eng::Pooled<eng::Sprite>::reserve(points);
    eng::Pooled<eng::RepeatForever>::reserve(points);
    eng::Pooled<eng::Animate>::reserve(points);
    eng::Pooled<eng::TargetedAction>::reserve(points);
    eng::Pooled<eng::Sequence>::reserve(points);
    eng::Pooled<eng::EaseOut>::reserve(points);
    eng::Pooled<eng::MoveTo>::reserve(points);
    eng::Pooled<StartFall>::reserve(points);
}

}  // namespace

// Both are kept as references, so the fight and its state must outlive this object.
FightAwards::FightAwards(FightLayer& fight, FightState& state) : fight_(fight), state_(state) {}

FightAwards::~FightAwards() {
    // A fight that follows this one may have made the room its own already.
    if (burstRoomHolder != this) return;
    // Cleared so that the holder never points at a destroyed fight.
    burstRoomHolder = nullptr;
    // The icons and trails still in the scene give their room back as they go.
    reserveIcons(0);
    // Trail room is kept by particles per system, a number only the model knows. Without a model
    // there is no such number to release by.
    if (pointTrail_) eng::ParticleSystem::reserve(0, pointTrail_->getTotalParticles());
}

eng::ParticleSystem* FightAwards::pointTrailModel() {
    // Made on first use and kept. If loading fails the pointer stays null, and the next call tries
    // again.
    if (!pointTrail_) pointTrail_ = eng::ParticleSystem::create(kPointTrail);
    return pointTrail_.get();
}

void FightAwards::preloadPointBurst(int points) {
    if (points < 1) return;
    // Taking the role here, even from an earlier fight that still exists, makes that fight's
    // destructor leave the pools alone.
    burstRoomHolder = this;
    reserveIcons(static_cast<size_t>(points));
    // With particles switched off burst makes no trails, so only the icons and their actions need
    // room.
    if (!Global::getInstance()->getShowParticles()) return;
    if (eng::ParticleSystem* trail = pointTrailModel()) eng::ParticleSystem::reserve(points, trail->getTotalParticles());
}

bool FightAwards::craftAlive() const {
    PalyerPlane* player = fight_.getPlayer();
    // Also tells callers that a player exists: true is never returned without one.
    return player && player->getLives() >= 1;
}

eng::Vec2 FightAwards::craftPosition() const {
    PalyerPlane* player = fight_.getPlayer();
    return player ? player->getPosition() : eng::Vec2{};
}

bool FightAwards::isAttackUp() const {
    PalyerPlane* player = fight_.getPlayer();
    return player && player->isFuriousMode();
}

// Loot

void FightAwards::createDropAnimation(int dropID, int gold, EnemySprite* unit) {
    if (!unit) return;
    if (gold > 0) {
        // With no life left the gold comes as pick-ups, which only bounce until they go.
        if (!craftAlive()) {
            // One pick-up per unit of gold; the gold factor of createGoldDrop is not applied on
            // this path.
            for (int i = 0; i < gold; ++i) createItemDrop(FightAwardNode::kGoldItem, unit);
        } else if (eng::FiniteTimeAction* coins = createGoldDrop(gold, unit)) {
            fight_.runAction(coins);
        }
    }
    // A drop id of -1 means no items. It is tested only here, so the gold above is given either
    // way.
    if (dropID == -1) return;
    const rapidjson::Value& items = TableManager::getInstance().getDropTableValue(dropID, "item");
    if (!items.IsArray()) return;
    for (const rapidjson::Value& item : items.GetArray()) createItemDrop(eng::json::toInt(item), unit);
}

eng::FiniteTimeAction* FightAwards::createGoldDrop(int gold, EnemySprite* unit) {
    if (!unit) return nullptr;
    // The product is cut to a whole number and is at least 1: 3 gold at a factor of 1.5 gives 4.5
    // and so 4 coins, and 1 gold at 0.5 still gives one.
    int n = std::max(1, static_cast<int>(static_cast<float>(gold) * state_.goldFactor));
    return burst(n, placeOf(unit), 200, GoldDrop::kGold, true);
}

eng::FiniteTimeAction* FightAwards::createPointDrop(int points, EnemySprite* unit) {
    if (!unit || points < 1) return nullptr;
    // These icons are left out of fallingCount_, which sets the catching radius in updateGoldFall.
    return burst(points, placeOf(unit), 200, GoldDrop::kPoint, false);
}

eng::FiniteTimeAction* FightAwards::createGoldDrop(int amount, int radius, const eng::Vec2& centre) {
    if (amount < 1) return nullptr;
    return burst(amount, centre, radius, GoldDrop::kGold, true);
}

// Puts all icons in the scene at once but only builds their flights. The caller has to run the
// returned action, since StartFall at the end of each flight is what puts the drop on the falling
// list; without it the icons stay where they were made.
eng::FiniteTimeAction* FightAwards::burst(int count, const eng::Vec2& from, int spread, int kind, bool counted) {
    std::vector<eng::FiniteTimeAction*> flights;
    flights.reserve(static_cast<size_t>(count));
    // Every trail copies the one made from the file, with no look-up by name.
    eng::ParticleSystem* trailModel =
        kind == GoldDrop::kPoint && Global::getInstance()->getShowParticles() ? pointTrailModel() : nullptr;
    for (int i = 0; i < count; ++i) {
        eng::Sprite* icon = kind == GoldDrop::kGold ? createDropGoldIcon() : createDropPointIcon();
        if (kind == GoldDrop::kPoint) icon->setScale(0.6f);
        addIcon(icon, from, counted);
        GoldDrop drop;
        drop.icon = icon;
        drop.kind = kind;
        if (trailModel)
            if (eng::ParticleSystem* trail = eng::ParticleSystem::createLike(*trailModel)) {
                // The outward flight moves only the icon. The trail waits at the source until
                // updateGoldFall starts to carry it along.
                trail->setPosition(from);
                eng::Node* batch = fight_.getParticleBatch();
                if (batch) batch->addChild(trail);
                else fight_.addChild(trail, kAwardZ);
                drop.companion = trail;
            }
        // A spread of 200 scatters -100..99 around the point; a radius r scatters -r/2..r/2-1.
        int dx = randomBelow(spread) - spread / 2;
        int dy = randomBelow(spread) - spread / 2;
        eng::Vec2 target = from + eng::Vec2(static_cast<float>(dx), static_cast<float>(dy));
        // The time follows the distance, so icons share one average speed and those with near
        // targets begin to fall first.
        float seconds = (target - from).length() / kBurstSpeed;
        // The order matters: StartFall comes after the move, so updateGoldFall does not shift an
        // icon that the move still controls.
        eng::FiniteTimeAction* flight[] = {
            eng::Pooled<eng::EaseOut>::create(eng::Pooled<eng::MoveTo>::create(seconds, target), 0.5f),
            eng::Pooled<StartFall>::create(*this, drop)};
        // Redirects the flight to its icon, so that one action run on the fight can drive the
        // whole burst.
        flights.push_back(eng::Pooled<eng::TargetedAction>::create(
            icon, eng::Pooled<eng::Sequence>::create(std::span<eng::FiniteTimeAction* const>(flight))));
    }
    return eng::Spawn::create(flights);
}

eng::Sprite* FightAwards::createDropGoldIcon() { return loopingIcon("glod_%d.png", 2, 16, goldFrames_); }

eng::Sprite* FightAwards::createDropPointIcon() {
    return loopingIcon("battle_point_score_%d.png", 2, 8, pointFrames_);
}

void FightAwards::addIcon(eng::Sprite* icon, const eng::Vec2& at, bool counted) {
    icon->setPosition(at);
    if (eng::Node* batch = fight_.getCoinBatch()) batch->addChild(icon);
    else fight_.addChild(icon, kAwardZ);
    // Counted when the icon appears, not when it starts to fall, so icons still flying out already
    // weigh in the catching radius.
    if (counted) fallingCount_ += 1;
}

void FightAwards::startGoldFall(GoldDrop drop) {
    // A null icon marks a collected drop in falling_, so a drop without one must not enter the
    // list.
    if (!drop.icon) return;
    drop.started = true;
    // The fall's speed grows with this time, so each drop starts from rest.
    drop.elapsed = 0;
    falling_.push_back(std::move(drop));
}

void FightAwards::createDropPoint(const eng::Vec2& position, const eng::Vec2& push, float hold) {
    eng::Sprite* icon = createDropPointIcon();
    icon->setScale(1.8f);
    addIcon(icon, position, true);
    GoldDrop drop;
    drop.icon = icon;
    drop.kind = GoldDrop::kPoint;
    // The icon is pushed for 0.2 s, shrinks to normal size for 0.2 s and waits for the hold: with
    // a hold of 0.5 it starts falling after 0.9 s. A negative hold counts as none.
    icon->runAction(eng::Sequence::create(eng::MoveBy::create(0.2f, push), eng::ScaleTo::create(0.2f, 1.0f),
                                          eng::DelayTime::create(std::max(0.0f, hold)),
                                          LambdaCallFunc::create([this, drop] { startGoldFall(drop); })));
}

// Turns enemy bullets nearer to the craft than range into gold or points; a negative range takes
// them at any distance. A delayScale of 0 converts them at once, any other value as a wave that
// spreads out from the craft.
void FightAwards::skillBulletGold(int range, float delayScale, int asGold) {
    BulletTextureCache* cache = fight_.getEnemyBulletCache();
    if (!cache) return;
    const eng::Vec2 craft = craftPosition();
    const eng::Size win = eng::Director::getInstance().getWinSize();
    const float diagonal = std::sqrt(win.width * win.width + win.height * win.height);
    const int kind = asGold ? GoldDrop::kGold : GoldDrop::kPoint;
    for (Bullet* bullet : cache->getAllBullets()) {
        if (bullet->isDestroyed()) continue;
        eng::Vec2 away = bullet->getPosition() - craft;
        float d = away.length();
        if (range >= 0 && d >= static_cast<float>(range)) continue;
        if (delayScale == 0) {
            eng::Sprite* icon = asGold ? createDropGoldIcon() : createDropPointIcon();
            addIcon(icon, bullet->getPosition(), true);
            bullet->cleanUp();
            bullet->bulletDestroyAction(true);
            GoldDrop drop;
            drop.icon = icon;
            drop.kind = kind;
            startGoldFall(drop);
            continue;
        }
        // The wait grows with distance, the rest of delayScale is spent on the icon. With a 600 x
        // 800 window (diagonal 1000), delayScale 2 and a bullet 250 away, t is 0.5 and g is 1.5.
        // Since t + g equals delayScale, the icons start falling together, except where less than
        // 0.4 s is left for the push and the shrinking; those start at t + 0.4.
        float t = diagonal > 0 ? d / diagonal * delayScale : 0;
        float g = std::max(0.4f, delayScale - t);
        // Fifty units straight away from the craft. A bullet exactly on the craft has no direction
        // and gets no push, which avoids dividing by zero.
        eng::Vec2 push = d > 0 ? away / d * 50 : eng::Vec2();
        bullet->stopAction();
        // Keeps the bullet object alive until the delayed callback has run, even if the cache lets
        // go of it before then.
        eng::RefPtr<Bullet> held(bullet);
        eng::Rect window(0, 0, win.width, win.height);
        // The callback copies its values, since the loop's variables are gone by the time it runs.
        fight_.runAction(eng::Sequence::create(eng::DelayTime::create(t), LambdaCallFunc::create([=, this] {
            // Something else may have taken the bullet in the meantime.
            if (held->isDestroyed()) return;
            // Read before the bullet is destroyed, as the icon has to appear where the bullet was.
            eng::Vec2 at = held->getPosition();
            held->bulletDestroyAction(true);
            // A bullet outside the window is still destroyed but yields no icon.
            if (!window.containsPoint(at)) return;
            eng::Sprite* icon = asGold ? createDropGoldIcon() : createDropPointIcon();
            icon->setScale(1.8f);
            addIcon(icon, at, true);
            GoldDrop drop;
            drop.icon = icon;
            drop.kind = kind;
            icon->runAction(eng::Sequence::create(eng::MoveBy::create(0.2f, push), eng::ScaleTo::create(0.2f, 1.0f),
                                                  eng::DelayTime::create(g - 0.4f),
                                                  LambdaCallFunc::create([this, drop] { startGoldFall(drop); })));
        })));
    }
}

// Falling and counting

void FightAwards::updateGoldFall(float dt) {
    // Without a player there is nothing to fall towards; the drops stay listed and do not age.
    if (falling_.empty() || !fight_.getPlayer()) return;
    const eng::Vec2 craft = craftPosition();
    // From 200 outstanding icons on, the catching radius doubles, so a large burst is gathered
    // sooner.
    const float radius = fallingCount_ < 200 ? 50.0f : 100.0f;
    float speed = TableManager::getInstance().getConfigValueFloat("gold_drop_speed");
    // A time scale of 2 halves the speed during a sprint. A scale of 0 is left out, as it cannot
    // be divided by.
    if (state_.sprinting && state_.spurTimeScale != 0) speed /= state_.spurTimeScale;
    // Remembered so that each counter on the HUD is redrawn only if this tick changed it.
    const int goldBefore = state_.goldCount, pointsBefore = state_.pickedPoints;
    int collected = 0;
    for (GoldDrop& drop : falling_) {
        drop.elapsed += dt;
        eng::Node* icon = drop.icon.get();
        eng::Vec2 at = icon->getPosition();
        float dx = at.x - craft.x, dy = at.y - craft.y;
        if (std::sqrt(dx * dx + dy * dy) >= radius) {
            // The step grows with the time spent falling: at a speed of 1000, after 0.5 s and with
            // a tick of 0.02 s, it is 10 units.
            float step = drop.elapsed * speed * dt;
            // The angle against the vertical comes from the magnitudes, and copysign puts the
            // direction back. For dx = -30, dy = 40 and a step of 10, the sine is 0.6 and the
            // cosine 0.8, so the icon moves 6 right and 8 down, towards the craft.
            float a = std::atan2(std::fabs(dx), std::fabs(dy));
            float x = at.x - std::copysign(step * std::sin(a), dx);
            float y = at.y - std::copysign(step * std::cos(a), dy);
            y = dy > 0 ? std::max(y, craft.y) : std::min(y, craft.y);  // never past the craft in y
            icon->setPosition(x, y);
            if (drop.companion) drop.companion->setPosition(x, y);
            continue;
        }
        collect(drop, craft);
        // Limits the work of one tick. Drops further down the list neither move nor age until the
        // next one.
        if (++collected == kMaxCollectedPerTick) break;
    }
    // The collected drops are removed in one pass after the loop, because erasing inside it would
    // invalidate the iteration.
    if (collected > 0)
        falling_.erase(std::remove_if(falling_.begin(), falling_.end(), [](const GoldDrop& d) { return !d.icon; }),
                       falling_.end());
    // The counters show once per tick, however many icons arrived.
    if (state_.goldCount != goldBefore) fight_.getHud().refreshGlodInfo();
    if (state_.pickedPoints != pointsBefore) fight_.getHud().refreshPointInfo();
}

void FightAwards::collect(GoldDrop& drop, const eng::Vec2& craft) {
    // Point bursts arrive here without having been counted in burst, so the count is held at 0 or
    // above.
    fallingCount_ = std::max(0, fallingCount_ - 1);
    const bool gold = drop.kind == GoldDrop::kGold;
    if (gold) state_.goldCount += 1;
    else state_.pickedPoints += 1;
    // Gold and points have separate cooldowns, so the sound of one does not hold back the other.
    float& cooldown = gold ? state_.goldSoundCooldown : state_.pointSoundCooldown;
    if (cooldown == 0) {
        AudioManage::playEffect(gold ? "get_gold_coin" : "get_socre");
        // The repeating sound plays on while icons keep arriving, and ends with its tail.
        if (gold) fight_.schedule([this](float t) { fight_.playGoldSound(t); }, 0.05f, "playGoldSound");
        else fight_.schedule([this](float t) { fight_.playPointSound(t); }, 0.05f, "playPointSound");
    }
    // Renewed by each arrival. Only one that finds it at 0 starts the sound and its schedule, so a
    // dense stream of icons starts them once.
    cooldown = 0.1f;
    drop.icon->setPosition(craft);
    drop.icon->setVisible(false);
    drop.icon->removeFromParent();
    if (drop.companion) drop.companion->removeFromParent();
    // The null icon is the mark by which updateGoldFall drops this entry after its loop.
    drop.icon = nullptr;
    drop.companion = nullptr;
}

// Pick-ups

void FightAwards::createItemDrop(int itemId, EnemySprite* unit) {
    // These two items are never left behind as pick-ups; a table row naming them is passed over.
    if (!unit || itemId == kUltrasoundItem || itemId == kBlessingItem) return;
    if (FightAwardNode* award = addAward(itemId, placeOf(unit))) flyToEdge(award);
}

void FightAwards::createDyingGold(const eng::Vec2& position) {
    if (FightAwardNode* award = addAward(FightAwardNode::kGoldItem, position)) flyToEdge(award);
}

// Swaps each bouncing gold pick-up for a falling coin. Only as a falling coin does it add to the
// gold count, in collect; doAwardEfect gives nothing for gold.
void FightAwards::collectDyingGold() {
    // Gathered first, since removeAward erases from awardNodes_ and would break a loop over it.
    std::vector<eng::RefPtr<FightAwardNode>> coins;
    for (const auto& award : awardNodes_)
        if (award->getItemId() == FightAwardNode::kGoldItem) coins.push_back(award);
    for (const auto& coin : coins) {
        eng::Vec2 at = coin->getPosition();
        removeAward(coin.get());
        eng::Sprite* icon = createDropGoldIcon();
        addIcon(icon, at, true);
        GoldDrop drop;
        drop.icon = icon;
        drop.kind = GoldDrop::kGold;
        startGoldFall(drop);
    }
}

FightAwardNode* FightAwards::addAward(int itemId, const eng::Vec2& at) {
    FightAwardNode* award = FightAwardNode::create(itemId);
    if (!award) return nullptr;
    award->setPosition(at);
    // Gives the first bounce a point of origin to compare with.
    award->setLastPoint(at);
    fight_.addChild(award, kAwardZ);
    awardNodes_.emplace_back(award);
    return award;
}

void FightAwards::flyToEdge(FightAwardNode* award) {
    const int w = static_cast<int>(FightAwardNode::kBoxWidth), h = static_cast<int>(FightAwardNode::kBoxHeight);
    eng::Vec2 target;
    // Picks the left, bottom, right or top edge with equal weight, then a random whole coordinate
    // along it.
    switch (randomBelow(4)) {
        case 0: target = {0, static_cast<float>(randomBelow(h))}; break;
        case 1: target = {static_cast<float>(randomBelow(w)), 0}; break;
        case 2: target = {static_cast<float>(w), static_cast<float>(randomBelow(h))}; break;
        default: target = {static_cast<float>(randomBelow(w)), static_cast<float>(h)}; break;
    }
    eng::Vec2 from = award->getPosition();
    // Stored for the bounces: createAwardMoveAngle reads this angle on every leg and does not
    // change it.
    award->setAngle(FightAwardNode::flightAngle(from, target));
    // Whole seconds: closer than 200 units it is there at once.
    float seconds = std::floor((target - from).length() / kAwardSpeed);
    // The action runs on the pick-up itself, so the plain pointer in the callback is valid
    // whenever it fires.
    award->runAction(eng::Sequence::create(eng::MoveTo::create(seconds, target), LambdaCallFunc::create([this, award, target] {
        createAwardMoveAngle(award, target);
    })));
}

// Runs each time a pick-up reaches an edge: it uses up a bounce, then either removes the pick-up
// or sends it on with an action that ends in this method again. With 3 bounces and the waves
// running, the pick-up vanishes on reaching its third edge.
void FightAwards::createAwardMoveAngle(FightAwardNode* award, const eng::Vec2& point) {
    // The point (0, 0) stands for "not given"; the node's own position is used instead.
    eng::Vec2 p = point == eng::Vec2(0, 0) ? award->getPosition() : point;
    // Has to come before setLastPoint: the direction of the next leg is told from where the
    // pick-up came from, which that call overwrites.
    eng::Vec2 q = FightAwardNode::nextBouncePoint(p, award->getLastPoint(), award->getAngle());
    // While the waves stand still the bounces are not used up.
    if (state_.wavesRunning) award->setBouncesLeft(award->getBouncesLeft() - 1);
    award->setLastPoint(p);
    if (award->getBouncesLeft() <= 0) {
        removeAward(award);
        return;
    }
    // Unlike the first flight, the time is not cut to whole seconds, so bounces keep an even
    // speed.
    award->runAction(eng::Sequence::create(eng::MoveTo::create((q - p).length() / kAwardSpeed, q),
                                           LambdaCallFunc::create([this, award, q] { createAwardMoveAngle(award, q); })));
}

void FightAwards::removeAward(FightAwardNode* award) {
    // The list and the parent may hold the last references; this one keeps the node valid until
    // the end of the method.
    eng::RefPtr<FightAwardNode> held(award);
    auto it = std::find_if(awardNodes_.begin(), awardNodes_.end(), [award](const auto& a) { return a.get() == award; });
    if (it != awardNodes_.end()) awardNodes_.erase(it);
    award->removeFromParent();
}

void FightAwards::pauseAwards() {
    for (const auto& award : awardNodes_) award->pause();
}

void FightAwards::resumeAwards() {
    for (const auto& award : awardNodes_) award->resume();
}

void FightAwards::updateAwardCollision() {
    PalyerPlane* player = fight_.getPlayer();
    // craftAlive is false without a player, so player can be used below with no further test.
    if (!craftAlive() || awardNodes_.empty()) return;
    // The pick-ups' rectangles are in world space; the craft's is in the fight's.
    eng::Rect craft = player->getPlayerPlaneRect();
    craft.origin = fight_.convertToWorldSpace(craft.origin);
    // The touched pick-ups are collected first and handled afterwards, because removeAward changes
    // awardNodes_. The list is a member, so its room is reused from tick to tick.
    touched_.clear();
    for (const auto& award : awardNodes_)
        if (award->isCollectable() && award->getCollisonRect().intersectsRect(craft)) touched_.push_back(award);
    for (const auto& award : touched_) {
        fight_.getSkills().createReceieveItemEffect();
        // Stops the flight so that its callback cannot start another bounce on a pick-up that has
        // been taken.
        award->stopAllActions();
        doAwardEfect(award->getItemId());
        removeAward(award.get());
    }
    touched_.clear();
}

// Item effects

void FightAwards::doAwardEfect(int itemId) {
    // Leaves before the item counter, the statistics and the sound, so gold touched as a pick-up
    // changes nothing here.
    if (itemId == FightAwardNode::kGoldItem) return;
    state_.itemCount += 1;
    fight_.getHud().refreshPointInfo();
    CppToLua::getInstance()->statisticsAchieve(7, 1, 1);
    const float duration = static_cast<float>(eng::json::toInt(TableManager::getInstance().getItemTableValue(itemId, "duration")));
    PalyerPlane* player = fight_.getPlayer();
    FlyDragonObject* dragon = player ? player->getDragon() : nullptr;
    const float dragonFurious = dragon ? dragon->getFuriousTime() : 0;
    FightSkills& skills = fight_.getSkills();
    switch (itemId) {
        case 1: {
            if (!player) break;
            if (isAttackUp()) {
                // An attack-up taken in furious mode starts the furious time afresh, with the
                // dragon's share only. Its timer runs under key 8, the same one that item 8 uses.
                state_.furiousDuration = state_.furiousTimeLeft = dragonFurious;
                state_.awardTimers[8] = dragonFurious;
            }
            // A false result shows the short power animation instead. After a true one furious
            // mode is asked for again, as the call may have changed it.
            if (!player->doAttackUp(!fight_.isBossWarningPlaying())) {
                if (eng::Armature* power = eng::Armature::create("gongjijiaqiang")) {
                    power->getAnimation()->playWithIndex(0, 0);
                    power->setPosition(player->getContentSize().width / 2, player->getContentSize().height / 2);
                    player->addChild(power, 1);
                    power->runAction(eng::Sequence::create(eng::DelayTime::create(2.0f), eng::RemoveSelf::create()));
                }
            } else if (isAttackUp()) {
                state_.furiousDuration = dragonFurious;
            }
            break;
        }
        case 2:
            if (!player) break;
            player->setShieldCount(player->getShieldCount() + 1);
            fight_.getCollisions().refreshShield();
            break;
        case 3:
            if (!player) break;
            player->setTrickCount(player->getTrickCount() + 1);
            fight_.getHud().refreshTrick();
            break;
        case 4:
            state_.forceFieldOn = true;
            // updateAwardEffect counts this down, and cancelAwardEffect turns the field off under
            // the same key.
            state_.awardTimers[4] = duration;
            skills.createParticleForceFiled();
            break;
        case 5: {
            // Gives each black hole its own key from 100 to 199, so several can run side by side
            // without touching the item ids used as timer keys. A serial of 0 becomes 1 and key
            // 101; 99 wraps to 0 and key 100. After 100 holes a key comes round again.
            blackHoleSerial_ = (blackHoleSerial_ + 1) % 100;
            int key = blackHoleSerial_ + 100;
            state_.awardTimers[key] = duration;
            // The hole lies at x from 40 to 439 and y from 100 to 699, away from the edges of the
            // 480 x 800 box.
            float x = static_cast<float>(40 + randomBelow(400));
            float y = static_cast<float>(100 + randomBelow(600));
            state_.blackHolePositions[key] = {x, y};
            skills.createBlackHole(key, {x, y});
            break;
        }
        case 6:
            // Works at once and sets no timer, so nothing has to be undone later.
            skills.createUltrasoundEffect();
            skills.onUltrasound();
            break;
        case 7:
            // The time warp held weakens the next blessing into nothing but its own end.
            if (!item201Held_) {
                state_.blessingActive = true;
                state_.awardTimers[7] = duration;
                skills.createBlessingEffect();
            } else {
                item201Held_ = false;
            }
            break;
        case 8: {
            if (!player) break;
            KnightObject* rider = dragon ? dragon->getKnight() : nullptr;
            // Item 8 grants the rider's and the dragon's furious times together; a missing rider
            // or dragon adds 0.
            float total = (rider ? rider->getFuriousTime() : 0) + dragonFurious;
            if (!isAttackUp()) {
                // Outside furious mode only the attack-ups are set, to the furious threshold less
                // the locked ones; the timer is left alone here.
                player->setAttackUps(PalyerPlane::kAttackUpsToFurious - player->getAttackUpsLocked());
            } else {
                state_.awardTimers[8] = state_.furiousDuration = state_.furiousTimeLeft = total;
            }
            break;
        }
        case 201:
            // Stays set until the next item 7 uses it up or the timer under key 201 runs out.
            item201Held_ = true;
            state_.awardTimers[201] = duration;
            break;
        default: break;
    }
    // Plays for every item other than gold, including unknown ids and effects skipped for want of
    // a player.
    AudioManage::playEffect("get_item");
}

void FightAwards::updateAwardEffect(float dt) {
    // During the boss warning no effect loses time, and the furious display is not advanced
    // either.
    if (fight_.isBossWarningPlaying()) return;
    // Keys are noted here and erased after the loop, since erasing an entry while walking over the
    // timers would invalidate the walk.
    expired_.clear();
    for (auto& [key, left] : state_.awardTimers) {
        left -= dt;
        if (left <= 0) expired_.push_back(key);
    }
    for (int key : expired_) {
        // The timer goes before its effect is undone, so the cancelling code no longer finds it
        // among the running ones.
        state_.awardTimers.erase(key);
        cancelAwardEffect(key);
    }
    fight_.getSkills().updateFuriousPrecent(dt);
}

// Undoes what doAwardEfect switched on for this key. Keys without a branch here need nothing
// beyond the loss of their timer.
void FightAwards::cancelAwardEffect(int key) {
    FightSkills& skills = fight_.getSkills();
    if (key == 7) {
        state_.blessingActive = false;
        skills.removeBlessingEffect();
    } else if (key == 1 || key == 8) {
        skills.createFuriousPrecent();
        if (PalyerPlane* player = fight_.getPlayer()) player->cancelFurious();
        skills.refreshFuriousPrecent();
    } else if (key == 4) {
        state_.forceFieldOn = false;
        skills.removeParticleForceFiled();
    } else if (key == 201) {
        item201Held_ = false;
    } else if (key >= 100 && key <= 199) {
        state_.blackHolePositions.erase(key);
        // The key given to createBlackHole also serves as the tag of the fight's child, so one
        // number clears the timer, the position and the node.
        fight_.removeChildByTag(key, true);
    }
}

// Kills

void FightAwards::addKillMonster(EnemySprite* unit) {
    // A unit that is not there counts as an ordinary kill.
    const int type = unit ? unit->getMonsterType() : 0;
    // Sorts kills into three counters by type: 5 goes to the first, 45 to the second and 120 to
    // the third.
    int counter = type < 10 ? 0 : (type >= 11 && type <= 99 ? 1 : 2);
    state_.killCounters[counter] += 1;
    fight_.getHud().refreshPointInfo();
    const bool endless = state_.stageId == FightLayer::kEndlessStage;
    // Score points drop only in the endless stage and need a real unit. They reach pickedPoints
    // later, when their icons arrive.
    if (endless && unit && unit->getPoint() > 0)
        if (eng::FiniteTimeAction* points = createPointDrop(unit->getPoint(), unit)) fight_.runAction(points);
    state_.killCount += 1;
    CppToLua* scripts = CppToLua::getInstance();
    scripts->statisticsAchieve(23, 1, 1);
    // Everything below is reported for the endless stage only; the kill statistic above counts in
    // all stages.
    if (!endless) return;
    if (counter == 2) {
        // The counter rises by one per kill, so comparing for equality reports each mark once, on
        // the 5th, 10th and 50th such kill.
        int third = state_.killCounters[2];
        if (third == 5) scripts->statisticsAchieve(18, 1, 1);
        else if (third == 10) scripts->statisticsAchieve(19, 1, 1);
        else if (third == 50) scripts->statisticsAchieve(20, 1, 1);
    }
    scripts->statisticsAchieve(24, 1, 1);
    if (state_.sprinting) scripts->statisticsAchieve(25, 1, 1);
    if (type == EnemySprite::kBossType) scripts->statisticsAchieve(17, 1, 1);
}

}  // namespace skyjoust
