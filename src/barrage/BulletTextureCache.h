#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteBatchNode.h"
#include "src/barrage/LiveNumber.h"

namespace eng { class Sprite; class Texture2D; }

namespace skyjoust {

class Bullet;

// The two batches every bullet of one side is drawn in, on one sheet: a normal one and, above it, an
// additive highlight one. A sprite's local z-order in its batch is 10000 * group + order.
// Bullets name their cache by its number (LiveNumber).
class BulletTextureCache : public eng::Node, public LiveNumber<BulletTextureCache> {
public:
    friend struct eng::Factory;
    static BulletTextureCache* create(const std::string& imageFile);
    // The sheet named by the plist's "metadata"."textureFileName", else the plist's name with ".png".
    static BulletTextureCache* createWithPlistName(const std::string& plistFile);
    bool initWithFileName(const std::string& imageFile);
    bool init(const std::string& imageFile) { return initWithFileName(imageFile); }
    using eng::Node::init;

    eng::Texture2D* getTexture() const;
    eng::SpriteBatchNode* getNormalBatch() const { return normal_; }
    eng::SpriteBatchNode* getHighLightBatch() const { return highLight_; }
    // False when the batch could not be made (its sheet is missing): the sprite is not added.
    bool addToNormal(eng::Sprite* sprite, uint32_t group, int32_t order);
    bool addToHighLight(eng::Sprite* sprite, uint32_t group, int32_t order);
    // Every bullet of the normal batch, then every bullet of the highlight batch, retained by the list.
    eng::RefVector<Bullet> getAllBullets() const;
    // The muzzle flash "emit_effect.png" of this cache's own sheet (both sheets define one, and the frame
    // cache by name keeps only the last loaded); null when the sheet has none.
    eng::SpriteFrame* getEmitFlashFrame() const { return emitFlash_.get(); }
    static int32_t zOrderOf(uint32_t group, int32_t order);

private:
    BulletTextureCache() = default;
    eng::SpriteBatchNode* normal_ = nullptr;     // a child
    eng::SpriteBatchNode* highLight_ = nullptr;  // a child
    eng::RefPtr<eng::SpriteFrame> emitFlash_;
};

}  // namespace skyjoust
