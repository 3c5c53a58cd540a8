/*
 * A small software painter that works on float pixels with colour already multiplied by alpha.
 * Shapes are given in local units; the view set by setView() or centreView() maps them to pixels,
 * and it must be set before drawing since it affects later calls only. fill() and glow() turn a
 * shape's distance into a coverage, paintBox() visits the pixels near the shape, and blend() lays
 * the colour over what is there. rgba8() and rgbOnBlack8() convert the result to bytes.
 */
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace skyjoust {

Paint solid(RGBA c) {
    return [c](V2) { return c; };
}

// Projects the point on the line from..to and clamps: from (0, 0) to (10, 0), the point (4, 7)
// gives 40 / 100 = 0.4. The lower bound on len2 avoids a division by zero when both ends coincide.
Paint linear(V2 from, V2 to, RGBA c0, RGBA c1) {
    V2 d = to - from;
    float len2 = std::max(dot(d, d), 1e-6f);
    return [=](V2 p) { return mix(c0, c1, clamp01(dot(p - from, d) / len2)); };
}

Paint radial(V2 centre, float radius, RGBA inner, RGBA outer) {
    return [=](V2 p) { return mix(inner, outer, clamp01(length(p - centre) / radius)); };
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 0.0f) {}

void Canvas::setView(float scale, V2 offset, bool mirrorX, bool mirrorY) {
    scale_ = scale;
    offset_ = offset;
    mirrorX_ = mirrorX;
    mirrorY_ = mirrorY;
}

// The smaller side spans the given units: a 26 x 16 canvas with 8 units gets a scale of 2.
void Canvas::centreView(float units, bool mirrorY) {
    setView(std::min(width_, height_) / units, {width_ / 2.0f, height_ / 2.0f}, false, mirrorY);
}

// The inverse of toPixels(); change both together. The scale must not be zero.
V2 Canvas::toLocal(float px, float py) const {
    V2 q{(px - offset_.x) / scale_, (py - offset_.y) / scale_};
    if (mirrorX_) q.x = -q.x;
    if (mirrorY_) q.y = -q.y;
    return q;
}

Box Canvas::toPixels(const Box& b) const {
    float xa = b.x0, xb = b.x1, ya = b.y0, yb = b.y1;
    // Mirroring swaps the ends: 2..5 becomes -5..-2. Without the swap the box would be inside out
    // and paintBox() would visit no pixels.
    if (mirrorX_) {
        xa = -b.x1;
        xb = -b.x0;
    }
    if (mirrorY_) {
        ya = -b.y1;
        yb = -b.y0;
    }
    return {offset_.x + scale_ * xa, offset_.y + scale_ * ya, offset_.x + scale_ * xb, offset_.y + scale_ * yb};
}

// Takes a plain colour and stores it multiplied by alpha: white at half alpha on an empty pixel
// stores 0.5 in all four channels, and a second coat makes 0.75. The position is not checked;
// paintBox() clips it.
void Canvas::blend(int x, int y, RGBA c, float coverage) {
    float a = clamp01(c.a * coverage);
    if (a <= 0) return;
    float* d = at(x, y);
    float k = 1 - a;
    d[0] = c.r * a + d[0] * k;
    d[1] = c.g * a + d[1] * k;
    d[2] = c.b * a + d[2] * k;
    d[3] = a + d[3] * k;
}

template <class Coverage>
void Canvas::paintBox(const Box& localBox, float padPixels, const Coverage& coverage, const Paint& p) {
    // The extra pixel makes room for soft edges, and clipping to the canvas lets shapes hang over
    // the border.
    Box b = toPixels(localBox).grown(padPixels + 1);
    int x0 = std::max(0, static_cast<int>(std::floor(b.x0)));
    int y0 = std::max(0, static_cast<int>(std::floor(b.y0)));
    int x1 = std::min(width_, static_cast<int>(std::ceil(b.x1)));
    int y1 = std::min(height_, static_cast<int>(std::ceil(b.y1)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            V2 q = toLocal(x + 0.5f, y + 0.5f);
            float c = coverage(q);
            if (c > 0) blend(x, y, p(q), c);
        }
    }
}

void Canvas::fill(const Shape& s, const Paint& p) {
    float sc = scale_;
    // The distance is negative inside. Coverage is 0.5 on the edge and reaches 1 and 0 half a
    // pixel to either side, so edges are one pixel soft at any scale.
    paintBox(s.box(), 1, [&](V2 q) { return clamp01(0.5f - s.distance(q) * sc); }, p);
}

void Canvas::glow(const Shape& s, RGBA c, float radius, float strength) {
    paintBox(s.box(), radius * scale_,
             [&](V2 q) {
                 float d = s.distance(q);
                 if (d <= 0) return strength;
                 // Squaring makes the glow fall off quickly: halfway out, a strength of 0.36 is
                 // down to 0.09.
                 float t = 1 - clamp01(d / radius);
                 return strength * t * t;
             },
             solid(c));
}

void Canvas::fillOutlined(const Shape& s, const Paint& p, RGBA edge, float edgeWidth) {
    fill(s, p);
    // The band lies just inside the rim so that the shape keeps its size.
    fill(s.grown(-edgeWidth / 2).outline(edgeWidth), edge);
}

// Copies without scaling and skips whatever falls outside. The source is already multiplied by its
// alpha, so it is added as it stands.
void Canvas::draw(const Canvas& src, int ox, int oy) {
    for (int y = 0; y < src.height_; ++y) {
        int ty = oy + y;
        if (ty < 0 || ty >= height_) continue;
        for (int x = 0; x < src.width_; ++x) {
            int tx = ox + x;
            if (tx < 0 || tx >= width_) continue;
            const float* s = src.at(x, y);
            float* d = at(tx, ty);
            float k = 1 - s[3];
            for (int i = 0; i < 4; ++i) d[i] = s[i] + d[i] * k;
        }
    }
}

Canvas Canvas::scaled(int w, int h) const {
    Canvas out(w, h);
    float fx = static_cast<float>(width_) / w, fy = static_cast<float>(height_) / h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Area average over the source footprint of the target pixel.
            float sx0 = x * fx, sx1 = (x + 1) * fx, sy0 = y * fy, sy1 = (y + 1) * fy;
            float acc[4] = {0, 0, 0, 0}, wsum = 0;
            for (int sy = static_cast<int>(sy0); sy < std::min(height_, static_cast<int>(std::ceil(sy1))); ++sy) {
                float wy = std::min<float>(sy + 1, sy1) - std::max<float>(sy, sy0);
                for (int sx = static_cast<int>(sx0); sx < std::min(width_, static_cast<int>(std::ceil(sx1))); ++sx) {
                    // The weight is the overlapping area. Going from 3 pixels to 2 in width, the
                    // first target covers 0..1.5: source 0 counts fully and source 1 by half.
                    // Averaging multiplied colours keeps transparent pixels from tinting the
                    // edges.
                    float wgt = wy * (std::min<float>(sx + 1, sx1) - std::max<float>(sx, sx0));
                    const float* s = at(sx, sy);
                    for (int i = 0; i < 4; ++i) acc[i] += s[i] * wgt;
                    wsum += wgt;
                }
            }
            float* d = out.at(x, y);
            for (int i = 0; i < 4; ++i) d[i] = wsum > 0 ? acc[i] / wsum : 0;
        }
    }
    return out;
}

