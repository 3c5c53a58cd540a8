#include "app/PatternPlayer.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "src/barrage/BarrageSystem.h"
#include "src/barrage/BarrageTypes.h"
#include "src/barrage/BulletShowInfoLib.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/barrage/Emitter.h"

namespace skyjoust {

PatternPlayer* PatternPlayer::create(const PatternOptions& options) {
    auto* player = new PatternPlayer();
    if (!player->init(options)) {
        player->release();
        return nullptr;
    }
    player->autorelease();
    return player;
}

bool PatternPlayer::init(const PatternOptions& options) {
    mOptions = options;
    const bool player = options.side == "player";
    const std::string sheet = player ? "res/bullets/self_plane_bullets" : "res/bullets/bullets";
    mShooter = player ? kPlayerShooter : kEnemyShooter;

    eng::FileUtils& files = eng::FileUtils::getInstance();
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet + ".plist");
    mCache = BulletTextureCache::create(sheet + (player ? ".jpg" : ".png"));
    addChild(mCache);
    auto* library = BulletShowInfoLib::creat(files.getStringFromFile(sheet + ".json"));
    addChild(library);

    mSystem = BarrageSystem::create(mCache, library, player ? OWNER_DRAGON : OWNER_ENEMY);
    mSystem->deserializeFromeFile(options.name);
    if (!player) mSystem->setSystemDelegate(this);
    addChild(mSystem);
    // Before the system's own update, as the unit carrying a barrage places its emitters first.
    scheduleUpdateWithPriority(-1);
    placeEmitters();
    mSystem->startSystem();
    return true;
}

void PatternPlayer::placeEmitters() {
    for (Emitter* emitter : mSystem->getEmitterArray()) {
        if (emitter->getBindingDataModel().getBindingOthers()) continue;
        emitter->setPosition(mShooter + eng::Vec2{emitter->getCoordinateXOffset(), emitter->getCoordinateYOffset()});
    }
}

void PatternPlayer::update(float /*dt*/) { placeEmitters(); }

eng::Vec2 PatternPlayer::targetPlanePosition(bool* found) {
    if (found) *found = mOptions.target.has_value();
    return mOptions.target.value_or(eng::Vec2{});
}

std::string PatternPlayer::traceLine(uint64_t frame) const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("frame");
    w.Uint64(frame);
    w.Key("bullets");
    w.StartArray();
    for (Bullet* b : mCache->getAllBullets()) {
        w.StartObject();
        w.Key("id");
        w.Uint(b->getSerial());
        w.Key("x");
        w.Double(b->getPositionX());
        w.Key("y");
        w.Double(b->getPositionY());
        w.Key("speed");
        w.Double(b->getBulletSpeed());
        w.Key("direction");
        w.Double(b->getBulletSpeedDirection());
        w.Key("kind");
        w.Int(b->getBulletTypeId());
        w.Key("age");
        w.Double(b->getAge());
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace skyjoust
