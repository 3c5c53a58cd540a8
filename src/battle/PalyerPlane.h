#pragma once

#include <array>

#include "engine/base/Rect.h"
#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "src/barrage/BarrageSystemDelegate.h"
#include "src/data/FlyDragonObject.h"
#include "src/data/PartnerPlaneObject.h"

namespace eng { class Bone; class MotionStreak; class Sprite; }

namespace skyjoust {

class BarrageSystem;
class Bullet;
class BulletShowInfoLib;
class BulletTextureCache;
class PalyerPlaneDelegate;

// The player's craft in a fight: the dragon with its rider, up to two wing-men, and six barrage systems (a
// normal and a furious pattern for each of the three shooters). It keeps lives, shields and tricks, raises
// the attack level during the fight and keeps its emitters and carried bullets on the moving craft.
class PalyerPlane : public eng::Node, public BarrageSystemDelegate {
public:
    // Shooters: index 0 the dragon, 1 and 2 the wing-men.
    static constexpr int kShooters = 3;
    // Attack levels a fight can add before the furious state.
    static constexpr int kAttackUpsToFurious = 4;

    // A wing-man id of 1 means no wing-man.
    static PalyerPlane* create(int dragonId, int wingman1Id, int wingman2Id);
    bool init(int dragonId, int wingman1Id, int wingman2Id);
    using eng::Node::init;

    // levelOverride -1: the bag's level; otherwise the override within the dragon's maximum level.
    void changeDragon(int dragonId, int wingman1Id, int wingman2Id, int levelOverride);
    // Replaces the six systems with freshly read, stopped ones on the given cache and library.
    void createBullet(BulletTextureCache* cache, BulletShowInfoLib* library);
    void initHP();
    // Starts the active row (normal, or furious) unless the guns are held.
    void startBullet();
    void stopBullet(bool clear);
    void onPause();
    void onResume();
    // True when the attack-up completes (or had completed) the four levels: the furious state is on.
    bool doAttackUp(bool startNow);
    void doFurious();
    void cancelFurious();
    // The hit-test sprite goes to the fight layer, below everything, with its streak above the craft.
    void createCollisonEffect(eng::Node* fightLayer);
    // The collision sprite's rectangle in the fight layer (unscaled); empty without a collision sprite.
    eng::Rect getCollisonRect() const;
    // The same rectangle where a move of the craft by `delta` would put it (the collision sprite itself
    // follows the craft once a frame).
    eng::Rect getCollisonRectAfterMove(const eng::Vec2& delta) const;
    eng::Rect getPlayerPlaneRect() const;
    // The dragon's collision marker in the fight layer's space (the craft's position without a marker).
    eng::Vec2 collisionMarkerPoint() const;

    void setVisible(bool visible) override;
    void onEnter() override;
    void update(float dt) override;

    // BarrageSystemDelegate: the craft aims at nothing; its volleys fly their own directions.
    eng::Vec2 targetPlanePosition(bool* found) override;
    eng::Vec2 selfPlanePosition() override { return getPosition(); }

    FlyDragonObject* getDragon() const { return dragon_.get(); }
    PartnerPlaneObject* getWingman(int position) const;
    BarrageSystem* getNormalSystem(int shooter) const { return normal_.at(shooter).get(); }
    BarrageSystem* getFuriousSystem(int shooter) const { return furious_.at(shooter).get(); }
    eng::Sprite* getCollisonSprite() const { return collisionSprite_.get(); }
    eng::MotionStreak* getCollisonStreak() const { return collisionStreak_.get(); }
    // The fight the craft flies in (not owned); without one, homing bullets fly on untargeted.
    PalyerPlaneDelegate* getPlaneDelegate() const { return delegate_; }
    void setPlaneDelegate(PalyerPlaneDelegate* delegate) { delegate_ = delegate; }

    // The furious systems are the active row.
    bool isFuriousMode() const { return furiousMode_; }
    int getLives() const { return lives_; }
    void setLives(int lives) { lives_ = lives; }
    // Lives at the start of the fight.
    int getMaxLives() const { return maxLives_; }
    int getShieldCount() const { return shieldCount_; }
    void setShieldCount(int count) { shieldCount_ = count; }
    // Screen-clearing tricks held.
    int getTrickCount() const { return trickCount_; }
    void setTrickCount(int count) { trickCount_ = count; }
    // Attack levels gained in this fight, and those the dragon cannot gain because it is near its maximum.
    int getAttackUps() const { return attackUps_; }
    // The furious pick-up fills the gauge to the furious state at once.
    void setAttackUps(int n) { attackUps_ = n; }
    int getAttackUpsLocked() const { return attackUpsLocked_; }
    // The dragon's level when the craft was created, and its maximum level (read with the bullets).
    int getStartLevel() const { return startLevel_; }
    int getMaxLevel() const { return maxLevel_; }
    // While held, no system is started.
    bool isGunsHeld() const { return gunsHeld_; }
    void setGunsHeld(bool held) { gunsHeld_ = held; }
    // No life can be lost: from a life lost until 3 s after the revival.
    bool isHitProtected() const { return hitProtected_; }
    void setHitProtected(bool on) { hitProtected_ = on; }

private:
    friend struct eng::Factory;
    PalyerPlane() = default;
    ~PalyerPlane() override;
    void removeSystems();
    // A homing bullet without a target takes the first living enemy and flies a curve to it.
    void aimTracer(Bullet* bullet);
    void reloadDragonNormal();
    void levelAll(int n);
    // The levels the shooters gained in this fight go again.
    void takeBackLevels();
    // Shooter 0 the dragon, 1 and 2 the wing-men; null where there is none.
    PlaneObject* shooterObject(size_t index) const;
    BarrageSystem* makeSystem(const std::string& pattern, int owner, int attack);
    eng::Vec2 shooterBase(int shooter) const;
    static void startRow(const std::array<eng::RefPtr<BarrageSystem>, kShooters>& row);
    static void stopRow(const std::array<eng::RefPtr<BarrageSystem>, kShooters>& row, bool clear);

    eng::RefPtr<FlyDragonObject> dragon_;
    std::array<eng::RefPtr<PartnerPlaneObject>, kShooters> wingmen_;  // index 1 and 2 used
    std::array<eng::Bone*, kShooters> anchors_{};                     // the dragon's bones, index 1 and 2
    std::array<eng::RefPtr<BarrageSystem>, kShooters> normal_;
    std::array<eng::RefPtr<BarrageSystem>, kShooters> furious_;
    bool furiousMode_ = false;
    int lives_ = 0;
    int maxLives_ = 0;
    int shieldCount_ = 0;
    int trickCount_ = 0;
    int attackUps_ = 0;
    int attackUpsLocked_ = 0;
    std::array<int, kShooters> levelsGained_{};  // by shooter: levels the attack-ups added
    int startLevel_ = 0;
    int maxLevel_ = 0;
    bool gunsHeld_ = false;
    bool hitProtected_ = false;
    PalyerPlaneDelegate* delegate_ = nullptr;
    BulletTextureCache* cache_ = nullptr;
    BulletShowInfoLib* library_ = nullptr;
    eng::RefPtr<eng::Sprite> collisionSprite_;
    eng::RefPtr<eng::MotionStreak> collisionStreak_;
    eng::Vec2 lastPosition_;
};

}  // namespace skyjoust
