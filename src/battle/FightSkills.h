#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/base/Vec2.h"

namespace eng {
class Armature;
class Node;
class ProgressTimer;
class Sprite;
}  // namespace eng

namespace skyjoust {

class BarrageSystem;
class Bullet;
class EnemySprite;
class FightLayer;
struct FightState;

// The dragon's skills and the timed effects around the craft: MP, the sprint's ramming, force fields, black
// holes, tricks, blasts and snow bullets, and the homing bullets' targets.
//
// Every effect runs its game logic (MP, flags, timers, sounds) whether or not its pictures load: a main
// effect whose file is missing is an empty node that keeps the effect's place and timing, and the particles
// inside it are left out. The engine logs each missing file once.
class FightSkills {
public:
    // The barrage the snow skill fires.
    static constexpr const char* kSnowPattern = "snow";
    // Dragons with a skill of their own.
    enum Skill { SKILL_GUARD = 101, SKILL_VEIL = 102, SKILL_FIELD = 103, SKILL_DASH = 104, SKILL_HOLE = 105 };
    // The game speed of the dash's slow motion.
    static constexpr float kDashTimeScale = 0.1f;
    // The gauge shows 16 % (empty) to 33.5 % (full) of a circle.
    static constexpr float kGaugeSpan = 17.0f;
    // The gauge's opacity while MP refills.
    static constexpr int kGaugeRefillOpacity = 125;
    // How long a trick takes the controls away, in seconds.
    static constexpr float kTrickSeconds = 3.0f;

    FightSkills(FightLayer& fight, FightState& state);
    virtual ~FightSkills();
    FightSkills(const FightSkills&) = delete;
    FightSkills& operator=(const FightSkills&) = delete;

    // The MP gauge on the craft, built with the craft (hidden until MP first changes).
    virtual void createMPGauge();
    // The flash at the tip of the gauge when the skill becomes ready (and when MP is full); the gauge hides.
    virtual void createMPEffect();
    // Begins the dragon's skill (the first finger lifted after the entry), when MP suffices.
    virtual void beginSkill();
    // Ends a running skill at a point (where the finger touches, or the craft): mode 2 when MP has run out,
    // 1 otherwise. The black hole of dragon 105 ends only in mode 2.
    virtual void stopSkill(const eng::Vec2& position, int mode);
    // While sprinting, enemies scroll with the fast background and those that reach the craft die.
    virtual void updateSpurHit(float dt);
    // The force field of the pick-up, while it is on: enemy bullets near the craft slow down.
    virtual bool isForceFieldOn() const;
    virtual void updateForceField(float dt);
    // The black holes placed by the pick-up, while any exists.
    virtual bool hasBlackHole() const;
    virtual void updateBlackHole(float dt);
    // MP drains while a skill runs and refills otherwise.
    virtual void updateMP(float dt);
    // The black hole of skill 105 and the force field of skill 103 follow the craft and do their work.
    virtual void followCraft(float dt);
    // Skill 103: enemy bullets within "force_filed_radius" of the craft are deflected.
    virtual void updateForceFiled(float dt);
    // An enemy is going: every homing player bullet forgets its target and takes a living one next tick.
    virtual void resetTraceTarget(EnemySprite* enemy);
    // Whether the screen-clearing trick may be used (a boss's death forbids it for a while).
    virtual void setTrickAllowed(bool allowed);
    bool isTrickAllowed() const { return trickAllowed_; }
    // An enemy's exploding death at a point, and a snow monster's freezing bullets from where it died.
    virtual void onBlast(const eng::Vec2& position);
    virtual void onSnowBullet(const eng::Vec2& position);
    // A player bullet hit an enemy for this damage (a thunder bullet strikes on around the hit).
    virtual void bulletCannonHit(Bullet* bullet, int damage);
    // MP just short of its maximum: the skill is ready at the next refill.
    virtual void fillMP();
    // The dragon's skill is running.
    virtual bool isSkillRunning() const;
    // The screen-clearing trick (the clear button); with no tricks the fight pauses and the scripts offer
    // some. A trick runs 3 s with the controls off; a second press meanwhile does nothing.
    virtual void onTrick();
    bool isTrickRunning() const { return trickRunning_; }
    // The trick's animation (or its stand-in) while it runs, null otherwise.
    eng::Node* getTrickAnimation() const { return trickAnimation_.get(); }

