#include "src/data/PreviewBarrage.h"

#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "src/barrage/BarrageSystem.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletShowInfoLib.h"
#include "src/barrage/BulletTextureCache.h"

namespace skyjoust {

PreviewBarrage::PreviewBarrage() : container_(eng::Node::create()) {
    cache_ = skyjoust::BulletTextureCache::create("res/bullets/self_plane_bullets.jpg");
    if (cache_) {
        if (cache_->getNormalBatch()) cache_->getNormalBatch()->setBlendFunc(eng::BlendFunc::ADDITIVE);
        container_->addChild(cache_, 400);
    }
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("res/bullets/self_plane_bullets.plist");
    library_ = skyjoust::BulletShowInfoLib::creat(
        eng::FileUtils::getInstance().getStringFromFile("res/bullets/self_plane_bullets.json"));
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
