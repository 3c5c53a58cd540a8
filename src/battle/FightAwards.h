#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "src/battle/GoldDrop.h"

namespace eng {
class Animation;
class FiniteTimeAction;
class Node;
class ParticleSystem;
class Sprite;
class SpriteFrame;
}  // namespace eng

namespace skyjoust {

class EnemySprite;
class FightAwardNode;
class FightLayer;
struct FightState;

// What dead enemies leave: item pick-ups and their timed effects, gold and points falling to the craft,
// enemy bullets turned into coins, and the kill counters.
class FightAwards {
public:
    // Items that only effects hand out, never a dead unit.
    static constexpr int kUltrasoundItem = 6;
    static constexpr int kBlessingItem = 7;
    // Pick-ups fly at 200 units a second; coins burst out at 500.
    static constexpr float kAwardSpeed = 200;
    static constexpr float kBurstSpeed = 500;
    // At most this many coins and points are counted in one tick; the rest are counted in the next ones.
    static constexpr int kMaxCollectedPerTick = 100;

    FightAwards(FightLayer& fight, FightState& state);
    virtual ~FightAwards();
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
    // A unit died: the kill counters, the score and the scripts' statistics.
    virtual void addKillMonster(EnemySprite* unit);
    // The craft's attack-up state, under which a dying unit's bullets turn into pick-ups.
    virtual bool isAttackUp() const;
    // The loot of one dead unit: its gold (as coins, or as gold pick-ups once the craft has no life left)
    // and the items of its drop-table row.
    virtual void createDropAnimation(int dropID, int gold, EnemySprite* unit);
    // Enemy bullets within `range` of the craft (range < 0: every bullet) turn into points (or coins when
    // asGold): at once when delayScale is 0, else spread over delayScale seconds by their distance.
    virtual void skillBulletGold(int range, float delayScale, int asGold);
    // The gold shower: `amount` coins around `centre`, within `radius`; the action to run on the fight, or
    // null when there is no coin.
    virtual eng::FiniteTimeAction* createGoldDrop(int amount, int radius, const eng::Vec2& centre);
    // A point icon where an enemy bullet was: it appears large, is pushed by `push` while it shrinks, waits
    // `hold` seconds and falls toward the craft.
    virtual void createDropPoint(const eng::Vec2& position, const eng::Vec2& push, float hold);
    // The last life is lost: a gold pick-up (kind 202) where an enemy bullet was, flying to a random point
    // of the screen's edge and on from there.
    virtual void createDyingGold(const eng::Vec2& position);
    // The craft revived: every such pick-up becomes a gold icon falling to the gold counter.
    virtual void collectDyingGold();

    // Bursts of one dead unit, at its place: max(1, gold x goldFactor) coins, or `points` score points.
    // The action (all icons flying out together) is for the caller to run on the fight.
    eng::FiniteTimeAction* createGoldDrop(int gold, EnemySprite* unit);
    eng::FiniteTimeAction* createPointDrop(int points, EnemySprite* unit);
    // A pick-up from a dead unit, flying off to an edge of the box and bouncing there.
    void createItemDrop(int itemId, EnemySprite* unit);
    // Before the first frame: room for a burst of `points` score points (the most one unit of the fight
    // bursts into), their icons, flights and trails, so the frame of that burst takes almost no heap
    // allocation and no fresh page. The room is kept for the fight.
    void preloadPointBurst(int points);

    // An icon's first frame and its loop, looked up once.
    struct IconFrames {
        bool looked = false;
        eng::RefPtr<eng::SpriteFrame> first;
        eng::RefPtr<eng::Animation> loop;
    };
    // The spinning coin and the score point icons, looping their frames.
    eng::Sprite* createDropGoldIcon();
    eng::Sprite* createDropPointIcon();
    // Puts an icon in the coin batch at a place (counted among the falling when `counted`).
    void addIcon(eng::Sprite* icon, const eng::Vec2& at, bool counted);
    // The drop starts falling toward the craft.
    void startGoldFall(GoldDrop drop);

    // A pick-up of the item at a point of the fight, listed and shown; it stays there until moved.
    FightAwardNode* addAward(int itemId, const eng::Vec2& at);
    // The pick-up flies to a random point of the box's edges in whole seconds of distance / 200, then
    // bounces.
    void flyToEdge(FightAwardNode* award);
    // One bounce from the edge point `point` ((0, 0): where the award is): a bounce is used up while the
    // waves run, the last one removes the award, otherwise it flies on to the next edge point.
    void createAwardMoveAngle(FightAwardNode* award, const eng::Vec2& point);
    // The pick-up leaves the list and the fight.
    void removeAward(FightAwardNode* award);
    const std::vector<eng::RefPtr<FightAwardNode>>& getAwardNodes() const { return awardNodes_; }

    // What a collected item does (202, the coin, does nothing).
    void doAwardEfect(int itemId);
    // A timed effect runs out.
    void cancelAwardEffect(int key);

    // Coins and points created and not yet counted.
    int getFallingCount() const { return fallingCount_; }
    const std::vector<GoldDrop>& getFallingList() const { return falling_; }
    bool isItem201Held() const { return item201Held_; }

protected:
    // Where the craft is, what it may pick up, and whether it still has a life; the fight without a craft
    // collects nothing.
    bool craftAlive() const;
    eng::Vec2 craftPosition() const;
    // A burst of icons flying out of `from` to random points around it, then falling.
    eng::FiniteTimeAction* burst(int count, const eng::Vec2& from, int spread, int kind, bool counted);

    FightLayer& fight_;
    FightState& state_;

private:
    void collect(GoldDrop& drop, const eng::Vec2& craft);

    std::vector<eng::RefPtr<FightAwardNode>> awardNodes_;
    std::vector<GoldDrop> falling_;
    int fallingCount_ = 0;
    int blackHoleSerial_ = 0;  // 0 to 99
    IconFrames goldFrames_, pointFrames_;
    // The trail every score point leaves: made once from its file, and copied for every point. Not in the
    // scene.
    eng::ParticleSystem* pointTrailModel();
    eng::RefPtr<eng::ParticleSystem> pointTrail_;
    bool item201Held_ = false;
    // Reused by the ticks, so that they allocate nothing.
    std::vector<eng::RefPtr<FightAwardNode>> touched_;
    std::vector<int> expired_;
};

}  // namespace skyjoust
