#pragma once

#include <string>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "src/barrage/BarrageSystemDelegate.h"
#include "src/barrage/TraceTarget.h"

namespace eng {
class Bone;
class FiniteTimeAction;
class ProgressTimer;
class Sprite;
}  // namespace eng

namespace skyjoust {

class MonsterObject;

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
    static constexpr int kBossType = 100;

    static EnemySprite* create(int monsterId);
    using Node::init;
    bool init(int monsterId);

    void setWaveDelegate(WaveDelegate* delegate) { waveDelegate_ = delegate; }
    WaveDelegate* getWaveDelegate() const { return waveDelegate_; }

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
    bool isTraceTargetDead() const override { return dying_; }
    eng::Vec2 getTraceTargetPosition() const override { return getCollosinPos(); }

    eng::Vec2 getCollosinPos() const;
    void addHPBar(int level, int band);
    void refreshHP();
    // Whether the rectangle touches the unit's hit boxes, or, with useBody, also its whole body (rams with
    // the craft; a boss has no body box); hitY is the centre of the box touched.
    bool isCollison(const eng::Rect& rect, float* hitY, bool useBody);
    // Whether the rectangle (a homing bullet) touches the trace box.
    bool isCollisonTrace(const eng::Rect& rect) const;
    // The boxes those tests use, in the fight layer's space. Nothing the reach box (twice the content size
    // around the unit) leaves out can touch any of them.
    eng::Rect getReachBox() const;
    // The hit box of a bone of getBodyBones() or getBossBones(): its setup position on the unit, its setup
    // scale as its size. The body bones ("peng_gong_1" to "_5") are tested first, then a boss's
    // "peng_baoqian_1" to "_5".
    eng::Rect getBoneBox(const eng::Bone& bone) const;
    const std::vector<eng::Bone*>& getBodyBones() const { return bodyBones_; }
    const std::vector<eng::Bone*>& getBossBones() const { return bossBones_; }
    bool hasBodyBox() const { return !isBoss(); }
    eng::Rect getBodyBox() const;
    // A 10 × 10 square on getCollosinPos().
    eng::Rect getTraceBox() const;
    void onHit(float damage, int a, eng::Vec2 pos, int owner, int bulletType);
    void updatePoisonHarm(float dt);
    void onDead();
    eng::FiniteTimeAction* createDeadAnimation();
    void changeBulletToGold(Bullet* bullet);
    void cleanUp();
    void update(float dt) override;
    void onEnter() override;

    MonsterObject* getMonster() const { return monster_; }
    int getMonsterType() const;
    bool isBoss() const { return getMonsterType() == kBossType; }
    bool isElite() const { int t = getMonsterType(); return t >= 11 && t <= 99; }
    int getMonsterId() const { return monsterId_; }
    BarrageSystem* getBarrage() const { return barrage_; }
    void removeBarrage();
    int getHP() const { return hp_; }
    void setHP(int value) { hp_ = value; }
    int getMaxHP() const { return maxHP_; }
    int getDropID() const { return dropID_; }
    void setDropID(int id) { dropID_ = id; }
    int getGold() const { return gold_; }
    void setGold(int value) { gold_ = value; }
    int getPoint() const { return point_; }
    void setPoint(int value) { point_ = value; }
    bool isDying() const { return dying_; }
    bool getHittable() const { return hittable_; }
    void setHittable(bool on) { hittable_ = on; }
    bool getCanFire() const { return canFire_; }
    bool isFrozen() const { return frozen_; }
    bool isPoisoned() const { return poisoned_; }
    bool isParalysed() const { return paralysed_; }
    int getPoisonTicksScheduled() const { return poisonSchedules_; }

    // Health arc of elite units: the percentage shown (0 when it is gone or there is none).
    float getArcPercent() const { return arcPercent_; }
    bool hasArc() const { return arcBackground_ != nullptr; }
    // Boss bars, drawn by the fight scene's HUD: fractions of the red and yellow bars, and whether shown.
    bool hasBossBars() const { return bossBars_; }
    bool areBossBarsVisible() const { return bossBarsVisible_; }
    void showBossBars();
    float getRedBar() const { return redBar_; }
    float getYellowBar() const { return yellowBar_; }
    // The bars the fight drew for them (null without them), in the fight scene at the top of the window.
    eng::Node* getRedBarNode() const { return redBarNode_.get(); }
    eng::Node* getYellowBarNode() const { return yellowBarNode_.get(); }

    // The transformation circle of a boss (the "baozou" command); replaces any earlier one.
    void setTransformationCircle(eng::Sprite* circle);
    eng::Sprite* getTransformationCircle() const { return transformationCircle_; }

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
    eng::Vec2 planeOffset() const;
    eng::Rect reachBox(const eng::Vec2& planePos) const;
    eng::Rect boneBox(const eng::Bone& bone, const eng::Vec2& planePos, eng::Vec2* centre) const;
    eng::Rect bodyBox(const eng::Vec2& planePos) const;
    void createHitAnimation(eng::Vec2 pos, int owner, int bulletType);
    void addTimedEffect(eng::Node* effect, eng::Node* parent, int z, float seconds, int* gate);
    eng::FiniteTimeAction* deathFlight();
    void removeStatusNodes();
    void removeBossBars();

    WaveDelegate* waveDelegate_ = nullptr;
    MonsterObject* monster_ = nullptr;  // child
    BarrageSystem* barrage_ = nullptr;  // retained; its parent is the fight scene
    int monsterId_ = 0;
    int hp_ = 0, maxHP_ = 0;
    int dropID_ = -1, gold_ = 0, point_ = 0;
    bool canFire_ = true;
    bool dying_ = false;
    bool hittable_ = true;
    eng::Vec2 lastPlanePosition_;
    bool planeSeen_ = false;
    bool contactToggle_ = false;
    int hitGates_[3] = {0, 0, 0};
    int statusGates_[3] = {0, 0, 0};  // poison, ice, thunder hit particles alive
    bool frozen_ = false, poisoned_ = false, paralysed_ = false;
    int poisonSchedules_ = 0;
    std::vector<eng::Node*> statusNodes_;  // lasting status effects, children of the unit or its monster
    eng::Sprite* arcBackground_ = nullptr;
    eng::ProgressTimer* arc_ = nullptr;
    float arcPercent_ = 0;
    bool bossBars_ = false, bossBarsVisible_ = false;
    float redBar_ = 0, yellowBar_ = 0;
    eng::RefPtr<eng::Node> redBarNode_, yellowBarNode_;
    eng::Sprite* transformationCircle_ = nullptr;
    float circleAngle_ = 0;
    std::vector<eng::Bone*> bodyBones_;
    std::vector<eng::Bone*> bossBones_;
};

}  // namespace skyjoust
