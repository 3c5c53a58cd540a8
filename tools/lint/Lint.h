#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/JsonLayout.h"

namespace skyjoust {

// Checks the game's data files under one asset folder against the layouts the core reads, and collects one
// line per fault: "file: path.in.json: what is wrong". The core reads every file leniently (a wrong cell
// reads as its default), so a fault here is a value the game would silently ignore or misread.
class Lint {
public:
    explicit Lint(std::string assetDir);

    // A wave file to check beside those the stage table names (a wave played on its own).
    void addWave(const std::string& name) { extraWaves_.push_back(name); }

    // Every check, in the order the files depend on each other (bullet kinds and tables name the others).
    void run();
    const std::vector<std::string>& faults() const { return faults_; }

    // The default bag ships signed and encrypted with the script key of config/launch.json; this writes
    // res/table/BagInfo.json from its plain JSON text.
    bool sealBag(const std::string& plainText);

private:
    // The kinds of the layouts' cells, and two more for the members of objects.
    enum Kind : char {
        INT = static_cast<char>(eng::json::Kind::Int),
        NUMBER = static_cast<char>(eng::json::Kind::Number),
        FLAG = static_cast<char>(eng::json::Kind::Flag),
        STRING = static_cast<char>(eng::json::Kind::String),
        ARRAY = static_cast<char>(eng::json::Kind::Array),
        OBJECT = 'o',
        ANY = '*'
    };

    void fault(const std::string& file, const std::string& path, const std::string& what);
    // Parses a file of the asset folder (everything before the first "{" or "[" is skipped when `skipPrefix`).
    bool load(const std::string& file, rapidjson::Document& doc, bool skipPrefix);
    // One element against its expected JSON kind; an integer written as a real is a fault of its own.
    bool check(const std::string& file, const std::string& path, const rapidjson::Value* v, char kind);
    // An array read by position: `shape` gives the kind of each position, `minSize` its fixed part.
    void checkArray(const std::string& file, const std::string& path, const rapidjson::Value& v,
                    const std::string& shape, size_t minSize);

    // An array against the layout the core reads it with (nested arrays included).
    void checkLayout(const std::string& file, const std::string& path, const rapidjson::Value& v, const eng::json::Shape& shape);

    void checkBulletKinds(const std::string& file, bool player);
    void checkPatterns();
    void checkPattern(const std::string& file, const std::string& name);
    int checkGroup(const std::string& file, const std::string& path, const rapidjson::Value& group, int emittersBefore,
                   int kindCount);
    void checkEmitter(const std::string& file, const std::string& path, const rapidjson::Value& e, int kindCount);
    void checkEvents(const std::string& file, const std::string& path, const rapidjson::Value& groups, bool emitter,
                     int kindCount);
    void checkConfig();
    void checkRowTable(const std::string& name, const eng::json::Shape* layout);
    void checkReferences();
    void checkBag();
    void checkWaves();
    void checkWave(const std::string& name, const std::string& from);
    void checkSpawnLoop(const std::string& file, const std::map<int, std::vector<int>>& spawns);
    // The authoring faults the wave reader lets through: planes recorded twice, units without a position,
    // reals where integers belong, unknown commands, events and planes that are named but not there.
    void checkWaveRecords(const std::string& file, const rapidjson::Value& root);
    void checkCommand(const std::string& file, const std::string& path, const rapidjson::Value& step,
                      const std::set<int>& events, const std::set<int>& planes);
    // The files the core plays by fixed names: effect animations, particles, pictures, the HUD's frames, sounds.
    void checkEffects();
    void checkLayouts();
    // A particle file: there, a property list with particles, its texture there. `from`/`path` name who asks
    // (empty: the core itself).
    void checkParticle(const std::string& from, const std::string& path, const std::string& file);
    // An effect armature file holding armature `name`, its frames in its sheets, with at least one movement.
    void checkEffectArmature(const std::string& from, const std::string& path, const std::string& file,
                             const std::string& name);
    // An emitter whose first volley would come after its last tick or the pattern's cycle never fires.
    void checkFiring(const std::string& file, const std::string& path, const rapidjson::Value& emitter, int frameCount);
    void checkArmature(const std::string& kind, const std::string& name, const std::string& from, const std::string& path);

    std::string dir_;
    std::vector<std::string> faults_;
    std::set<std::string> enemyFrames_, playerFrames_, uiFrames_;
    int enemyKinds_ = 0, playerKinds_ = 0;
    std::set<std::string> playerPatterns_, enemyPatterns_;  // named by the tables
    std::map<std::string, std::pair<std::string, std::string>> patternRefs_;  // name -> the first cell naming it
    std::map<std::string, rapidjson::Document> tables_;
    bool playerPattern_ = false;          // the pattern being checked is fired by the player's side
    std::vector<std::string> extraWaves_;
    std::set<std::string> checkedFiles_;  // particle and effect files already checked (each is reported once)
};

}  // namespace skyjoust
