/*
 * Builds a barrage system around a shooter that stands still and keeps its emitters at that spot.
 * init loads the side's sprite sheet, hands the cache and bullet library made from it to the
 * system, reads the named pattern and starts it. From then on update puts the emitters back in
 * place, and an enemy pattern has this node as its delegate for where to aim.
 */
#include "app/PatternPlayer.h"

#include "app/FrameTrace.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "src/barrage/BarrageSystem.h"
#include "src/barrage/BarrageTypes.h"
#include "src/barrage/BulletShowInfoLib.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/barrage/Emitter.h"

namespace skyjoust {

PatternPlayer* PatternPlayer::create(const PatternOptions& options) {
    return eng::Factory::create<PatternPlayer>(options);
}

bool PatternPlayer::init(const PatternOptions& options) {
    options_ = options;
    const bool player = options.side == "player";
    const std::string sheet = player ? "res/bullets/self_plane_bullets" : "res/bullets/bullets";
    shooter_ = player ? kPlayerShooter : kEnemyShooter;

    eng::FileUtils& files = eng::FileUtils::getInstance();
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet + ".plist");
    cache_ = BulletTextureCache::create(sheet + (player ? ".jpg" : ".png"));
    addChild(cache_);
    auto* library = BulletShowInfoLib::creat(files.getStringFromFile(sheet + ".json"));
    addChild(library);

    system_ = BarrageSystem::create(cache_, library, player ? OWNER_DRAGON : OWNER_ENEMY);
    system_->deserializeFromeFile(options.name);
    if (!player) system_->setSystemDelegate(this);
    addChild(system_);
    // Before the system's own update, as the unit carrying a barrage places its emitters first.
    scheduleUpdateWithPriority(-1);
    // The emitters must stand in place before the system starts, since update has not run yet.
    placeEmitters();
    system_->startSystem();
    return true;
}

void PatternPlayer::placeEmitters() {
    for (Emitter* emitter : system_->getEmitterArray()) {
        if (emitter->getBindingDataModel().getBindingOthers()) continue;
        // With the shooter at (240, 600), an offset of (-30, 10) puts the emitter at (210, 610).
        emitter->setPosition(shooter_ + eng::Vec2{emitter->getCoordinateXOffset(), emitter->getCoordinateYOffset()});
    }
}

void PatternPlayer::update(float /*dt*/) { placeEmitters(); }

// Without a target, found is set to false and the zero vector returned is no point to aim at.
eng::Vec2 PatternPlayer::targetPlanePosition(bool* found) {
    if (found) *found = options_.target.has_value();
    return options_.target.value_or(eng::Vec2{});
}

std::string PatternPlayer::traceLine(uint64_t frame) const { return FrameTrace::bulletsLine(frame, cache_); }

}  // namespace skyjoust
