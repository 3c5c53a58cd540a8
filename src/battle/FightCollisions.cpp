/*
 * Tests player bullets against enemy units, and enemy bullets and harmful particles against the
 * craft, then carries out what follows. Whatever strikes the craft goes through hitPalyerPlane,
 * which breaks a raised shield or takes a life and queues the death, followed by the revival or,
 * at zero lives, by onLastLifeLost. That stops the waves until onBtnBuyLife brings the answer.
 * shieldState in the shared FightState links hits, button and ticks: 0 is down, 1 is up, 2 is the
 * grace time after a break. initCollisionTest must run again when the dragon changes, since its
 * image does too.
 */
#include "src/battle/FightCollisions.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/actions/ActionComposites.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionIntervals.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/events/EventDispatcher.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/resources/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "src/barrage/BarrageTypes.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/battle/CollisionDetection.h"
#include "src/battle/FightAwards.h"
#include "src/battle/FightHud.h"
#include "src/battle/FightLayer.h"
#include "src/battle/FightSkills.h"
#include "src/battle/FightState.h"
#include "src/battle/PalyerPlane.h"
#include "src/data/FlyDragonObject.h"
#include "src/data/PartnerPlaneObject.h"
#include "src/data/TableManager.h"
#include "src/shell/CppToLua.h"
#include "src/shell/LambdaCallFunc.h"
#include "src/waves/EnemyPlane.h"
#include "src/waves/EnemySprite.h"
#include "src/waves/FightWaveNode.h"
#include "src/waves/FixPostion.h"
#include "src/waves/Shake.h"

namespace skyjoust {

namespace {

constexpr int kOwnerDragon = 1;
constexpr int kOwnerWingman1 = 3;
constexpr int kOwnerWingman2 = 4;
constexpr int kGraceOpacity = 125;
constexpr size_t kPrefetchAhead = 8;
const char* const kHitParticles[] = {"A0007_0101", "A0007_0102", "A0007_0103"};
const char* const kFingerHint = "guild_finger_img";

// The box lies in the parent's space and leaves out scale and rotation: a 40 x 20 node anchored at
// its middle and placed at (100, 50) gives the origin (80, 40).
eng::Rect rectOf(const eng::Node& node) {
    eng::Vec2 origin = node.getPosition() - node.getAnchorPointInPoints();
    return {origin, node.getContentSize()};
}

// The middle in the node's own space, so it suits the position of a child, not of a sibling.
eng::Vec2 centreOf(const eng::Node& node) {
    return {node.getContentSize().width / 2, node.getContentSize().height / 2};
}

// A quarter turn takes 0.6 seconds, a full one 2.4. The parent must not be null; if the picture
// cannot be loaded the parent gains nothing and null comes back.
eng::Sprite* turningSprite(const char* file, float scale, eng::Node* parent, int z) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setScale(scale);
    sprite->setPosition(centreOf(*parent));
    sprite->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.6f, 90)));
    parent->addChild(sprite, z);
    return sprite;
}

}  // namespace

FightCollisions::FightCollisions(FightLayer& fight, FightState& state) : fight_(fight), state_(state) {}

FightCollisions::~FightCollisions() = default;

void FightCollisions::initCollisionTest() {
    PalyerPlane* player = fight_.getPlayer();
    int dragon = player && player->getDragon() ? player->getDragon()->getID() : 0;
    CollisionDetection* detection = CollisionDetection::GetInstance();
    auto kept = collisionImages_.find(dragon);
    // A kept picture is used only when the detection already has its bullet sheet, because null is
    // passed in the sheet's place; otherwise sheet and picture are both read from their files.
    if (kept != collisionImages_.end() && detection->getBulletSheet()) detection->setImages(nullptr, kept->second.get());
    else detection->initImageWithFiles("res/bullets/bullets.png", FlyDragonObject::collisionImageOf(dragon));
}

