/*
 * Builds one enemy from its monster id, fires its barrage, takes its damage, shows its health and
 * plays its death. init makes the monster and collects its hit-box bones; addHPBar must set the
 * health before hits arrive, and createBullet needs the unit in a plane that is already in the
 * scene. Each frame update carries the emitters along with the plane and tests contact with the
 * player. onHit lowers hp_, then refreshes the bars and adds effects, but does not start the
 * death. Call onDead before createDeadAnimation, because onDead moves the unit to another parent
 * and stops its running actions.
 */
#include "src/waves/EnemySprite.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/Bone.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec3.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "src/barrage/BarrageSystem.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/Emitter.h"
#include "src/data/MonsterObject.h"
#include "src/data/TableManager.h"
#include "src/shell/Global.h"
#include "src/waves/EnemyPlane.h"
#include "src/waves/Shake.h"
#include "src/waves/WaveDelegate.h"

namespace skyjoust {

namespace {
// The two keys name scheduled callbacks, so that onDead can cancel them one by one.
const char* const POISON_KEY = "updatePoisonHarm";
const char* const START_KEY = "startBullet";
// Units per second in the death flight; a leg of 600 units therefore takes 0.5 seconds.
constexpr float FLIGHT_SPEED = 1200;

// Stands in when a unit has no delegate, so hit and death code can call it without null checks. It
// is static because actions built in createDeadAnimation keep a pointer to it and run later.
WaveDelegate& noDelegate() {
    static WaveDelegate none;
    return none;
}

// Gives null for an empty path or a failed load, so callers test the result before placing or
// adding it.
eng::ParticleSystem* particle(const std::string& file) {
    if (file.empty()) return nullptr;
    eng::ParticleSystem* p = eng::ParticleSystem::create(file);
    if (p) p->setPositionType(eng::ParticleSystem::PositionType::GROUPED);
    return p;
}

float configFloat(const std::string& key) { return TableManager::getInstance().getConfigValueFloat(key); }
}  // namespace

EnemySprite* EnemySprite::create(int monsterId) { return eng::Factory::create<EnemySprite>(monsterId); }

EnemySprite::~EnemySprite() {
    // The bars are children of the fight scene, not of this unit, so they would stay on screen if
    // they were not detached here.
    removeBossBars();
    if (!barrage_) return;
    // The barrage may live on in the scene a moment longer: it must not ask a unit that is gone.
    barrage_->setSystemDelegate(nullptr);
    // Balances the retain taken in createBullet or changeBullet. Unlike removeBarrage, this does
    // not detach the barrage from its parent.
    barrage_->release();
}

bool EnemySprite::init(int id) {
    if (!Node::init()) return false;
    monsterId_ = id;
    monster_ = MonsterObject::create(id, 1);
    // Returning false here matters to the rest of the class: createBullet, addHPBar and the hit
    // effects use monster_ without a null check.
    if (!monster_) return false;
    monster_->wait(false);
    setContentSize(monster_->getContentSize());
    setAnchorPoint(monster_->getAnchorPoint());
    const eng::Size& size = getContentSize();
    // Puts the monster on the unit's own anchor point so that the two boxes coincide. With a size
    // of 100 by 80 and an anchor of (0.5, 0.5), the monster sits at (50, 40).
    monster_->setPosition(eng::Vec2(size.width * getAnchorPoint().x, size.height * getAnchorPoint().y));
    addChild(monster_);
    scheduleUpdate();
    // Needs monster_ in place, since it looks up the monster's bones and asks isBoss(), which
    // reads the monster's type.
    createCollisonBone();
    return true;
}

void EnemySprite::onEnter() {
    Node::onEnter();
    // The boss's death fades this node; cascading lets that fade reach the monster, which is a
    // child.
    setCascadeOpacityEnabled(true);
}

int EnemySprite::getMonsterType() const { return monster_ ? monster_->getType() : 0; }

void EnemySprite::createCollisonBone() {
    // Bones that the armature lacks are skipped, so the list may hold fewer than five entries or
    // none. The pointers are not retained and stay valid just as long as the monster's armature
    // keeps its bones.
    for (int i = 1; i <= 5; ++i) {
        if (eng::Bone* bone = monster_->getBone("peng_gong_" + std::to_string(i))) bodyBones_.push_back(bone);
    }
    if (!isBoss()) return;
    for (int i = 1; i <= 5; ++i) {
        if (eng::Bone* bone = monster_->getBone("peng_baoqian_" + std::to_string(i))) bossBones_.push_back(bone);
    }
}

eng::Bone* EnemySprite::bipBone() const {
    if (!monster_) return nullptr;
    eng::Bone* bone = monster_->getBone("bip");
    return bone ? bone : monster_->getBone("BIP");
}

eng::Vec2 EnemySprite::bipSetupPosition() const {
    eng::Bone* bone = bipBone();
    return bone ? eng::Vec2(bone->getSetupPose().x, bone->getSetupPose().y) : eng::Vec2();
}

EnemyPlane* EnemySprite::getPlane() const { return dynamic_cast<EnemyPlane*>(getParent()); }

// ---- barrage ----

void EnemySprite::createBullet(BulletTextureCache* cache, BulletShowInfoLib* lib) {
    // A monster without a barrage file leaves the unit unarmed: barrage_ stays null, which the
    // other methods check for.
    if (monster_->getBullet().empty()) return;
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("res/bullets/bullets.plist");
    // A second call replaces the earlier barrage instead of leaving two in the scene and losing
    // the reference to the first.
    removeBarrage();
    barrage_ = BarrageSystem::create(cache, lib, 2);
    if (!barrage_) return;
    // The scene may drop the barrage on its own; this reference keeps barrage_ valid until
    // removeBarrage or the destructor releases it.
    barrage_->retain();
    barrage_->setBulletOwerType(2);
    barrage_->deserializeFromeFile(monster_->getBullet());
    barrage_->setPosition(eng::Vec2());
    // The barrage hangs on the plane's parent, so the plane's movement does not drag the bullets
    // along. That is why update has to add the plane's position to the emitters itself. Without a
    // plane in the scene the barrage gets no parent here.
    if (EnemyPlane* plane = getPlane(); plane && plane->getParent()) plane->getParent()->addChild(barrage_);
    barrage_->setSystemDelegate(this);
    // A boss gets no timed start; its barrage waits for a call to startBullet or for a hit with
    // damage -6.
    if (isBoss()) return;
    scheduleOnce([this](float dt) { startBullet(dt); }, monster_->getBulletDelay(), START_KEY);
}

void EnemySprite::startBullet(float) {
    // Both conditions are read when the delay has run out, not when it was scheduled, so a barrage
    // removed or a boss silenced in the meantime does not start.
    if (barrage_ && canFire_) barrage_->startSystem();
}

void EnemySprite::stopBullet() {
    if (!barrage_) return;
    barrage_->resetSystem(false);
    barrage_->stopSystem(false);
}

void EnemySprite::removeBarrage() {
    if (!barrage_) return;
    // The release comes last because it may destroy the barrage, and the pointer is cleared so
    // that neither a second call nor the destructor releases it again.
    barrage_->cleanUp();
    barrage_->removeFromParent();
    barrage_->release();
    barrage_ = nullptr;
}

void EnemySprite::changeBullet(const std::string& name, BulletTextureCache* cache, BulletShowInfoLib* lib,
                               eng::Node* parent) {
    if (!barrage_) return;
    removeBarrage();
    barrage_ = BarrageSystem::create(cache, lib, 2);
    // If creation fails, the old barrage is already gone and the unit goes on unarmed; later calls
    // then stop at the first check.
    if (!barrage_) return;
    barrage_->retain();
    barrage_->setSystemDelegate(this);
    barrage_->deserializeFromeFile(name);
    // Goes through startBullet rather than starting the system directly, so a boss silenced by a
    // hit with damage -5 stays silent with the new pattern too.
    startBullet(0);
    if (parent) parent->addChild(barrage_);
}

eng::Vec2 EnemySprite::targetPlanePosition(bool* ok) {
    EnemyPlane* plane = getPlane();
    // A dying unit, one outside a plane or without a delegate, and a player who is down all give
    // no target. The result is then (0, 0) with ok set to false, so callers must look at ok and
    // not at the point.
    if (!dying_ && plane && plane->getParent() && waveDelegate_ && !waveDelegate_->isPlayerDown()) {
        if (ok) *ok = true;
        return waveDelegate_->getPlayerAimPoint();
    }
    if (ok) *ok = false;
    return {};
}

eng::Vec2 EnemySprite::selfPlanePosition() { return getCollosinPos(); }

eng::Vec2 EnemySprite::getCollosinPos() const {
    eng::Node* parent = getParent();
    // Adds positions without applying the parent's scale or rotation. A unit at (20, 30) in a
    // plane at (100, 400) is at (120, 430).
    return getPosition() + (parent ? parent->getPosition() : eng::Vec2());
}

// ---- health ----

void EnemySprite::addHPBar(int level, int band) {
    // A level of -1 or a band outside 0 to 2 takes the health from the monster's own data;
    // otherwise it grows with the square of the level. Level 10 gives 10 + 300 + 50 = 360 in band
    // 0, 30 + 500 + 100 = 630 in band 1 and 80000 + 5000 + 6000 = 91000 in band 2. Fractions are
    // cut off: level 5 in band 0 is 202.5 and becomes 202.
    if (level == -1 || band < 0 || band > 2) {
        maxHP_ = monster_->getHP();
    } else if (band == 0) {
        maxHP_ = static_cast<int>(std::trunc(double(level) * level * 0.1 + level * 30.0 + 50));
    } else if (band == 1) {
        maxHP_ = static_cast<int>(std::trunc(double(level) * level * 0.3 + level * 50.0 + 100));
    } else {
        maxHP_ = level * level * 800 + level * 500 + 6000;
    }
    hp_ = maxHP_;

    const eng::Size& size = monster_->getContentSize();
    if (isElite()) {
        arcBackground_ = eng::Sprite::create("res/ui/fight_monster_bg.png");
        // An empty sprite replaces a missing image, because refreshHP and hasArc take a non-null
        // arcBackground_ as the sign that the unit has an arc.
        if (!arcBackground_) arcBackground_ = eng::Sprite::create();
        arcBackground_->setRotation(90);
        arcBackground_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        arcBackground_->setPosition(eng::Vec2(size.width * 0.5f, -size.height * 0.5f));
        addChild(arcBackground_, 1);
        eng::Sprite* bar = eng::Sprite::create("res/ui/fight_monster_bar.png");
        if (!bar) bar = eng::Sprite::create();
        arc_ = eng::ProgressTimer::create(bar);
        if (arc_) {
            const eng::Size& bg = arcBackground_->getContentSize();
            arc_->setAnchorPoint(eng::Vec2(1, 0.5f));
            arc_->setScaleY(-1);
            arc_->setPosition(eng::Vec2(bg.width - 9, bg.height * 0.5f));
            arc_->setMidpoint(eng::Vec2(0.01f, 0.5f));
            // 34 is the full arc, matching 16 + 18 * r in refreshHP at r = 1. Change the two
            // together.
            arc_->setPercentage(34);
            arcBackground_->addChild(arc_, -10);
        }
        arcPercent_ = 34;
    } else if (isBoss()) {
        // Set before the early return below, so that without a delegate or scene the fractions are
        // still tracked, just not drawn.
        bossBars_ = true;
        bossBarsVisible_ = false;
        redBar_ = yellowBar_ = 1;
        // Both bars across the top of the fight scene (the plane's parent), the yellow one over the red.
        eng::Node* scene = getParent() ? getParent()->getParent() : nullptr;
        if (!waveDelegate_ || !scene) return;
        const eng::Size& win = eng::Director::getInstance().getWinSize();
        redBarNode_ = waveDelegate_->createBossBar(false, win.width - 130);
        yellowBarNode_ = waveDelegate_->createBossBar(true, win.width - 130);
        // Red gets 1200 and yellow 1201, which keeps yellow on top whatever else the scene adds in
        // between.
        int z = 1200;
        for (eng::Node* bar : {redBarNode_.get(), yellowBarNode_.get()}) {
            if (bar) {
                bar->setAnchorPoint(eng::Vec2(0, 0));
                bar->setPosition(eng::Vec2(80, win.height - 30));
                // The bars stay hidden until showBossBars is called.
                bar->setVisible(false);
                scene->addChild(bar, z);
                waveDelegate_->setBossBarPercent(bar, 1);
            }
            z += 1;
        }
    }
}

void EnemySprite::showBossBars() {
    if (!bossBars_) return;
    bossBarsVisible_ = true;
    for (eng::Node* bar : {redBarNode_.get(), yellowBarNode_.get()})
        if (bar) bar->setVisible(true);
}

void EnemySprite::removeBossBars() {
    for (eng::RefPtr<eng::Node>* bar : {&redBarNode_, &yellowBarNode_}) {
        // The reference in the RefPtr keeps the bar alive while it is being detached. Clearing it
        // afterwards lets refreshHP, onDead and the destructor each call this method without harm.
        if (*bar) (*bar)->removeFromParent();
        *bar = nullptr;
    }
}

void EnemySprite::refreshHP() {
    // A maximum of 0, as before addHPBar has run, counts as no health instead of dividing by zero.
    float r = maxHP_ != 0 ? static_cast<float>(hp_) / maxHP_ : 0;
    if (bossBars_) {
        // Yellow stands for the upper half of the health and red for the lower half. With a
        // maximum of 1000, 750 left gives r = 0.75 and a yellow bar of 0.5, while 250 left gives r
        // = 0.25 and a red bar of 0.5.
        if (r > 0.5f) {
            yellowBar_ = 2 * r - 1;
            if (waveDelegate_ && yellowBarNode_) waveDelegate_->setBossBarPercent(yellowBarNode_.get(), yellowBar_);
        } else if (r > 0) {
            redBar_ = 2 * r;
            if (waveDelegate_ && redBarNode_) waveDelegate_->setBossBarPercent(redBarNode_.get(), redBar_);
        } else {
            // Clearing bossBars_ makes later refreshes skip this block, so the bars do not come
            // back once health has reached zero.
            bossBars_ = bossBarsVisible_ = false;
            redBar_ = yellowBar_ = 0;
            removeBossBars();
        }
    }
    if (arcBackground_) {
        if (hp_ == 0) {
            // arc_ is a child of the background and leaves with it, so both pointers are cleared
            // together.
            arcBackground_->removeFromParent();
            arcBackground_ = nullptr;
            arc_ = nullptr;
            arcPercent_ = 0;
        } else {
            // The visible part of the arc runs from 16 to 34 percent, so half health shows 16 + 9
            // = 25.
            arcPercent_ = 16 + 18 * r;
            if (arc_) arc_->setPercentage(arcPercent_);
        }
    }
}

// ---- collision ----

// The boxes below are the only place the collision passes (and whatever shows them) take a unit's
// geometry from: all are in the space of the plane's parent, the fight layer.

eng::Vec2 EnemySprite::planeOffset() const {
    const eng::Node* plane = getParent();
    return plane ? plane->getPosition() : eng::Vec2();
}

eng::Rect EnemySprite::reachBox(const eng::Vec2& planePos) const {
    const eng::Size& size = getContentSize();
    const eng::Vec2 anchor = getAnchorPoint();
    // Extends the unit's box by half its size on each side. A 100 by 80 unit, anchored in the
    // middle and placed at (200, 300) in the fight layer, has its corner at (150, 260); the reach
    // box starts at (100, 220) and measures 200 by 160.
    const eng::Vec2 origin = getPosition() + planePos - eng::Vec2(size.width * anchor.x, size.height * anchor.y) -
                             eng::Vec2(size.width / 2, size.height / 2);
    return eng::Rect(origin, eng::Size(size.width * 2, size.height * 2));
}

eng::Rect EnemySprite::boneBox(const eng::Bone& bone, const eng::Vec2& planePos, eng::Vec2* centre) const {
    // Uses the setup pose, not the animated one, so the hit boxes stay put on the unit while the
    // armature plays. A pose at (10, 20) with scale (40, 30), on a unit at (120, 430) in the fight
    // layer, gives the centre (130, 450) and a box from (110, 435) that measures 40 by 30.
    const eng::BonePose& pose = bone.getSetupPose();
    const eng::Vec2 c = eng::Vec2(pose.x, pose.y) + getPosition() + planePos;
    if (centre) *centre = c;
    return eng::Rect(c.x - pose.scaleX / 2, c.y - pose.scaleY / 2, pose.scaleX, pose.scaleY);
}

eng::Rect EnemySprite::bodyBox(const eng::Vec2& planePos) const {
    eng::Rect box = getBoundingBox();
    box.origin += planePos;
    return box;
}

eng::Rect EnemySprite::getReachBox() const { return reachBox(planeOffset()); }

eng::Rect EnemySprite::getBoneBox(const eng::Bone& bone) const { return boneBox(bone, planeOffset(), nullptr); }

eng::Rect EnemySprite::getBodyBox() const { return bodyBox(planeOffset()); }

eng::Rect EnemySprite::getTraceBox() const {
    const eng::Vec2 c = getCollosinPos();
    return eng::Rect(c.x - 5, c.y - 5, 10, 10);
}

bool EnemySprite::isCollison(const eng::Rect& rect, float* hitY, bool useBody) {
    const eng::Vec2 planePos = planeOffset();
    // Cheap rejection before the bones are walked. It also means that a bone box lying outside the
    // reach box cannot be hit there.
    if (!rect.intersectsRect(reachBox(planePos))) return false;
    auto test = [&](const std::vector<eng::Bone*>& bones) {
        for (const eng::Bone* bone : bones) {
            eng::Vec2 centre;
            if (rect.intersectsRect(boneBox(*bone, planePos, &centre))) {
                // hitY is written for a bone hit alone. A miss or a touch of the body box leaves
                // the caller's value as it was, so set it beforehand.
                if (hitY) *hitY = centre.y;
                return true;
            }
        }
        return false;
    };
    if (test(bodyBones_) || test(bossBones_)) return true;
    if (!useBody || !hasBodyBox()) return false;
    return rect.intersectsRect(bodyBox(planePos));
}

bool EnemySprite::isCollisonTrace(const eng::Rect& rect) const { return rect.intersectsRect(getTraceBox()); }

// ---- hits ----

void EnemySprite::onHit(float damage, int, eng::Vec2 pos, int owner, int bulletType) {
    if (dying_) return;
    WaveDelegate& fight = waveDelegate_ ? *waveDelegate_ : noDelegate();
    bool boss = isBoss();
    int before = hp_;
    double applied = damage;
    // Three damage values are commands. -1 kills a normal unit but costs a boss the configured
    // amount. -5 also kills a normal unit, while a boss loses nothing and stops firing. -6 ignores
    // normal units; a boss fires again and loses a tenth of its current health.
    if (damage == -1) {
        applied = boss ? configFloat("trick_boss_damage") : hp_;
    } else if (damage == -5) {
        if (boss) {
            canFire_ = false;
            if (barrage_) barrage_->stopSystem(false);
            applied = 0;
        } else {
            applied = hp_;
        }
    } else if (damage == -6) {
        if (!boss) return;
        canFire_ = true;
        if (barrage_) barrage_->startSystem();
        applied = hp_ * 0.1;
    }
    // Fractions of the remaining health are cut off: a boss with 1005 hit by -6 keeps 904.5,
    // stored as 904. The clamp stops overkill at zero and keeps the conversion within the range of
    // int.
    double left = std::trunc(static_cast<double>(hp_) - applied);
    hp_ = static_cast<int>(std::clamp(left, 0.0, 2147483647.0));
    // Testing the health from before the hit stops a boss that is already at zero from being
    // counted again.
    if (boss && damage == -1 && before > 0 && hp_ == 0) {
        fight.statisticsAchieve(8, 1, 1);
        fight.statisticsAchieve(9, fight.getStageId(), 1);
    }
    refreshHP();
    createHitAnimation(pos, owner, bulletType);
}

void EnemySprite::addTimedEffect(eng::Node* effect, eng::Node* parent, int z, float seconds, int* gate) {
    if (!effect || !parent) return;
    parent->addChild(effect, z);
    // The gate counts effects still alive, and callers start a new one just when it is 0. The
    // counter must outlive the effect, because the callback writes through the pointer after the
    // delay.
    if (gate) ++*gate;
    effect->runAction(eng::Sequence::create(eng::DelayTime::create(seconds), eng::CallFunc::create([gate] {
                                                if (gate && *gate > 0) --*gate;
                                            }),
                                            eng::RemoveSelf::create()));
}

void EnemySprite::createHitAnimation(eng::Vec2 pos, int owner, int bulletType) {
    eng::Vec2 hit;
    // A position of (0, 0) means that no hit point is known, and the effect goes to the middle of
    // the unit. Otherwise the point is moved from the fight layer into the unit: (130, 450) on a
    // unit at (20, 30) in a plane at (100, 400) leaves (10, 20), and a bip at (50, 40) makes it
    // (60, 60).
    if (pos != eng::Vec2()) {
        hit = pos - getPosition() - (getParent() ? getParent()->getPosition() : eng::Vec2()) + bipSetupPosition();
    } else {
        hit = eng::Vec2(getContentSize().width / 2, getContentSize().height / 2);
    }
    bool boss = isBoss();
    // This switch covers the hit sparks alone; the status effects further down still apply when it
    // is off.
    if (Global::getInstance()->getShowParticles()) {
        hit.y += boss ? 5 : 10;
        if (owner != 1) {
            if (hitGates_[0] == 0) {
                if (eng::ParticleSystem* p = particle("res/animation/effect/bomb/hurtPart2.plist")) {
                    if (boss) p->setScale(1.5f);
                    p->setPosition(hit);
                    addTimedEffect(p, monster_, 1000, 0.8f, &hitGates_[0]);
                }
            }
        } else if (waveDelegate_) {
            std::array<std::string, 3> effects = waveDelegate_->getHitEffects();
            if (hitGates_[1] == 0) {
                if (eng::ParticleSystem* p = particle(effects[0])) {
                    p->setPosition(hit);
                    addTimedEffect(p, monster_, 1000, 0.8f, &hitGates_[1]);
                }
            }
            eng::Node* scene = getPlane() ? getPlane()->getParent() : nullptr;
            eng::ParticleSystem* outer = hitGates_[2] == 0 && scene ? particle(effects[1]) : nullptr;
            if (outer) {
                // The outer effect belongs to the scene, so the point goes from the monster's
                // space through world space into the scene's. It then stays where the hit happened
                // while the unit moves on.
                outer->setPosition(scene->convertToNodeSpace(monster_->convertToWorldSpace(hit)));
                if (eng::ParticleSystem* inner = particle(effects[2])) outer->addChild(inner, 1);
                scene->addChild(outer, 1000);
                ++hitGates_[2];
                eng::RefPtr<EnemySprite> self(this);  // the gate lives in this unit
                // Does not use addTimedEffect because the gate opens after 0.3 seconds while the
                // effect lives for 1.3, so effects of quick hits may overlap.
                outer->runAction(eng::Sequence::create(eng::DelayTime::create(0.3f), eng::CallFunc::create([self] {
                                                           if (self->hitGates_[2] > 0) --self->hitGates_[2];
                                                       }),
                                                       eng::DelayTime::create(1), eng::RemoveSelf::create()));
            }
        }
    }
    // Status effects. The hit particle of each kind exists once at a time; the lasting effect once per life.
    auto hitParticle = [&](const char* file, int gate, int z, std::initializer_list<const char*> inner) {
        if (statusGates_[gate] != 0) return;
        eng::ParticleSystem* p = particle(file);
        if (!p) return;
        p->setPosition(hit);
        for (const char* name : inner) {
            if (eng::ParticleSystem* q = particle(std::string("res/particle/") + name + ".plist")) {
                q->setPosition(eng::Vec2(p->getContentSize().width / 2, p->getContentSize().height / 2));
                p->addChild(q, 1000);
            }
        }
        addTimedEffect(p, monster_, z, 1.0f, &statusGates_[gate]);
    };
    auto lasting = [&](eng::Node* node, eng::Node* parent, int z) {
        if (!node) return;
        parent->addChild(node, z);
        // Remembered without a reference so that onDead can take the lasting effects off the unit.
        statusNodes_.push_back(node);
    };
    // Once poisoned, a unit ignores further hits of this type except for their damage. A boss
    // never gets the flag, so it shows the hit particle whenever the gate is free and takes no
    // poison ticks.
    if (bulletType == 5 && !poisoned_) {
        hitParticle("res/particle/duqou1_1.plist", 0, 100000, {});
        if (!boss) {
            poisoned_ = true;
            if (!isPaused()) {
                // Ticks once a second until onDead cancels it by its key.
                schedule([this](float dt) { updatePoisonHarm(dt); }, 1.0f, POISON_KEY);
                ++poisonSchedules_;
            }
            if (eng::ParticleSystem* p = particle("res/particle/zhognduchixu1_1.plist")) {
                p->setPosition(hit);
                if (eng::ParticleSystem* q = particle("res/particle/zhognduchixu1_2.plist")) p->addChild(q, 9);
                lasting(p, monster_, 10);
            }
        }
    } else if (bulletType == 3 && !frozen_) {
        hitParticle("res/particle/bingbao1_1.plist", 1, 10, {"bingbao1_2", "bingbao1_3", "bingbao1_4"});
        if (!boss) {
            frozen_ = true;
            if (eng::ParticleSystem* p = particle("res/particle/bingdongchixu1_01.plist")) {
                p->setPosition(hit);
                if (eng::ParticleSystem* q = particle("res/particle/bingdongchixu1_2.plist")) p->addChild(q);
                lasting(p, monster_, 1000);
            }
        }
    } else if (bulletType == 4) {
        // Unlike poison and ice, this hit particle is shown again on a unit that is already
        // paralysed; just the lasting effects depend on the flag.
        hitParticle("res/particle/shandianjizhong.plist", 2, 10,
                    {"shandianjizhong", "shandianjizhong1_1", "shandianjizhong1_2"});
        if (!paralysed_ && !boss) {
            paralysed_ = true;
            if (eng::ParticleSystem* p = particle("res/particle/mabichixu1_1.plist")) {
                p->setScale(0.7f);
                p->setPosition(hit);
                lasting(p, monster_, 10);
            }
            if (eng::Sprite* s = eng::Sprite::create("res/particle/bingbao1_04.png")) {
                s->setPosition(eng::Vec2(getContentSize().width / 2, getContentSize().height / 2));
                s->setBlendFunc(eng::BlendFunc::ADDITIVE);
                lasting(s, this, 9);
            }
        }
    }
}

void EnemySprite::updatePoisonHarm(float) {
    // The zero position places the effect in the middle of the unit, owner 1 selects the
    // delegate's hit effects, and bullet type 0 keeps a tick from setting off another status.
    if (!dying_) onHit(configFloat("poison_harm_dt"), -1, eng::Vec2(), 1, 0);
}

// ---- death ----

void EnemySprite::removeStatusNodes() {
    for (eng::Node* node : statusNodes_) node->removeFromParent();
    statusNodes_.clear();
}

void EnemySprite::onDead() {
    // Set first, so that from here on hits, aiming and contact tests treat the unit as gone while
    // the rest is taken apart.
    dying_ = true;
    WaveDelegate& fight = waveDelegate_ ? *waveDelegate_ : noDelegate();
    if (eng::Node* parent = getParent()) {
        eng::Node* deadNode = fight.getDeadEnemyNode();
        if (!deadNode) deadNode = parent->getParent();
        if (deadNode && deadNode != parent) {
            // The world position must be read while the unit still has its old parent. The retain
            // then keeps the unit alive between the two parents, and converting back leaves it at
            // the same place on screen.
            eng::Vec2 world = parent->convertToWorldSpace(getPosition());
            retain();
            removeFromParentAndCleanup(false);  // its armature keeps playing
            setPosition(deadNode->convertToNodeSpace(world));
            deadNode->addChild(this);
            release();
        }
    }
    // Leaving the old parent without cleanup keeps scheduled callbacks running, so the poison tick
    // and the delayed barrage start are cancelled by hand.
    unschedule(POISON_KEY);
    unschedule(START_KEY);
    fight.resetTraceTarget(this);
    fight.addKillMonster(this);
    stopAllActions();
    if (barrage_) {
        if (isElite() || fight.isAttackUp()) {
            for (Emitter* emitter : barrage_->getEmitterArray()) {
                emitter->getFiredBullets().forEach([this](Bullet* b) {
                    // A fired bullet can itself be an emitter. It is stopped and its own bullets
                    // are converted before it is converted in turn.
                    if (b->getIsEmitterCopy()) {
                        auto* copy = static_cast<Emitter*>(b);
                        copy->stopSystem();
                        copy->getFiredBullets().forEach([this](Bullet* inner) { changeBulletToGold(inner); });
                    }
                    changeBulletToGold(b);
                });
            }
        }
        // Comes after the conversion, because changeBulletToGold finds the scene for its pick-ups
        // through the barrage's parent.
        removeBarrage();
    }
    if (arcBackground_) {
        arcBackground_->removeFromParent();
        arcBackground_ = nullptr;
        arc_ = nullptr;
    }
    bossBars_ = bossBarsVisible_ = false;
    removeBossBars();
    removeStatusNodes();
    if (isBoss()) fight.setBossTimerOn(false);
    setTransformationCircle(nullptr);
    if (!isBoss() && monster_) {
        // Collected first and removed afterwards, since removing a child while walking the list
        // would change it underfoot.
        std::vector<eng::Node*> particles;
        for (eng::Node* child : monster_->getChildren()) {
            if (dynamic_cast<eng::ParticleSystem*>(child)) particles.push_back(child);
        }
        for (eng::Node* p : particles) p->removeFromParent();
    }
}

void EnemySprite::changeBulletToGold(Bullet* bullet) {
    if (!bullet || bullet->isDestroyed()) return;
    WaveDelegate& fight = waveDelegate_ ? *waveDelegate_ : noDelegate();
    const eng::Size& win = eng::Director::getInstance().getVisibleSize();
    eng::Vec2 craft = fight.getPlayerAimPoint();
    eng::Vec2 at = bullet->getPosition();
    eng::Vec2 away = at - craft;
    float diagonal = std::sqrt(win.width * win.width + win.height * win.height);
    float length = away.length();
    // Distance from the player as a share of the screen diagonal, used both as the delay and to
    // weaken the drop. On a 600 by 800 screen the diagonal is 1000: a bullet 250 away waits 0.25
    // seconds and passes 0.75 - 0.4 = 0.35, while one 700 away waits 0.7 seconds and passes 0.
    float d = diagonal > 0 ? length / diagonal : 0;
    float g = std::max(0.4f, 1 - d);
    // Points away from the player with a length of 50. A bullet exactly on the aim point has no
    // direction and gets a zero vector instead of a division by zero.
    eng::Vec2 v = length > 0 ? away / length * 50 : eng::Vec2();
    eng::Node* scene = barrage_ ? barrage_->getParent() : nullptr;
    if (scene) {
        // The pick-up appears d seconds later where the bullet was.
        WaveDelegate* target = &fight;
        eng::Rect window(0, 0, win.width, win.height);
        // Runs on the scene with copied values, since the bullet is destroyed right below and the
        // barrage is removed soon after. Points outside the window yield nothing.
        scene->runAction(eng::Sequence::create(eng::DelayTime::create(d), eng::CallFunc::create([=] {
            if (window.containsPoint(at)) target->createDropPoint(at, v, g - 0.4f);
        })));
    }
    bullet->bulletDestroyAction(true);
}

eng::FiniteTimeAction* EnemySprite::createDeadAnimation() {
    WaveDelegate* fight = waveDelegate_ ? waveDelegate_ : &noDelegate();
    std::vector<eng::FiniteTimeAction*> steps;
    int type = getMonsterType();
    if (type == 4 || type == 14) {
        // The position is taken now and not when the step runs, so the blast happens where the
        // unit died.
        eng::Vec2 at = getPosition();
        steps.push_back(eng::CallFunc::create([fight, at] { fight->onBlast(at); }));
    } else if (type == 5 || type == 15) {
        eng::Vec2 at = getPosition();
        steps.push_back(eng::CallFunc::create([fight, at] { fight->onSnowBullet(at); }));
        steps.push_back(eng::DelayTime::create(5));
    }
    if (type != kBossType) {
        // The returned sequence just moves and removes the unit; shrinking and spinning start at
        // once inside this call.
        steps.push_back(deathFlight());
        if (!fight->isSprinting()) {
            if (eng::Armature* blast = eng::Armature::create("baozha2")) {
                blast->setPosition(getPosition());
                blast->setScale(0.6f);
                blast->getAnimation()->playWithIndex(0, 0);
                eng::Node* node = fight->getExplosionNode() ? fight->getExplosionNode() : getParent();
                if (node) node->addChild(blast, 100);
                blast->runAction(eng::Sequence::create(eng::DelayTime::create(3), eng::RemoveSelf::create()));
            }
        }
        return eng::Sequence::create(steps);
    }

    float t = configFloat(monster_->getArmatureFile() + "_die_time");
    MonsterObject* body = monster_;
    auto* dieThenWait = eng::Sequence::create(
        eng::CallFunc::create([body] { body->getAnimation()->play("die", 0); }), eng::DelayTime::create(t));
    // The fade outlasts the die animation by half a second, and the next step waits for the longer
    // of the two. A configured time of 2 seconds gives 2.5.
    steps.push_back(eng::Spawn::create(dieThenWait, eng::FadeTo::create(t + 0.5f, 0)));
    steps.push_back(eng::CallFunc::create([fight, this] { fight->resetTraceTarget(this); }));
    fight->setTrickAllowed(false);
    fight->skillBulletGold(-1, 1.2f, 0);
    fight->createPauseEffect(1.2f);
    eng::Node* scene = getParent() ? getParent() : nullptr;
    // Without explosions nothing else would take the boss away, so the sequence removes it itself.
    // On the path below, the last explosion does that.
    if (fight->isSprinting() || !scene) {
        steps.push_back(eng::RemoveSelf::create());
        return eng::Sequence::create(steps);
    }
    // After onDead the unit hangs either on the dead-enemy node, whose parent is then shaken, or
    // directly on the scene. Place puts the shaken node back at (0, 0), so that must be its
    // resting position.
    eng::Node* fightNode = fight->getDeadEnemyNode() ? scene->getParent() : scene;
    if (fightNode) fightNode->runAction(eng::Sequence::create(Shake::create(1, 5), eng::Place::create(eng::Vec2())));
    eng::Node* explosions = fight->getExplosionNode() ? fight->getExplosionNode() : scene;
    const eng::Size& size = getContentSize();
    eng::Vec2 origin = getPosition() - eng::Vec2(size.width * getAnchorPoint().x, size.height * getAnchorPoint().y);
    // At least 1, because the random offsets below are taken modulo these values.
    int w = std::max(1, static_cast<int>(size.width));
    int h = std::max(1, static_cast<int>(size.height));
    eng::RefPtr<EnemySprite> self(this);  // each explosion holds the boss until the last one removes it
    for (int i = 0; i < 15; ++i) {
        eng::Vec2 at = origin + eng::Vec2(static_cast<float>(eng::random31() % w), static_cast<float>(eng::random31() % h));
        float scale = (100 + eng::random31() % 80) / 100.0f;
        eng::Armature* blast = eng::Armature::create("baozha");
        bool last = i == 14;
        // Runs 2 seconds after its explosion starts. The last one starts at 14 * 0.2 = 2.8
        // seconds, so the boss is removed at about 4.8 seconds.
        auto* after = eng::CallFunc::create([fight, last, self] {
            fight->setTrickAllowed(true);
            if (last) self->removeFromParent();
        });
        // Without the armature the callback still runs at the same moment, so tricks are allowed
        // again and the boss is still removed.
        if (!blast) {
            explosions->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f * i + 2), after));
            continue;
        }
        blast->setPosition(at);
        blast->setScale(scale);
        blast->setVisible(false);
        explosions->addChild(blast, 100);
        blast->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.2f * i), eng::Show::create(),
            eng::CallFunc::create([blast] { blast->getAnimation()->playWithIndex(0, 0); }), eng::DelayTime::create(2),
            after, eng::RemoveSelf::create()));
    }
    return eng::Sequence::create(steps);
}

