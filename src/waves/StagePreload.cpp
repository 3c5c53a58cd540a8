/*
 * Collects names into sets by walking wave files and the game tables, then hands the sets to the
 * caches in one pass. addWaves and addEndless both go through addWave, which parses a file and
 * passes it to addWaveFile; that calls addMonster and addDrop for the units it finds. Gathering
 * can happen in any order, but load must come last because it takes the sets as they stand. An id
 * absent from its table when first added is still remembered as done, so the tables must be filled
 * before gathering starts.
 */
#include "src/waves/StagePreload.h"

#include <algorithm>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/JsonFields.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Label.h"
#include "src/barrage/PatternCache.h"
#include "src/data/FlyDragonObject.h"
#include "src/data/KnightObject.h"
#include "src/data/MonsterObject.h"
#include "src/data/TableManager.h"
#include "src/waves/EndlessInfo.h"
#include "src/waves/EnemySprite.h"
#include "src/waves/FightWaveNode.h"
#include "src/waves/WaveFile.h"

namespace skyjoust {

void StagePreload::addWaves(const std::vector<FightWave>& waves) {
    for (const FightWave& wave : waves) addWave(wave.name);
}

// Goes from bands to levels to the waves of a level. A wave listed in several levels is read once,
// since addWave drops repeated names.
void StagePreload::addEndless(const EndlessInfo& endless) {
    for (const auto& band : endless.getTables())
        for (const EndlessInfo::Level& level : band)
            for (const auto& [id, wave] : level) addWave(wave.name);
}

void StagePreload::addWave(const std::string& name) {
    // The name is recorded before the file is read, so a missing or unreadable wave is not tried
    // again and still appears in getWaves.
    if (name.empty() || !waves_.insert(name).second) return;
    // Binds to the element inside the map, so parsing needs no second copy of the text. std::map
    // keeps its elements in place as more waves are added, so the pointers getWaveText gave out
    // earlier stay usable while this object lives.
    const std::string& text = waveTexts_[name] =
        eng::FileUtils::getInstance().getStringFromFile(WaveFile::fileName(name));
    WaveFile wave;
    if (wave.load(name, text)) addWaveFile(wave);
}

const std::string* StagePreload::getWaveText(const std::string& name) const {
    auto it = waveTexts_.find(name);
    return it == waveTexts_.end() ? nullptr : &it->second;
}

void StagePreload::addMonster(int monsterId) {
    // Marking the id first means a monster shared by many units costs one table lookup, and an
    // unknown id is not looked up again.
    if (!monsters_.insert(monsterId).second) return;
    const auto& monsters = TableManager::getInstance().monsterInfos;
    auto it = monsters.find(monsterId);
    if (it == monsters.end()) return;
    if (!it->second.armatureFile.empty()) armatures_.insert(MonsterObject::armatureFileOf(it->second.armatureFile));
    if (!it->second.bullet.empty()) patterns_.insert(it->second.bullet);
}

void StagePreload::addDrop(int dropId) {
    if (!drops_.insert(dropId).second) return;
    const rapidjson::Value& items = TableManager::getInstance().getDropTableValue(dropId, "item");
    if (!items.IsArray()) return;
    for (const rapidjson::Value& item : items.GetArray())
        if (std::string file = itemParticleFile(eng::json::toInt(item)); !file.empty()) particles_.insert(file);
}

std::string StagePreload::itemParticleFile(int itemId) {
    std::string particle = eng::json::toString(TableManager::getInstance().getItemTableValue(itemId, "particle"));
    return particle.empty() ? particle : "res/particle/" + particle + ".plist";
}

void StagePreload::addDragon(int dragonId) {
    if (!dragons_.insert(dragonId).second) return;
    TableManager& tables = TableManager::getInstance();
    auto dragon = tables.dragonInfos.find(dragonId);
    if (dragon == tables.dragonInfos.end()) return;
    if (!dragon->second.armatureFile.empty())
        armatures_.insert(FlyDragonObject::armatureFileOf(dragon->second.armatureFile));
    pictures_.insert(FlyDragonObject::collisionImageOf(dragonId));
    if (!dragon->second.furious.empty()) patterns_.insert(dragon->second.furious);
    // Levels are matched on the id part of their key alone, so the whole table is scanned and the
    // patterns of all the dragon's levels are found.
    for (const auto& [key, level] : tables.dragonLevelInfos)
        if (key.id == dragonId && !level.bullet.empty()) patterns_.insert(level.bullet);
    // The rider comes from the knight table through knightOf. Without a row or an armature name
    // there, the dragon's own files gathered above still stand.
    auto knight = tables.knightInfos.find(FlyDragonObject::knightOf(dragonId));
    if (knight != tables.knightInfos.end() && !knight->second.armatureFile.empty())
        armatures_.insert(KnightObject::armatureFileOf(knight->second.armatureFile));
}

// Runs in two passes whose order matters: the planes fill bossArmatures, which the "changeAction"
// branch of the events then reads. Events are gathered whether or not a plane refers to them.
void StagePreload::addWaveFile(const WaveFile& wave) {
    std::vector<std::string> bossArmatures;
    const rapidjson::Value& planes = eng::json::member(wave.getDocument(), "planes");
    if (planes.IsArray()) {
        for (const rapidjson::Value& object : planes.GetArray()) {
            if (!object.IsObject()) continue;
            // Decodes each plane record directly instead of asking by id, so planes that appear
            // only later in the wave are covered too.
            for (const UnitRecord& unit : WaveFile::readPlane(object).units) {
                addMonster(unit.dataIndex);
                if (unit.hasDropID) addDrop(unit.dropID);
                // Keeps a running maximum over all waves added so far: units worth 20, 50 and 30
                // leave 50.
                if (unit.hasPoint) mostPoints_ = std::max(mostPoints_, unit.point);
                const auto& monsters = TableManager::getInstance().monsterInfos;
                auto it = monsters.find(unit.dataIndex);
                // Two units of the same boss put its armature in the list twice, which does no
                // harm because the art ends up in sets.
                if (it != monsters.end() && it->second.type == EnemySprite::kBossType)
                    bossArmatures.push_back(it->second.armatureFile);
            }
        }
    }
    for (const auto& [id, events] : wave.getEvents()) {
        for (const EventInfo& step : events.eventData) {
            // A missing name is looked up as the command would: "" names a file too (which is missing).
            const std::string name = step.strArgs.empty() ? std::string() : step.strArgs[0];
            const std::string& command = step.eventName;
            // Command names are compared literally, and a command not listed here adds nothing.
            // One that starts to show a new file needs its own branch, using the FightWaveNode
            // helper that builds the path, or that file is left out of the preload.
            if (command == "changeBullet" || command == "addLocBullet") {
                patterns_.insert(name);
            } else if (command == "addParticle") {
                particles_.insert(FightWaveNode::monsterParticleFile(name));
            } else if (command == "addLocParticle" || command == "addParticleMove") {
                particles_.insert(FightWaveNode::particleFile(name));
            } else if (command == "createGold") {
                armatures_.insert(FightWaveNode::kGoldShowerArmatureFile);
            } else if (command == "addLocArmature") {
                armatures_.insert(FightWaveNode::effectArmatureFile(name));
            } else if (command == "changeAction" && name == "baozou") {
                // The transformation shows the art of whichever boss of the wave it turns.
                for (const std::string& armature : bossArmatures) {
                    FightWaveNode::TransformationArt art = FightWaveNode::transformationArtOf(armature);
                    pictures_.insert(art.picture);
                    armatures_.insert(art.armatureFile);
                }
            }
        }
    }
}

// Requests each distinct name once per call, however many waves share it. The sets are left
// untouched, so a second call asks the caches for everything again.
void StagePreload::load() const {
    eng::ArmatureDataManager& armatures = eng::ArmatureDataManager::getInstance();
    for (const std::string& file : armatures_) armatures.addArmatureFileInfo(file);
    eng::TextureCache& textures = eng::TextureCache::getInstance();
    for (const std::string& picture : pictures_) textures.addImage(picture);
    for (const std::string& file : particles_) eng::ParticleSystem::preloadFile(file);
    PatternCache& patterns = PatternCache::getInstance();
    for (const std::string& name : patterns_) patterns.preload(name);
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    for (const std::string& file : sounds_) audio.preloadEffect(file);
    for (const std::string& file : music_) audio.preloadBackgroundMusic(file);
    for (const std::string& font : fonts_) eng::Label::keepFont(font);
}

}  // namespace skyjoust