void FightCollisions::preloadCollisionImage(int dragonId) {
    if (collisionImages_.count(dragonId)) return;
    // A picture that cannot be decoded is not kept: taking the dragon tries its file as before.
    if (eng::Image* image = eng::Image::create(FlyDragonObject::collisionImageOf(dragonId))) collisionImages_[dragonId] = image;
}

void FightCollisions::setCraftDisplay(const CraftDisplay& display) {
    // The new nodes are stored first and then filled from the present state. setAutoShield gets
    // the value it already has, so only the mark changes.
    display_ = display;
    refreshShield();
    refreshPlayerHeart();
    setAutoShield(state_.autoShield);
}

// The passes

void FightCollisions::collectTargets() {
    // The list is rebuilt from nothing each time. Its order matters: where units overlap,
    // updatePlayerCollision gives the hit to the one listed first.
    targets_.clear();
    for (const auto& [waveId, wave] : fight_.getActiveWaves()) {
        for (const auto& [planeId, plane] : wave->getPlanes()) {
            for (const auto& [index, unit] : plane->getUnitMap()) {
                // A unit killed by one bullet drops out at the next rebuild, so the later bullets
                // of the same pass fly through it or strike what lies behind.
                if (!unit || unit->getHP() <= 0 || !unit->getHittable()) continue;
                // No bone and no body reaches beyond the reach box, and a homing bullet tests the trace box.
                targets_.push_back({unit, plane, wave.get(), index, unit->getReachBox().unionWithRect(unit->getTraceBox())});
            }
        }
    }
}

void FightCollisions::updatePlayerCollision() {
    BulletTextureCache* cache = fight_.getPlayerBulletCache();
    PalyerPlane* player = fight_.getPlayer();
    if (fight_.isBossWarningPlaying() || !cache || !player) return;
    // A hit changes the batches and may start a plane's events (which can bring or take units): the
    // bullets of this pass are held first, and the units are gathered again after every hit.
    bullets_.clear();
    for (eng::SpriteBatchNode* batch : {cache->getNormalBatch(), cache->getHighLightBatch()}) {
        if (!batch) continue;
        // The child list has null gaps. The cast turns both gaps and sprites that are not bullets
        // into null, so one test drops them together.
        for (eng::Node* child : batch->getChildrenWithGaps())
            if (auto* bullet = dynamic_cast<Bullet*>(child)) bullets_.emplace_back(bullet);
    }
    collectTargets();
    const int dragonAtk = player->getDragon() ? player->getDragon()->getAtk() : 0;
    PartnerPlaneObject* wingman1 = player->getWingman(1);
    PartnerPlaneObject* wingman2 = player->getWingman(2);
    for (const eng::RefPtr<Bullet>& held : bullets_) {
        if (targets_.empty()) break;
        Bullet* bullet = held.get();
        // An earlier hit of this pass may have destroyed or detached this bullet. Holding it keeps
        // its memory, not its place in the fight.
        if (bullet->isDestroyed() || !bullet->getParent()) continue;
        const eng::Rect box = bullet->getBoundingBox();
        const bool homing = bullet->getBulletType() == BULLET_TYPE_TRACE;
        const Target* hit = nullptr;
        for (const Target& target : targets_) {
            // The cheap box test comes first and spares most pairs the unit's own test.
            if (!box.intersectsRect(target.reach)) continue;
            float hitY = 0;
            // hitY is there because isCollison takes it; the height is not used in this pass.
            if (homing ? target.unit->isCollisonTrace(box) : target.unit->isCollison(box, &hitY, false)) {
                hit = &target;
                break;
            }
        }
        if (!hit) continue;

        const float d = bullet->getbulletDamage();
        const int owner = bullet->getBulletOwerType();
        // Example: d = 10 from the dragon, with an attack of 20 in furious mode, gives 10 + 10 x
        // 20 / 100 = 12, and a startBonusC of 200 then adds 12 x 2, for 36. Outside furious mode
        // the attack is not added, and the same bullet does 10 + 20 = 30.
        float damage = d;
        int bonus = state_.startBonusD;
        if (player->isFuriousMode() && owner == kOwnerDragon) {
            damage = d + d * static_cast<float>(dragonAtk) / 100;
            bonus = state_.startBonusC;
        } else if (owner == kOwnerWingman1 || owner == kOwnerWingman2) {
            PartnerPlaneObject* wingman = owner == kOwnerWingman1 ? wingman1 : wingman2;
            // An absent wingman counts as attack 0, so its bullets still in flight do their plain
            // damage. Wingmen keep startBonusD.
            damage = d + d * static_cast<float>(wingman ? wingman->getAtk() : 0) / 100;
        } else if (owner == kOwnerDragon) {
            bonus = state_.startBonusC;
        }
        // The bonus counts in whole hundreds: 150 adds the damage once, 50 adds nothing.
        if (bonus != 0) damage += damage * static_cast<float>(bonus / 100);

        // A copy, because hit points into targets_, which collectTargets clears below.
        const Target target = *hit;
        // onHit may take the unit, its plane or its wave out of the fight, yet the plane and the
        // wave's events are still needed for checkOptionalEvent.
        eng::RefPtr<EnemySprite> holdUnit(target.unit);
        eng::RefPtr<EnemyPlane> holdPlane(target.plane);
        eng::RefPtr<FightWaveNode> holdWave(target.wave);
        target.unit->onHit(damage, -1, bullet->getPosition(), owner, bullet->getBulletType());
        // The bosses' health thresholds and rage start from here.
        target.plane->checkOptionalEvent(target.index, target.wave->getWaveFile().getEvents());
        bullet->cleanUp();
        bullet->bulletDestroyAction(false);
        // The damage is cut to whole points here: 12.9 is passed on as 12, while onHit got the
        // full value.
        fight_.getSkills().bulletCannonHit(bullet, static_cast<int>(damage));
        collectTargets();
    }
    // The references are dropped now, so that destroyed bullets are not kept alive until the next
    // pass.
    bullets_.clear();
}

