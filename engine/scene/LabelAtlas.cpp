/*
 * Draws a string as one row of equal cells cut from a character map texture. Both create functions
 * end in init, which keeps the texture and cell size and then calls setString. That stores the
 * text, sets the content size and grows the index list, while draw rebuilds the vertices from the
 * current colour and transform.
 */
#include "engine/scene/LabelAtlas.h"

#include "engine/resources/TextureCache.h"

namespace eng {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startChar) {
    return create(text, TextureCache::getInstance().addImage(charMapFile), itemWidth, itemHeight, startChar);
}

LabelAtlas* LabelAtlas::create(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                               int startChar) {
    return Factory::create<LabelAtlas>(text, texture, itemWidth, itemHeight, startChar);
}

bool LabelAtlas::init(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight, int startChar) {
    if (!texture || itemWidth <= 0 || itemHeight <= 0 || !init()) return false;
    texture_ = texture;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startChar;
    // Comes last because the content size is computed from the item size set above.
    setString(text);
    return true;
}

bool LabelAtlas::cellFor(unsigned char c, Rect& out) const {
    // With startChar 48, cells 16 wide and a texture 160 wide, byte 55 gives index 7: column 7 of
    // 10, row 0, so x is 112.
    int index = static_cast<int>(c) - startChar_;
    int columns = texture_->getPixelsWide() / itemWidth_;
    int rows = texture_->getPixelsHigh() / itemHeight_;
    if (index < 0 || columns <= 0 || index >= columns * rows) return false;
    out = Rect(static_cast<float>(index % columns * itemWidth_), static_cast<float>(index / columns * itemHeight_),
               static_cast<float>(itemWidth_), static_cast<float>(itemHeight_));
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    setContentSize(Size(static_cast<float>(itemWidth_) * static_cast<float>(text.size()), static_cast<float>(itemHeight_)));
    size_t quads = text.size();
    vertices_.reserve(quads * 4);
    // The indices depend only on a quad's number, so the list grows for longer text and is never
    // shortened.
    if (indices_.size() < quads * 6) {
        size_t old = indices_.size() / 6;
        indices_.resize(quads * 6);
        for (size_t q = old; q < quads; ++q)
            for (size_t k = 0; k < 6; ++k) indices_[q * 6 + k] = static_cast<int>(q * 4) + Renderer::kQuadIndices[k];
    }
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& transform) {
    vertices_.clear();
    Color4B color{displayedColor_, displayedOpacity_};
    auto w = static_cast<float>(itemWidth_), h = static_cast<float>(itemHeight_);
    for (size_t i = 0; i < text_.size(); ++i) {
        Rect cell;
        if (!cellFor(static_cast<unsigned char>(text_[i]), cell)) continue;
        size_t at = vertices_.size();
        vertices_.resize(at + 4);
        // The quad's place follows i, which leaves the gap for a missing cell, but the vertices
        // are packed, so the first indices still fit them.
        Renderer::makeQuad(&vertices_[at], transform, Rect(w * static_cast<float>(i), 0, w, h), texture_.get(), cell,
                           false, color, false, false);
    }
    if (vertices_.empty()) return;
    renderer.drawTriangles(vertices_.data(), vertices_.size(), indices_.data(), vertices_.size() / 4 * 6,
                           texture_.get(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace eng
