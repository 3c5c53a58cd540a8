#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"

namespace eng {
class FiniteTimeAction;
class Image;
class Label;
class Node;
class Sprite;
}  // namespace eng

namespace skyjoust {

class FlyDragonObject;

class Bullet;
class FightLayer;
class EnemyPlane;
class EnemySprite;
class FightWaveNode;
struct FightState;

// Hits in the fight: the two collision passes that alternate frame by frame, harmful particles, the craft's
// shields, its lives, its death and its revival.
class FightCollisions {
public:
    // Dragons above this id have no successor to offer on the last life.
    static constexpr int kLastOfferedDragon = 104;

    // The HUD's nodes that show the craft's shields and lives. The HUD hands them over when it builds
    // them; any may be null, and what is not there is not drawn.
    struct CraftDisplay {
        eng::Node* shieldButton = nullptr;
        eng::Label* shieldCount = nullptr;
        eng::Node* autoShieldMark = nullptr;  // shown exactly while the automatic shield is off
        eng::Label* lives = nullptr;
    };

    FightCollisions(FightLayer& fight, FightState& state);
    virtual ~FightCollisions();
    FightCollisions(const FightCollisions&) = delete;
    FightCollisions& operator=(const FightCollisions&) = delete;

    // Prepares the pixel test with the enemy bullet sheet and the current dragon's collision image.
    virtual void initCollisionTest();
    // Decodes ahead the collision image of a dragon the craft may take in the fight (a revival's offer),
    // so that taking it reads no file.
    void preloadCollisionImage(int dragonId);
    // The player's bullets against every living enemy unit; a bullet hits at most one.
    virtual void updatePlayerCollision();
    // The enemies' bullets against the craft's collision sprite, pixel by pixel.
    virtual void updateEmneyCollision();
    // The harmful particles of the waves against the craft.
    virtual void updateParticleCollison(float dt);
    // Counts down the grace period of a shield that just broke.
    virtual void updateShieldState(float dt);
    // One hit on the craft: a raised shield breaks, a broken one shields, otherwise a life is lost.
    virtual void hitPalyerPlane();
    // The hit particles at the craft and the shaking of the fight.
    void createHitEffect();
    // The craft fades and shrinks away (an action to run on the craft).
    eng::FiniteTimeAction* createPalyerDead();
    // After the death animation of the last life: waves and touches stop and the scripts offer a revival.
    void onLastLifeLost();
    // Every enemy bullet on screen turns into gold flying away.
    void playerDying();
    // The scripts' answer to the revival offer: 1 accepts it.
    void onBtnBuyLife(int choice);
    // The revival: the craft flies in again and is protected 3 s more (an action to run on the craft).
    virtual eng::FiniteTimeAction* createPalyerRelive();
    // The waves learn the craft is back; the gold the bullets became falls to the counter.
    void recieveGoldAwardRelife();

    // Raises a shield when the automatic switch is on and shields are held.
    virtual void onShield();
    // The shield button: raises or lowers the shield and flips the automatic switch; with no shields the
    // fight pauses and the scripts offer some.
    virtual void btnOnShield();
    void createParticleShield();
    void refreshShield();
    void refreshPlayerHeart();

    // Particles the waves place that hurt the craft while they are listed.
    virtual void addHarmfulParticle(eng::Node* particle);
    virtual void removeHarmfulParticle(eng::Node* particle);

    void setCraftDisplay(const CraftDisplay& display);
    const CraftDisplay& getCraftDisplay() const { return display_; }
    eng::Sprite* getShieldVisual() const { return shieldVisual_.get(); }
    FlyDragonObject* getOfferedDragon() const { return offeredDragon_.get(); }
    size_t getHarmfulParticleCount() const { return harmful_.size(); }
    const std::vector<eng::RefPtr<eng::Node>>& getHarmfulParticles() const { return harmful_; }
    // The rectangle a harmful particle hurts with: position − anchor, content size (its parent's space).
    static eng::Rect harmfulRect(const eng::Node& particle);

protected:
    FightLayer& fight_;
    FightState& state_;

private:
    void removeShieldVisual();
    void setAutoShield(bool on);

    CraftDisplay display_;
    eng::RefPtr<eng::Sprite> shieldVisual_;
    eng::RefPtr<FlyDragonObject> offeredDragon_;
    std::map<int, eng::RefPtr<eng::Image>> collisionImages_;  // read ahead, by dragon
    std::vector<eng::RefPtr<eng::Node>> harmful_;
    // A unit the player's bullets may hit this pass, with the box outside which none can touch it.
    struct Target {
        EnemySprite* unit;
        EnemyPlane* plane;
        FightWaveNode* wave;
        int index;
        eng::Rect reach;
    };
    void collectTargets();

    // Reused by the passes, so a frame allocates nothing once they have grown.
    std::vector<eng::RefPtr<Bullet>> bullets_;
    std::vector<Target> targets_;
    std::vector<eng::RefPtr<eng::Node>> listed_;
};

}  // namespace skyjoust
