/*
 * Lays out and draws text with SDL_ttf. Setters that affect measurement call relayout(), which
 * splits the text into lines and sets the content size at once, so callers can read the size
 * before anything is drawn. Rasterising waits: textureDirty_ is raised, and the next getTexture()
 * calls render(), which composes the lines into one white picture with alpha. draw() then tints
 * that picture for the shadow, outline and text, so colour changes need no new raster. Fonts come
 * from a process-wide cache keyed by resolved path and pixel size.
 */
#include "engine/scene/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace eng {

namespace {

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* kSystemFontFallback = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// Fonts by file and pixel size, kept for the life of the process (labels change text often). A font file is
// read once, whole, and every size of it opens from those bytes, so a label made in a fight reads no file
// (the library would otherwise read glyphs from the open file as they are first drawn).
struct OpenFonts {
    std::map<std::string, Bytes> bytesOfFile;
    std::map<std::pair<std::string, int>, TTF_Font*> byFileAndSize;
    ~OpenFonts() {
        // Fonts must be closed before TTF_Quit(). The maps are destroyed after this body, so the
        // font bytes outlive the fonts that read them.
        for (auto& entry : byFileAndSize)
            if (entry.second) TTF_CloseFont(entry.second);
        if (TTF_WasInit()) TTF_Quit();
    }
};

OpenFonts& openFonts() {
    static OpenFonts open;
    return open;
}

const Bytes& fontBytes(const std::string& path) {
    auto& files = openFonts().bytesOfFile;
    auto it = files.find(path);
    // A failed read is stored as empty bytes, so the file is not tried again. Map elements stay in
    // place when others are added, so the returned reference, and fonts opened on it, survive
    // later insertions.
    if (it == files.end()) it = files.emplace(path, FileUtils::getInstance().getDataFromFile(path)).first;
    return it->second;
}

TTF_Font* fontFor(const std::string& path, int size) {
    auto& fonts = openFonts().byFileAndSize;
    auto key = std::make_pair(path, size);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    // This failure is not cached, so a later call tries to start the library again.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        logOnce(std::string("Label: SDL_ttf cannot start: ") + TTF_GetError());
        return nullptr;
    }
    const Bytes& bytes = fontBytes(path);
    TTF_Font* font = nullptr;
    if (bytes.empty()) {
        logOnce("Label: cannot open the font \"" + path + "\": it is missing or empty");
    } else {
        // The bytes stay in bytesOfFile as long as the font is open.
        font = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, size);
        if (!font) logOnce("Label: cannot open the font \"" + path + "\": " + TTF_GetError());
    }
    // A null font is stored too: the lookup above then returns null at once for this path and
    // size, without another attempt to open it.
    fonts[key] = font;
    return font;
}

float measure(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    // Without a font every text measures 0, so relayout() sees each paragraph as fitting and does
    // not wrap it.
    if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

// Length in bytes of the UTF-8 sequence starting with this byte (1 for stray continuation bytes).
size_t utf8Length(unsigned char c) {
    // The lead byte alone decides the length: 0xE2 is at least 0xE0 but below 0xF0, so it starts a
    // three-byte sequence.
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::string Label::fontPathFor(const std::string& font) {
    // Only names ending in .ttf or .otf, in any letter case, are looked up as files. A family name
    // such as "Arial", or a font file that cannot be found, falls through to the system font.
    if (font.size() > 4) {
        std::string ext = font.substr(font.size() - 4);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".ttf" || ext == ".otf") {
            std::string path = FileUtils::getInstance().fullPathForFilename(font);
            if (!path.empty()) return path;
        }
    }
    // Chosen on first use and then fixed for the life of the process.
    static const std::string systemFont =
        FileUtils::getInstance().isFileExist(kSystemFont) ? kSystemFont : kSystemFontFallback;
    return systemFont;
}

// Loads the file's bytes ahead of use; no size is opened until a label asks for one.
void Label::keepFont(const std::string& font) { fontBytes(fontPathFor(font)); }

bool Label::isFontKept(const std::string& font) { return openFonts().bytesOfFile.count(fontPathFor(font)) != 0; }

int Label::pixelSize() const {
    // Sizes come from layout files too: anything outside 1..512 is held to it.
    float size = std::isfinite(fontSize_) ? std::clamp(fontSize_, 1.0f, 512.0f) : 12.0f;
    return static_cast<int>(std::lround(size));
}

Label* Label::create() { return createWithSystemFont("", "Arial", 12); }

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return Factory::create<Label>(text, font, fontSize, dimensions, hAlignment, vAlignment);
}