    // What collected pick-ups show and start; the pick-ups keep the timers and the switches (FightState).
    // The flash on the craft when it collects one.
    virtual void createReceieveItemEffect();
    // The force field around the craft, and its end.
    virtual void createParticleForceFiled();
    virtual void removeParticleForceFiled();
    // A black hole at a point: the fight's child tagged with its key, which removes it when it ends.
    virtual void createBlackHole(int key, const eng::Vec2& position);
    // The ultrasound wave from the craft, and what it does to the waves.
    virtual void createUltrasoundEffect();
    virtual void onUltrasound();
    // The blessing over the craft, and its end.
    virtual void createBlessingEffect();
    virtual void removeBlessingEffect();
    // The furious gauge: rebuilt when the furious state ends and on a revival (the attack levels gained
    // beyond the first fly off the craft as attack pick-ups), shown at the height of the attack level, and
    // advanced every tick: it grows to the attack level's height, and once full the furious state starts
    // and the gauge drains over its length.
    virtual void createFuriousPrecent();
    virtual void refreshFuriousPrecent();
    virtual void updateFuriousPrecent(float dt);
    // The gauge's height for an attack level (0 to 4), and the height it shows.
    static float furiousHeight(int level);
    float getFuriousShown() const { return furiousShown_; }

    float getMP() const { return mp_; }
    void setMP(float mp) { mp_ = mp; }
    float getMPMax() const { return mpMax_; }
    eng::Sprite* getMPGauge() const { return gaugeBackground_.get(); }
    eng::ProgressTimer* getMPBar() const { return gaugeBar_.get(); }
    // The effects that stand for a running skill (null when none): skill 103's field, skill 105's hole.
    eng::Node* getSkillForceField() const { return skillForceField_.get(); }
    eng::Node* getSkillBlackHole() const { return skillBlackHole_.get(); }
    eng::Node* getForceFieldEffect() const { return forceFieldParticle_.get(); }
    const eng::RefVector<BarrageSystem>& getFreeSystems() const { return freeSystems_; }

protected:
    // The particle "res/particle/NAME.plist" with its particles grouped with it; null when it cannot load.
    static eng::Node* particle(const std::string& name);
    // The same, or an empty node in its place, so an effect keeps its place and timing without its file.
    static eng::Node* mainParticle(const std::string& name);
    // The black hole's picture: the main particle with its four rings inside it.
    static eng::Node* createHolePicture();
    // The dash's burst at a point of the fight: gone after 1 s.
    void createDashBurst(const eng::Vec2& at);
    void createSkillForceFiled();
    void createSkillBlackHole();
    void removeSkillParticles();
    // The dash lands where the finger touched, moved back so the collision sprite stays in the window.
    eng::Vec2 dashTarget(const eng::Vec2& position) const;
    // Holds the enemy bullets on screen in bullets_, so that destroying some while walking them is safe.
    const std::vector<eng::RefPtr<Bullet>>& holdEnemyBullets();
    int dragonId() const;
    void showFurious(float height);
    int attackLevel() const;

    FightLayer& fight_;
    FightState& state_;

private:
    float mp_ = 100;
    float mpMax_ = 100;
    bool skillRunning_ = false;
    bool trickAllowed_ = true;
    bool trickRunning_ = false;
    unsigned blackHoleSound_ = 0;
    float furiousShown_ = 0;
    eng::RefPtr<eng::Sprite> gaugeBackground_;
    eng::RefPtr<eng::ProgressTimer> gaugeBar_;
    std::array<eng::RefPtr<eng::Node>, 2> skillParticles_;
    eng::RefPtr<eng::Node> skillForceField_;
    eng::RefPtr<eng::Node> skillBlackHole_;
    eng::RefPtr<eng::Node> trickAnimation_;
    eng::RefPtr<eng::Node> forceFieldParticle_;
    eng::RefPtr<eng::Node> forceFieldSprite_;
    std::array<eng::RefPtr<eng::Node>, 2> blessingEffects_;
    eng::RefVector<BarrageSystem> freeSystems_;
    // Reused from frame to frame, empty between uses.
    std::vector<eng::RefPtr<Bullet>> bullets_;
    std::vector<eng::RefPtr<EnemySprite>> units_;
};

}  // namespace skyjoust
