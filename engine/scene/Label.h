#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

enum class TextHAlignment : uint8_t { LEFT, CENTER, RIGHT };
enum class TextVAlignment : uint8_t { TOP, CENTER, BOTTOM };

// Text in a TrueType font through SDL_ttf. The system font "Arial" (and any name that is no font file)
// is Liberation Sans, which has Arial's metrics. The content size comes from the font's metrics, with or
// without a display; the glyphs are only rendered to a texture when the label is first drawn after a change.
class Label : public Node {
public:
    static Label* create();
    // dimensions zero: as wide as the longest line; a width wraps lines at word boundaries.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP) {
        return createWithSystemFont(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    }

    const std::string& getString() const { return text_; }
    void setString(const std::string& text);
    const std::string& getSystemFontName() const { return fontName_; }
    void setSystemFontName(const std::string& font);
    float getSystemFontSize() const { return fontSize_; }
    void setSystemFontSize(float size);
    const Size& getDimensions() const { return dimensions_; }
    void setDimensions(float width, float height);
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    void setVerticalAlignment(TextVAlignment alignment);
    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v) { setHorizontalAlignment(h); setVerticalAlignment(v); }
    // The colour of the glyphs, multiplied with the node's colour and opacity.
    const Color4B& getTextColor() const { return textColor_; }
    void setTextColor(const Color4B& color) { textColor_ = color; }
    // Kept for callers; drawn as a one-pixel offset copy of the glyphs.
    void enableShadow(const Color4B& color = {0, 0, 0, 128}, const Vec2& offset = {2, -2});
    void enableOutline(const Color4B& color, int size = 1) { outlineColor_ = color; outlineSize_ = size; }
    void disableEffect() { shadow_ = false; outlineSize_ = 0; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

    int getStringNumLines() const { return static_cast<int>(lines_.size()); }
    float getLineHeight() const { return lineHeight_; }
    // The rendered glyphs (white, alpha coverage), made now if needed; null for empty text.
    Texture2D* getTexture();

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    // The file behind a font name.
    static std::string fontPathFor(const std::string& font);
    // Reads the font file behind a name now (before a fight's first frame) and keeps its bytes: every size
    // of it opens from memory, so a label made later reads no file.
    static void keepFont(const std::string& font);
    static bool isFontKept(const std::string& font);

protected:
    Label() = default;
    friend struct Factory;
    using Node::init;
    bool init(const std::string& text, const std::string& font, float fontSize, const Size& dimensions,
              TextHAlignment hAlignment, TextVAlignment vAlignment);

private:
    struct Line {
        std::string text;
        float width = 0;
    };
    void relayout();
    void render();
    int pixelSize() const;

    std::string text_;
    std::string fontName_ = "Arial";
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    Color4B textColor_{255, 255, 255, 255};
    Color4B outlineColor_{0, 0, 0, 255};
    Color4B shadowColor_{0, 0, 0, 128};
    Vec2 shadowOffset_;
    int outlineSize_ = 0;
    bool shadow_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    std::vector<Line> lines_;
    float lineHeight_ = 0;
    RefPtr<Texture2D> texture_;
    bool textureDirty_ = true;
};

}  // namespace eng