bool Label::init(const std::string& text, const std::string& font, float fontSize, const Size& dimensions,
                 TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!init()) return false;
    Node::setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    text_ = text;
    fontName_ = font;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setSystemFontName(const std::string& font) {
    fontName_ = font;
    relayout();
}

void Label::setSystemFontSize(float size) {
    fontSize_ = size;
    relayout();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = {width, height};
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    // Alignment moves lines inside the box but changes neither the breaks nor the size, so only
    // the picture is redone.
    hAlignment_ = alignment;
    textureDirty_ = true;
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    vAlignment_ = alignment;
    textureDirty_ = true;
}

void Label::enableShadow(const Color4B& color, const Vec2& offset) {
    // The shadow is an extra quad added in draw(), so the texture stays valid.
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
}

void Label::relayout() {
    textureDirty_ = true;
    lines_.clear();
    TTF_Font* font = fontFor(fontPathFor(fontName_), pixelSize());
    lineHeight_ = font ? static_cast<float>(TTF_FontLineSkip(font)) : 0;
    float wrap = dimensions_.width;
    size_t start = 0;
    // The comparison includes the end so that a trailing newline yields an empty last line: "a\n"
    // has size 2, and the pass at start = 2 adds "".
    while (start <= text_.size()) {
        size_t end = text_.find('\n', start);
        if (end == std::string::npos) end = text_.size();
        std::string paragraph = text_.substr(start, end - start);
        if (wrap <= 0 || measure(font, paragraph) <= wrap) {
            lines_.push_back({paragraph, measure(font, paragraph)});
        } else {
            // Greedy word wrap; a word wider than the line is broken between characters.
            std::string line;
            size_t i = 0;
            while (i < paragraph.size()) {
                size_t wordEnd = paragraph.find(' ', i);
                // The space stays attached to the word before it, so joining words restores the
                // text exactly and the space counts towards the width.
                wordEnd = wordEnd == std::string::npos ? paragraph.size() : wordEnd + 1;
                std::string word = paragraph.substr(i, wordEnd - i);
                // With wrap 100 and words measuring 60, 50 and 30, and widths simply adding up, 60
                // + 50 is too wide, so the first line is stored and the second word starts a new
                // one; 50 + 30 fits and is stored after the loop.
                if (measure(font, line + word) <= wrap || line.empty()) {
                    if (line.empty() && measure(font, word) > wrap) {
                        size_t k = 0;
                        while (k < word.size()) {
                            // The min keeps a sequence cut off at the end of the word from running
                            // past it: a lone 0xE2 as the last byte advances by 1, not 3.
                            size_t n = std::min(utf8Length(static_cast<unsigned char>(word[k])), word.size() - k);
                            // A character wider than the whole line is still placed, because an
                            // empty line is not stored first. Whatever remains in line after the
                            // loop can be joined by the next word.
                            if (!line.empty() && measure(font, line + word.substr(k, n)) > wrap) {
                                lines_.push_back({line, measure(font, line)});
                                line.clear();
                            }
                            line += word.substr(k, n);
                            k += n;
                        }
                    } else {
                        line += word;
                    }
                } else {
                    lines_.push_back({line, measure(font, line)});
                    line = word;
                }
                i = wordEnd;
            }
            lines_.push_back({line, measure(font, line)});
        }
        start = end + 1;
    }
    // Empty text still made one pass above and left one blank line; dropping it gives an automatic
    // height of 0.
    if (text_.empty()) lines_.clear();
    float width = 0;
    for (const Line& l : lines_) width = std::max(width, l.width);
    float height = lineHeight_ * static_cast<float>(lines_.size());
    // A positive dimension is used as given; zero or less means the measured extent, so width and
    // height can be fixed independently.
    Size size2{dimensions_.width > 0 ? dimensions_.width : std::ceil(width),
               dimensions_.height > 0 ? dimensions_.height : height};
    setContentSize(size2);
}

