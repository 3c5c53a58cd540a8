/*
 * Maps a key to a texture held by reference, so asking twice for one picture decodes it once. A
 * file's key is its resolved full path, or the path as given when it cannot be resolved, which
 * lets two spellings of one file share an entry. Textures made from an image are stored under the
 * caller's key unresolved. Returned pointers carry no reference of their own, so a caller that
 * keeps one must retain it.
 */
#include "engine/resources/TextureCache.h"

#include "engine/resources/FileUtils.h"

namespace eng {

namespace {
TextureCache* instance = nullptr;
}  // namespace

TextureCache& TextureCache::getInstance() {
    if (!instance) instance = new TextureCache();
    return *instance;
}

// References taken from getInstance() earlier dangle after this; the next call builds an empty
// cache.
void TextureCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

std::string TextureCache::keyFor(const std::string& path) const {
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string key = keyFor(path);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    Image image;
    if (!image.init(path)) return nullptr;  // the image logged why
    RefPtr<Texture2D> texture;
    texture = Texture2D::create(&image);
    if (!texture) return nullptr;
    texture->setPath(key);
    textures_[key] = texture;
    return texture.get();
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image || key.empty()) return nullptr;
    Texture2D* texture = Texture2D::create(image);
    if (!texture) return nullptr;
    texture->setPath(key);
    textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    // The literal key goes first because caller-chosen keys are stored unresolved; only then is it
    // tried as a file path.
    if (it == textures_.end()) it = textures_.find(keyFor(key));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (!textures_.erase(key)) textures_.erase(keyFor(key));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the map's own reference.
        if (it->second->getReferenceCount() == 1) it = textures_.erase(it);
        else ++it;
    }
}

}  // namespace eng
