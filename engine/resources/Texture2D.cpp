/*
 * Keeps a texture's pixels and drawing parameters in memory and counts a version up on each
 * change. The renderer stores its own copy's handle with the version it was made from, and
 * comparing the two shows when that copy is stale.
 */
#include "engine/resources/Texture2D.h"

#include "engine/render/Renderer.h"

namespace eng {

Texture2D* Texture2D::create(Image* image) { return Factory::create<Texture2D>(image); }

Texture2D::~Texture2D() {
    // The owner is a raw pointer, so a renderer destroyed before the texture must first clear its
    // handle.
    if (backendOwner_) backendOwner_->textureDestroyed(this);
}

bool Texture2D::init(const Image* image) {
    if (!image || !image->isValid()) return false;
    if (!image_.initWithRawData(image->getData(), image->getWidth(), image->getHeight())) return false;
    // A path set earlier is kept, so a new picture does not rename the texture.
    if (path_.empty()) path_ = image->getFilePath();
    ++version_;
    return true;
}

bool Texture2D::initWithData(const uint8_t* rgba, int width, int height) {
    if (!image_.initWithRawData(rgba, width, height)) return false;
    ++version_;
    return true;
}

void Texture2D::setTexParameters(Filter filter, Wrap wrapS, Wrap wrapT) {
    filter_ = filter;
    wrapS_ = wrapS;
    wrapT_ = wrapT;
    ++version_;
}

void Texture2D::setBackendHandle(Renderer* renderer, void* handle, uint32_t version) {
    backendOwner_ = handle ? renderer : nullptr;
    backendHandle_ = handle;
    backendVersion_ = version;
}

}  // namespace eng
