/*
 * Assembles a small player-side barrage under one container node and keeps the text of the bullet
 * kinds between previews. The constructor makes the bullet cache and the library before the system
 * that is given both. Without a system, play() and stop() do nothing. The kept text is shared by
 * all previews until forgetFile() drops it.
 */
#include "src/data/PreviewBarrage.h"

#include <map>

#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "src/barrage/BarrageSystem.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletShowInfoLib.h"
#include "src/barrage/BulletTextureCache.h"

namespace skyjoust {

namespace {
constexpr const char* kPlayerBulletKinds = "res/bullets/self_plane_bullets.json";

// By the file they were read from (a lookup, no read), so another asset folder reads its own.
std::map<std::string, std::string>& keptKinds() {
    static std::map<std::string, std::string> kinds;
    return kinds;
}

std::string whereKindsAre() {
    std::string path = eng::FileUtils::getInstance().fullPathForFilename(kPlayerBulletKinds);
    return path.empty() ? kPlayerBulletKinds : path;  // an archive entry has no path
}
}  // namespace

const std::string& PreviewBarrage::playerBulletKinds() {
    // The key is inserted with an empty text first, and only a new key leads to a read, so even an
    // empty result is kept. The returned reference holds until forgetFile() clears the map.
    auto [it, added] = keptKinds().try_emplace(whereKindsAre());
    if (added) it->second = eng::FileUtils::getInstance().getStringFromFile(kPlayerBulletKinds);
    return it->second;
}

bool PreviewBarrage::isPlayerBulletKindsKept() { return keptKinds().count(whereKindsAre()) != 0; }

void PreviewBarrage::forgetFile(const std::string& name) {
    const std::string kinds = kPlayerBulletKinds;
    // Matching the ending accepts a full path as well as the bare relative name. The length test
    // comes first because the unsigned subtraction would wrap for a shorter name.
    if (name.size() >= kinds.size() && name.compare(name.size() - kinds.size(), kinds.size(), kinds) == 0)
        keptKinds().clear();
}

PreviewBarrage::PreviewBarrage() : container_(eng::Node::create()) {
    cache_ = skyjoust::BulletTextureCache::create("res/bullets/self_plane_bullets.jpg");
    if (cache_) {
        if (cache_->getNormalBatch()) cache_->getNormalBatch()->setBlendFunc(eng::BlendFunc::ADDITIVE);
        container_->addChild(cache_, 400);
    }
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("res/bullets/self_plane_bullets.plist");
    library_ = skyjoust::BulletShowInfoLib::creat(playerBulletKinds());
    container_->addChild(library_);
    system_ = skyjoust::BarrageSystem::create(cache_, library_, 1);
    if (system_) container_->addChild(system_);
}

void PreviewBarrage::play(const std::string& pattern) {
    if (!system_) return;
    system_->deserializeFromeFile(pattern);
    system_->startSystem();
}

void PreviewBarrage::stop() {
    if (system_) system_->cleanUp();
}

void PreviewBarrage::clearBullets() {
    if (!cache_) return;
    for (skyjoust::Bullet* bullet : cache_->getAllBullets()) bullet->bulletDestroyAction(false);
}

}  // namespace skyjoust