void FightCollisions::updateEmneyCollision() {
    BulletTextureCache* cache = fight_.getEnemyBulletCache();
    PalyerPlane* player = fight_.getPlayer();
    // Hit protection is not looked at here: a bullet that touches a protected craft is still used
    // up, and hitPalyerPlane decides whether it costs anything.
    if (!state_.bulletsHitPlayer || !cache || !player || !player->getCollisonSprite()) return;
    const eng::Sprite* craft = player->getCollisonSprite();
    const eng::Rect area = CollisionDetection::nodeRect(*craft);
    const eng::Vec2 centre{area.getMidX(), area.getMidY()};
    // Half the craft's box plus one unit, which keeps the quick distance test below on the
    // generous side.
    const eng::Vec2 half{area.size.width / 2 + 1, area.size.height / 2 + 1};
    CollisionDetection* detection = CollisionDetection::GetInstance();
    // Hits are gathered first: hitting destroys bullets, which changes the batches.
    bullets_.clear();
    for (eng::SpriteBatchNode* batch : {cache->getNormalBatch(), cache->getHighLightBatch()}) {
        if (!batch) continue;
        const std::vector<eng::Node*>& children = batch->getChildrenWithGaps();
        const size_t count = children.size();
        for (size_t i = 0; i < count; ++i) {
            // Bullets lie all over the heap: ask for those a few places on before they are read.
            if (i + kPrefetchAhead < count) __builtin_prefetch(children[i + kPrefetchAhead]);
            eng::Node* child = children[i];
            if (!child) continue;
            // Most bullets are far: their position alone tells (no box reaches further from it than its
            // content's width plus height, scaled), and reading it touches the least of the node.
            const eng::Vec2 p = child->getPosition();
            const eng::Size& s = child->getContentSize();
            // The diagonal of a box is never longer than width plus height, so this holds at any
            // rotation. Example: a 10 x 30 bullet at scale 2 gives (10 + 30) x 2 = 80; with a
            // craft 20 wide, half.x is 11, and the bullet is skipped when it is more than 91 away
            // sideways.
            const float reach = (s.width + s.height) * std::max(std::abs(child->getScaleX()), std::abs(child->getScaleY()));
            if (std::abs(p.x - centre.x) > reach + half.x || std::abs(p.y - centre.y) > reach + half.y) continue;
            // Batches hold sprites only; the highlight batch's muzzle flashes are no bullets, which is
            // looked at only for the few that touch.
            if (!child->isVisible()) continue;
            if (!detection->areTheSpritesColliding(static_cast<eng::Sprite*>(child), craft, true)) continue;
            if (auto* bullet = dynamic_cast<Bullet*>(child)) bullets_.emplace_back(bullet);
        }
    }
    for (const eng::RefPtr<Bullet>& bullet : bullets_) {
        if (bullet->isDestroyed()) continue;
        // Several bullets in one tick cost one shield or one life at most: the first moves
        // shieldState to 2 or sets the hit protection, and the rest run into that. They are
        // destroyed all the same.
        hitPalyerPlane();
        bullet->cleanUp();
        bullet->bulletDestroyAction(false);
    }
    bullets_.clear();
}

