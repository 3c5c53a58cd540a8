#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/events/Event.h"
#include "engine/scene/Layer.h"
#include "src/battle/FightState.h"
#include "src/battle/PalyerPlaneDelegate.h"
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

namespace skyjoust {

class BulletShowInfoLib;
class BulletTextureCache;
class EndlessInfo;
class FightAwards;
class FightCollisions;
class FightHud;
class FightSkills;
class FightWaveNode;
class PalyerPlane;
class StagePreload;
class TraceTarget;

// The battle: one layer in its own scene that loads the fight's resources, owns the player's craft, the
// waves, the bullet caches and the effects, and runs one tick per frame in a fixed order. A fight ends with
// a win or a loss record handed to the scripts. Stage 100 is endless mode.
//
// The frame loop, the waves, the entry, pausing and the result records live here; collisions, skills,
// pick-ups and the HUD are concerns of their own (FightCollisions, FightSkills, FightAwards, FightHud) that
// share the fight's record (FightState). update() calls them in the frame's order.
class FightLayer : public eng::Layer, public WaveDelegate, public PalyerPlaneDelegate {
public:
    static constexpr int kTag = 1;
    static constexpr int kEndlessStage = 100;

    // A scene holding the fight of the stage as its child with tag 1 and name "FightLayer".
    static eng::Scene* scene(int stage);
    static FightLayer* create(int stage);
    // The running scene's child with tag 1 when it is a fight; null otherwise.
    static FightLayer* getRunningFight();
    // Characters that fly every fight of this run instead of those loaded in the bag, each at its saved level
    // (level 1 when not owned); the bag and the save are not touched. A dragon of 0 keeps the bag's choice;
    // a wing-man of 1 is none.
    struct CraftChoice {
        int dragon = 0;
        int wingman1 = 1;
        int wingman2 = 1;
    };
    static void setCraftChoice(const CraftChoice& choice);
    static const CraftChoice& getCraftChoice();
    // Every fight of this run but the endless one starts at this wave of its stage (a wave id or a wave
    // file name; see FightWave::startFrom), the craft fresh as at any start; empty: at the first wave.
    static void setFromWave(const std::string& first);
    static const std::string& getFromWave();
    // A wave file (by name) that every fight of this run plays alone, from the start, in place of its
    // stage's list; empty: the stage's own waves. Endless mode keeps its generator.
    static void setOnlyWave(const std::string& name);
    static const std::string& getOnlyWave();

    bool init(int stage);
    using eng::Layer::init;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Pausing and ending.
    void onPause(bool showMenu);
    void onResume();
    void continueFight(int choice);
    // The scripts could not take the call that was to answer this pause (the function is missing or
    // failed), so no answer will come: in a window the fight goes on by itself with the choice; headless,
    // where no one can step in, the run ends with a log line and exit status kScriptsCannotAnswer.
    void scriptsCannotAnswer(const char* call, int choice);
    static constexpr int kScriptsCannotAnswer = 3;
    // The scripts' answer to the revival offer (1: revive), before they continue the fight.
    void onBtnBuyLife(int choice);
    void endFight();
    // The engine's global time scale: 1 is normal speed.
    void setGameSpeed(float scale);
    void createPauseEffect(float seconds, eng::Node* node, bool trick);
    void createBossAppr() override;
    void addMonster() { state_.spawnedCount += 1; }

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
    // The desktop's shield and trick keys (and pad buttons): the two item buttons.
    void onItemKey(eng::KeyCode key);
    void startSprint();
    void endSprint();

    void createBG();
    virtual void updateBG(float dt);

    PalyerPlane* getPlayer() const { return player_; }
    BulletTextureCache* getEnemyBulletCache() override { return enemyCache_; }
    BulletTextureCache* getPlayerBulletCache() const { return playerCache_; }
    BulletShowInfoLib* getEnemyBulletLib() override { return enemyLib_; }
    BulletShowInfoLib* getPlayerBulletLib() const { return playerLib_; }
    eng::Node* getDeadEnemyNode() override { return deadEnemyNode_; }
    eng::Node* getExplosionNode() override { return explosionNode_; }
    eng::Sprite* getBackground() const { return background_; }
    // Where falling coins and points are drawn, and the particles that trail the points; null when their
    // pictures are missing.
    eng::Node* getCoinBatch() const { return coinBatch_; }
    eng::Node* getParticleBatch() const { return particleBatch_; }
    // The "boss_come" animation while the warning plays (null without the animation file).
    eng::Armature* getBossWarning() const { return bossWarning_.get(); }
    // The warning runs its timing with or without its animation.
    bool isBossWarningPlaying() const { return bossWarningNode_ != nullptr; }
    bool isPaused() const { return paused_; }
    const std::map<int, FightWave>& getPendingWaves() const { return pendingWaves_; }
    const std::map<int, eng::RefPtr<FightWaveNode>>& getActiveWaves() const { return activeWaves_; }
    // The endless generator; null outside endless mode.
    EndlessInfo* getEndlessInfo() override { return endless_.get(); }

