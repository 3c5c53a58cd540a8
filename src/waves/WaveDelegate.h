#pragma once

#include <array>
#include <string>

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

namespace eng {
class FiniteTimeAction;
class Node;
}  // namespace eng

namespace skyjoust {

class BulletShowInfoLib;
class BulletTextureCache;
class EndlessInfo;
class EnemySprite;

// What the waves ask of the fight scene that runs them. The fight scene implements it and hands it to
// each wave runner (FightWaveNode::setWaveDelegate), which passes it on to its planes and units. The
// runner adds its planes and their barrages, effects and health bars to its own parent: the fight scene's
// node. Every operation has a harmless default so a scene (or a test) implements only what it shows.
class WaveDelegate {
public:
    virtual ~WaveDelegate() = default;

    // Enemy bullets: the texture cache and show-info library every enemy barrage is built on.
    virtual BulletTextureCache* getEnemyBulletCache() { return nullptr; }
    virtual BulletShowInfoLib* getEnemyBulletLib() { return nullptr; }
    // The endless generator in endless mode, else null (enemies then keep their table health).
    virtual EndlessInfo* getEndlessInfo() { return nullptr; }
    virtual int getStageId() { return 0; }
    // The text of a wave file the fight read before its first frame; null: the wave reads its file now.
    virtual const std::string* getPreloadedWave(const std::string& /*name*/) { return nullptr; }

    // The craft.
    virtual bool isPlayerDown() { return true; }
    virtual eng::Vec2 getPlayerAimPoint() { return {}; }  // the dragon's position
    virtual eng::Rect getPlayerCollisionRect() { return {}; }
    virtual bool isAttackUp() { return false; }
    virtual void hitPalyerPlane() {}
    // The current dragon's three hit particle files (its DragonInfo hitEffects), shown where its bullets hit.
    virtual std::array<std::string, 3> getHitEffects() { return {}; }
    virtual void setControlsEnabled(bool) {}
    virtual void stopPlayerBullet() {}
    virtual void startPlayerBullet() {}

    // Enemies coming and going.
    virtual void addMonster(EnemySprite*) {}
    virtual void addKillMonster(EnemySprite*) {}
    virtual void resetTraceTarget(EnemySprite*) {}
    virtual void createDropAnimation(int /*dropID*/, int /*gold*/, EnemySprite*) {}
    virtual void createBossAppr() {}
    // A boss health bar `length` long, drawn by the fight (the yellow one goes over the red one), or null;
    // the unit places and shows it, and sets its fill from 0 to 1.
    virtual eng::Node* createBossBar(bool /*yellow*/, float /*length*/) { return nullptr; }
    virtual void setBossBarPercent(eng::Node* /*bar*/, float /*percent*/) {}
    virtual void setBossTimerOn(bool) {}
    // Where dying units go (same world position); null keeps them in the scene node.
    virtual eng::Node* getDeadEnemyNode() { return nullptr; }
    // Where explosions go; null: the scene node.
    virtual eng::Node* getExplosionNode() { return nullptr; }

    // Effects and skills.
    virtual void setTrickAllowed(bool) {}
    virtual bool isSprinting() { return false; }
    virtual void onBlast(const eng::Vec2& /*position*/) {}
    virtual void onSnowBullet(const eng::Vec2& /*position*/) {}
    virtual void skillBulletGold(int /*type*/, float /*seconds*/, int /*extra*/) {}
    virtual void createPauseEffect(float /*seconds*/) {}
    virtual void addHarmfulParticle(eng::Node*) {}
    virtual void removeHarmfulParticle(eng::Node*) {}
    // A gold burst of `amount` within `radius` of `position`: the action to run on the fight scene, or null.
    virtual eng::FiniteTimeAction* createGoldDrop(int /*amount*/, int /*radius*/, const eng::Vec2& /*position*/) {
        return nullptr;
    }
    // A point pick-up where an enemy bullet was: placed at scale 1.8, pushed by `push` over 0.2 s while it
    // shrinks to 1, held `hold` seconds, then falling toward the craft; the count of falling pick-ups rises.
    virtual void createDropPoint(const eng::Vec2& /*position*/, const eng::Vec2& /*push*/, float /*hold*/) {}
    // Reported to the scripts.
    virtual void statisticsAchieve(int /*kind*/, int /*id*/, int /*count*/) {}
};

}  // namespace skyjoust
