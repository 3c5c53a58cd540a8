#include "src/battle/FightCollisions.h"

#include "src/battle/FightLayer.h"
#include "src/battle/FightState.h"

namespace skyjoust {

FightCollisions::FightCollisions(FightLayer& fight, FightState& state) : fight_(fight), state_(state) {}

void FightCollisions::initCollisionTest() {}

void FightCollisions::updatePlayerCollision() {}

void FightCollisions::updateEmneyCollision() {}

void FightCollisions::updateParticleCollison(float) {}

void FightCollisions::updateShieldState(float) {}

void FightCollisions::hitPalyerPlane() {}

void FightCollisions::onShield() {}

void FightCollisions::createPalyerRelive() {}

void FightCollisions::addHarmfulParticle(eng::Node*) {}

void FightCollisions::removeHarmfulParticle(eng::Node*) {}

}  // namespace skyjoust