void FightCollisions::updateParticleCollison(float) {
    PalyerPlane* player = fight_.getPlayer();
    // Unlike a bullet, a particle is not used up by its hit and touches again on the next tick.
    // Leaving early under protection keeps it from starting the hit effect anew each time.
    if (!player || player->isHitProtected() || harmful_.empty()) return;
    const eng::Rect craft = player->getCollisonRect();
    // A hit may list or unlist particles: the pass walks the particles listed when it began.
    listed_.assign(harmful_.begin(), harmful_.end());
    for (const eng::RefPtr<eng::Node>& particle : listed_)
        if (harmfulRect(*particle).intersectsRect(craft)) hitPalyerPlane();
    listed_.clear();
}

eng::Rect FightCollisions::harmfulRect(const eng::Node& particle) { return rectOf(particle); }

void FightCollisions::addHarmfulParticle(eng::Node* particle) {
    // A particle listed twice would strike twice in one pass, so duplicates are refused, as is
    // null.
    if (particle && std::find(harmful_.begin(), harmful_.end(), particle) == harmful_.end())
        harmful_.emplace_back(particle);
}

void FightCollisions::removeHarmfulParticle(eng::Node* particle) {
    // A particle that is not listed changes nothing. One removed during updateParticleCollison is
    // still tested in that pass, which walks its own copy, and is gone from the next.
    harmful_.erase(std::remove(harmful_.begin(), harmful_.end(), particle), harmful_.end());
}

// One hit

