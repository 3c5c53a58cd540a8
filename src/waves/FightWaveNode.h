#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/RefVector.h"
#include "engine/scene/Node.h"
#include "src/waves/EnemyPlaneDelegate.h"
#include "src/waves/WaveFile.h"

namespace eng { class Armature; }

namespace skyjoust {

class BarrageSystem;
class EnemyPlane;
class EnemySprite;
class WaveDelegate;

// Runs one wave file inside the fight scene: spawns its planes (added to this node's parent, the fight
// scene, at z-order 200), starts their paths and events, spawns follow-up planes on their timers, retires
// finished planes and sets waveFinished when none is left. It also executes the thirteen wave commands of
// scripted events, and owns the free-standing barrages and the gold shower those commands create.
// The fight scene hands it a WaveDelegate before createWaveInfo.
class FightWaveNode : public eng::Node, public EnemyPlaneDelegate {
public:
    using Command = std::function<void(std::vector<int>, std::vector<std::string>, EnemyPlane*)>;
    // Every live plane the runner spawned, by plane id: several planes may share an id.
    using PlaneMap = std::multimap<int, EnemyPlane*>;
    // Spawning is bounded, so a plane that spawns itself cannot run a wave forever: at most this many
    // spawn-list entries fall due in one frame (the rest wait for the next), and at most this many
    // planes are spawned over the wave's life (later requests spawn nothing).
    static constexpr int kMaxTimedSpawnsPerFrame = 32;
    static constexpr int kMaxPlanesPerWave = 1000;

    static FightWaveNode* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void setWaveDelegate(WaveDelegate* delegate) { waveDelegate_ = delegate; }
    WaveDelegate* getWaveDelegate() const { return waveDelegate_; }

    void createWaveInfo(const std::string& name);
    // The same from the text of a wave file already in memory.
    void createWaveInfoWithText(const std::string& text);
    // Spawns every plane record with this id; returns the last plane spawned, or null.
    EnemyPlane* createPlanesInfo(int planeID);
    void createPathAnimation();
    void createEventAnimation();
    void update(float dt) override;
    void updateEnemyPlane(float dt);
    void updateBarrageSystemLoc(float dt);
    void updateGoldGen(float dt);
    void removePlane(EnemyPlane* plane) override;
    void runWaveCommand(const std::string& name, std::vector<int> intArgs, std::vector<std::string> strArgs,
                        EnemyPlane* plane) override;
    void onPause();
    void onResume();
    void onTrick();
    void startBullet(float dt);
    void onDeadHit(bool revived);
    void onUltrasound(const eng::Vec2&) {}
    void onBlast(const eng::Vec2&) {}
    void onCannonHit(const eng::Vec2&, int) {}
    void updateLocklLine(float) {}

    bool getWaveFinished() const { return waveFinished_; }
    float getElapsed() const { return elapsed_; }
    const WaveFile& getWaveFile() const { return wave_; }
    const PlaneMap& getPlanes() const { return planes_; }
    int getPlanesSpawned() const { return planesSpawned_; }
    const eng::RefVector<BarrageSystem>& getWaveBarrages() const { return waveBarrages_; }
    const std::map<std::string, Command>& getCommandTable() const { return commandTable_; }
    // The gold shower: amount per tick, seconds left, radius.
    int getGoldPerTick() const { return goldShower_.amount; }
    float getGoldSecondsLeft() const { return goldShower_.secondsLeft; }
    int getGoldRadius() const { return goldShower_.radius; }
    eng::Vec2 getGoldPosition() const { return goldShower_.position; }

    // The files the wave commands name: "addParticle" shows a monster particle file, "addLocParticle" and
    // "addParticleMove" a particle file, "addLocArmature" an effect armature.
    static std::string monsterParticleFile(const std::string& name);
    static std::string particleFile(const std::string& name);
    static std::string effectArmatureFile(const std::string& name);
    // The armature "createGold" shows where the gold shower falls.
    static constexpr const char* kGoldShowerArmatureFile = "res/particle/xiaomonvtexiao.ExportJson";
    // What a boss of this armature shows when it transforms (its "<armature>_baozou_color" setting picks
    // the colour): the circle's picture, the effect armature and the file it is in.
    struct TransformationArt {
        const char* picture;
        const char* armature;
        const char* armatureFile;
    };
    static TransformationArt transformationArtOf(const std::string& armatureFile);

protected:
    FightWaveNode() = default;
    friend struct eng::Factory;
    ~FightWaveNode() override;

private:
    void createCallBack();
    void startWave(bool loaded);
    // Spawns planeID and starts the paths and all the events of what was spawned.
    void spawnAndStart(int planeID);
    void startPlane(EnemyPlane* plane);
    void track(int planeID, EnemyPlane* plane);
    void untrack(PlaneMap::iterator it);
    eng::Node* fightNode();
    void bossTransformation(EnemySprite* unit);
    void createGold(const std::vector<int>& args);

    WaveDelegate* waveDelegate_ = nullptr;
    WaveFile wave_;
    PlaneMap planes_;  // retained until retired; a plane's owner is cleared when the runner goes
    int planesSpawned_ = 0;
    std::vector<EnemyPlane*> lastSpawned_;
    std::vector<EnemyPlane*> ticking_;  // the planes of this tick, held while spawning changes the map
    std::map<std::string, Command> commandTable_;
    eng::RefVector<BarrageSystem> waveBarrages_;
    struct GoldShower {
        eng::Vec2 position;
        int radius = 100;
        int amount = 0;
        float secondsLeft = 0;
        eng::Armature* effect = nullptr;  // retained
    } goldShower_;
    bool waveFinished_ = false;
    float elapsed_ = 0;
};

}  // namespace skyjoust