eng::FiniteTimeAction* EnemySprite::deathFlight() {
    WaveDelegate* fight = waveDelegate_ ? waveDelegate_ : &noDelegate();
    // These two run on the unit right away, beside the sequence returned below. An earlier
    // stopAllActions does not matter, but a later one would end them.
    runAction(eng::ScaleTo::create(1, 0.35f));
    runAction(eng::RepeatForever::create(eng::RotateBy::create(0.1f, 90)));
    const eng::Size& win = eng::Director::getInstance().getVisibleSize();
    float W = win.width, H = win.height;
    float secondsLeft = 1.0f;
    eng::Vec2 p = getPosition();
    // The flight begins towards a random point on the top edge, so the first pass of the bounce
    // loop takes the top-edge branch.
    eng::Vec2 q(static_cast<float>(W > 0 ? eng::random31() % static_cast<int>(W) : 0), H);
    float angle = std::fabs(std::atan((q.x - p.x) / (q.y - p.y)));
    // If the start and the target coincide, the division is 0 / 0 and the angle is not a number; 0
    // stands for flying straight up.
    if (!std::isfinite(angle)) angle = 0;
    std::vector<eng::FiniteTimeAction*> legs;
    float first = (q - p).length() / FLIGHT_SPEED;
    legs.push_back(eng::MoveTo::create(first, q));
    // The first leg is flown in full even when it uses up the second: 1500 units take 1.25
    // seconds, the rest is negative and no bounce follows.
    secondsLeft -= first;
    float t = std::tan(angle), c = std::tan(static_cast<float>(M_PI / 2) - angle);
    // Bounce from edge to edge until the second is spent; a bounded count keeps a degenerate angle finite.
    for (int bounce = 0; secondsLeft > 0 && bounce < 64; ++bounce) {
        p = q;
        if (p.y >= H) {
            // t is the sideways distance per unit of height. From (100, 200) to (400, 800) it is
            // 300 / 600 = 0.5; with W = 480 the next leg ends on the right edge at 800 - 80 / 0.5
            // = 640.
            q = eng::Vec2(W, H - (W - p.x) / t);
            if (q.y < 0) q = eng::Vec2(p.x + H * t, 0);
        } else if (p.x >= W) {
            q = eng::Vec2(W - p.y / t, 0);
            if (q.x < 0) q = eng::Vec2(0, p.y - W * t);
        } else if (p.y <= 0) {
            q = eng::Vec2(W, (W - p.x) * c);
            if (q.y >= H) q = eng::Vec2(p.x + H * t, H);
        } else {
            q = eng::Vec2(p.y * c, H);
            if (q.x > W) q = eng::Vec2(W, p.y - W * t);
        }
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) break;
        float leg = (q - p).length() / FLIGHT_SPEED;
        // A leg of no length still uses up time, which moves the loop on and avoids dividing by
        // zero below.
        if (leg == 0) leg = 0.4f;
        if (secondsLeft - leg > 0) {
            legs.push_back(eng::MoveTo::create(leg, q));
            secondsLeft -= leg;
        } else {
            // The last leg is cut to the time left: with 0.3 seconds for a leg of 0.5, the unit
            // covers 60 percent of the way.
            legs.push_back(eng::MoveBy::create(secondsLeft, (q - p) * (secondsLeft / leg)));
            secondsLeft = 0;
        }
    }
    legs.push_back(eng::CallFunc::create([fight, this] { fight->resetTraceTarget(this); }));
    legs.push_back(eng::RemoveSelf::create());
    return eng::Sequence::create(legs);
}

