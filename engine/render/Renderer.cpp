#include "engine/render/Renderer.h"

#include <utility>

#include "engine/resources/Texture2D.h"

namespace eng {

void Renderer::makeQuad(Vertex out[4], const AffineTransform& t, const Rect& local, const Texture2D* texture,
                        const Rect& texRect, bool rotated, const Color4B& color, bool flipX, bool flipY) {
    float x0 = local.getMinX(), y0 = local.getMinY(), x1 = local.getMaxX(), y1 = local.getMaxY();
    out[0].position = t.apply(Vec2{x0, y0});
    out[1].position = t.apply(Vec2{x1, y0});
    out[2].position = t.apply(Vec2{x0, y1});
    out[3].position = t.apply(Vec2{x1, y1});
    for (int i = 0; i < 4; ++i) out[i].color = color;
    if (!texture || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0) {
        for (int i = 0; i < 4; ++i) out[i].texCoord = {};
        return;
    }
    float iw = 1.0f / static_cast<float>(texture->getPixelsWide());
    float ih = 1.0f / static_cast<float>(texture->getPixelsHigh());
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

void Renderer::drawQuad(const AffineTransform& transform, const Rect& local, Texture2D* texture, const Rect& texRect,
                        bool rotated, const Color4B& color, const BlendFunc& blend, bool flipX, bool flipY) {
    Vertex quad[4];
    makeQuad(quad, transform, local, texture, texRect, rotated, color, flipX, flipY);
    drawTriangles(quad, 4, kQuadIndices, 6, texture, blend);
}

}  // namespace eng
