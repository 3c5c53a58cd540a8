/*
 * Runs the timed abilities and special effects of one fight: the dragon's skill with its MP gauge,
 * the trick, the pick-up effects, enemy blasts and snow, and the furious gauge. MP ties the skill
 * together: beginSkill pays a cost, updateMP drains the rest while the skill runs, and an empty
 * gauge calls stopSkill, which undoes what beginSkill changed. Effects reach the rest of the fight
 * through the shared FightState, whose switches and timers must be set back when an effect ends.
 * Work on enemy bullets goes through one reused list, filled by holdEnemyBullets and emptied by
 * its caller. Effect nodes that must be moved or removed later are kept in members; the others
 * remove themselves by an action.
 */
#include "src/battle/FightSkills.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/actions/ActionComposites.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionIntervals.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "src/barrage/BarrageSystem.h"
#include "src/barrage/BarrageTypes.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/barrage/Emitter.h"
#include "src/battle/FightAwardNode.h"
#include "src/battle/FightAwards.h"
#include "src/battle/FightHud.h"
#include "src/battle/FightLayer.h"
#include "src/battle/FightState.h"
#include "src/battle/PalyerPlane.h"
#include "src/data/TableManager.h"
#include "src/shell/AudioManage.h"
#include "src/shell/CppToLua.h"
#include "src/shell/Global.h"
#include "src/shell/LambdaCallFunc.h"
#include "src/waves/EnemyPlane.h"
#include "src/waves/EnemySprite.h"
#include "src/waves/FightWaveNode.h"

namespace skyjoust {

namespace {

constexpr float kPi = 3.14159265358979f;
// Enemy bullets the pick-up's force field slows, and how much.
constexpr float kFieldReach = 100.0f;
// Passed to setSpeedFix, where 1 stands for the bullet's own speed.
constexpr float kFieldSpeedFix = 0.3f;
// A bullet this close to a black hole on both axes has fallen in.
constexpr float kHoleCore = 5.0f;
// Enemy bullets within these of the craft turn into points.
constexpr int kFieldGoldRange = 300;
constexpr int kHoleGoldRange = 200;
// The sprint rams enemies that come this close above the craft, and a blast this close ends the blessing.
constexpr float kRamReach = 200.0f;
constexpr float kBlastReach = 200.0f;
// Index into the state's award timers.
constexpr int kBlessingTimer = 7;
constexpr float kSnowSeconds = 3.0f;

// Returns the sound's id. A looping sound needs it, since stopEffect is how stopSkill ends one.
unsigned playEffect(const std::string& name, bool loop = false) {
    return eng::AudioEngine::getInstance().playEffect(AudioManage::getAudioFilePath(name), loop);
}

eng::Size winSize() { return eng::Director::getInstance().getWinSize(); }

// The centre in the node's own space, for placing children: a node of 80 by 60 gives (40, 30)
// wherever it stands. It is not the node's position in its parent.
eng::Vec2 centreOf(const eng::Node& node) {
    return {node.getContentSize().width / 2, node.getContentSize().height / 2};
}

// Takes the holder itself by reference and leaves it null, so calling it again, or with nothing
// held, does nothing. The reference keeps the node alive while it is detached.
void removeNode(eng::RefPtr<eng::Node>& node) {
    if (node && node->getParent()) node->removeFromParent();
    node = nullptr;
}

}  // namespace

FightSkills::FightSkills(FightLayer& fight, FightState& state) : fight_(fight), state_(state) {}

FightSkills::~FightSkills() = default;

// Fills the shared list with the enemy bullets not yet destroyed. The list holds references, so a
// caller may destroy bullets while it walks the list without touching the batches' child lists.
// The result is valid until the next call, which clears it, so do not call this again inside such
// a loop. Callers clear the list afterwards so that it does not keep dead bullets alive.
const std::vector<eng::RefPtr<Bullet>>& FightSkills::holdEnemyBullets() {
    bullets_.clear();
    BulletTextureCache* cache = fight_.getEnemyBulletCache();
    if (!cache) return bullets_;
    for (eng::SpriteBatchNode* batch : {cache->getNormalBatch(), cache->getHighLightBatch()}) {
        if (!batch) continue;
        for (eng::Node* child : batch->getChildren())
            if (auto* bullet = dynamic_cast<Bullet*>(child); bullet && !bullet->isDestroyed()) bullets_.emplace_back(bullet);
    }
    return bullets_;
}

// Gives 0 when there is no craft or no dragon, so callers can use it without checking either.
int FightSkills::dragonId() const {
    PalyerPlane* player = fight_.getPlayer();
    return player && player->getDragon() ? player->getDragon()->getID() : 0;
}

// Can return null, so callers test the result or go through mainParticle when they need a node in
// any case.
eng::Node* FightSkills::particle(const std::string& name) {
    eng::ParticleSystem* system = eng::ParticleSystem::create("res/particle/" + name + ".plist");
    if (system) system->setPositionType(eng::ParticleSystem::PositionType::GROUPED);
    return system;
}

// Falls back to a plain node when the particle cannot be made. Callers hang children, positions
// and timed actions on the result, and those must work without the picture.
eng::Node* FightSkills::mainParticle(const std::string& name) {
    if (eng::Node* system = particle(name)) return system;
    return eng::Node::create();
}

// The MP gauge

void FightSkills::createMPGauge() {
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    // Removing the background takes the old bar with it, as the bar is its child. Both pointers
    // are cleared at once, so an early return below leaves none pointing at a removed node.
    if (gaugeBackground_) gaugeBackground_->removeFromParent();
    gaugeBackground_ = nullptr;
    gaugeBar_ = nullptr;
    eng::Sprite* background = eng::Sprite::create("res/ui/fight_player_mp_bg.png");
    // Without its pictures the gauge is an empty sprite of no size: MP still counts.
    if (!background) background = eng::Sprite::create();
    if (!background) return;
    background->setCascadeOpacityEnabled(true);
    background->setAnchorPoint({0, 0.5f});
    eng::Size craft = player->getContentSize();
    background->setPosition(craft.width * 0.5f, craft.height * 0.5f + 50);
    background->setRotation(270);
    // The gauge starts hidden; updateMP raises the opacity once MP charges or drains.
    background->setOpacity(0);
    player->addChild(background, 1);
    // Stored before the bar is made, so there can be a background without a bar. Code that uses
    // the gauge therefore tests the two pointers separately.
    gaugeBackground_ = background;

    eng::Sprite* picture = eng::Sprite::create("res/ui/fight_player_mp_bar.png");
    if (!picture) picture = eng::Sprite::create();
    eng::ProgressTimer* bar = picture ? eng::ProgressTimer::create(picture) : nullptr;
    if (!bar) return;
    bar->setType(eng::ProgressTimer::Type::RADIAL);
    bar->setAnchorPoint({1, 0.5f});
    eng::Size size = background->getContentSize();
    bar->setPosition(size.width - 5, size.height * 0.5f);
    bar->setMidpoint({0.01f, 0.5f});
    bar->setPercentage(33.5f);
    bar->setOpacity(0);
    background->addChild(bar, 1200);
    gaugeBar_ = bar;
}

// Flashes on the bar for one second, then hides the gauge's background. The hiding happens even
// when there is no bar or no particle to show.
void FightSkills::createMPEffect() {
    if (gaugeBar_) {
        eng::Node* flash = particle("A0010_1");
        if (flash) {
            flash->setAnchorPoint({0.5f, 0.5f});
            eng::Size size = gaugeBar_->getContentSize();
            flash->setPosition(size.width - 10, size.height * 0.5f);
            flash->setRotation(90);
            flash->setScale(2.0f);
            gaugeBar_->addChild(flash, 1);
            flash->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::RemoveSelf::create()));
        }
    }
    if (gaugeBackground_) gaugeBackground_->setOpacity(0);
}

