// Sprite-sheet property lists: the frames read from them, then every frame drawn through a batch.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resources/PlistReader.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::setLogSink([](const std::string&) {});
    eng::ValueMap dict = eng::PlistReader::parse(std::string(reinterpret_cast<const char*>(data), size)).asValueMap();
    // One grey 8 by 8 picture, 4 bytes a pixel or 256 in all, filled once and used for every
    // input.
    static std::vector<uint8_t> pixels(8 * 8 * 4, 200);
    eng::Image image;
    image.initWithRawData(pixels.data(), 8, 8);
    eng::Texture2D* texture = eng::Texture2D::create(&image);
    auto& cache = eng::SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithDictionary(dict, texture);
    eng::SpriteBatchNode* batch = eng::SpriteBatchNode::createWithTexture(texture);
    // The names come from the same dictionary the cache was filled from. A frame the cache did not
    // take gives a null sprite and is passed over.
    for (const auto& [name, value] : dict["frames"].asValueMap()) {
        (void)value;
        if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name)) {
            sprite->setFlippedX(true);
            // A batch draws its children with one texture; these frames were all registered with
            // the batch's own.
            batch->addChild(sprite);
        }
    }
    eng::NullRenderer renderer;
    batch->visit(renderer, eng::AffineTransform::IDENTITY);
    // The cache is shared, so frames left in it could be found by the next input under the same
    // name.
    cache.removeSpriteFrames();
    eng::AutoreleasePool::getInstance().clear();
    return 0;
}
