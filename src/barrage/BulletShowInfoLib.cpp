#include "src/barrage/BulletShowInfoLib.h"

#include "engine/resources/SpriteFrameCache.h"
#include "src/barrage/JsonArray.h"

namespace skyjoust {

BulletShowInfoLib* BulletShowInfoLib::creat(const std::string& text) {
    auto* library = new BulletShowInfoLib();
    library->init(text);
    library->autorelease();
    return library;
}

BulletShowInfoLib* BulletShowInfoLib::createWithJsonData(const rapidjson::Value& value) {
    auto* library = new BulletShowInfoLib();
    library->deserializeBulletShowInfoLib(value);
    library->autorelease();
    return library;
}

bool BulletShowInfoLib::init(const std::string& text) {
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) return true;
    const rapidjson::Value& root = document;
    auto info = root.FindMember("bulletsInfo");
    if (info != root.MemberEnd()) deserializeBulletShowInfoLib(info->value);
    return true;
}

void BulletShowInfoLib::deserializeBulletShowInfoLib(const rapidjson::Value& value) {
    if (!value.IsObject()) return;
    auto texture = value.FindMember("texture");
    if (texture != value.MemberEnd() && texture->value.IsString())
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(texture->value.GetString());
    auto bullets = value.FindMember("bullets");
    if (bullets == value.MemberEnd() || !bullets->value.IsArray()) return;
    for (const auto& element : bullets->value.GetArray()) {
        // Every element takes an index, so that the kinds after a malformed one keep theirs.
        BulletShowInfo* info = BulletShowInfo::create();
        const JsonArray a(element);
        std::string name, frameName;
        int32_t frameCount = 0;
        float interval = 0;
        a.readString(0, name);
        a.readInt(1, frameCount);
        a.readString(2, frameName);
        a.readNumber(3, interval);
        info->setBulletName(name);
        info->setBulletFrameCount(frameCount);
        info->setBulletFrameName(frameName);
        info->setBulletFramesInterval(interval);
        mList.pushBack(info);
        mMap[name] = info;
    }
}

BulletShowInfo* BulletShowInfoLib::getBulletShowInfoByIndex(int32_t index) const {
    if (index < 0) return nullptr;
    return mList.at(static_cast<size_t>(index));
}

BulletShowInfo* BulletShowInfoLib::getBulletShowInfoByName(const std::string& name) const {
    auto it = mMap.find(name);
    return it == mMap.end() ? nullptr : it->second.get();
}

}  // namespace skyjoust