void FightCollisions::hitPalyerPlane() {
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    // The shield is asked before the hit protection, so a raised shield takes the blow in either
    // case.
    if (state_.shieldState == 1) {
        state_.shieldState = 2;
        // The charge is spent when the shield breaks, not when it is raised, so lowering a whole
        // shield costs nothing.
        player->setShieldCount(player->getShieldCount() - 1);
        refreshShield();
        state_.itemUseCount += 1;
        fight_.getHud().refreshPointInfo();
        // updateShieldState counts this time down, and also gives the craft its full opacity back.
        state_.shieldGraceTime = TableManager::getInstance().getConfigValueFloat("shield_state_2_time");
        removeShieldVisual();
        player->setOpacity(kGraceOpacity);
        if (eng::Armature* burst = eng::Armature::create("hudunbaozha")) {
            burst->getAnimation()->playWithIndex(0, 0);
            burst->setPosition(centreOf(*player));
            player->addChild(burst, 1);
            burst->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::RemoveSelf::create()));
        }
        return;
    }
    if (state_.shieldState == 2) return;  // the grace period of a broken shield
    // The effect starts before the protection is checked, so a protected craft still shakes the
    // screen but loses nothing.
    createHitEffect();
    if (player->isHitProtected()) return;

    // From here on the streak, guns, controls and movement are taken away; the later steps of
    // createPalyerRelive give them back.
    if (eng::MotionStreak* streak = player->getCollisonStreak()) streak->setVisible(false);
    player->setLives(player->getLives() - 1);
    state_.livesLost += 1;
    player->setGunsHeld(true);
    refreshPlayerHeart();
    CppToLua* scripts = CppToLua::getInstance();
    scripts->statisticsAchieve(11, 1, 1);
    if (state_.stageId == FightLayer::kEndlessStage) {
        state_.endlessDeaths += 1;
        // Compared for equality, so the fifth death reports once and the sixth does not report
        // again.
        if (state_.endlessDeaths == 5) scripts->statisticsAchieve(26, 1, 1);
    }
    state_.controlsEnabled = false;
    player->stopBullet(false);
    player->setHitProtected(true);
    state_.moveEnabled = false;
    // The life is already taken off: a craft struck with 2 lives has 1 left and revives, one
    // struck with its last has 0 and goes to onLastLifeLost. Either step waits until the death
    // animation has ended.
    eng::FiniteTimeAction* next = player->getLives() < 1
                                      ? static_cast<eng::FiniteTimeAction*>(LambdaCallFunc::create([this] { onLastLifeLost(); }))
                                      : eng::TargetedAction::create(player, createPalyerRelive());
    fight_.runAction(eng::Sequence::create(eng::TargetedAction::create(player, createPalyerDead()), next));
}

void FightCollisions::createHitEffect() {
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    const eng::Rect area = player->getCollisonRect();
    const eng::Vec2 centre{area.getMidX(), area.getMidY()};
    for (const char* name : kHitParticles) {
        eng::ParticleSystem* particle = eng::ParticleSystem::create(std::string("res/particle/") + name + ".plist");
        // A particle file that cannot be loaded costs only its own particle; the others and the
        // shake still come.
        if (!particle) continue;
        particle->setPosition(centre);
        fight_.addChild(particle, 1000);
        particle->runAction(eng::Sequence::create(eng::DelayTime::create(0.8f), eng::RemoveSelf::create()));
    }
    // The shake moves the whole fight, so Place puts it back at (0, 0) afterwards. The layer must
    // therefore rest at the origin.
    fight_.runAction(eng::Sequence::create(Shake::create(1.0f, 5), eng::Place::create({0, 0})));
}

eng::FiniteTimeAction* FightCollisions::createPalyerDead() {
    // The fade and the four scale steps (4 x 0.125) both last half a second. The craft ends
    // hidden, at opacity 100 and scale 0.5, and createPalyerRelive has to reset all three.
    return eng::Spawn::create(eng::FadeTo::create(0.5f, 100),
                              eng::Sequence::create(eng::ScaleTo::create(0.125f, 0.8f), eng::ScaleTo::create(0.125f, 1.0f),
                                                    eng::ScaleTo::create(0.125f, 0.8f), eng::ScaleTo::create(0.125f, 0.5f),
                                                    eng::Hide::create()));
}

// The last life

