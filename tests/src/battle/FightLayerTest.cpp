/*
 * Drives whole fights headless, frame by frame at 1/60 s, and checks the tick order, the waves,
 * pause and resume, the win and loss records, the boss warning, the endless sprint and homing.
 * Tests that need to see inside the tick use a fight whose collision, skill, award and tutorial
 * steps only write down that they were called, while its background, wave and sound steps record
 * and then run for real. Script globals such as items and goldDes are the input from outside, so
 * they are set before the fight is created. After that, tests write the fight's state directly and
 * let frames or single update calls carry it on.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/View.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/barrage/TraceTarget.h"
#include "src/battle/FightAwards.h"
#include "src/battle/FightCollisions.h"
#include "src/battle/FightHud.h"
#include "src/battle/FightSkills.h"
#include "src/waves/EnemyPlane.h"
#include "src/waves/FightWave.h"
#include "src/waves/FightWaveNode.h"
#include "tests/src/battle/FightTestSupport.h"

using namespace skyjoust;

namespace {

using Steps = std::vector<std::string>;

// The concerns of a recording fight write the steps of the tick they are asked for.
struct RecordingCollisions : FightCollisions {
    // The parameter hides the field of the same name, so steps(steps) binds the field to the
    // caller's list. All recorders of a fight share that one list, which is what makes the order
    // between them visible.
    RecordingCollisions(FightLayer& fight, FightState& state, Steps& steps)
        : FightCollisions(fight, state), steps(steps) {}
    // The base version is not called here or in the other overrides, so a recording fight resolves
    // no hits in these passes and tests set lives and counters by hand.
    void updatePlayerCollision() override { steps.push_back("playerCollision"); }
    void updateEmneyCollision() override { steps.push_back("enemyCollision"); }
    void updateShieldState(float) override { steps.push_back("shield"); }
    void updateParticleCollison(float) override { steps.push_back("particles"); }
    Steps& steps;
};

struct RecordingSkills : FightSkills {
    RecordingSkills(FightLayer& fight, FightState& state, Steps& steps)
        : FightSkills(fight, state), steps(steps) {}
    // This step appears in the list only while the fight is sprinting; the plain tick expected
    // below has no entry for it.
    void updateSpurHit(float) override { steps.push_back("spurHit"); }
    void updateMP(float) override { steps.push_back("mp"); }
    void followCraft(float) override { steps.push_back("follow"); }
    Steps& steps;
};

struct RecordingAwards : FightAwards {
    RecordingAwards(FightLayer& fight, FightState& state, Steps& steps)
        : FightAwards(fight, state), steps(steps) {}
    void updateAwardCollision() override { steps.push_back("awardCollision"); }
    void updateAwardEffect(float) override { steps.push_back("awardEffect"); }
    void updateGoldFall(float) override { steps.push_back("goldFall"); }
    Steps& steps;
};

// Notes the fight time of each tutorial check.
struct RecordingHud : FightHud {
    RecordingHud(FightLayer& fight, FightState& state, std::vector<float>& guides)
        : FightHud(fight, state), guides(guides) {}
    // Stores the fight time instead of a step name, so a test can measure how long after a wave's
    // start the check came.
    void fightGuild(float) override { guides.push_back(state_.fightTime); }
    std::vector<float>& guides;
};

// Records the steps of the tick in the order they run. Its waves finish only when the test says so
// (unless controlWaves is off), and the test may name the first living enemy.
class RecordingFight : public FightLayer {
public:
    // Creation goes through the engine's factory, which can reach the protected constructor only
    // because of the friend declaration below.
    static RecordingFight* make(int stage) { return eng::Factory::create<RecordingFight>(stage); }
    // Unlike the recorders' overrides, this one goes on to the real update, so the background, the
    // waves and the sounds behave as in an ordinary fight.
    void updateBG(float dt) override { steps.push_back("bg"); FightLayer::updateBG(dt); }
    void updateFightWave(float dt) override { steps.push_back("waves"); FightLayer::updateFightWave(dt); }
    // The recorders hold references to this list but live in inherited fields, which are destroyed
    // after it. A recorder must therefore not write to it from its destructor.
    Steps steps;
    std::vector<float> guides;  // fightTime of each tutorial check
    std::vector<std::string> started;  // wave files, in order of starting
    // Ids of the waves that count as over. Adding an id takes effect at the next wave update,
    // which then drops the wave from the active ones.
    std::set<int> finished;
    bool controlWaves = true;
    TraceTarget* enemy = nullptr;

    // With no enemy named by the test the real search runs, so the override changes nothing by
    // default.
    TraceTarget* firstLivingEnemy() const override { return enemy ? enemy : FightLayer::firstLivingEnemy(); }

protected:
    friend struct eng::Factory;
    // The body runs after the base constructor and after the lists are built, so it can put the
    // recorders in the inherited places and hand them references to live lists.
    RecordingFight() {
        collisions_ = std::make_unique<RecordingCollisions>(*this, state_, steps);
        skills_ = std::make_unique<RecordingSkills>(*this, state_, steps);
        awards_ = std::make_unique<RecordingAwards>(*this, state_, steps);
        hud_ = std::make_unique<RecordingHud>(*this, state_, guides);
    }
    // The name is noted before the node is made, so the list gives the order in which waves were
    // started whatever becomes of their nodes.
    FightWaveNode* createWaveNode(const FightWave& wave) override {
        started.push_back(wave.name);
        return FightLayer::createWaveNode(wave);
    }
    // The id alone decides while controlWaves is on; the node's own state is ignored, so a wave
    // without planes stays active until the test ends it.
    bool isWaveFinished(int id, FightWaveNode* wave) const override {
        return controlWaves ? finished.count(id) > 0 : FightLayer::isWaveFinished(id, wave);
    }
    void updateSoundEffect(float dt) override { steps.push_back("sound"); FightLayer::updateSoundEffect(dt); }
};

// Adds to the shared fight fixture a way to enter a recording fight the way an ordinary one is
// entered.
class FightLayerTest : public FightTest {
protected:
    // The recording fight of the stage as the running scene's fight.
    RecordingFight* enterRecording(int stage) {
        eng::Scene* fightScene = eng::Scene::create();
        RecordingFight* fight = RecordingFight::make(stage);
        fight->setTag(FightLayer::kTag);
        fightScene->addChild(fight);
        director().replaceScene(fightScene);
        // This frame is already spent when the caller gets the fight; steps recorded in it stay in
        // the list unless the caller clears them.
        frames(1);
        return fight;
    }
};

}  // namespace

TEST_F(FightLayerTest, SceneHoldsTheFightAsChildTagOne) {
    FightLayer* fight = enterFight(1);
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->getTag(), 1);
    EXPECT_EQ(fight->getName(), "FightLayer");
    EXPECT_EQ(fight->getState().stageId, 1);
    ASSERT_NE(fight->getPlayer(), nullptr);
    EXPECT_EQ(fight->getPlayer()->getLocalZOrder(), 500);
    EXPECT_EQ(fight->getEnemyBulletCache()->getLocalZOrder(), 800);
    EXPECT_EQ(fight->getPlayerBulletCache()->getLocalZOrder(), 400);
    EXPECT_TRUE(fight->getPlayerBulletCache()->getNormalBatch()->getBlendFunc().isAdditive());
    EXPECT_EQ(fight->getDeadEnemyNode()->getLocalZOrder(), 200);
    EXPECT_EQ(fight->getExplosionNode()->getLocalZOrder(), 300);
    // Entering: the craft is held below the screen and the finger does not move it yet.
    EXPECT_FALSE(fight->getState().moveEnabled);
    EXPECT_FALSE(fight->getState().wavesRunning);
    // Enemies show the hit particles of the dragon flying.
    const std::array<std::string, 3> hits{"res/particle/a.plist", "res/particle/b.plist", "res/particle/c.plist"};
    // The table is changed after the fight was built, so the check passes only if the fight looks
    // the effects up when asked and keeps no copy from its creation.
    TableManager::getInstance().dragonInfos[101].hitEffects = hits;
    EXPECT_EQ(fight->getHitEffects(), hits);
}

TEST_F(FightLayerTest, StageWaveListSkipsElementsThatAreNotArrays) {
    FightLayer* fight = enterFight(1);
    ASSERT_NE(fight, nullptr);
    // Pending waves are keyed by wave id, so at(2) is wave 2 and not the third element.
    const auto& pending = fight->getPendingWaves();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending.at(2).name, "after_end");
    EXPECT_EQ(pending.at(2).afterId, 1);
    EXPECT_EQ(pending.at(2).startType, WAVE_START_AFTER_END);
    EXPECT_FLOAT_EQ(pending.at(2).delay, 0.5f);
    // The 0.5 s delay does not run yet: it begins to count only when wave 1 has ended.
    EXPECT_FALSE(pending.at(2).counting);
}

TEST_F(FightLayerTest, GoldFactorFollowsTheScriptsStageGold) {
    struct Case {
        int goldDes;
        int stage;
        float factor;
    };
    // The same goldDes of 4 gives 0.6 in stage 1 but 0.018 in stage 100, so endless mode has its
    // own factor. With goldDes 0 the gold of a stage is left whole.
    for (Case c : {Case{4, 1, 0.6f}, Case{12, 1, 0.1f}, Case{0, 1, 1.0f}, Case{4, 100, 0.018f}}) {
        lua("goldDes = " + std::to_string(c.goldDes));
        // Creating the fight is enough: the factor is worked out then, which is why goldDes is set
        // first and no frame is run.
        FightLayer* fight = FightLayer::create(c.stage);
        ASSERT_NE(fight, nullptr);
        EXPECT_FLOAT_EQ(fight->getState().goldFactor, c.factor) << c.goldDes << " stage " << c.stage;
    }
}

TEST_F(FightLayerTest, EndlessRankItemSetsBonusesAndIsUsedUp) {
    struct Case {
        int item;
        int sprint, pointAdd, bonusC, bonusD;
    };
    // Item 7 gives 3 to each start bonus, item 8 a sprint of 2, and 0 means no item and no bonus.
    for (Case c : {Case{7, 0, 0, 3, 3}, Case{8, 2, 0, 0, 0}, Case{0, 0, 0, 0, 0}}) {
        lua("items[5] = " + std::to_string(c.item));
        FightLayer* fight = FightLayer::create(100);
        ASSERT_NE(fight, nullptr);
        EXPECT_EQ(fight->getState().sprintBonus, c.sprint) << c.item;
        EXPECT_EQ(fight->getState().pointAddBonus, c.pointAdd) << c.item;
        EXPECT_EQ(fight->getState().startBonusC, c.bonusC) << c.item;
        EXPECT_EQ(fight->getState().startBonusD, c.bonusD) << c.item;
        // The item is taken when the fight is created, so a second fight would start without the
        // bonus.
        EXPECT_EQ(luaInt("items[5]"), 0);
    }
}

TEST_F(FightLayerTest, TickRunsItsStepsInOrderAndAlternatesCollisionPasses) {
    RecordingFight* fight = RecordingFight::make(1);
    scene->addChild(fight);
    // Drops whatever was recorded while the fight was being added, so that the list starts at a
    // tick boundary.
    fight->steps.clear();
    frames(2);
    // The third entry is a slot, filled below with the collision pass of the tick. Each tick has
    // 11 steps, so two ticks must give exactly 22 entries.
    std::vector<std::string> one{"bg", "waves", "", "awardCollision", "awardEffect", "goldFall",
                                 "shield", "mp", "follow", "sound", "particles"};
    std::vector<std::string> expected;
    // A tick runs one pass only: the enemies' on the first, the player's on the second. Swapping
    // these names would fail the test, since the starting pass is part of the rule.
    for (const char* pass : {"enemyCollision", "playerCollision"}) {
        for (const std::string& step : one) expected.push_back(step.empty() ? pass : step);
    }
    EXPECT_EQ(fight->steps, expected);
    EXPECT_NEAR(fight->getState().fightTime, 2.0f / 60, 1e-6);
    EXPECT_FALSE(fight->getState().collisionPhase);
}

TEST_F(FightLayerTest, WonFightStopsCollectingPickUps) {
    RecordingFight* fight = RecordingFight::make(1);
    scene->addChild(fight);
    fight->getState().fightWon = true;
    // Sprinting is switched on to show that the win stops only the collecting: the sprint's hit
    // step still runs in the same tick.
    fight->getState().sprinting = true;
    fight->steps.clear();
    frames(1);
    EXPECT_EQ(std::count(fight->steps.begin(), fight->steps.end(), "awardCollision"), 0);
    EXPECT_EQ(std::count(fight->steps.begin(), fight->steps.end(), "spurHit"), 1);
}

TEST_F(FightLayerTest, WavesStartByTypeAfterTheirDelays) {
    RecordingFight* fight = RecordingFight::make(1);
    scene->addChild(fight);
    // The flag and the first waves are normally reached through the craft's entry. Setting them by
    // hand and calling the wave update directly lets the test choose each time step.
    fight->getState().wavesRunning = true;
    fight->beginFightWaves();
    EXPECT_EQ(fight->started, std::vector<std::string>{"first"});
    EXPECT_EQ(fight->getState().startedWaveCount, 1);
    // Wave 3 waits 1 s from the start of wave 1; wave 2 waits for wave 1 to end.
    fight->updateFightWave(0.5f);
    EXPECT_EQ(fight->started.size(), 1u);
    // 0.5 + 0.5 reaches the 1 s delay exactly, and both numbers are exact as floats, so a delay
    // that is just reached counts as over.
    fight->updateFightWave(0.5f);
    EXPECT_EQ(fight->started, (std::vector<std::string>{"first", "after_start"}));
    EXPECT_FALSE(fight->getPendingWaves().at(2).counting);

    fight->finished.insert(1);
    // This update removes wave 1 and sets wave 2 counting, but does not start it. The next 0.5 s
    // completes its delay.
    fight->updateFightWave(0.1f);
    EXPECT_EQ(fight->getActiveWaves().count(1), 0u);
    EXPECT_TRUE(fight->getPendingWaves().at(2).counting);
    fight->updateFightWave(0.5f);
    EXPECT_EQ(fight->started.back(), "after_end");
    EXPECT_EQ(fight->getState().startedWaveCount, 3);
    EXPECT_FALSE(fight->getState().fightWon);

    // The win needs both maps empty: nothing was pending before this step either, yet waves 2 and
    // 3 were still active and held it back.
    fight->finished.insert({2, 3});
    fight->updateFightWave(0.1f);
    EXPECT_TRUE(fight->getActiveWaves().empty());
    EXPECT_TRUE(fight->getState().fightWon);
}

TEST_F(FightLayerTest, StageWithoutWavesGoesStraightToTheWin) {
    FightLayer* fight = enterFight(2);
    ASSERT_NE(fight, nullptr);
    EXPECT_TRUE(fight->getPendingWaves().empty());
    // The entry takes 60 frames. With nothing pending and nothing active, the very first wave
    // update already decides the win.
    frames(61);  // the entry, then the first tick of the waves
    EXPECT_TRUE(fight->getState().wavesRunning);
    EXPECT_TRUE(fight->getState().fightWon);
}

TEST_F(FightLayerTest, WinRecordHoldsStarsGoldAndGrowPoints) {
    FightLayer* fight = enterFight(1);
    ASSERT_NE(fight, nullptr);
    fight->getState().goldCount = 25;
    fight->getState().pointCount = 340;
    // Ten seconds cover the entry, the three waves without planes, their delays and the flight
    // out, after which the record is written.
    frames(60 * 10);
    ASSERT_TRUE(fight->getState().fightFinished);
    const eng::ValueMap& record = fight->getResultRecord();
    EXPECT_EQ(record.at("stage").asInt(), 1);
    EXPECT_EQ(record.at("result").asInt(), 1);
    EXPECT_EQ(record.at("point").asInt(), 340);
    EXPECT_EQ(record.at("gold").asInt(), 25);
    EXPECT_EQ(record.at("pointAdd").asInt(), 7);  // dragon 101's grow point at level 1
    EXPECT_EQ(record.at("star2").asInt(), 1);     // fought within 1000 s
    EXPECT_EQ(record.at("star3").asInt(), 1);     // every (none) enemy killed
    // The win record has "result" and no "kill"; the loss record has it the other way round.
    // Readers must test for the key before using it.
    EXPECT_EQ(record.count("kill"), 0u);
    EXPECT_EQ(record.at("livesLost").asInt(), 0);
    EXPECT_EQ(luaInt("results"), 1);
    EXPECT_EQ(luaInt("result.gold"), 25);
    // The purse starts at 100, and 100 + 25 gives 125.
    EXPECT_EQ(luaInt("items[4]"), 125);  // the gold is banked
    // The craft flew off the top of the screen.
    EXPECT_GT(fight->getPlayer()->getPositionY(), director().getWinSize().height);
}

TEST_F(FightLayerTest, StarConditionsReadOnlyElementsOneAndTwo) {
    // Stage 2's "three_star" has two elements: star2 is "no life lost" and star3 is 0.
    FightLayer* fight = enterFight(2);
    ASSERT_NE(fight, nullptr);
    // The life is taken before the frames run because the conditions are judged when the fight
    // ends. The fight is still won, only without the star.
    fight->getPlayer()->setLives(fight->getPlayer()->getLives() - 1);
    frames(60 * 10);
    ASSERT_TRUE(fight->getState().fightFinished);
    EXPECT_EQ(fight->getResultRecord().at("star2").asInt(), 0);
    EXPECT_EQ(fight->getResultRecord().at("star3").asInt(), 0);
}

TEST_F(FightLayerTest, LossRecordAfterTheScriptsEndTheFight) {
    RecordingFight* fight = enterRecording(1);
    ASSERT_NE(fight, nullptr);
    fight->getState().killCount = 4;
    fight->getState().goldCount = 9;
    fight->onPause(true);
    // Choice 0 gives the fight up, while -1 resumes it. The record is ready after the following
    // frame.
    CppToLua::continueFight(fight, 0);
    frames(1);
    ASSERT_TRUE(fight->getState().fightFinished);
    const eng::ValueMap& record = fight->getResultRecord();
    EXPECT_EQ(record.at("stage").asInt(), 1);
    EXPECT_EQ(record.at("kill").asInt(), 4);
    EXPECT_EQ(record.at("gold").asInt(), 9);
    EXPECT_EQ(record.at("point").asInt(), 0);
    EXPECT_EQ(record.at("pointAdd").asInt(), 7);
    EXPECT_EQ(record.count("result"), 0u);
    EXPECT_EQ(luaInt("items[4]"), 100);  // a loss banks no gold
}

TEST_F(FightLayerTest, ContinueFightIgnoresOtherHandlesAndChoices) {
    FightLayer* fight = enterFight(1);
    ASSERT_NE(fight, nullptr);
    fight->onPause(true);
    int other = 0;
    // A handle that is not the running fight must be turned away without being used as one; here
    // it points at a plain int.
    CppToLua::continueFight(&other, -1);
    EXPECT_TRUE(fight->isPaused());
    fight->continueFight(5);
    EXPECT_TRUE(fight->isPaused());
    CppToLua::continueFight(fight, -1);
    EXPECT_FALSE(fight->isPaused());
    EXPECT_TRUE(fight->getState().controlsEnabled);
}

// Scripts that cannot take the pause menu's call (missing, or failing) never answer it: headless the run
// ends with a log line and a failing status; shown on a screen, the fight goes on by itself.
TEST_F(FightLayerTest, APauseTheScriptsCannotAnswerDoesNotHoldTheFight) {
    struct ScreenView : eng::View {
        ScreenView() { init("screen", eng::Size(480, 800), 1); }
    };
    std::string logged;
    eng::setLogSink([&logged](const std::string& line) { logged += line + "\n"; });
    for (const char* script : {"createFightUILayer = nil", "function createFightUILayer() error('broken') end"}) {
        // The failed pause of the previous round stopped the director, so it is started again
        // before the next script is tried.
        director().startAnimation();
        FightLayer* fight = enterFight(1);
        ASSERT_NE(fight, nullptr);
        lua(script);
        // Each round is judged by its own log lines; without this the second would pass on the
        // text of the first.
        logged.clear();
        fight->onPause(true);
        EXPECT_FALSE(director().isAnimating()) << script;
        EXPECT_EQ(director().getExitStatus(), FightLayer::kScriptsCannotAnswer) << script;
        EXPECT_NE(logged.find("which cannot come"), std::string::npos) << logged;

        // Holds a reference to the headless view while another takes its place, so that it is
        // still alive when it is put back at the end of the round.
        eng::RefPtr<eng::View> headless(director().getView());
        auto* screen = new ScreenView();
        director().setView(screen);
        // The director keeps the view from here on, and this gives up the reference that came with
        // new.
        screen->release();
        fight->onPause(true);
        EXPECT_FALSE(fight->isPaused()) << script;
        EXPECT_TRUE(fight->getState().controlsEnabled) << script;
        director().setView(headless.get());
    }
}

TEST_F(FightLayerTest, AMenuThatAnswersAtOnceLeavesTheFightRunning) {
    // Headless scripts resume from inside the menu call: the pause must be complete before it opens.
    FightLayer* fight = enterFight(1);
    ASSERT_NE(fight, nullptr);
    // The menu script answers by calling back into the fight, so the functions it calls have to be
    // registered on the script stack first.
    CppToLua::registerScriptFunctions(stack());
    lua("answerMenuAtOnce = true");
    fight->onPause(true);
    EXPECT_EQ(luaInt("menus"), 1);
    EXPECT_FALSE(fight->isPaused());
    EXPECT_TRUE(fight->getState().controlsEnabled);
}

TEST_F(FightLayerTest, PausePathsResetTheGameSpeedAndOpenTheMenu) {
    enum Path { BACK_KEY, BACKGROUND };
    for (Path path : {BACK_KEY, BACKGROUND}) {
        FightLayer* fight = enterFight(1);
        ASSERT_NE(fight, nullptr);
        // The script state lives through both rounds, so the menus are counted from here rather
        // than from zero.
        int menus = luaInt("menus");
        // A slow game speed is set first; at the normal speed the reset to 1 would pass without
        // doing anything.
        director().getScheduler().setTimeScale(0.1f);
        if (path == BACK_KEY) director().getEventDispatcher().handleKey(eng::KeyCode::BACK, false);
        else director().getEventDispatcher().dispatchCustomEvent("APPLICATION_EVENT");
        EXPECT_FLOAT_EQ(timeScale(), 1.0f) << path;
        EXPECT_TRUE(fight->isPaused()) << path;
        EXPECT_FALSE(fight->getState().controlsEnabled) << path;
        EXPECT_EQ(luaInt("menus"), menus + 1) << path;
        // In Lua 0 counts as true, so this expression yields 0 for a missing handle and 1 for one
        // that was passed.
        EXPECT_EQ(luaInt("fightHandle == nil and 0 or 1"), 1);
        // The scripts resume through continueFight with the handle they were given.
        CppToLua::continueFight(fight, -1);
        EXPECT_FALSE(fight->isPaused()) << path;
        EXPECT_EQ(fight->getState().fingerCount, 0);
    }
}

TEST_F(FightLayerTest, NoPauseWhileATutorialShowsOrAfterTheRecord) {
    FightLayer* fight = enterFight(1);
    ASSERT_NE(fight, nullptr);
    lua("guide = true");
    director().getEventDispatcher().handleKey(eng::KeyCode::BACK, false);
    EXPECT_FALSE(fight->isPaused());
    lua("guide = false");
    director().getEventDispatcher().handleKey(eng::KeyCode::BACK, true);  // a press does nothing
    EXPECT_FALSE(fight->isPaused());
    // Set by hand to stand for a written record; from then on neither the key nor the event going
    // to the background may pause the fight.
    fight->getState().fightFinished = true;
    director().getEventDispatcher().handleKey(eng::KeyCode::BACK, false);
    director().getEventDispatcher().dispatchCustomEvent("APPLICATION_EVENT");
    EXPECT_FALSE(fight->isPaused());
    // Covers all four tries at once: none of them may have reached the scripts.
    EXPECT_EQ(luaInt("menus"), 0);
}

TEST_F(FightLayerTest, BossWarningHoldsTheGunsThenStartsTheBossTimer) {
    RecordingFight* fight = enterRecording(1);
    ASSERT_NE(fight, nullptr);
    frames(70);
    // The boss music was read with the fight: changing to it reads no file.
    std::vector<std::string> reads;
    // The observer refers to the local list, so it has to be removed again before this test
    // returns.
    eng::FileUtils::getInstance().setReadObserver([&reads](const std::string& name, const std::string&) { reads.push_back(name); });
    fight->createBossAppr();
    frames(1);
    EXPECT_FALSE(fight->getState().controlsEnabled);
    EXPECT_EQ(dynamic_cast<eng::NullAudioBackend&>(eng::AudioEngine::getInstance().getBackend()).musicPath(),
              "res/sound/android/audio_boss_bgm.ogg");
    EXPECT_EQ(std::count(reads.begin(), reads.end(), "res/sound/android/audio_boss_bgm.ogg"), 0);
    eng::FileUtils::getInstance().setReadObserver({});
    frames(60 * 5);
    EXPECT_TRUE(fight->getState().bossTimerOn);
    // Fewer than 10 shields: the fight pauses for the scripts' consumable tip.
    EXPECT_TRUE(fight->isPaused());
    EXPECT_EQ(luaInt("tips"), 1);
    CppToLua::continueFight(fight, -1);
    // The timer reads exactly these 30 frames, 0.5 s, so it had not advanced before the tip paused
    // the fight and did not run during the pause.
    frames(30);
    EXPECT_NEAR(fight->getState().bossTime, 30.0f / 60, 1e-4);
}

TEST_F(FightLayerTest, BossWarningWithTenShieldsDoesNotPause) {
    // Ten is the boundary: the tip comes below it, not at it.
    lua("items[1] = 10");
    RecordingFight* fight = enterRecording(1);
    ASSERT_NE(fight, nullptr);
    fight->createBossAppr();
    frames(60 * 5 + 2);
    EXPECT_TRUE(fight->getState().bossTimerOn);
    EXPECT_FALSE(fight->isPaused());
    EXPECT_EQ(luaInt("tips"), 0);
}

TEST_F(FightLayerTest, BackgroundScrollsThroughARepeatingTexture) {
    FightLayer* fight = FightLayer::create(1);
    ASSERT_NE(fight, nullptr);
    ASSERT_NE(fight->getBackground(), nullptr);
    EXPECT_EQ(fight->getBackground()->getLocalZOrder(), -100);
    // bg_move_speed 100: 10.5 s scroll 1050 pixels, 26 into the second period, keeping the sign.
    fight->updateBG(10.5f);
    // The offset itself grows without wrapping. Only the texture rectangle wraps, by a period of
    // 1024: 1050 - 1024 = 26, with the minus sign kept.
    EXPECT_FLOAT_EQ(fight->getState().bgOffset, -1050.0f);
    eng::Rect rect = fight->getBackground()->getTextureRect();
    EXPECT_FLOAT_EQ(rect.origin.y, -26.0f);
    EXPECT_FLOAT_EQ(rect.size.width, director().getWinSize().width);
    EXPECT_FLOAT_EQ(rect.size.height, director().getWinSize().height);
}

TEST_F(FightLayerTest, SoundCooldownsStopAtZero) {
    FightLayer* fight = enterFight(1);
    ASSERT_NE(fight, nullptr);
    fight->getState().goldSoundCooldown = 0.02f;
    fight->getState().pointSoundCooldown = 1.0f;
    // Three frames are 0.05 s, more than the 0.02 s left on the gold sound, so it stops at 0
    // instead of reaching -0.03. The other falls to 0.95.
    frames(3);
    EXPECT_FLOAT_EQ(fight->getState().goldSoundCooldown, 0.0f);
    EXPECT_NEAR(fight->getState().pointSoundCooldown, 1.0f - 3.0f / 60, 1e-5);
}

TEST_F(FightLayerTest, EndlessSprintRunsAtTheSprintSpeedAndEndsAtNormalSpeed) {
    lua("items[5] = 8");  // sprint of 2 s
    FightLayer* fight = enterFight(100);
    ASSERT_NE(fight, nullptr);
    frames(61);  // the entry, then the sprint begins
    EXPECT_TRUE(fight->getState().sprinting);
    EXPECT_FLOAT_EQ(timeScale(), 2.5f);
    EXPECT_TRUE(fight->getPlayer()->isGunsHeld());
    EXPECT_FALSE(fight->getState().controlsEnabled);
    // Pausing drops to normal speed; resuming restores the sprint's.
    director().getEventDispatcher().handleKey(eng::KeyCode::BACK, false);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    CppToLua::continueFight(fight, -1);
    EXPECT_FLOAT_EQ(timeScale(), 2.5f);
    // The sprint is timed without the 2.5 speed: 2 s are 120 frames, and one more sees it ended.
    // Timed in fight time it would be over after 48.
    frames(121);  // 2 s of real time
    EXPECT_FALSE(fight->getState().sprinting);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(fight->getState().moveEnabled);
    EXPECT_FALSE(fight->getPlayer()->isGunsHeld());
}

TEST_F(FightLayerTest, EndlessWithoutRankItemStartsItsFirstWaveAfterTheEntry) {
    RecordingFight* fight = enterRecording(100);
    ASSERT_NE(fight, nullptr);
    ASSERT_NE(fight->getEndlessInfo(), nullptr);
    // Endless mode keeps no list of waves to come, so an empty map here does not stop the first
    // wave from starting.
    EXPECT_TRUE(fight->getPendingWaves().empty());
    frames(60);
    EXPECT_FALSE(fight->getState().sprinting);
    EXPECT_EQ(fight->getState().startedWaveCount, 0);
    frames(1);
    EXPECT_EQ(fight->getState().startedWaveCount, 1);
    // The first endless wave has id 0, while the stage's own waves are numbered from 1.
    EXPECT_EQ(fight->getActiveWaves().count(0), 1u);
    EXPECT_FLOAT_EQ(fight->getState().goldFactor, 0.018f);
}

TEST_F(FightLayerTest, WavesSeeTheFightThroughTheirDelegate) {
    FightLayer* fight = enterFight(1);
    ASSERT_NE(fight, nullptr);
    WaveDelegate& waves = *fight;
    EXPECT_EQ(waves.getStageId(), 1);
    EXPECT_EQ(waves.getEnemyBulletCache(), fight->getEnemyBulletCache());
    EXPECT_EQ(waves.getEndlessInfo(), nullptr);
    // The counters need no monster, so null is enough to show that each call adds one.
    waves.addMonster(nullptr);
    waves.addMonster(nullptr);
    waves.addKillMonster(nullptr);
    EXPECT_EQ(fight->getState().spawnedCount, 2);
    EXPECT_EQ(fight->getState().killCount, 1);
    EXPECT_FALSE(waves.isPlayerDown());
    fight->getPlayer()->setLives(0);
    EXPECT_TRUE(waves.isPlayerDown());
    EXPECT_EQ(waves.getPlayerCollisionRect().size.width, 20);
}

namespace {

// A target that never dies or moves. Tests keep it on the stack, so the fight and its bullets have
// to let go of it before the test returns.
struct StillEnemy : TraceTarget {
    bool isTraceTargetDead() const override { return false; }
    eng::Vec2 getTraceTargetPosition() const override { return {240, 700}; }
};

// The homing bullets of the dragon's furious pattern once the furious state is on.
int homingBullets(FightLayer* fight, const TraceTarget* target, int* aimed) {
    int count = 0;
    *aimed = 0;
    for (Bullet* bullet : fight->getPlayerBulletCache()->getAllBullets()) {
        if (bullet->getBulletType() != 2) continue;
        ++count;
        // Having the target is not enough: the bullet must also have its curve switched on and a
        // curve time that is not negative.
        if (bullet->getTraceTarget() == target && bullet->getTraceCurve() && bullet->getTraceCurveTime() >= 0) ++*aimed;
    }
    return count;
}

}  // namespace

TEST_F(FightLayerTest, HomingBulletsTakeTheFirstLivingEnemyOrWaitForOne) {
    BagInfoLogic::getInstance().bagInfos[101].level = 5;
    RecordingFight* fight = enterRecording(1);
    ASSERT_NE(fight, nullptr);
    frames(61);
    PalyerPlane* player = fight->getPlayer();
    // The attack upgrade has to succeed before the furious state is asked for; otherwise the
    // missing homing bullets would be blamed on the wrong step.
    ASSERT_TRUE(player->doAttackUp(true));
    player->doFurious();
    frames(30);
    int aimed = 0;
    StillEnemy enemy;
    EXPECT_GT(homingBullets(fight, &enemy, &aimed), 0);
    EXPECT_EQ(aimed, 0);  // no enemy alive: they fly on untargeted

    fight->enemy = &enemy;
    // One frame is enough for bullets already in flight to take the enemy, not just for newly
    // fired ones.
    frames(1);
    int count = homingBullets(fight, &enemy, &aimed);
    EXPECT_GT(count, 0);
    EXPECT_EQ(aimed, count);
    // The enemy goes: the bullets forget it (and would take the next living enemy).
    fight->enemy = nullptr;
    // The enemy is withdrawn first: if it were still named, the next frame would give it back to
    // the bullets that were just reset.
    fight->resetTraceTarget(nullptr);
    frames(1);
    EXPECT_GT(homingBullets(fight, &enemy, &aimed), 0);
    EXPECT_EQ(aimed, 0);
    for (Bullet* bullet : fight->getPlayerBulletCache()->getAllBullets())
        EXPECT_EQ(bullet->getTraceTarget(), nullptr);
}

TEST_F(FightLayerTest, OnlyTheFirstThreeWavesScheduleTheTutorialCheck) {
    // Endless mode on an empty stage table: every wave has no planes and ends on its first tick.
    RecordingFight* fight = RecordingFight::make(100);
    // The real rule for a finished wave is needed here, or the first wave would stay active and no
    // later one could start.
    fight->controlWaves = false;
    scene->addChild(fight);
    fight->getState().wavesRunning = true;
    frames(20);
    EXPECT_GE(fight->getState().startedWaveCount, 4);
    EXPECT_TRUE(fight->guides.empty());
    frames(90);
    // At least four waves have started, yet only three checks came, so the fourth scheduled none.
    ASSERT_EQ(fight->guides.size(), 3u);
    // Endless waves start as the fight's beginning waves do: the check comes 1.6 s later.
    EXPECT_NEAR(fight->guides[0], 1.6f + 1.0f / 60, 2.0f / 60);
    EXPECT_GT(fight->guides[1], fight->guides[0]);
}

namespace {

// Every fight of the run starts at `first` while it lives.
struct FromWave {
    explicit FromWave(const std::string& first) { FightLayer::setFromWave(first); }
    ~FromWave() { FightLayer::setFromWave({}); }
};

// Sums the units of every plane in every active wave. Pending waves add nothing, so 0 can also
// mean that no wave has begun.
size_t livingUnits(const FightLayer& fight) {
    size_t units = 0;
    for (const auto& [id, wave] : fight.getActiveWaves())
        for (const auto& [planeId, plane] : wave->getPlanes()) units += plane->getUnitMap().size();
    return units;
}

}  // namespace

TEST_F(FightLayerTest, FromWaveStartsTheStageAtThatWaveOnceTheCraftHasFlownIn) {
    // Stage 4: wave 1 has no planes; wave 2 ("target", two units) follows its end 30 s later.
    {
        FightLayer* fight = enterFight(4);
        ASSERT_NE(fight, nullptr);
        // Seventy frames pass the 60 of the entry but are far from the 30 s delay, so without a
        // starting wave nothing is on the screen yet.
        frames(70);
        EXPECT_TRUE(fight->getState().entryFinished);
        EXPECT_EQ(fight->getPendingWaves().count(2), 1u);
        EXPECT_EQ(livingUnits(*fight), 0u);
    }
    // Declared after the first fight and before the second, because only fights created while it
    // lives begin at wave 2.
    FromWave from("2");
    FightLayer* fight = enterFight(4);
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->getPendingWaves().count(1), 0u);
    // Half of the entry: wave 1 is already gone from the pending waves, but wave 2 still waits for
    // the craft to arrive.
    frames(30);
    EXPECT_FALSE(fight->getState().entryFinished);
    EXPECT_TRUE(fight->getActiveWaves().empty());
    frames(40);
    ASSERT_TRUE(fight->getState().entryFinished);
    // Wave 2 is active after 70 frames, so its 30 s delay was skipped along with the wave it
    // follows.
    ASSERT_EQ(fight->getActiveWaves().count(2), 1u);
    EXPECT_EQ(fight->getActiveWaves().size(), 1u);
    EXPECT_EQ(livingUnits(*fight), 2u);
    // The skipped wave is not counted as started.
    EXPECT_EQ(fight->getState().startedWaveCount, 1);
    // The craft is as fresh as at any start.
    EXPECT_EQ(fight->getPlayer()->getLives(), fight->getPlayer()->getMaxLives());
    EXPECT_GT(fight->getPlayer()->getMaxLives(), 0);
    EXPECT_GE(fight->getSkills().getMP(), fight->getSkills().getMPMax() - 0.01f);
}
