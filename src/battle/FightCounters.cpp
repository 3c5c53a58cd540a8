#include "src/battle/FightCounters.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteBatchNode.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/battle/FightLayer.h"
#include "src/waves/EnemyPlane.h"
#include "src/waves/EnemySprite.h"
#include "src/waves/FightWaveNode.h"

namespace skyjoust {

namespace {

// Bullets still flying: a destroyed one may linger in its batch while it fades, and the highlight batch
// also holds muzzle flashes, which are no bullets. Counting reads a batch with its gaps and closes none.
size_t liveBullets(const BulletTextureCache* cache) {
    size_t count = 0;
    if (!cache) return count;
    for (const eng::SpriteBatchNode* batch : {cache->getNormalBatch(), cache->getHighLightBatch()}) {
        if (!batch) continue;
        for (const eng::Node* child : batch->getChildrenWithGaps())
            if (auto* bullet = dynamic_cast<const Bullet*>(child); bullet && !bullet->isDestroyed()) ++count;
    }
    return count;
}

}  // namespace

FightCounters FightCounters::of(FightLayer* fight) {
    FightCounters counters;
    if (const eng::Renderer* renderer = eng::Director::getInstance().getRenderer())
        counters.drawCalls = renderer->getDrawCallCount();
    if (!fight) return counters;
    counters.enemyBullets = liveBullets(fight->getEnemyBulletCache());
    counters.playerBullets = liveBullets(fight->getPlayerBulletCache());
    for (const auto& [id, wave] : fight->getActiveWaves())
        for (const auto& [planeId, plane] : wave->getPlanes())
            for (const auto& [index, unit] : plane->getUnitMap())
                if (unit && !unit->isDying()) ++counters.enemies;
    return counters;
}

FightCounters FightCounters::ofRunningFight() { return of(FightLayer::getRunningFight()); }

}  // namespace skyjoust