void FightCollisions::onLastLifeLost() {
    // The fight is frozen before the bullets become gold and before the scripts are asked, so
    // nothing moves on while the offer is open.
    state_.wavesRunning = false;
    for (const auto& [id, wave] : fight_.getActiveWaves()) {
        // Each call has its counterpart: recieveGoldAwardRelife sends onDeadHit(true), and
        // onBtnBuyLife sends onResume.
        wave->onDeadHit(false);
        wave->onPause();
    }
    eng::Director::getInstance().getEventDispatcher().pauseEventListenersForTarget(&fight_);
    playerDying();

    PalyerPlane* player = fight_.getPlayer();
    FlyDragonObject* dragon = player ? player->getDragon() : nullptr;
    // Kept for onBtnBuyLife, which hands it to changeDragon once the old dragon is to be replaced.
    state_.oldDragonLevel = dragon ? dragon->getLevel() : 0;
    const int id = dragon ? dragon->getID() : 0;
    state_.offeredDragonId = -1;
    offeredDragon_ = nullptr;
    // The offer is the next dragon at level 1. A dragon numbered kLastOfferedDragon still gets
    // one; above it offeredDragonId stays -1, which onBtnBuyLife takes as keeping the present
    // dragon.
    if (dragon && id <= kLastOfferedDragon) {
        // Only a dragon that can be built is offered: the craft would take it on the revival.
        offeredDragon_ = FlyDragonObject::create(id + 1, 1);
        if (offeredDragon_) {
            state_.offeredDragonId = id + 1;
            offeredDragon_->wait(false);
            offeredDragon_->setName(offeredDragon_->getPlaneName());
        }
    }
    // Declining is what a missing answer means: the fight ends as a loss.
    if (!CppToLua::getInstance()->createFightUILayer(&fight_, 0, offeredDragon_.get()))
        fight_.scriptsCannotAnswer("createFightUILayer (the revival offer)", 0);
}

void FightCollisions::playerDying() {
    BulletTextureCache* cache = fight_.getEnemyBulletCache();
    if (!cache) return;
    for (Bullet* bullet : cache->getAllBullets()) {
        // The place is read before the bullet is destroyed, as the gold has to start where the
        // bullet was.
        const eng::Vec2 at = bullet->getPosition();
        bullet->bulletDestroyAction(false);
        // A bullet that cannot be destroyed stays what it is.
        if (bullet->isDestroyed()) fight_.getAwards().createDyingGold(at);
    }
}

void FightCollisions::onBtnBuyLife(int choice) {
    PalyerPlane* player = fight_.getPlayer();
    // Any answer but 1 declines. The offer is dropped, and with bulletsHitPlayer off
    // updateEmneyCollision returns at once.
    if (choice != 1 || !player) {
        state_.offeredDragonId = -1;
        offeredDragon_ = nullptr;
        state_.fightWon = true;
        state_.bulletsHitPlayer = false;
        return;
    }
    player->setLives(player->getMaxLives());
    refreshPlayerHeart();
    refreshShield();
    fight_.getAwards().skillBulletGold(-1, 1.2f, 1);
    fight_.getSkills().createFuriousPrecent();
    player->stopBullet(false);
    eng::Director::getInstance().getEventDispatcher().resumeEventListenersForTarget(&fight_);
    // This undoes the waves' onPause, but wavesRunning stays false until createPalyerRelive has
    // brought the craft back in.
    for (const auto& [id, wave] : fight_.getActiveWaves()) wave->onResume();
    if (state_.offeredDragonId != -1) {
        auto wingmanId = [player](int position) {
            PartnerPlaneObject* wingman = player->getWingman(position);
            // A place without a wingman is passed to changeDragon as id 1.
            return wingman ? wingman->getID() : 1;
        };
        player->changeDragon(state_.offeredDragonId, wingmanId(1), wingmanId(2), state_.oldDragonLevel);
        // The craft must carry the new dragon before these steps: initCollisionTest reads the id
        // from it to choose the image.
        fight_.initPlayer();
        fight_.getSkills().createMPGauge();
        // The new dragon tests with its own collision image.
        initCollisionTest();
        // Cleared after use, so that a second call does not change the dragon again.
        state_.offeredDragonId = -1;
        offeredDragon_ = nullptr;
    }
}

