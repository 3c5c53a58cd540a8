// An RGBA raster (premultiplied floats, rows top first) with antialiased drawing of shapes.
// Drawing happens in local units through a view (uniform scale, offset, optional mirroring), so one
// drawing routine renders a character at sprite, icon or poster size.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/assetgen/Geometry.h"
#include "tools/assetgen/Shape.h"

namespace skyjoust {

// Colour of a shape at a local point: solid colours and gradients.
using Paint = std::function<RGBA(V2)>;
Paint solid(RGBA c);
Paint linear(V2 from, V2 to, RGBA c0, RGBA c1);
Paint radial(V2 centre, float radius, RGBA inner, RGBA outer);

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Local point p lands on pixel offset + scale * p (x and/or y mirrored first when asked).
    void setView(float scale, V2 offset, bool mirrorX = false, bool mirrorY = false);
    // The usual view for a sprite: local units of size `units` across the canvas, origin at its centre.
    void centreView(float units, bool mirrorY = false);

    // Antialiased fill, one pixel of edge softness.
    void fill(const Shape& s, const Paint& p);
    void fill(const Shape& s, RGBA c) { fill(s, solid(c)); }
    // Soft light around (and inside) a shape: full strength inside, fading to 0 at `radius` local units out.
    void glow(const Shape& s, RGBA c, float radius, float strength = 1.0f);
    // Fill with a dark edge band of the given local width drawn over the rim.
    void fillOutlined(const Shape& s, const Paint& p, RGBA edge, float edgeWidth);

    // Composite another canvas at pixel (x, y).
    void draw(const Canvas& src, int x, int y);
    // A copy scaled by an integer-free factor with box filtering (used for icons and the contact sheet).
    Canvas scaled(int width, int height) const;
    // Multiply every pixel's colour (not alpha) by a tint; used for rage variants.
    void tint(RGBA c, float amount);

    // Straight-alpha 8-bit RGBA, and 8-bit RGB of the picture laid over black (for JPEG sheets drawn additively).
    std::vector<uint8_t> rgba8() const;
    std::vector<uint8_t> rgbOnBlack8() const;
    // Fill the whole canvas (background colour of opaque pictures).
    void clear(RGBA c);

    // Premultiplied pixel access.
    float* at(int x, int y) { return &pixels_[(static_cast<size_t>(y) * width_ + x) * 4]; }
    const float* at(int x, int y) const { return &pixels_[(static_cast<size_t>(y) * width_ + x) * 4]; }

private:
    template <class Coverage>
    void paintBox(const Box& localBox, float padPixels, const Coverage& coverage, const Paint& p);
    V2 toLocal(float px, float py) const;
    Box toPixels(const Box& local) const;
    void blend(int x, int y, RGBA c, float coverage);

    int width_ = 0, height_ = 0;
    std::vector<float> pixels_;
    float scale_ = 1;
    V2 offset_{};
    bool mirrorX_ = false, mirrorY_ = false;
};

}  // namespace skyjoust