// Stops just short of the maximum on purpose: at exactly mpMax_ updateMP returns at once, while
// from here its next charging step redraws the bar and plays the effect for a full gauge.
void FightSkills::fillMP() { mp_ = mpMax_ - 0.001f; }

void FightSkills::updateMP(float dt) {
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    const DragonInfo& info = TableManager::getInstance().dragonInfos[dragonId()];
    if (!skillRunning_) {
        // Comparing floats for equality works here because the charge below is capped with
        // std::min, which assigns mpMax_ itself.
        if (mp_ == mpMax_) return;
        // Read before the charge is added, so the effect plays only on the step that crosses the
        // skill's cost. With a cost of 30, going from 29.9 to 30.2 plays it and going on to 30.5
        // does not.
        const bool wasShort = mp_ < info.skillMP;
        mp_ += dt * info.mpRecover;
        if (wasShort && mp_ >= info.skillMP) createMPEffect();
        mp_ = std::min(mp_, mpMax_);
        if (gaugeBar_) gaugeBar_->setPercentage(mp_ * kGaugeSpan / mpMax_ + 16.5f);
        if (gaugeBackground_) gaugeBackground_->setOpacity(kGaugeRefillOpacity);
        // Must follow the opacity line above, because createMPEffect hides the background. Later
        // steps return at the top while MP is full, so the gauge then stays hidden.
        if (mp_ == mpMax_ && state_.moveEnabled) createMPEffect();
        return;
    }
    if (gaugeBackground_) gaugeBackground_->setOpacity(255);
    float drain = dt * info.mpDrain;
    // The dash drains in real time while the game runs in slow motion.
    if (dragonId() == SKILL_DASH) {
        // dt comes in already scaled by the game speed, so dividing by the scale gives real time
        // back: at a scale of 0.25 a step of 0.004 s drains like 0.016 s. A scale of zero is left
        // out to avoid the division.
        float scale = eng::Director::getInstance().getScheduler().getTimeScale();
        if (scale > 0) drain /= scale;
    }
    // The floor gives exactly 0, which the test for an empty gauge below relies on.
    mp_ = std::max(0.0f, mp_ - drain);
    if (gaugeBar_) gaugeBar_->setPercentage(mp_ * kGaugeSpan / mpMax_ + 16.0f);
    // Mode 2 reports an empty gauge, the one mode that also ends the black hole.
    if (mp_ == 0) stopSkill(player->getPosition(), 2);
}