// The revival as one action: reset the craft below the screen, fly in for 2 seconds, give back
// control, and end the protection 3 seconds later, so it covers 5 seconds in all. The steps keep
// the craft's pointer, so the craft must live until the last has run. Without a craft an empty
// delay is returned, never null.
eng::FiniteTimeAction* FightCollisions::createPalyerRelive() {
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return eng::DelayTime::create(0);
    return eng::Sequence::create(
        LambdaCallFunc::create([this, player] {
            // This undoes the end state of createPalyerDead before the craft is moved to its
            // starting point.
            player->cancelFurious();
            fight_.getSkills().refreshFuriousPrecent();
            player->setOpacity(255);
            player->setVisible(true);
            player->setScale(1.0f);
            player->setPosition(fixPostion(240, -100));
            fight_.getSkills().fillMP();
            if (state_.autoShield) onShield();
        }),
        eng::MoveTo::create(2.0f, fixPostion(240, 200)), LambdaCallFunc::create([this] {
            CppToLua* scripts = CppToLua::getInstance();
            // The guide belongs to the endless stage while its fight count is 1. The fight pauses
            // only when the scripts answer with something other than 0.
            if (state_.stageId != FightLayer::kEndlessStage || scripts->getEndlessFightCount() != 1) return;
            const CppToLua::NodeMap targets{{"fight_shield", display_.shieldButton}};
            if (scripts->showGuildLayer(display_.shieldButton, 1001, targets) != 0) fight_.onPause(false);
        }),
        LambdaCallFunc::create([this, player] {
            // The waves are told and the gold is collected before wavesRunning is set again.
            recieveGoldAwardRelife();
            state_.controlsEnabled = true;
            state_.moveEnabled = true;
            state_.wavesRunning = true;
            if (eng::MotionStreak* streak = player->getCollisonStreak()) streak->setVisible(true);
            player->setGunsHeld(false);
            fight_.getSkills().fillMP();
            player->startBullet();
        }),
        eng::DelayTime::create(3.0f), LambdaCallFunc::create([player] { player->setHitProtected(false); }));
}

void FightCollisions::recieveGoldAwardRelife() {
    // This also runs on revivals with lives left, where onLastLifeLost did not come first, so both
    // calls must cope with having nothing to undo.
    for (const auto& [id, wave] : fight_.getActiveWaves()) wave->onDeadHit(true);
    fight_.getAwards().collectDyingGold();
}

// Shields

void FightCollisions::onShield() {
    PalyerPlane* player = fight_.getPlayer();
    if (!player || !state_.autoShield || state_.shieldState == 1) return;
    // The running skill is stopped even when no shield can be raised, because of the grace time or
    // for want of a charge.
    fight_.getSkills().stopSkill(player->getPosition(), true);
    // State 2 is refused here, which is why updateShieldState goes back to 0 before it calls this
    // method.
    if (state_.shieldState != 2 && player->getShieldCount() > 0) {
        state_.shieldState = 1;
        createParticleShield();
        refreshShield();
    }
}

void FightCollisions::btnOnShield() {
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    CppToLua* scripts = CppToLua::getInstance();
    // The scripts' count replaces the craft's own, so shields bought meanwhile are seen.
    player->setShieldCount(scripts->getItemCount(1));
    if (player->getShieldCount() == 0) {
        // Normal speed is set before the pause, so a slowed fight does not keep its time scale
        // behind the purchase.
        eng::Director::getInstance().getScheduler().setTimeScale(1.0f);
        fight_.onPause(false);
        scripts->quickBuyItem(&fight_, 5);
        return;
    }
    // In state 2 neither branch applies: the press only flips the automatic setting, and onShield
    // follows it when the grace time ends.
    if (state_.shieldState == 0) {
        state_.shieldState = 1;
        createParticleShield();
        refreshShield();
    } else if (state_.shieldState == 1) {
        state_.shieldState = 0;
        removeShieldVisual();
    }
    fight_.getSkills().stopSkill(player->getPosition(), true);
    setAutoShield(!state_.autoShield);
    scripts->setItemCount(101, state_.autoShield ? 1 : 0);
}

void FightCollisions::setAutoShield(bool on) {
    state_.autoShield = on;
    // The mark stands for off: it shows while the automatic shield is disabled.
    if (display_.autoShieldMark) display_.autoShieldMark->setVisible(!on);
}

