#include "src/battle/FightAwards.h"

#include "src/battle/FightLayer.h"
#include "src/battle/FightState.h"

namespace skyjoust {

FightAwards::FightAwards(FightLayer& fight, FightState& state) : fight_(fight), state_(state) {}

void FightAwards::updateAwardCollision() {}

void FightAwards::updateAwardEffect(float) {}

void FightAwards::updateGoldFall(float) {}

void FightAwards::pauseAwards() {}

void FightAwards::resumeAwards() {}

void FightAwards::addKillMonster(EnemySprite*) { state_.killCount += 1; }

bool FightAwards::isAttackUp() const { return false; }

void FightAwards::createDropAnimation(int, int, EnemySprite*) {}

void FightAwards::createDyingGold(const eng::Vec2&) {}

void FightAwards::collectDyingGold() {}

void FightAwards::skillBulletGold(int, float, int) {}

eng::FiniteTimeAction* FightAwards::createGoldDrop(int, int, const eng::Vec2&) { return nullptr; }

void FightAwards::createDropPoint(const eng::Vec2&, const eng::Vec2&, float) {}

}  // namespace skyjoust
