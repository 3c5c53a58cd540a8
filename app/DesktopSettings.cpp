/*
 * Keeps the player's volumes and key bindings in a JSON file inside a given folder. Loading starts
 * from the defaults and replaces only what the file gives in a usable form, so one bad entry does
 * not cost the others. Loading does not touch the audio engine: applyVolumes has to be called for
 * the volumes to be heard.
 */
#include "app/DesktopSettings.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/AudioEngine.h"
#include "engine/base/JsonDocument.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace skyjoust {

namespace {

namespace fs = std::filesystem;

void readVolume(const rapidjson::Value& root, const char* key, int& volume) {
    auto it = root.FindMember(key);
    if (it == root.MemberEnd() || !it->value.IsNumber()) return;
    // Clamped first, then cut to a whole number: 130 gives 100, -5 gives 0 and 79.9 gives 79.
    volume = static_cast<int>(std::clamp(it->value.GetDouble(), 0.0, 100.0));
}

// An action may have a single name or an array of names. An action the file leaves out keeps the
// bindings it had.
void readKeys(const rapidjson::Value& root, eng::InputBindings& bindings) {
    auto keys = root.FindMember("keys");
    if (keys == root.MemberEnd() || !keys->value.IsObject()) return;
    for (int action = 0; action < eng::InputBindings::kActionCount; ++action) {
        auto entry = keys->value.FindMember(eng::InputBindings::actionName(action));
        if (entry == keys->value.MemberEnd()) continue;
        std::vector<int> found;
        bool listed = false;
        auto take = [&found, &listed](const rapidjson::Value& name) {
            if (!name.IsString()) return;
            listed = true;
            // A name that gives key 0 is skipped, and the rest of the list still counts.
            if (int key = eng::InputBindings::keyFromName(name.GetString())) found.push_back(key);
        };
        if (entry->value.IsArray()) {
            for (const auto& name : entry->value.GetArray()) take(name);
            // An array written empty unbinds the action on purpose, unlike one whose names are all
            // unknown, which changes nothing.
            if (entry->value.Empty()) {
                bindings.keys[action].clear();
                continue;
            }
        } else {
            take(entry->value);
        }
        if (listed && !found.empty()) bindings.keys[action] = found;
    }
}

}  // namespace

DesktopSettings DesktopSettings::load(const std::string& folder) {
    DesktopSettings settings;
    fs::path path = fs::path(folder) / kFileName;
    std::error_code error;
    // With no file yet, the defaults are written out, which gives the player a complete file to
    // edit.
    if (!fs::exists(path, error)) {
        settings.save(folder);
        return settings;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    eng::json::ParseError why;
    // Valid JSON with another root, such as an array, counts as damaged too; the parser then has
    // no reason to give, hence the fallback text.
    if (!eng::json::parse(doc, text.str(), &why) || !doc.IsObject()) {
        eng::log("settings: %s is damaged (%s); the defaults are used", path.c_str(),
                 why.what.empty() ? "not an object" : why.what.c_str());
        // Kept aside for the player to look at; not overwritten when it cannot be moved.
        if (eng::FileUtils::keepAside(path.string())) settings.save(folder);
        return settings;
    }
    readVolume(doc, "music_volume", settings.musicVolume);
    readVolume(doc, "effect_volume", settings.effectVolume);
    readKeys(doc, settings.bindings);
    return settings;
}

std::string DesktopSettings::toJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    w.StartObject();
    w.Key("music_volume");
    w.Int(musicVolume);
    w.Key("effect_volume");
    w.Int(effectVolume);
    w.Key("keys");
    w.StartObject();
    // Every action is written, an unbound one as an empty array, which readKeys takes as unbound
    // again; left out, it would come back with its default keys.
    for (int action = 0; action < eng::InputBindings::kActionCount; ++action) {
        w.Key(eng::InputBindings::actionName(action));
        w.StartArray();
        for (int key : bindings.keys[action]) w.String(eng::InputBindings::keyName(key).c_str());
        w.EndArray();
    }
    w.EndObject();
    w.EndObject();
    return std::string(buffer.GetString()) + "\n";
}

bool DesktopSettings::save(const std::string& folder) const {
    std::error_code error;
    fs::create_directories(folder, error);
    std::string text = toJson();
    return eng::FileUtils::writeFile((fs::path(folder) / kFileName).string(), eng::Bytes(text.begin(), text.end()));
}

void DesktopSettings::applyVolumes() const {
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    // The cast comes before the division: 75 gives 0.75, where whole numbers would give 0 for
    // everything below 100.
    audio.setMusicVolume(static_cast<float>(musicVolume) / 100.0f);
    audio.setEffectVolume(static_cast<float>(effectVolume) / 100.0f);
}

}  // namespace skyjoust