// The dragon's skill

bool FightSkills::isSkillRunning() const { return skillRunning_; }

// Starts the skill of the current dragon, if none is running and MP covers its cost. It only
// switches things on; updateMP carries the skill on and stopSkill must reverse each change made
// here.
void FightSkills::beginSkill() {
    PalyerPlane* player = fight_.getPlayer();
    if (skillRunning_ || !player) return;
    const DragonInfo& info = TableManager::getInstance().dragonInfos[dragonId()];
    if (info.skillMP > mp_) return;
    // The starting cost is paid once, here; the drain over time in updateMP comes on top of it.
    mp_ -= info.skillMP;
    const int id = dragonId();
    switch (id) {
        // The two cases differ only in the craft's own fire: SKILL_GUARD stops it, SKILL_VEIL lets
        // it go on. Both keep enemy bullets from hitting and make the craft half transparent.
        case SKILL_GUARD:
        case SKILL_VEIL: {
            if (id == SKILL_GUARD) player->stopBullet(true);
            state_.bulletsHitPlayer = false;
            player->setOpacity(125);
            removeSkillParticles();
            const eng::Vec2 centre = centreOf(*player);
            eng::Node* veil = mainParticle("A0005_0601");
            veil->setPosition(centre);
            player->addChild(veil, 1);
            for (const char* name : {"zongse1_1", "zongse1_2"})
                if (eng::Node* inner = particle(name)) {
                    inner->setPosition(centreOf(*veil));
                    veil->addChild(inner);
                }
            // Held so that removeSkillParticles can take the veil away if the skill ends within
            // its first second.
            skillParticles_[0] = veil;
            // The first particle goes by itself after 1 s; the second stays for the whole skill.
            veil->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), LambdaCallFunc::create([this, veil] {
                // Clears the slot only if it still holds this veil, since a skill started again
                // within the second may have put a new one there. It runs before RemoveSelf, so
                // the slot does not keep a removed node.
                if (skillParticles_[0].get() == veil) skillParticles_[0] = nullptr;
            }), eng::RemoveSelf::create()));
            eng::Node* glow = mainParticle("zongse1_4");
            glow->setPosition(centre);
            player->addChild(glow, 1);
            skillParticles_[1] = glow;
            break;
        }
        case SKILL_FIELD: createSkillForceFiled(); break;
        case SKILL_DASH:
            // A craft that cannot be hit anyway keeps flying; the next touch still dashes.
            if (player->isHitProtected()) break;
            state_.bulletsHitPlayer = false;
            player->setOpacity(125);
            fight_.setGameSpeed(kDashTimeScale);
            player->stopBullet(true);
            // Hidden for the dash and shown again by stopSkill once the craft has jumped, so the
            // trail is not seen stretching across the jump.
            if (eng::MotionStreak* streak = player->getCollisonStreak()) streak->setVisible(false);
            if (BulletTextureCache* cache = fight_.getPlayerBulletCache())
                for (Bullet* bullet : cache->getAllBullets()) bullet->bulletDestroyAction(true);
            break;
        case SKILL_HOLE: createSkillBlackHole(); break;
        default: break;
    }
    // The black hole's sound loops until stopSkill ends it, so its id has to be kept; the other
    // skills play a sound once.
    if (id == SKILL_HOLE) blackHoleSound_ = playEffect("plane_black_hole_start", true);
    else playEffect("plane_skill_start");
    // Also reached when a dash leaves the switch early for a protected craft: the skill still
    // counts as running, drains MP, and makes its jump when stopSkill is called.
    skillRunning_ = true;
}

void FightSkills::removeSkillParticles() {
    for (auto& node : skillParticles_) removeNode(node);
}