void FightCollisions::updateShieldState(float dt) {
    if (state_.shieldState != 2) return;
    // Example: 1.0 second of grace at 0.4 a tick goes to 0.6, 0.2 and -0.2, so it ends on the
    // third tick.
    state_.shieldGraceTime -= dt;
    if (state_.shieldGraceTime > 0) return;
    state_.shieldState = 0;
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    // onShield raises the next shield only if the automatic setting is on.
    if (player->getShieldCount() > 0) onShield();
    // Skills 101, 102 and 104 keep the craft see-through while they run.
    const int dragon = player->getDragon() ? player->getDragon()->getID() : 0;
    // Read after onShield, which may just have stopped the skill.
    const bool seeThrough = fight_.getSkills().isSkillRunning() && (dragon == 101 || dragon == 102 || dragon == 104);
    if (!seeThrough) player->setOpacity(255);
}

void FightCollisions::createParticleShield() {
    // The old picture goes first, so the craft never wears two.
    removeShieldVisual();
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    eng::Sprite* shield = eng::Sprite::create("res/particle/UI/hudun.png");
    // Without its picture the shield still works, as hits look at shieldState alone.
    if (!shield) return;
    shield->setPosition(centreOf(*player));
    // Both turning layers are children of the shield sprite and leave together with it.
    turningSprite("res/particle/A0005_0201.png", 2.5f, shield, 2);
    turningSprite("res/particle/A0005_0203.png", 2.2f, shield, 3);
    player->addChild(shield);
    shieldVisual_ = shield;
}

void FightCollisions::removeShieldVisual() {
    if (shieldVisual_) shieldVisual_->removeFromParent();
    // The pointer is cleared, so another call with no shield shown does nothing.
    shieldVisual_ = nullptr;
}

void FightCollisions::refreshShield() {
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    if (display_.shieldCount) display_.shieldCount->setString(std::to_string(player->getShieldCount()));
    // The scripts' count is kept equal to the craft's, because btnOnShield reads it back from
    // there.
    CppToLua::getInstance()->setItemCount(1, player->getShieldCount());
    // The hint is found by its name, so repeated refreshes at zero shields do not pile up fingers.
    eng::Node* hint = fight_.getChildByName(kFingerHint);
    if (player->getShieldCount() > 0) {
        if (hint) hint->removeFromParent();
        return;
    }
    if (hint || !display_.shieldButton) return;
    eng::Sprite* finger = eng::Sprite::createWithSpriteFrameName(std::string(kFingerHint) + ".png");
    if (!finger) return;
    finger->setName(kFingerHint);
    finger->setRotation(15);
    const eng::Vec2 button = display_.shieldButton->getPosition();
    // Example: a button at (100, 200) and a finger 40 high give (120, 200 - 15 - 20) = (120, 165),
    // just below and to the right.
    finger->setPosition(button.x + 20, button.y - 15 - finger->getContentSize().height / 2);
    fight_.addChild(finger, 100002);
    finger->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::MoveBy::create(0.45f, {-5, 10}), eng::MoveBy::create(0.45f, {5, -10}))));
    finger->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.45f, 0.9f), eng::ScaleTo::create(0.45f, 1.1f))));
    // The finger removes itself after 5.5 seconds; a later refresh with no shields left shows it
    // again.
    finger->runAction(eng::Sequence::create(eng::DelayTime::create(5.0f), eng::FadeOut::create(0.5f),
                                            eng::RemoveSelf::create()));
}

void FightCollisions::refreshPlayerHeart() {
    PalyerPlane* player = fight_.getPlayer();
    if (!player || !display_.lives) return;
    display_.lives->setString("X " + std::to_string(player->getLives()));
    // At zero lives the label is hidden instead of reading X 0.
    display_.lives->setVisible(player->getLives() != 0);
}

}  // namespace skyjoust
