#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

namespace eng {

class Image;
class Texture2D;

// One corner of a triangle: a point in design space (y up), its colour (straight alpha) and its
// texture coordinate (0..1, v down from the top row of the picture).
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoord;
};

enum class BlendFactor : uint8_t { ZERO, ONE, SRC_ALPHA, ONE_MINUS_SRC_ALPHA, DST_ALPHA, ONE_MINUS_DST_ALPHA };

// How a picture mixes with what is behind it: result = src·source + dst·destination.
struct BlendFunc {
    BlendFactor src = BlendFactor::SRC_ALPHA;
    BlendFactor dst = BlendFactor::ONE_MINUS_SRC_ALPHA;
    constexpr bool operator==(const BlendFunc&) const = default;
    bool isAdditive() const { return dst == BlendFactor::ONE; }

    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // the normal blend of straight-alpha pictures
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;  // source alpha, one: glows add light
    static const BlendFunc DISABLE;
};

inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFactor::SRC_ALPHA, BlendFactor::ONE};
inline constexpr BlendFunc BlendFunc::DISABLE{BlendFactor::ONE, BlendFactor::ZERO};

// The reciprocals of a texture's size in pixels, which turn its pixel rectangles into texture coordinates.
// Not valid for a missing or empty texture: every corner then reads (0, 0).
struct TexelSize {
    float x = 0, y = 0;
    bool valid = false;
    static TexelSize of(const Texture2D* texture);
};

// Where the scene is drawn. Nodes talk to it from their draw(); the Director brackets each frame.
// Coordinates are in design points, y up; the renderer maps them to its pixels.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(const Color4B& clearColor) = 0;
    virtual void endFrame() = 0;
    // A translucent rectangle over everything drawn so far (scene fades).
    virtual void fillRect(const Rect& rect, const Color4B& color) = 0;
    // Triangles given by index triples into vertices; texture null draws plain colour.
    virtual void drawTriangles(const Vertex* vertices, size_t vertexCount, const int* indices, size_t indexCount,
                               Texture2D* texture, const BlendFunc& blend) = 0;
    // Restricts drawing to a rectangle in design space, intersected with the current one, until popClip().
    virtual void pushClip(const Rect& rect) = 0;
    virtual void popClip() = 0;
    // The last finished frame as RGBA pixels, rows top first; false when there is nothing to read.
    virtual bool readPixels(Image& out) { (void)out; return false; }
    // Called by a texture that is going away, so the renderer can free what it made for it.
    virtual void textureDestroyed(Texture2D* texture) { (void)texture; }

    // Draws the pixel rectangle `texRect` of the texture (y down from its top row; `rotated` when it is
    // stored turned 90° clockwise) over the node-space rectangle `local`.
    void drawQuad(const AffineTransform& transform, const Rect& local, Texture2D* texture, const Rect& texRect,
                  bool rotated, const Color4B& color, const BlendFunc& blend, bool flipX = false, bool flipY = false);
    // Fills the four corners (bottom-left, bottom-right, top-left, top-right) of such a quad.
    static void makeQuad(Vertex out[4], const AffineTransform& transform, const Rect& local, const Texture2D* texture,
                         const Rect& texRect, bool rotated, const Color4B& color, bool flipX, bool flipY) {
        makeQuad(out, transform, local, TexelSize::of(texture), texRect, rotated, color, flipX, flipY);
    }
    // The same with the texture's size worked out once, for a batch of quads of one texture (inline: a
    // batch makes one for each of thousands of bullets a frame).
    static void makeQuad(Vertex out[4], const AffineTransform& transform, const Rect& local, TexelSize texel,
                         const Rect& texRect, bool rotated, const Color4B& color, bool flipX, bool flipY);
    // Two triangles per quad of four corners in makeQuad's order.
    static constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

    // Draw calls (drawTriangles and fillRect) since beginFrame: after endFrame, those of the whole frame.
    size_t getDrawCallCount() const { return drawCalls_; }
    // True for a renderer that only counts its calls and reads no vertex: a node that draws many quads
    // (a batch, particles) then counts its call with countDrawCall() without working out the vertices.
    virtual bool countsOnly() const { return false; }
    void countDrawCall() { ++drawCalls_; }

protected:
    // Every renderer counts the calls it takes and starts again at beginFrame.
    size_t drawCalls_ = 0;
};

// Draws nothing, only counting the calls: the headless default.
class NullRenderer : public Renderer {
public:
    void beginFrame(const Color4B&) override { drawCalls_ = 0; }
    void endFrame() override {}
    void fillRect(const Rect&, const Color4B&) override { ++drawCalls_; }
    void drawTriangles(const Vertex*, size_t, const int*, size_t, Texture2D*, const BlendFunc&) override {
        ++drawCalls_;
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
};

// Counts the calls of a frame as NullRenderer does, telling the nodes that it reads no vertex: what a
// headless run with stats draws for.
class CallCountingRenderer : public NullRenderer {
public:
    bool countsOnly() const override { return true; }
};

inline void Renderer::makeQuad(Vertex out[4], const AffineTransform& t, const Rect& local, TexelSize texel,
                               const Rect& texRect, bool rotated, const Color4B& color, bool flipX, bool flipY) {
    float x0 = local.getMinX(), y0 = local.getMinY(), x1 = local.getMaxX(), y1 = local.getMaxY();
    out[0].position = t.apply(Vec2{x0, y0});
    out[1].position = t.apply(Vec2{x1, y0});
    out[2].position = t.apply(Vec2{x0, y1});
    out[3].position = t.apply(Vec2{x1, y1});
    for (int i = 0; i < 4; ++i) out[i].color = color;
    if (!texel.valid) {
        for (int i = 0; i < 4; ++i) out[i].texCoord = {};
        return;
    }
    const float iw = texel.x, ih = texel.y;
    float left = texRect.getMinX() * iw, top = texRect.getMinY() * ih;
    if (!rotated) {
        float right = texRect.getMaxX() * iw, bottom = texRect.getMaxY() * ih;
        out[0].texCoord = {left, bottom};
        out[1].texCoord = {right, bottom};
        out[2].texCoord = {left, top};
        out[3].texCoord = {right, top};
    } else {
        // Turned clockwise in the sheet: the picture's bottom-left corner sits at the sheet's top-left.
        float right = (texRect.getMinX() + texRect.size.height) * iw;
        float bottom = (texRect.getMinY() + texRect.size.width) * ih;
        out[0].texCoord = {left, top};
        out[1].texCoord = {left, bottom};
        out[2].texCoord = {right, top};
        out[3].texCoord = {right, bottom};
    }
    if (flipX) {
        std::swap(out[0].texCoord, out[1].texCoord);
        std::swap(out[2].texCoord, out[3].texCoord);
    }
    if (flipY) {
        std::swap(out[0].texCoord, out[2].texCoord);
        std::swap(out[1].texCoord, out[3].texCoord);
    }
}

}  // namespace eng
