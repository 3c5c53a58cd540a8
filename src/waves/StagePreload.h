#pragma once

#include <map>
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
// to, the particle effects and armatures the events show, what a boss shows when it transforms, the glow of
// every item the units can drop, the dragons the craft can become, the music the fight changes to and the fonts of its labels.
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
    // The items of a drop of the drop table: the particle file each item glows with.
    void addDrop(int dropId);
    // A dragon of the dragon table: its armature and its rider's, its hit point's picture, its patterns at
    // every level and furious.
    void addDragon(int dragonId);
    // The particle file an item of the item table glows with ("res/particle/<particle>.plist"); empty for
    // an item without one.
    static std::string itemParticleFile(int itemId);
    // Files the fight itself shows (hits, statuses, skills), and its sound effects.
    void addParticle(const std::string& file) { particles_.insert(file); }
    void addPicture(const std::string& file) { pictures_.insert(file); }
    void addSound(const std::string& file) { sounds_.insert(file); }
    void addPattern(const std::string& name) { patterns_.insert(name); }
    void addMusic(const std::string& file) { music_.insert(file); }
    // A font the fight's labels use (theirs and the scripts'), by name ("Arial") or file.
    void addFont(const std::string& font) { fonts_.insert(font); }

    // Loads everything gathered into the armature, texture, particle, pattern and sound caches.
    void load() const;

    // The text of a wave file read here (empty for a missing file); null for a wave never added.
    const std::string* getWaveText(const std::string& name) const;

    const std::set<std::string>& getWaves() const { return waves_; }
    const std::set<std::string>& getArmatures() const { return armatures_; }  // armature files
    const std::set<std::string>& getParticles() const { return particles_; }  // particle files
    const std::set<std::string>& getPictures() const { return pictures_; }
    const std::set<std::string>& getPatterns() const { return patterns_; }      // pattern names
    const std::set<std::string>& getSounds() const { return sounds_; }
    const std::set<std::string>& getMusic() const { return music_; }
    const std::set<std::string>& getFonts() const { return fonts_; }
    // The most score points one unit of the waves bursts into when it dies (0: none).
    int getMostPoints() const { return mostPoints_; }

private:
    std::set<std::string> waves_;
    std::map<std::string, std::string> waveTexts_;
    std::set<std::string> armatures_;
    std::set<std::string> particles_;
    std::set<std::string> pictures_;
    std::set<std::string> patterns_;
    std::set<std::string> sounds_;
    std::set<std::string> music_;
    std::set<std::string> fonts_;
    std::set<int> monsters_;
    std::set<int> drops_;
    std::set<int> dragons_;
    int mostPoints_ = 0;
};

}  // namespace skyjoust