// Ends the running skill and undoes what beginSkill set. The position matters only to the dash,
// which jumps there; the mode matters only to the black hole. The running flag is cleared first,
// and the black hole sets it again if it must go on.
void FightSkills::stopSkill(const eng::Vec2& position, int mode) {
    if (!skillRunning_) return;
    skillRunning_ = false;
    PalyerPlane* player = fight_.getPlayer();
    const int id = dragonId();
    switch (id) {
        case SKILL_GUARD:
        case SKILL_VEIL:
            state_.bulletsHitPlayer = true;
            if (player) {
                player->setOpacity(255);
                // The craft stays silent while the boss warning plays, even though the skill that
                // stopped its fire is over.
                if (id == SKILL_GUARD && !fight_.isBossWarningPlaying()) player->startBullet();
            }
            removeSkillParticles();
            playEffect("plane_skill_end");
            break;
        case SKILL_FIELD:
            removeNode(skillForceField_);
            fight_.skillBulletGold(kFieldGoldRange, 0, 0);
            playEffect("plane_skill_end");
            break;
        case SKILL_DASH: {
            if (!player) break;
            // The first of two bursts, at the point the craft leaves. The second comes after
            // setPosition and marks where it lands, so these calls must stay on either side of the
            // move.
            createDashBurst(player->getPosition());
            if (!fight_.isBossWarningPlaying()) player->startBullet();
            fight_.setGameSpeed(1.0f);
            state_.bulletsHitPlayer = true;
            player->setOpacity(255);
            player->setPosition(dashTarget(position));
            fight_.skillBulletGold(kHoleGoldRange, 0, 0);
            if (eng::MotionStreak* streak = player->getCollisonStreak()) streak->setVisible(true);
            createDashBurst(player->getPosition());
            playEffect("plane_ through_success");
            break;
        }
        case SKILL_HOLE:
            // Touches do not end the black hole: only the empty gauge does.
            if (mode != 2) {
                // Undoes the clearing at the top, so the skill continues and updateMP keeps
                // draining until it calls again with mode 2.
                skillRunning_ = true;
                break;
            }
            removeNode(skillBlackHole_);
            eng::AudioEngine::getInstance().stopEffect(blackHoleSound_);
            blackHoleSound_ = 0;
            break;
        default: break;
    }
}

// Where a dash lands: 30 above the given point, moved so that the whole collision rectangle stays
// inside the window. For a rectangle 40 wide that starts 20 left of the craft, a touch at x = 5
// puts its left edge at -15; that is clamped to 0, and the craft lands at x = 20.
eng::Vec2 FightSkills::dashTarget(const eng::Vec2& position) const {
    eng::Vec2 target = position + eng::Vec2(0, 30);
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return target;
    eng::Size window = winSize();
    // The collision sprite sits at a fixed offset from the craft; without one the craft itself stays in.
    eng::Rect area = player->getCollisonRect();
    // An empty rectangle is replaced by a point at the craft, which makes the offset zero and
    // clamps the craft's own position.
    if (area.size.width <= 0 && area.size.height <= 0) area = eng::Rect(player->getPositionX(), player->getPositionY(), 0, 0);
    const eng::Vec2 offset = area.origin - player->getPosition();
    eng::Vec2 origin = target + offset;
    // std::max keeps the upper bound from falling below 0 when the rectangle is wider than the
    // window; std::clamp is undefined when its bounds are reversed.
    origin.x = std::clamp(origin.x, 0.0f, std::max(0.0f, window.width - area.size.width));
    origin.y = std::clamp(origin.y, 0.0f, std::max(0.0f, window.height - area.size.height));
    return origin - offset;
}

// Leaves a short burst in the fight at a fixed point, so it does not follow the craft. Its inner
// particles are children and go with it after one second.
void FightSkills::createDashBurst(const eng::Vec2& at) {
    eng::Node* burst = mainParticle("jijia1_1");
    burst->setPosition(at);
    fight_.addChild(burst, 100);
    int z = -10;
    for (const char* name : {"jijia1_2", "zongse1_2", "jijia1_3"}) {
        if (eng::Node* inner = particle(name)) {
            inner->setPosition(centreOf(*burst));
            burst->addChild(inner, z);
        }
        // Lowered even when a particle could not be made, so each name keeps its own depth: -10,
        // -11, -12.
        z -= 1;
    }
    burst->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::RemoveSelf::create()));
}

// The field is a child of the fight and not of the craft, so followCraft has to move it on each
// update. An earlier field is removed first, so there is never a second one.
void FightSkills::createSkillForceFiled() {
    PalyerPlane* player = fight_.getPlayer();
    removeNode(skillForceField_);
    eng::Node* field = mainParticle("lichang1_1");
    if (player) field->setPosition(player->getPosition());
    fight_.addChild(field, 1000);
    if (eng::Node* inner = particle("lichang1_2")) field->addChild(inner);
    skillForceField_ = field;
}

// Turns enemy bullets aside as they enter the skill's field. A bullet is marked and given its
// angle once, at first contact, so it does not change sides when the craft moves past it later.
void FightSkills::updateForceFiled(float) {
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    const eng::Vec2 craft = player->getPosition();
    const float radius = TableManager::getInstance().getConfigValueFloat("force_filed_radius");
    for (const eng::RefPtr<Bullet>& bullet : holdEnemyBullets()) {
        if (bullet->getHasFF()) continue;
        const eng::Vec2 p = bullet->getPosition();
        if ((p - craft).length() >= radius) continue;
        bullet->setHasFF(true);
        // The two angles, -45 and 225 degrees, mirror each other about the vertical, so bullets on
        // either side of the craft are sent opposite ways. One exactly level with the craft in x
        // counts as left.
        bullet->setAngleFF(p.x > craft.x ? -kPi / 4 : 5 * kPi / 4);
    }
    bullets_.clear();
}

