#pragma once

#include "engine/base/Vec2.h"

namespace eng { class FiniteTimeAction; }
namespace skyjoust {

class EnemySprite;
class FightLayer;
struct FightState;

// What dead enemies leave: item pick-ups and their timed effects, gold and points falling to the craft,
// enemy bullets turned into coins, and the kill counters.
class FightAwards {
public:
    FightAwards(FightLayer& fight, FightState& state);
    virtual ~FightAwards() = default;
    FightAwards(const FightAwards&) = delete;
    FightAwards& operator=(const FightAwards&) = delete;

    // The craft collects the pick-ups it touches (not once the fight is won).
    virtual void updateAwardCollision();
    // The running timed effects of collected items count down and end.
    virtual void updateAwardEffect(float dt);
    // Coins and points fall toward the craft and are counted when they reach it.
    virtual void updateGoldFall(float dt);
    // The pick-ups on screen stop and go on with the fight's pauses and hit-stops.
    virtual void pauseAwards();
    virtual void resumeAwards();
    // A unit died: the kill counters.
    virtual void addKillMonster(EnemySprite* unit);
    // The craft's attack-up state, under which a dying unit's bullets turn into pick-ups.
    virtual bool isAttackUp() const;
    // The loot of one dead unit.
    virtual void createDropAnimation(int dropID, int gold, EnemySprite* unit);
    // Enemy bullets turn into coins or points (range -1: every bullet).
    virtual void skillBulletGold(int range, float delayScale, int asGold);
    // A gold burst of `amount` within `radius` of `centre`: the action to run on the fight, or null.
    virtual eng::FiniteTimeAction* createGoldDrop(int amount, int radius, const eng::Vec2& centre);
    // A point pick-up where an enemy bullet was, pushed, held, then falling toward the craft.
    virtual void createDropPoint(const eng::Vec2& position, const eng::Vec2& push, float hold);
    // The last life is lost: a gold pick-up (kind 202) where an enemy bullet was, flying to a random point
    // of the screen's edge and on from there.
    virtual void createDyingGold(const eng::Vec2& position);
    // The craft revived: every such pick-up becomes a gold icon falling to the gold counter.
    virtual void collectDyingGold();

protected:
    FightLayer& fight_;
    FightState& state_;
};

}  // namespace skyjoust
