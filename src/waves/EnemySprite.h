#pragma once

#include <string>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/scene/Node.h"
#include "src/barrage/BarrageSystemDelegate.h"
#include "src/barrage/TraceTarget.h"

namespace eng {
class Bone;
class FiniteTimeAction;
class ProgressTimer;
class Sprite;
}  // namespace eng

class MonsterObject;

namespace skyjoust {

class BarrageSystem;
class Bullet;
class BulletShowInfoLib;
class BulletTextureCache;
class EnemyPlane;
class WaveDelegate;

// One enemy inside a plane: the monster's armature, its barrage (added to the fight scene, not to the
// unit), its health and bars, hits with status effects, and its death. Monster type 100 is a boss, 11 to
// 99 elite units with a small health arc, 4 and 14 blow up and 5 and 15 burst into snow when they die.
class EnemySprite : public eng::Node, public BarrageSystemDelegate, public TraceTarget {
public:
    static constexpr int BOSS_TYPE = 100;

    static EnemySprite* create(int monsterId);
    using Node::init;
    bool init(int monsterId);

    void setWaveDelegate(WaveDelegate* delegate) { waveDelegate = delegate; }
    WaveDelegate* getWaveDelegate() const { return waveDelegate; }

    void createBullet(BulletTextureCache* cache, BulletShowInfoLib* lib);
    void startBullet(float dt);
    // Replaces the barrage with the pattern `name`, starts it and adds it to `parent` (the "changeBullet"
    // command); a unit without a barrage is left alone.
    void changeBullet(const std::string& name, BulletTextureCache* cache, BulletShowInfoLib* lib, eng::Node* parent);
    void stopBullet();

    // BarrageSystemDelegate
    eng::Vec2 targetPlanePosition(bool* ok) override;
    eng::Vec2 selfPlanePosition() override;
    // TraceTarget
    bool isTraceTargetDead() const override { return dying; }
    eng::Vec2 getTraceTargetPosition() const override { return getCollosinPos(); }

    eng::Vec2 getCollosinPos() const;
    void addHPBar(int level, int band);
    void refreshHP();
    bool isCollison(const eng::Rect& rect, float* hitY, bool useBody);
    bool isCollisonTrace(const eng::Rect& rect) const;
    void onHit(float damage, int a, eng::Vec2 pos, int owner, int bulletType);
    void updatePoisonHarm(float dt);
    void onDead();
    eng::FiniteTimeAction* createDeadAnimation();
    void changeBulletToGold(Bullet* bullet);
    void cleanUp();
    void update(float dt) override;
    void onEnter() override;

    MonsterObject* getMonster() const { return monster; }
    int getMonsterType() const;
    bool isBoss() const { return getMonsterType() == BOSS_TYPE; }
    bool isElite() const { int t = getMonsterType(); return t >= 11 && t <= 99; }
    int getMonsterId() const { return monsterId; }
    BarrageSystem* getBarrage() const { return barrage; }
    void removeBarrage();
    int getHP() const { return hp; }
    void setHP(int value) { hp = value; }
    int getMaxHP() const { return maxHP; }
    int getDropID() const { return dropID; }
    void setDropID(int id) { dropID = id; }
    int getGold() const { return gold; }
    void setGold(int value) { gold = value; }
    int getPoint() const { return point; }
    void setPoint(int value) { point = value; }
    bool isDying() const { return dying; }
    bool getHittable() const { return hittable; }
    void setHittable(bool on) { hittable = on; }
    bool getCanFire() const { return canFire; }
    bool isFrozen() const { return frozen; }
    bool isPoisoned() const { return poisoned; }
    bool isParalysed() const { return paralysed; }
    int getPoisonTicksScheduled() const { return poisonSchedules; }

    // Health arc of elite units: the percentage shown (0 when it is gone or there is none).
    float getArcPercent() const { return arcPercent; }
    bool hasArc() const { return arcBackground != nullptr; }
    // Boss bars, drawn by the fight scene's HUD: fractions of the red and yellow bars, and whether shown.
    bool hasBossBars() const { return bossBars; }
    bool areBossBarsVisible() const { return bossBarsVisible; }
    void showBossBars();
    float getRedBar() const { return redBar; }
    float getYellowBar() const { return yellowBar; }

    // The transformation circle of a boss (the "baozou" command); replaces any earlier one.
    void setTransformationCircle(eng::Sprite* circle);
    eng::Sprite* getTransformationCircle() const { return transformationCircle; }

    // The setup position of the "bip" bone, else of "BIP", else (0, 0).
    eng::Vec2 bipSetupPosition() const;
    eng::Bone* bipBone() const;
    // The plane carrying this unit, or null (also once it has died).
    EnemyPlane* getPlane() const;

protected:
    EnemySprite() = default;
    friend struct eng::Factory;
    ~EnemySprite() override;

private:
    void createCollisonBone();
    void createHitAnimation(eng::Vec2 pos, int owner, int bulletType);
    void addTimedEffect(eng::Node* effect, eng::Node* parent, int z, float seconds, int* gate);
    eng::FiniteTimeAction* deathFlight();
    void removeStatusNodes();

    WaveDelegate* waveDelegate = nullptr;
    MonsterObject* monster = nullptr;  // child
    BarrageSystem* barrage = nullptr;  // retained; its parent is the fight scene
    int monsterId = 0;
    int hp = 0, maxHP = 0;
    int dropID = -1, gold = 0, point = 0;
    bool canFire = true;
    bool dying = false;
    bool hittable = true;
    eng::Vec2 lastPlanePosition;
    bool planeSeen = false;
    bool contactToggle = false;
    int hitGates[3] = {0, 0, 0};
    int statusGates[3] = {0, 0, 0};  // poison, ice, thunder hit particles alive
    bool frozen = false, poisoned = false, paralysed = false;
    int poisonSchedules = 0;
    std::vector<eng::Node*> statusNodes;  // lasting status effects, children of the unit or its monster
    eng::Sprite* arcBackground = nullptr;
    eng::ProgressTimer* arc = nullptr;
    float arcPercent = 0;
    bool bossBars = false, bossBarsVisible = false;
    float redBar = 0, yellowBar = 0;
    eng::Sprite* transformationCircle = nullptr;
    float circleAngle = 0;
    std::vector<eng::Bone*> bodyBones;
    std::vector<eng::Bone*> bossBones;
};

}  // namespace skyjoust