// Builds the picture shared by the skill's black hole and those of the pick-up. It has no parent
// yet; the caller places it and adds it to the fight.
eng::Node* FightSkills::createHolePicture() {
    eng::Node* hole = mainParticle("A0005_0601");
    hole->setScale(1.2f);
    for (const char* name : {"A0005_0602", "A0005_0603", "A0005_0604", "A0005_0605"}) {
        eng::Node* ring = particle(name);
        if (!ring) continue;
        // Comes on top of the scale of the parent, so a ring appears at 1.2 times 1.2, or 1.44
        // times its size.
        ring->setScale(1.2f);
        ring->setPosition(centreOf(*ring));
        hole->addChild(ring);
    }
    return hole;
}

void FightSkills::createSkillBlackHole() {
    if (skillBlackHole_) return;
    PalyerPlane* player = fight_.getPlayer();
    eng::Node* hole = createHolePicture();
    if (player) hole->setPosition(player->getPosition());
    fight_.addChild(hole, 100);
    skillBlackHole_ = hole;
}

void FightSkills::followCraft(float dt) {
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    if (skillBlackHole_) {
        // Runs on each update while the skill's hole exists, so bullets are turned into points all
        // along the craft's way and not only at the end.
        fight_.skillBulletGold(kHoleGoldRange, 0, 0);
        skillBlackHole_->setPosition(player->getPosition());
    }
    if (skillForceField_) {
        skillForceField_->setPosition(player->getPosition());
        updateForceFiled(dt);
    }
}

// The trick

void FightSkills::setTrickAllowed(bool allowed) { trickAllowed_ = allowed; }

void FightSkills::onTrick() {
    if (!trickAllowed_) return;
    PalyerPlane* player = fight_.getPlayer();
    CppToLua* scripts = CppToLua::getInstance();
    // The scripts own the count. It is read at each press and passed to the craft before anything
    // else, so the number shown is right even if the press leads nowhere.
    const int count = scripts->getItemCount(0);
    if (player) player->setTrickCount(count);
    if (count == 0) {
        // With none left the press leads to buying instead: the game speed goes back to normal
        // first, in case a dash had slowed it, and the fight is paused.
        fight_.setGameSpeed(1.0f);
        fight_.onPause(false);
        scripts->quickBuyItem(&fight_, 4);
        return;
    }
    if (trickRunning_) return;
    // Ends a running skill before the trick takes over. Mode 1 does not end a black hole, which
    // runs on beside the trick.
    if (player) stopSkill(player->getPosition(), 1);
    playEffect("skill_kill_all");
    if (player) player->setTrickCount(count - 1);
    state_.itemUseCount += 1;
    fight_.skillBulletGold(-1, 1.2f, 0);

    eng::DrawNode* shade = eng::DrawNode::create();
    if (shade) {
        eng::Size size = winSize();
        shade->drawSolidRect({0, 0}, {size.width, size.height}, eng::Color4F{0, 0, 0, 125.0f / 255.0f});
        fight_.addChild(shade, 201);
    }
    fight_.createPauseEffect(2.0f, shade, true);

    // Controls stay off until the timed action below turns them on again, so each path from here
    // must reach that action.
    state_.controlsEnabled = false;
    fight_.getHud().refreshTrick();
    trickRunning_ = true;
    eng::Node* animation = nullptr;
    if (eng::Armature* armature = eng::Armature::create("zhongjibisha")) {
        armature->getAnimation()->playWithIndex(0, 0);
        animation = armature;
    } else {
        // A plain node stands in when the armature cannot be made: the action that gives the
        // controls back needs a node to run on.
        animation = eng::Node::create();
    }
    if (player) animation->setPosition(player->getPosition());
    fight_.addChild(animation, 100);
    trickAnimation_ = animation;
    // The callback captures this, so the animation must not outlive the FightSkills object. All
    // the state that the trick holds is released here, in one place.
    animation->runAction(eng::Sequence::create(eng::DelayTime::create(kTrickSeconds), LambdaCallFunc::create([this] {
        removeNode(trickAnimation_);
        trickRunning_ = false;
        state_.controlsEnabled = true;
    })));
}

// Effects of the pick-ups

bool FightSkills::isForceFieldOn() const { return state_.forceFieldOn; }