void Label::render() {
    // Cleared before the early returns, so a label that cannot be rendered is not tried again each
    // frame, only after the next change.
    textureDirty_ = false;
    // Text larger than any screen is cut to a bounded picture.
    constexpr float kMaxSide = 4096;
    int w = static_cast<int>(std::ceil(std::clamp(contentSize_.width, 0.0f, kMaxSide)));
    int h = static_cast<int>(std::ceil(std::clamp(contentSize_.height, 0.0f, kMaxSide)));
    if (lines_.empty() || w <= 0 || h <= 0) {
        texture_.reset();
        return;
    }
    TTF_Font* font = fontFor(fontPathFor(fontName_), pixelSize());
    if (!font) return;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    float textHeight = lineHeight_ * static_cast<float>(lines_.size());
    // Text taller than the box gets a negative top: height 20 with 30 of text gives -5 when
    // centred and -10 at the bottom. The range checks in the copy loops cut off what falls
    // outside.
    float top = vAlignment_ == TextVAlignment::TOP      ? 0
                : vAlignment_ == TextVAlignment::CENTER ? (static_cast<float>(h) - textHeight) / 2
                                                        : static_cast<float>(h) - textHeight;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.text.empty()) continue;
        // Glyphs are drawn white so that draw() can give them their colour by multiplication.
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, line.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!glyphs) continue;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(glyphs);
        if (!rgba) continue;
        float left = hAlignment_ == TextHAlignment::LEFT     ? 0
                     : hAlignment_ == TextHAlignment::CENTER ? (static_cast<float>(w) - line.width) / 2
                                                             : static_cast<float>(w) - line.width;
        int x0 = static_cast<int>(std::floor(left));
        int y0 = static_cast<int>(std::floor(top + lineHeight_ * static_cast<float>(i)));
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            int ty = y0 + y;
            if (ty < 0 || ty >= h) continue;
            // Rows are stepped by pitch, because a surface may pad them beyond its width times
            // four bytes.
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
            for (int x = 0; x < rgba->w; ++x) {
                int tx = x0 + x;
                if (tx < 0 || tx >= w) continue;
                uint8_t* dst = &pixels[(static_cast<size_t>(ty) * static_cast<size_t>(w) + static_cast<size_t>(tx)) * 4];
                uint8_t a = row[x * 4 + 3];
                // Where neighbouring lines overlap, the stronger coverage wins, so a line's
                // transparent margin does not erase glyphs already copied.
                if (a > dst[3]) {
                    dst[0] = dst[1] = dst[2] = 255;
                    dst[3] = a;
                }
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    if (!texture_) {
        texture_ = new Texture2D();
        texture_->release();  // the RefPtr holds the only reference
    }
    texture_->updateWithData(pixels.data(), w, h);
}

Texture2D* Label::getTexture() {
    if (textureDirty_) render();
    return texture_.get();
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
    Texture2D* texture = getTexture();
    if (!texture) return;
    // The quad takes its size from the texture, whose sides were rounded up to whole pixels and
    // capped, so the picture is not stretched to contentSize_.
    Rect local{Vec2::ZERO, texture->getContentSize()};
    Rect texRect = local;
    auto modulate = [this](const Color4B& c) {
        return Color4B{static_cast<uint8_t>(c.r * displayedColor_.r / 255), static_cast<uint8_t>(c.g * displayedColor_.g / 255),
                       static_cast<uint8_t>(c.b * displayedColor_.b / 255), static_cast<uint8_t>(c.a * displayedOpacity_ / 255)};
    };
    // Painted back to front: shadow, then outline, then the text on top.
    if (shadow_) {
        Rect shifted{local.origin + shadowOffset_, local.size};
        renderer.drawQuad(transform, shifted, texture, texRect, false, modulate(shadowColor_), blend_);
    }
    if (outlineSize_ > 0) {
        auto d = static_cast<float>(outlineSize_);
        // The outline is the same picture shifted in eight directions: with size 2, by 2 along
        // each axis and by (2,2) and its mirrors on the diagonals.
        const Vec2 offsets[8] = {{-d, 0}, {d, 0}, {0, -d}, {0, d}, {-d, -d}, {d, d}, {-d, d}, {d, -d}};
        for (const Vec2& o : offsets)
            renderer.drawQuad(transform, Rect{local.origin + o, local.size}, texture, texRect, false,
                              modulate(outlineColor_), blend_);
    }
    renderer.drawQuad(transform, local, texture, texRect, false, modulate(textColor_), blend_);
}

}  // namespace eng