    // WaveDelegate: what the waves ask of the fight. What belongs to collisions, skills and pick-ups goes on
    // to the concern that owns it.
    int getStageId() override { return state_.stageId; }
    const std::string* getPreloadedWave(const std::string& name) override;
    bool isPlayerDown() override;
    eng::Vec2 getPlayerAimPoint() override;
    eng::Rect getPlayerCollisionRect() override;
    bool isAttackUp() override;
    std::array<std::string, 3> getHitEffects() override;
    void hitPalyerPlane() override;
    void setControlsEnabled(bool enabled) override { state_.controlsEnabled = enabled; }
    void stopPlayerBullet() override;
    void startPlayerBullet() override;
    void addMonster(EnemySprite*) override { addMonster(); }
    void addKillMonster(EnemySprite* unit) override;
    void resetTraceTarget(EnemySprite* enemy) override;
    void createDropAnimation(int dropID, int gold, EnemySprite* unit) override;
    void setBossTimerOn(bool on) override { state_.bossTimerOn = on; }
    void setTrickAllowed(bool allowed) override;
    bool isSprinting() override { return state_.sprinting; }
    void onBlast(const eng::Vec2& position) override;
    void onSnowBullet(const eng::Vec2& position) override;
    void skillBulletGold(int range, float delayScale, int asGold) override;
    void createPauseEffect(float seconds) override { createPauseEffect(seconds, nullptr, false); }
    void addHarmfulParticle(eng::Node* particle) override;
    void removeHarmfulParticle(eng::Node* particle) override;
    eng::FiniteTimeAction* createGoldDrop(int amount, int radius, const eng::Vec2& centre) override;
    void createDropPoint(const eng::Vec2& position, const eng::Vec2& push, float hold) override;
    eng::Node* createBossBar(bool yellow, float length) override;
    void setBossBarPercent(eng::Node* bar, float percent) override;
    void statisticsAchieve(int kind, int id, int count) override;
    // PalyerPlaneDelegate: the first living enemy of the active waves (by wave id, plane id, unit index).
    TraceTarget* firstLivingEnemy() const override;
    // The record last handed to the scripts (empty until the fight ends).
    const eng::ValueMap& getResultRecord() const { return result_; }

    // The fight's shared record and its concerns.
    FightState& getState() { return state_; }
    const FightState& getState() const { return state_; }
    FightCollisions& getCollisions() { return *collisions_; }
    FightSkills& getSkills() { return *skills_; }
    FightAwards& getAwards() { return *awards_; }
    FightHud& getHud() { return *hud_; }

protected:
    friend struct eng::Factory;
    FightLayer();
    ~FightLayer() override;

    // The runner of a wave that starts, before it reads its wave file.
    virtual FightWaveNode* createWaveNode(const FightWave& wave);
    virtual bool isWaveFinished(int waveId, FightWaveNode* wave) const;
    // Every living enemy of the active waves is hit with its own remaining health from the player's side.
    void killAllEnemies();
    // The gold-sound and point-sound cooldowns count down to 0.
    virtual void updateSoundEffect(float dt);

    FightState state_;
    // Built with the fight; a variant fight may replace one before init.
    std::unique_ptr<FightCollisions> collisions_;
    std::unique_ptr<FightSkills> skills_;
    std::unique_ptr<FightAwards> awards_;
    std::unique_ptr<FightHud> hud_;

private:
    void loadResource();
    // Reads the waves the fight will run, and loads what their planes need and the fight's own effects,
    // before the first frame.
    void preloadFight();
    void startWave(FightWave wave, float guideDelay);
    void createEndlessInfo();
    void readRankItem();
    void handToScripts(const eng::ValueMap& record);
    void pauseFightObjects();

    PalyerPlane* player_ = nullptr;                 // a child
    BulletTextureCache* enemyCache_ = nullptr;
    BulletTextureCache* playerCache_ = nullptr;
    BulletShowInfoLib* enemyLib_ = nullptr;
    BulletShowInfoLib* playerLib_ = nullptr;
    eng::Node* deadEnemyNode_ = nullptr;
    eng::Node* explosionNode_ = nullptr;
    eng::Sprite* background_ = nullptr;
    eng::Node* coinBatch_ = nullptr;
    eng::Node* particleBatch_ = nullptr;
    eng::RefPtr<eng::Armature> bossWarning_;
    eng::RefPtr<eng::Node> bossWarningNode_;  // the animation, or a plain node standing in for it
    bool paused_ = false;
    eng::Armature* sprintEffect_ = nullptr;
    std::unique_ptr<EndlessInfo> endless_;
    std::unique_ptr<StagePreload> preload_;  // what the fight read before its first frame
    std::map<int, FightWave> pendingWaves_;
    std::map<int, eng::RefPtr<FightWaveNode>> activeWaves_;
    eng::ValueMap result_;
    eng::EventListener* touchListener_ = nullptr;
    eng::EventListener* customListener_ = nullptr;
};

}  // namespace skyjoust