// Shows the pick-up's field as two nodes in the fight, the particle high above and the picture at
// the default depth. Both follow the craft through updateForceField. Removing the old pair first
// also gives slowed bullets their speed back.
void FightSkills::createParticleForceFiled() {
    removeParticleForceFiled();
    PalyerPlane* player = fight_.getPlayer();
    const eng::Vec2 at = player ? player->getPosition() : eng::Vec2{};
    eng::Node* field = mainParticle("A0005_0501");
    field->setPosition(at);
    fight_.addChild(field, 1000);
    forceFieldParticle_ = field;
    eng::Node* picture = eng::Sprite::create("res/particle/UI/shikong.png");
    if (!picture) picture = eng::Node::create();
    picture->setPosition(at);
    fight_.addChild(picture);
    forceFieldSprite_ = picture;
}

void FightSkills::removeParticleForceFiled() {
    removeNode(forceFieldParticle_);
    removeNode(forceFieldSprite_);
    // Bullets the field slowed fly on at their own speed.
    for (const eng::RefPtr<Bullet>& bullet : holdEnemyBullets()) bullet->setSpeedFix(1.0f);
    bullets_.clear();
}

void FightSkills::updateForceField(float) {
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    const eng::Vec2 craft = player->getPosition();
    for (auto* visual : {forceFieldParticle_.get(), forceFieldSprite_.get()})
        if (visual) visual->setPosition(craft);
    // The factor is set on each bullet every time, not only on those inside, so a bullet that
    // leaves the field recovers by itself. At a distance of 60 it gets 0.3, and at exactly 100 it
    // gets 1.
    for (const eng::RefPtr<Bullet>& bullet : holdEnemyBullets())
        bullet->setSpeedFix((bullet->getPosition() - craft).length() < kFieldReach ? kFieldSpeedFix : 1.0f);
    bullets_.clear();
}

bool FightSkills::hasBlackHole() const { return !state_.blackHolePositions.empty(); }

void FightSkills::createBlackHole(int key, const eng::Vec2& position) {
    // The key serves as the node's tag, so a new hole under a used key replaces the old picture.
    // Tags of the fight's other children must not clash with these keys.
    if (eng::Node* old = fight_.getChildByTag(key)) old->removeFromParent();
    eng::Node* hole = createHolePicture();
    hole->setPosition(position);
    hole->setTag(key);
    fight_.addChild(hole, 100);
}

void FightSkills::updateBlackHole(float) {
    const float radius = TableManager::getInstance().getConfigValueFloat("black_hole_radius");
    for (const eng::RefPtr<Bullet>& bullet : holdEnemyBullets()) {
        const eng::Vec2 p = bullet->getPosition();
        bool held = false;
        bool fallen = false;
        for (const auto& [key, hole] : state_.blackHolePositions) {
            // Tested before the wider radius, because a bullet in the core is also inside the
            // circle and would otherwise only be held. A bullet 3 right and 4 up from the hole has
            // fallen in; one 6 to the right has not.
            if (std::fabs(p.x - hole.x) < kHoleCore && std::fabs(p.y - hole.y) < kHoleCore) {
                fallen = true;
                break;
            }
            if ((p - hole).length() < radius) {
                // The hole's place is given only once, so a bullet keeps circling the first hole
                // that caught it even where two holes overlap.
                if (!bullet->getHasBH()) {
                    bullet->setHasBH(true);
                    bullet->setBHLoc(hole);
                }
                held = true;
                break;
            }
        }
        // A bullet whose hole has gone would circle a point that no longer draws it in.
        if (fallen || (!held && bullet->getHasBH())) bullet->bulletDestroyAction(true);
    }
    bullets_.clear();
}

void FightSkills::createUltrasoundEffect() {
    PalyerPlane* player = fight_.getPlayer();
    eng::Node* wave = particle("A0005_0701");
    if (!wave || !player) return;
    wave->setPosition(player->getPosition());
    wave->setScale(2.5f);
    fight_.addChild(wave, 100);
    wave->runAction(eng::Sequence::create(eng::DelayTime::create(2.0f), eng::RemoveSelf::create()));
}

void FightSkills::onUltrasound() {
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    const eng::Vec2 at = player->getPosition();
    for (const auto& [id, wave] : fight_.getActiveWaves()) wave->onUltrasound(at);
}

void FightSkills::createBlessingEffect() {
    // Taken away before the new one is made, so a second blessing replaces the first and does not
    // stack on it.
    removeBlessingEffect();
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    eng::Armature* blessing = eng::Armature::create("zuoqi_01");
    if (!blessing) return;
    eng::Size size = player->getContentSize();
    blessing->setPosition(size.width * 0.5f, size.height * 0.5f - 30);
    blessing->getAnimation()->playWithIndex(0, 1);
    player->addChild(blessing, 100);
    blessingEffects_[0] = blessing;
}

void FightSkills::removeBlessingEffect() {
    for (auto& node : blessingEffects_) removeNode(node);
}

