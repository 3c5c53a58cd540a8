#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"
#include "src/waves/FightWave.h"
#include "src/waves/WaveDelegate.h"

namespace eng {
class Armature;
class EventListener;
class FiniteTimeAction;
class Scene;
class Sprite;
class Touch;
}  // namespace eng
namespace skyjoust { class BulletShowInfoLib; class BulletTextureCache; class EndlessInfo; class FightWaveNode; class TraceTarget; }
class PalyerPlane;

// The battle: one layer in its own scene that loads the fight's resources, owns the player's craft, the
// waves, the bullet caches and the effects, and runs one tick per frame in a fixed order. A fight ends with
// a win or a loss record handed to the scripts. Stage 100 is endless mode.
//
// The passes of collisions, skills, pick-ups and the HUD are the virtual steps of the tick below; their
// subsystems fill them in. Until they do, those steps do nothing and the tick keeps its order.
class FightLayer : public eng::Layer, public skyjoust::WaveDelegate {
public:
    static constexpr int kTag = 1;
    static constexpr int kEndlessStage = 100;

    // A scene holding the fight of the stage as its child with tag 1 and name "FightLayer".
    static eng::Scene* scene(int stage);
    static FightLayer* create(int stage);
    // The running scene's child with tag 1 when it is a fight; null otherwise.
    static FightLayer* getRunningFight();

    bool init(int stage);
    using eng::Layer::init;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Pausing and ending.
    void onPause(bool showMenu);
    void onResume();
    void continueFight(int choice);
    void endFight();
    void createPauseEffect(float seconds, eng::Node* node, bool trick);
    void createBossAppr() override;
    void addMonster() { spawnedCount += 1; }

    // Wave progression.
    void wavesStartDelay(int waveId, int startType);
    void createWavesInfo();
    void beginFightWaves();
    virtual void updateFightWave(float dt);
    eng::FiniteTimeAction* createFightWin();
    eng::FiniteTimeAction* createFightEnd();

    void playPointSound(float dt);
    void playGoldSound(float dt);

    // The craft.
    void createPlayer();
    void initPlayer();
    eng::FiniteTimeAction* createPlayerEnter(bool full);
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    void onTouchCancelled(eng::Touch* touch);
    // The back key released: pauses with the menu unless a tutorial shows or the fight has ended.
    void onBackKey();
    void startSprint();
    void endSprint();

    void createBG();
    virtual void updateBG(float dt);

    PalyerPlane* getPlayer() const { return player_; }
    skyjoust::BulletTextureCache* getEnemyBulletCache() override { return enemyCache_; }
    skyjoust::BulletTextureCache* getPlayerBulletCache() const { return playerCache_; }
    skyjoust::BulletShowInfoLib* getEnemyBulletLib() override { return enemyLib_; }
    skyjoust::BulletShowInfoLib* getPlayerBulletLib() const { return playerLib_; }
    eng::Node* getDeadEnemyNode() override { return deadEnemyNode_; }
    eng::Node* getExplosionNode() override { return explosionNode_; }
    eng::Sprite* getBackground() const { return background_; }
    eng::Armature* getBossWarning() const { return bossWarning_.get(); }
    const std::map<int, skyjoust::FightWave>& getPendingWaves() const { return pendingWaves_; }
    const std::map<int, eng::RefPtr<skyjoust::FightWaveNode>>& getActiveWaves() const { return activeWaves_; }
    // The endless generator; null outside endless mode.
    skyjoust::EndlessInfo* getEndlessInfo() override { return endless_.get(); }

    // WaveDelegate: what the waves ask of the fight. Drops, skills and hits on the craft arrive with
    // their subsystems.
    int getStageId() override { return stageId; }
    bool isPlayerDown() override;
    eng::Vec2 getPlayerAimPoint() override;
    eng::Rect getPlayerCollisionRect() override;
    void setControlsEnabled(bool enabled) override { controlsEnabled = enabled; }
    void stopPlayerBullet() override;
    void startPlayerBullet() override;
    void addMonster(skyjoust::EnemySprite*) override { addMonster(); }
    void addKillMonster(skyjoust::EnemySprite*) override { killCount += 1; }
    // An enemy is going: every homing player bullet forgets its target and takes a living one next tick.
    void resetTraceTarget(skyjoust::EnemySprite* enemy) override;
    void setBossTimerOn(bool on) override { bossTimerOn = on; }
    bool isSprinting() override { return sprinting; }
    void createPauseEffect(float seconds) override { createPauseEffect(seconds, nullptr, false); }
    void statisticsAchieve(int kind, int id, int count) override;
    // The first living enemy of the active waves (by wave id, plane id, unit index); null when none lives.
    virtual skyjoust::TraceTarget* firstLivingEnemy() const;
    // The record last handed to the scripts (empty until the fight ends).
    const eng::ValueMap& getResultRecord() const { return result_; }

