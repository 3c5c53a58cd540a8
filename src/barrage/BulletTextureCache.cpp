/*
 * Sets up two sprite batches on one texture and files sprites into them by group and order.
 * initWithFileName makes the batches and picks the flash frame from the sheet's plist; the add
 * methods then turn group and order into one z-order and report whether the batch took the sprite.
 * getAllBullets reads the bullets back from the batches' children, so no separate list has to be
 * kept in step.
 */
#include "src/barrage/BulletTextureCache.h"

#include <algorithm>
#include <climits>

#include "engine/base/Create.h"
#include "engine/resources/PlistReader.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "src/barrage/Bullet.h"

namespace skyjoust {

BulletTextureCache* BulletTextureCache::create(const std::string& imageFile) {
    return eng::Factory::create<BulletTextureCache>(imageFile);
}

BulletTextureCache* BulletTextureCache::createWithPlistName(const std::string& plistFile) {
    return create(eng::SpriteFrameCache::pictureOf(plistFile, eng::PlistReader::readDictionary(plistFile)));
}

bool BulletTextureCache::initWithFileName(const std::string& imageFile) {
    normal_ = eng::SpriteBatchNode::create(imageFile, 29);
    // With no image the batch is made without a texture, so getTexture may return null even when
    // normal_ exists.
    if (!normal_) normal_ = eng::SpriteBatchNode::createWithTexture(nullptr, 29);
    highLight_ = eng::SpriteBatchNode::createWithTexture(normal_ ? normal_->getTexture() : nullptr, 29);
    if (highLight_) highLight_->setBlendFunc(eng::BlendFunc::ADDITIVE);
    addChild(normal_);
    // Added after normal_ at the same default z-order, which is what puts the highlights on top.
    addChild(highLight_);
    const size_t dot = imageFile.rfind('.');
    // The plist is looked for beside the image: "a/b.png" gives "a/b.plist", and a name without a
    // dot just gets the ending.
    const std::string plist = (dot == std::string::npos ? imageFile : imageFile.substr(0, dot)) + ".plist";
    emitFlash_ = eng::SpriteFrameCache::readSheetFrame(plist, "emit_effect.png", getTexture());
    return true;
}

eng::Texture2D* BulletTextureCache::getTexture() const { return normal_ ? normal_->getTexture() : nullptr; }

int32_t BulletTextureCache::zOrderOf(uint32_t group, int32_t order) {
    // Kept inside the int range whatever group and order a file leads to.
    const long long z = 10000LL * group + order;
    return static_cast<int32_t>(std::clamp<long long>(z, INT_MIN, INT_MAX));
}

bool BulletTextureCache::addToNormal(eng::Sprite* sprite, uint32_t group, int32_t order) {
    if (!normal_ || !sprite) return false;
    normal_->addChild(sprite, zOrderOf(group, order));
    // The parent tells whether the batch really took the sprite; callers rely on this to drop a
    // shot that was refused.
    return sprite->getParent() == normal_;
}

bool BulletTextureCache::addToHighLight(eng::Sprite* sprite, uint32_t group, int32_t order) {
    if (!highLight_ || !sprite) return false;
    highLight_->addChild(sprite, zOrderOf(group, order));
    return sprite->getParent() == highLight_;
}

eng::RefVector<Bullet> BulletTextureCache::getAllBullets() const {
    eng::RefVector<Bullet> bullets;
    for (eng::SpriteBatchNode* batch : {normal_, highLight_}) {
        if (!batch) continue;
        bullets.reserve(bullets.size() + batch->getChildrenCount());
        // The highlight batch also holds emission flashes, which are no bullets.
        for (eng::Node* child : batch->getChildren())
            if (auto* bullet = dynamic_cast<Bullet*>(child)) bullets.pushBack(bullet);
    }
    return bullets;
}

}  // namespace skyjoust
