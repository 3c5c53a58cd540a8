#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace eng { class Node; }

namespace skyjoust {

class Bullet;
class EnemySprite;
class FightLayer;
struct FightState;

// The dragon's skills and the timed effects around the craft: MP, the sprint's ramming, force fields, black
// holes, tricks, blasts and snow bullets, and the homing bullets' targets.
class FightSkills {
public:
    FightSkills(FightLayer& fight, FightState& state);
    virtual ~FightSkills() = default;
    FightSkills(const FightSkills&) = delete;
    FightSkills& operator=(const FightSkills&) = delete;

    // The MP gauge on the craft, built with the craft.
    virtual void createMPEffect();
    // Begins the dragon's skill (the first finger lifted after the entry).
    virtual void beginSkill();
    // Ends a running skill at a point (where the finger touches, or the craft): mode 2 when MP has run out,
    // 1 otherwise.
    virtual void stopSkill(const eng::Vec2& position, int mode);
    // While sprinting, enemies that touch the craft are hurt.
    virtual void updateSpurHit(float dt);
    // The force field of the pick-up, while it is on.
    virtual bool isForceFieldOn() const;
    virtual void updateForceField(float dt);
    // The black holes placed by the pick-up, while any exists.
    virtual bool hasBlackHole() const;
    virtual void updateBlackHole(float dt);
    // MP drains while a skill runs and refills otherwise.
    virtual void updateMP(float dt);
    // The black hole of skill 105 and the force field of skill 103 follow the craft.
    virtual void followCraft(float dt);
    // An enemy is going: every homing player bullet forgets its target and takes a living one next tick.
    virtual void resetTraceTarget(EnemySprite* enemy);
    // Whether the screen-clearing trick may be used (a boss's death forbids it for a while).
    virtual void setTrickAllowed(bool allowed);
    // An enemy's exploding death at a point, and a snow monster's freezing bullets.
    virtual void onBlast(const eng::Vec2& position);
    virtual void onSnowBullet();
    // A player bullet hit an enemy for this damage (a thunder bullet strikes on around the hit).
    virtual void bulletCannonHit(Bullet* bullet, int damage);
    // MP just short of its maximum: the skill is ready at the next refill.
    virtual void fillMP();
    // The dragon's skill is running.
    virtual bool isSkillRunning() const;
    // The screen-clearing trick (the clear button): every enemy bullet turns into points, the enemies
    // freeze for 2 s and then take the trick (bosses a share of their health); with no trick held the fight
    // pauses and the scripts offer some.
    virtual void onTrick();
    bool isTrickAllowed() const { return trickAllowed_; }
    // The trick's animation while it runs (3 s), null otherwise.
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

protected:
    FightLayer& fight_;
    FightState& state_;

private:
    void showFurious(float height);
    int attackLevel() const;

    float furiousShown_ = 0;
    bool trickAllowed_ = true;
    eng::RefPtr<eng::Node> trickAnimation_;
};

}  // namespace skyjoust