void EnemySprite::setTransformationCircle(eng::Sprite* circle) {
    // Passing null just takes the present circle away, which is how onDead uses it.
    if (transformationCircle_) transformationCircle_->removeFromParent();
    transformationCircle_ = circle;
    circleAngle_ = 0;
    if (circle) addChild(circle, -10);
}

void EnemySprite::cleanUp() {
    if (waveDelegate_) waveDelegate_->resetTraceTarget(this);
}

// ---- per frame ----

void EnemySprite::update(float) {
    EnemyPlane* plane = getPlane();
    // Once onDead has moved the unit out of its plane, getPlane() gives null and the whole frame
    // is skipped.
    if (!plane || !plane->getParent()) return;
    eng::Vec2 planePos = plane->getPosition();
    if (!planeSeen_) {
        // On the first frame the difference must be zero; measured from the default (0, 0) it
        // would throw the bullets by the plane's full position.
        lastPlanePosition_ = planePos;
        planeSeen_ = true;
    }
    // Old position minus new: a plane that moved down by 3 gives (0, 3).
    eng::Vec2 delta = lastPlanePosition_ - planePos;
    lastPlanePosition_ = planePos;
    if (barrage_) {
        eng::Vec2 bip;
        // The animated bone position is used here, unlike in the hit boxes, so the emitters follow
        // the armature's movement.
        if (eng::Bone* bone = bipBone()) bip = eng::Vec2(bone->getWorldInfo().x, bone->getWorldInfo().y);
        eng::Vec2 at = getPosition() + bip + planePos;
        for (Emitter* emitter : barrage_->getEmitterArray()) {
            if (!emitter->getBeBindingDataModel().getBeBinding()) {
                emitter->setPosition(at + eng::Vec2(emitter->getCoordinateXOffset(), emitter->getCoordinateYOffset()));
            }
            if (delta != eng::Vec2()) {
                emitter->getFiredBullets().forEach([&delta](Bullet* b) {
                    if (b->getBulletType() == 1) b->setPostionOffest(delta);
                });
            }
        }
    }
    if (transformationCircle_) {
        // Two degrees per frame, whatever the frame time, so one turn takes 180 frames. The circle
        // tilts by up to 15 degrees around x and y.
        circleAngle_ += 2;
        if (circleAngle_ > 360) circleAngle_ -= 360;
        float a = circleAngle_ / 180 * 3.14f;
        transformationCircle_->setRotation3D(eng::Vec3{std::cos(a) * -15, std::sin(a) * 15, 0});
    }
    // The flag flips at the end of each full update, so contact is tested on every second one,
    // starting with the second.
    if (contactToggle_ && !dying_ && waveDelegate_) {
        float y = 0;
        if (isCollison(waveDelegate_->getPlayerCollisionRect(), &y, true)) waveDelegate_->hitPalyerPlane();
    }
    contactToggle_ = !contactToggle_;
}

}  // namespace skyjoust