void FightSkills::createReceieveItemEffect() {
    PalyerPlane* player = fight_.getPlayer();
    if (!player || !Global::getInstance()->getShowParticles()) return;
    const eng::Vec2 centre = centreOf(*player);
    if (eng::Node* flash = particle("A000201")) {
        flash->setPosition(centre);
        flash->setVisible(false);
        player->addChild(flash, 1000);
        // Stays invisible for 0.2 s, shows for 0.5 s and is gone after 0.7 s.
        flash->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), eng::Show::create(),
                                               eng::DelayTime::create(0.5f), eng::RemoveSelf::create()));
    }
    if (eng::Node* ring = particle("A000202")) {
        ring->setPosition(centre);
        ring->setScale(0.3f);
        player->addChild(ring, 1000);
        // Grows from 0.3 to 2.0 in 0.1 s, then to 2.5 in 0.2 s, holds for 0.5 s and is gone after
        // 0.8 s.
        ring->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 2.0f), eng::ScaleTo::create(0.2f, 2.5f),
                                              eng::DelayTime::create(0.5f), eng::RemoveSelf::create()));
    }
}

// Effects of the enemies

void FightSkills::onBlast(const eng::Vec2& position) {
    // The waves get the blast first and in any case; the checks below concern only the craft and
    // its blessing.
    for (const auto& [id, wave] : fight_.getActiveWaves()) wave->onUltrasound(position);
    PalyerPlane* player = fight_.getPlayer();
    if (!player || (player->getPosition() - position).length() >= kBlastReach || state_.blessingActive) return;
    removeBlessingEffect();
    state_.awardTimers[kBlessingTimer] = -1;
}

void FightSkills::onSnowBullet(const eng::Vec2& position) {
    BarrageSystem* snow = BarrageSystem::create(fight_.getEnemyBulletCache(), fight_.getEnemyBulletLib(), OWNER_ENEMY);
    if (!snow) return;
    snow->deserializeFromeFile(kSnowPattern);
    fight_.addChild(snow);
    // Held here from the start of the snow until it stops, besides the fight's own hold on it as a
    // child.
    freeSystems_.pushBack(snow);
    // Only the first emitter is moved to the given point; others in the pattern keep the place
    // they were loaded with.
    if (!snow->getEmitterArray().empty()) snow->getEmitterArray().at(0)->setPosition(position);
    snow->runAction(eng::Sequence::create(
        LambdaCallFunc::create([snow] { snow->startSystem(); }), eng::DelayTime::create(kSnowSeconds),
        LambdaCallFunc::create([this, snow] {
            // Stopped and dropped from the list before RemoveSelf takes it out of the fight. The
            // fight still holds the system at this point, so erasing it from the list does not
            // destroy it in the middle of its own action.
            snow->stopSystem(false);
            freeSystems_.eraseObject(snow);
        }),
        eng::RemoveSelf::create()));
}

void FightSkills::bulletCannonHit(Bullet* bullet, int damage) {
    PalyerPlane* player = fight_.getPlayer();
    // Only a thunder bullet has this effect. The waves are given the craft's position, not the
    // bullet's.
    if (!bullet || !player || bullet->getBulletType() != BULLET_TYPE_THUNDER) return;
    const eng::Vec2 at = player->getPosition();
    for (const auto& [id, wave] : fight_.getActiveWaves()) wave->onCannonHit(at, damage);
}

void FightSkills::updateSpurHit(float dt) {
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    // The distance the background moves in this step: a speed of 300 over 0.02 s gives 6. Enemies
    // are lowered by it below, so they sink towards the craft with the scenery.
    const float fall = static_cast<float>(eng::json::toInt(TableManager::getInstance().getConfigTableValue("bg_move_speed"))) * dt;
    // Deaths change the waves' maps: the living are gathered first.
    units_.clear();
    for (const auto& [id, wave] : fight_.getActiveWaves())
        for (const auto& [planeId, plane] : wave->getPlanes())
            for (const auto& [index, unit] : plane->getUnitMap())
                if (unit && !unit->isDying()) units_.emplace_back(unit);
    const float craftY = player->getPositionY();
    for (const eng::RefPtr<EnemySprite>& unit : units_) {
        // Tested again because the hit on a unit earlier in the list may have set this one dying
        // since the list was made.
        if (unit->isDying()) continue;
        unit->setPositionY(unit->getPositionY() - fall);
        // A unit's position is relative to its parent, so the parent's height is added before
        // comparing with the craft. A unit at 50 in a parent at 700 is 150 above a craft at 600
        // and is rammed; units below the craft pass the test as well.
        const float parentY = unit->getParent() ? unit->getParent()->getPositionY() : 0;
        if (unit->getPositionY() + parentY - craftY <= kRamReach) unit->onHit(-1, -1, {0, 0}, 1, 0);
    }
    units_.clear();
}

// Homing bullets

void FightSkills::resetTraceTarget(EnemySprite*) {
    BulletTextureCache* cache = fight_.getPlayerBulletCache();
    if (!cache) return;
    // Clears the target of each homing bullet, whichever enemy the caller passes, so none of them
    // keeps a pointer to an enemy that is going away.
    for (Bullet* bullet : cache->getAllBullets())
        if (bullet->getBulletType() == BULLET_TYPE_TRACE) bullet->setTraceTarget(nullptr);
}

