/*
 * Loads bullet patterns from their JSON files and keeps each result, null included, in a map by
 * name. get() answers from the map or calls read(); invalidating erases the entry, so the next
 * get() reads again.
 */
#include "src/barrage/PatternCache.h"

#include "engine/base/JsonDocument.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace skyjoust {

namespace {
PatternCache* instance = nullptr;
}

PatternCache& PatternCache::getInstance() {
    if (!instance) instance = new PatternCache();
    return *instance;
}

// References from getInstance() end here, while patterns already handed out live on through their
// shared pointers. A later getInstance() starts with an empty cache.
void PatternCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

std::string PatternCache::fileName(const std::string& name) { return "res/table/bullets/" + name + ".json"; }

PatternCache::Pattern PatternCache::get(const std::string& name) {
    auto it = patterns_.find(name);
    if (it != patterns_.end()) return it->second;
    // Counts failed reads as well.
    ++reads_;
    return patterns_.emplace(name, read(name)).first->second;
}

PatternCache::Pattern PatternCache::read(const std::string& name) {
    const std::string path = fileName(name);
    const std::string text = eng::FileUtils::getInstance().getStringFromFile(path);
    // The barrage stays empty and the game goes on; the log says once why.
    if (text.empty()) {
        eng::logOnce("pattern file missing or empty: " + path);
        return nullptr;
    }
    auto document = std::make_shared<rapidjson::Document>();
    if (!eng::json::parse(*document, text) || !document->IsObject()) {
        eng::logOnce("pattern file does not read: " + path);
        return nullptr;
    }
    return document;
}

void PatternCache::invalidate(const std::string& name) { patterns_.erase(name); }

bool PatternCache::invalidateFile(const std::string& file) {
    const std::string folder = fileName("");
    const std::string folderPart = folder.substr(0, folder.size() - 5);  // without ".json"
    // The folder part has 18 characters and ".json" 5, so a file needs more than 23 to hold a
    // name. "res/table/bullets/a.json" has 24, and the substr below takes 24 - 23 = 1 character
    // from position 18: "a".
    if (file.size() <= folder.size() || file.compare(0, folderPart.size(), folderPart) != 0 ||
        file.compare(file.size() - 5, 5, ".json") != 0)
        return false;
    invalidate(file.substr(folderPart.size(), file.size() - folder.size()));
    return true;
}

void PatternCache::clear() { patterns_.clear(); }

}  // namespace skyjoust
