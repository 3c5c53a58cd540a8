/*
 * Shows a string as a row of sprites, each cut from a grid of equal cells in one texture.
 * setProperty() and setString() store their input and then call rebuild(), which drops all
 * children and makes the glyphs anew. Text is taken byte by byte, so a multi-byte character fills
 * several cells.
 */
#include "engine/ui/TextAtlas.h"

#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace eng::ui {

TextAtlas* TextAtlas::create() { return Factory::create<TextAtlas>(); }

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap) {
    return Factory::create<TextAtlas>(text, charMapFile, itemWidth, itemHeight, startCharMap);
}

bool TextAtlas::init(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap) {
    if (!init()) return false;
    setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
    return true;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& startCharMap) {
    charMap_ = charMapFile.empty() ? nullptr : TextureCache::getInstance().addImage(charMapFile);
    itemWidth_ = std::max(itemWidth, 0);
    itemHeight_ = std::max(itemHeight, 0);
    // The unsigned cast keeps bytes above 127 positive, matching the cast in rebuild().
    startChar_ = startCharMap.empty() ? '0' : static_cast<unsigned char>(startCharMap[0]);
    text_ = text;
    rebuild();
}

void TextAtlas::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rebuild();
}

void TextAtlas::rebuild() {
    removeAllChildren();
    float w = static_cast<float>(itemWidth_), h = static_cast<float>(itemHeight_);
    // Set before the early return, so the widget keeps its size even without a map.
    setContentSize({w * static_cast<float>(text_.size()), text_.empty() ? 0 : h});
    if (!charMap_ || itemWidth_ == 0 || itemHeight_ == 0) return;
    int columns = charMap_->getPixelsWide() / itemWidth_;
    int rows = charMap_->getPixelsHigh() / itemHeight_;
    for (size_t i = 0; i < text_.size(); ++i) {
        int cell = static_cast<unsigned char>(text_[i]) - startChar_;
        if (cell < 0 || columns == 0 || cell >= columns * rows) continue;
        // With '0' first, 5 columns and 10 by 12 cells, '7' is cell 7: column 2, row 1, so the
        // rectangle starts at (20, 12).
        Rect rect{static_cast<float>(cell % columns) * w, static_cast<float>(cell / columns) * h, w, h};
        Sprite* glyph = Sprite::createWithTexture(charMap_.get(), rect);
        glyph->setPosition(w * (static_cast<float>(i) + 0.5f), h / 2);
        addChild(glyph);
    }
}

}  // namespace eng::ui
