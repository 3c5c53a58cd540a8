#include "src/battle/FightSkills.h"

#include "src/barrage/BarrageTypes.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/battle/FightLayer.h"
#include "src/battle/FightState.h"

namespace skyjoust {

FightSkills::FightSkills(FightLayer& fight, FightState& state) : fight_(fight), state_(state) {}

void FightSkills::createMPEffect() {}

void FightSkills::beginSkill() {}

void FightSkills::stopSkill(const eng::Vec2&, int) {}

void FightSkills::updateSpurHit(float) {}

bool FightSkills::isForceFieldOn() const { return false; }

void FightSkills::updateForceField(float) {}

bool FightSkills::hasBlackHole() const { return false; }

void FightSkills::updateBlackHole(float) {}

void FightSkills::updateMP(float) {}

void FightSkills::followCraft(float) {}

void FightSkills::resetTraceTarget(EnemySprite*) {
    BulletTextureCache* cache = fight_.getPlayerBulletCache();
    if (!cache) return;
    for (Bullet* bullet : cache->getAllBullets())
        if (bullet->getBulletType() == BULLET_TYPE_TRACE) bullet->setTraceTarget(nullptr);
}

void FightSkills::setTrickAllowed(bool) {}

void FightSkills::onBlast(const eng::Vec2&) {}

void FightSkills::onSnowBullet() {}

void FightSkills::bulletCannonHit(Bullet*, int) {}

void FightSkills::createFuriousPrecent() {}

void FightSkills::refreshFuriousPrecent() {}

void FightSkills::fillMP() {}

bool FightSkills::isSkillRunning() const { return false; }

}  // namespace skyjoust
