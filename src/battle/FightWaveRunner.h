#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace skyjoust { class TraceTarget; }

class FightLayer;

// What the fight asks of a running wave: it reads its wave file, spawns and steers its enemies, and says
// when it is done. The wave subsystem provides the concrete runner through FightLayer::setWaveRunnerFactory;
// without one, a started wave has nothing to run and counts as finished at once.
class FightWaveRunner : public eng::Node {
public:
    virtual void createWaveInfo(const std::string& file) = 0;
    virtual bool isWaveFinished() const = 0;
    virtual void onPause() = 0;
    virtual void onResume() = 0;
    // The screen-clearing trick reaches every enemy of the wave.
    virtual void onTrick() = 0;
    // Every living enemy is killed by its own remaining health (the end of the endless sprint).
    virtual void killAllEnemies() = 0;
    // The wave's first living enemy, walking its planes and their units in order; null when none lives.
    virtual skyjoust::TraceTarget* firstLivingEnemy() = 0;
};

// Builds the runner of one wave for the fight (which is also its WaveDelegate); null when it cannot.
using FightWaveRunnerFactory = FightWaveRunner* (*)(FightLayer* fight);
