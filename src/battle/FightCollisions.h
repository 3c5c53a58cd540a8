#pragma once

namespace eng { class Node; }
namespace skyjoust {

class FightLayer;
struct FightState;

// Hits in the fight: the two collision passes that alternate frame by frame, harmful particles, the craft's
// shields, its lives, its death and its revival.
class FightCollisions {
public:
    FightCollisions(FightLayer& fight, FightState& state);
    virtual ~FightCollisions() = default;
    FightCollisions(const FightCollisions&) = delete;
    FightCollisions& operator=(const FightCollisions&) = delete;

    // Prepares the pixel test with the enemy bullet sheet and the current dragon's collision image.
    virtual void initCollisionTest();
    // The player's bullets against every living enemy unit.
    virtual void updatePlayerCollision();
    // The enemies' bullets against the craft's collision sprite.
    virtual void updateEmneyCollision();
    // The harmful particles of the waves against the craft.
    virtual void updateParticleCollison(float dt);
    // Counts down the grace period of a shield that just broke.
    virtual void updateShieldState(float dt);
    // One hit on the craft: a shield breaks or a life is lost.
    virtual void hitPalyerPlane();
    // Raises a shield when the automatic switch is on and shields are held.
    virtual void onShield();
    // The revival after the scripts' offer was taken.
    virtual void createPalyerRelive();
    // Particles the waves place that hurt the craft while they are listed.
    virtual void addHarmfulParticle(eng::Node* particle);
    virtual void removeHarmfulParticle(eng::Node* particle);

protected:
    FightLayer& fight_;
    FightState& state_;
};

}  // namespace skyjoust
