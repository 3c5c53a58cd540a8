#pragma once

#include <set>
#include <string>
#include <vector>

#include "src/waves/FightWave.h"

namespace skyjoust {

class EndlessInfo;
class WaveFile;

// What the waves of a fight will need while it runs, gathered from their wave files before the first frame
// and loaded into the caches, so that no frame of the fight reads or decodes a file: the monsters'
// armatures (with the sprite sheets they name), their bullet patterns and those the wave events switch
// to, the particle effects and armatures the events show, and what a boss shows when it transforms.
class StagePreload {
public:
    // Every wave of a stage's list, or every wave endless mode can draw.
    void addWaves(const std::vector<FightWave>& waves);
    void addEndless(const EndlessInfo& endless);
    // A wave file by name, read and gathered from (each name once; a missing file adds nothing).
    void addWave(const std::string& name);
    // What one parsed wave file names.
    void addWaveFile(const WaveFile& wave);
    // A monster kind of the monster table: its armature and bullet pattern.
    void addMonster(int monsterId);

    // Loads everything gathered into the armature, texture, particle and pattern caches.
    void load() const;

    const std::set<std::string>& getWaves() const { return waves_; }
    const std::set<std::string>& getArmatures() const { return armatures_; }  // armature files
    const std::set<std::string>& getParticles() const { return particles_; }  // particle files
    const std::set<std::string>& getPictures() const { return pictures_; }
    const std::set<std::string>& getPatterns() const { return patterns_; }      // pattern names

private:
    std::set<std::string> waves_;
    std::set<std::string> armatures_;
    std::set<std::string> particles_;
    std::set<std::string> pictures_;
    std::set<std::string> patterns_;
    std::set<int> monsters_;
};

}  // namespace skyjoust
