#include "src/battle/FightSkills.h"

#include <algorithm>
#include <array>

#include "engine/scene/Sprite.h"

#include "src/barrage/BarrageTypes.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/battle/FightHud.h"
#include "src/battle/FightLayer.h"
#include "src/battle/FightState.h"
#include "src/battle/PalyerPlane.h"

namespace skyjoust {

FightSkills::FightSkills(FightLayer& fight, FightState& state) : fight_(fight), state_(state) {}

void FightSkills::createMPEffect() {}

void FightSkills::beginSkill() {}

void FightSkills::stopSkill(const eng::Vec2&, int) {}

void FightSkills::updateSpurHit(float) {}

bool FightSkills::isForceFieldOn() const { return state_.forceFieldOn; }

void FightSkills::updateForceField(float) {}

bool FightSkills::hasBlackHole() const { return !state_.blackHolePositions.empty(); }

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

void FightSkills::fillMP() {}

bool FightSkills::isSkillRunning() const { return false; }

void FightSkills::onTrick() {}

void FightSkills::createReceieveItemEffect() {}

void FightSkills::createParticleForceFiled() {}

void FightSkills::removeParticleForceFiled() {}

void FightSkills::createBlackHole(int, const eng::Vec2&) {}

void FightSkills::createUltrasoundEffect() {}

void FightSkills::onUltrasound() {}

void FightSkills::createBlessingEffect() {}

void FightSkills::removeBlessingEffect() {}

void FightSkills::createFuriousPrecent() { refreshFuriousPrecent(); }

void FightSkills::refreshFuriousPrecent() {
    // The gauge grows by one notch for each attack level, up to the furious state's full height.
    static constexpr std::array<float, 5> kHeights{0, 50, 101, 152, 204};
    eng::Sprite* gauge = fight_.getHud().getFuriousFill();
    PalyerPlane* player = fight_.getPlayer();
    if (!gauge || !player) return;
    int level = std::clamp(player->getAttackUps() + player->getAttackUpsLocked(), 0, 4);
    gauge->setTextureRect(eng::Rect(0, 0, 26, kHeights[static_cast<size_t>(level)]));
    gauge->setFlippedY(true);
}

void FightSkills::updateFuriousPrecent(float) {}

}  // namespace skyjoust