// The furious gauge

float FightSkills::furiousHeight(int level) {
    // One notch for each attack level, up to the furious state's full height.
    static constexpr std::array<float, 5> kHeights{0, 50, 101, 152, 204};
    // The clamp keeps the index inside the table: a level of 7 gives 204 and a negative one gives
    // 0.
    return kHeights[static_cast<size_t>(std::clamp(level, 0, 4))];
}

// Can exceed 4, as pick-ups and locked levels are added up; furiousHeight limits it.
int FightSkills::attackLevel() const {
    PalyerPlane* player = fight_.getPlayer();
    return player ? player->getAttackUps() + player->getAttackUpsLocked() : 0;
}

void FightSkills::showFurious(float height) {
    // Remembered even when the HUD has no gauge, because updateFuriousPrecent grows from this
    // value and starts the furious state by it.
    furiousShown_ = height;
    if (eng::Sprite* gauge = fight_.getHud().getFuriousFill()) {
        gauge->setTextureRect(eng::Rect(0, 0, 26, height));
        gauge->setFlippedY(true);
    }
}

// Jumps straight to the height of the current level, without the gradual growth that
// updateFuriousPrecent gives.
void FightSkills::refreshFuriousPrecent() { showFurious(furiousHeight(attackLevel())); }

void FightSkills::createFuriousPrecent() {
    refreshFuriousPrecent();
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    // The levels gained beyond the first come back as attack pick-ups: each flies out to a point beside
    // the craft (right and up first) inside the window, then off to an edge and on from there.
    const eng::Size win = eng::Director::getInstance().getWinSize();
    const eng::Rect window(0, 0, win.width, win.height);
    const eng::Vec2 from = player->getPosition();
    FightAwards& awards = fight_.getAwards();
    // Starts at 1 to leave out the first level: with three attack ups, two pick-ups fly out.
    for (int i = 1; i < player->getAttackUps(); ++i) {
        FightAwardNode* award = awards.addAward(1, from);
        if (!award) continue;
        // Cannot be collected while it flies out; otherwise the craft it starts from could take it
        // back at once.
        award->setCollectable(false);
        // Stays the starting point if none of the four tries falls inside the window; the award
        // then moves nowhere and goes on to the edge at once.
        eng::Vec2 aside = from;
        for (eng::Vec2 sign : {eng::Vec2(1, 1), eng::Vec2(1, -1), eng::Vec2(-1, 1), eng::Vec2(-1, -1)}) {
            // x lies from 100 to 179 and y from 100 to 299 away from the craft, drawn anew for
            // each of the four directions.
            float x = static_cast<float>(100 + eng::random31() % 80), y = static_cast<float>(100 + eng::random31() % 200);
            eng::Vec2 point = from + eng::Vec2(sign.x * x, sign.y * y);
            if (window.containsPoint(point)) {
                aside = point;
                break;
            }
        }
        // The time follows from the distance at 500 points per second: a point 120 across and 160
        // up is 200 away and takes 0.4 s.
        award->runAction(eng::Sequence::create(
            eng::MoveTo::create((aside - from).length() / 500, aside), LambdaCallFunc::create([&awards, award] {
                award->setCollectable(true);
                // Set from the place the award has reached, before flyToEdge sends it on.
                award->setLastPoint(award->getPosition());
                awards.flyToEdge(award);
            })));
    }
}

void FightSkills::updateFuriousPrecent(float dt) {
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    // Both must be nonzero: the first says that the furious state is running, the second guards
    // the division below.
    if (state_.furiousTimeLeft != 0 && state_.furiousDuration != 0) {
        state_.furiousTimeLeft = std::max(0.0f, state_.furiousTimeLeft - dt);
        // Sinks evenly with the time left: 3 s of 6 give half of 204, or 102. The return below
        // keeps the gauge from growing meanwhile.
        showFurious(furiousHeight(4) * state_.furiousTimeLeft / state_.furiousDuration);
        return;
    }
    const float target = furiousHeight(std::min(attackLevel(), 4));
    // Grows by 500 per second up to the level's notch: from 50 towards 101, a step of 0.016 s
    // reaches 58. When the level falls the gauge drops at once, since std::min takes the lower
    // target.
    showFurious(std::min(target, furiousShown_ + 500 * dt));
    // Exact equality is enough, as std::min returns the target itself once the gauge reaches it,
    // and at level 4 that is the same table value.
    if (furiousShown_ == furiousHeight(4)) {
        player->doFurious();
        // From the next step on, the branch at the top counts this down. The award timer gets the
        // same duration, so both begin together.
        state_.furiousTimeLeft = state_.furiousDuration;
        state_.awardTimers[8] = state_.furiousDuration;
    }
}

}  // namespace skyjoust