    int stageId = 0;
    int startedWaveCount = 0;
    int spawnedCount = 0;
    int killCount = 0;
    int goldCount = 0;
    int pointCount = 0;
    float fightTime = 0;
    float bossTime = 0;
    bool bossTimerOn = false;
    bool wavesRunning = false;
    bool fightWon = false;
    bool fightFinished = false;
    bool moveEnabled = true;
    bool entryFinished = false;
    bool controlsEnabled = true;
    bool sprinting = false;
    float spurTimeScale = 0;
    float goldFactor = 1.0f;
    int sprintBonus = 0;
    int pointAddBonus = 0;
    int startBonusC = 0;
    int startBonusD = 0;
    bool autoShield = true;
    bool collisionPhase = false;
    bool starFlagA = true;
    bool starFlagB = false;
    bool starFlagC = true;
    float bgOffset = 0;
    float goldSoundCooldown = 0;
    float pointSoundCooldown = 0;
    int fingerCount = 0;

protected:
    FightLayer();
    ~FightLayer() override;

    // The runner of a wave that starts, before it reads its wave file.
    virtual skyjoust::FightWaveNode* createWaveNode(const skyjoust::FightWave& wave);
    virtual bool isWaveFinished(int waveId, skyjoust::FightWaveNode* wave) const;
    // Every living enemy of the active waves is hit with its own remaining health from the player's side.
    void killAllEnemies();

    // Steps of the tick that belong to collisions, pick-ups, skills and the HUD.
    virtual void updatePlayerCollision() {}
    virtual void updateEmneyCollision() {}
    virtual void updateAwardCollision() {}
    virtual void updateAwardEffect(float) {}
    virtual void updateGoldFall(float) {}
    virtual void updateSpurHit(float) {}
    virtual void updateForceField(float) {}
    virtual void updateBlackHole(float) {}
    virtual void updateShieldState(float) {}
    virtual void updateMP(float) {}
    virtual void updateSoundEffect(float dt);
    virtual void updateParticleCollison(float) {}
    virtual bool isForceFieldOn() const { return false; }
    virtual bool hasBlackHole() const { return false; }
    // Ends a running skill at a point (the skill ends where the finger touches).
    virtual void stopSkill(const eng::Vec2&, bool) {}
    virtual void beginSkill() {}
    virtual void onShield() {}
    virtual void createUI() {}
    // The tutorial check after one of the first three waves started.
    virtual void fightGuild(float) {}
    virtual void refreshPointInfo() {}
    // The revival after the scripts' offer was taken.
    virtual void createPalyerRelive() {}
    // Tutorial step 701 over the HUD's shop button; true when the scripts opened it.
    virtual bool showShopGuide() { return false; }

private:
    void loadResource();
    void startWave(skyjoust::FightWave wave, float guideDelay);
    void createEndlessInfo();
    void readRankItem();
    void setGameSpeed(float scale);
    void handToScripts(const eng::ValueMap& record);
    void pauseFightObjects();

    PalyerPlane* player_ = nullptr;                 // a child
    skyjoust::BulletTextureCache* enemyCache_ = nullptr;
    skyjoust::BulletTextureCache* playerCache_ = nullptr;
    skyjoust::BulletShowInfoLib* enemyLib_ = nullptr;
    skyjoust::BulletShowInfoLib* playerLib_ = nullptr;
    eng::Node* deadEnemyNode_ = nullptr;
    eng::Node* explosionNode_ = nullptr;
    eng::Sprite* background_ = nullptr;
    eng::RefPtr<eng::Armature> bossWarning_;
    eng::Armature* sprintEffect_ = nullptr;
    std::unique_ptr<skyjoust::EndlessInfo> endless_;
    std::map<int, skyjoust::FightWave> pendingWaves_;
    std::map<int, eng::RefPtr<skyjoust::FightWaveNode>> activeWaves_;
    eng::ValueMap result_;
    eng::EventListener* touchListener_ = nullptr;
    eng::EventListener* customListener_ = nullptr;
};