// The target colour is multiplied by each pixel's alpha first, so the alpha stays and empty pixels
// remain empty.
void Canvas::tint(RGBA c, float amount) {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        float a = pixels_[i + 3];
        pixels_[i + 0] += (c.r * a - pixels_[i + 0]) * amount;
        pixels_[i + 1] += (c.g * a - pixels_[i + 1]) * amount;
        pixels_[i + 2] += (c.b * a - pixels_[i + 2]) * amount;
    }
}

void Canvas::clear(RGBA c) {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i + 0] = c.r * c.a;
        pixels_[i + 1] = c.g * c.a;
        pixels_[i + 2] = c.b * c.a;
        pixels_[i + 3] = c.a;
    }
}

static uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

std::vector<uint8_t> Canvas::rgba8() const {
    std::vector<uint8_t> out(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        float a = pixels_[i + 3];
        uint8_t a8 = toByte(a);
        // Fully transparent pixels are written as 0,0,0,0 so that the sheet compresses well and reads as empty.
        if (a8 == 0) continue;
        // Files hold plain colour, so the alpha is divided out again; the check above also keeps
        // this from dividing by zero.
        for (int k = 0; k < 3; ++k) out[i + k] = toByte(pixels_[i + k] / a);
        out[i + 3] = a8;
    }
    return out;
}

std::vector<uint8_t> Canvas::rgbOnBlack8() const {
    std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * 3);
    // Colour multiplied by alpha is already what it looks like over black, so alpha can simply be
    // dropped: half-transparent white gives 128.
    for (size_t p = 0, n = static_cast<size_t>(width_) * height_; p < n; ++p)
        for (int k = 0; k < 3; ++k) out[p * 3 + k] = toByte(pixels_[p * 4 + k]);
    return out;
}

}  // namespace skyjoust
