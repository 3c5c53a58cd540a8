/*
 * Builds the list of bullet kinds from JSON and answers lookups by index or by name. Both creation
 * paths end in deserializeBulletShowInfoLib, which registers the sprite sheet and then adds each
 * kind to the list and the name map. Neither path reports bad input: whatever could not be read is
 * simply absent from the library.
 */
#include "src/barrage/BulletShowInfoLib.h"

#include "engine/base/Create.h"
#include "engine/base/JsonDocument.h"
#include "engine/base/JsonFields.h"
#include "engine/resources/SpriteFrameCache.h"

namespace skyjoust {

BulletShowInfoLib* BulletShowInfoLib::creat(const std::string& text) {
    return eng::Factory::create<BulletShowInfoLib>(text);
}

// Takes the inner object that holds "texture" and "bullets", while creat takes the text of a whole
// document and looks up "bulletsInfo" in it.
BulletShowInfoLib* BulletShowInfoLib::createWithJsonData(const rapidjson::Value& value) {
    return eng::Factory::create<BulletShowInfoLib>(value);
}

bool BulletShowInfoLib::init(const rapidjson::Value& value) {
    deserializeBulletShowInfoLib(value);
    return true;
}

bool BulletShowInfoLib::init(const std::string& text) {
    rapidjson::Document document;
    if (!eng::json::parse(document, text) || !document.IsObject()) return true;
    if (const rapidjson::Value* info = eng::json::find(document, "bulletsInfo")) deserializeBulletShowInfoLib(*info);
    return true;
}

void BulletShowInfoLib::deserializeBulletShowInfoLib(const rapidjson::Value& value) {
    if (!value.IsObject()) return;
    const rapidjson::Value& texture = eng::json::member(value, "texture");
    if (texture.IsString()) eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(texture.GetString());
    const rapidjson::Value& bullets = eng::json::member(value, "bullets");
    if (!bullets.IsArray()) return;
    for (const auto& element : bullets.GetArray()) {
        // Every element takes an index, so that the kinds after a malformed one keep theirs.
        BulletShowInfo* info = BulletShowInfo::create();
        BulletShowInfo::fileLayout().read(element, *info);
        list_.pushBack(info);
        // Assignment replaces an earlier kind of the same name, while list_ holds both. Kinds that
        // share an empty name also share one entry.
        map_[info->getBulletName()] = info;
    }
}

BulletShowInfo* BulletShowInfoLib::getBulletShowInfoByIndex(int32_t index) const {
    // Checked before the cast, which would turn -1 into a huge size_t.
    if (index < 0) return nullptr;
    return list_.at(static_cast<size_t>(index));
}

BulletShowInfo* BulletShowInfoLib::getBulletShowInfoByName(const std::string& name) const {
    auto it = map_.find(name);
    return it == map_.end() ? nullptr : it->second.get();
}

}  // namespace skyjoust
