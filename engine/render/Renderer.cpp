/*
 * Turns a textured rectangle into four corners and one drawTriangles call.
 */
#include "engine/render/Renderer.h"

#include "engine/resources/Texture2D.h"

namespace eng {

TexelSize TexelSize::of(const Texture2D* texture) {
    // Leaves before the divisions below could divide by zero.
    if (!texture || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0) return {};
    // A texture 256 wide gives 1/256, so pixel column 64 becomes 0.25.
    return {1.0f / static_cast<float>(texture->getPixelsWide()), 1.0f / static_cast<float>(texture->getPixelsHigh()), true};
}

void Renderer::drawQuad(const AffineTransform& transform, const Rect& local, Texture2D* texture, const Rect& texRect,
                        bool rotated, const Color4B& color, const BlendFunc& blend, bool flipX, bool flipY) {
    Vertex quad[4];
    makeQuad(quad, transform, local, texture, texRect, rotated, color, flipX, flipY);
    // The corners die with this call, so an override must not keep the pointer.
    drawTriangles(quad, 4, kQuadIndices, 6, texture, blend);
}

}  // namespace eng
