#pragma once

#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/resources/Texture2D.h"

namespace eng {

// Textures by file, decoded once and shared by every sprite that shows them.
class TextureCache {
public:
    static TextureCache& getInstance();
    static void destroyInstance();

    // The texture of the picture file (PNG or JPEG); null with one log line when it is missing or undecodable.
    Texture2D* addImage(const std::string& path);
    // Makes (or replaces) a texture from a decoded image under a key of the caller's choosing.
    Texture2D* addImage(Image* image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures() { textures_.clear(); }
    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::string keyFor(const std::string& path) const;

    std::map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace eng
