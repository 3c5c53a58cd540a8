/*
 * Draws the same quads and rectangles twice, once with SDL's software renderer and once with
 * QuadFiller, onto two identically patterned surfaces, and demands that the pixels match byte for
 * byte. The texels and the background are computed from their coordinates, so a shifted or wrongly
 * weighted pixel shows up and a fresh surface can stand for "nothing drawn". The other half of the
 * contract is refusal: for input that QuadFiller does not follow SDL in, it must return false and
 * leave the target as it was.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/QuadFiller.h"
#include "engine/render/Renderer.h"

using namespace eng;

namespace {
// Width and height differ for the texture and for the target, so exchanging the two would not go
// unnoticed.
constexpr int kTexW = 37, kTexH = 29;
constexpr int kW = 120, kH = 90;

// Straight-alpha RGBA texels: every alpha from clear to solid, colours running across and down, so that
// a texel taken one off, or mixed by another weight, shows.
std::vector<uint8_t> texels() {
    std::vector<uint8_t> p(kTexW * kTexH * 4);
    const uint8_t alphas[] = {0, 1, 60, 128, 200, 254, 255, 255, 255};
    for (int y = 0; y < kTexH; ++y)
        for (int x = 0; x < kTexW; ++x) {
            uint8_t* q = &p[static_cast<size_t>((y * kTexW + x) * 4)];
            // The largest values are 36 * 7 = 252 and 28 * 9 = 252, so red and green rise across
            // and down without wrapping; only blue needs the modulo.
            q[0] = static_cast<uint8_t>(x * 7);
            q[1] = static_cast<uint8_t>(y * 9);
            q[2] = static_cast<uint8_t>((x * 31 + y * 17) % 256);
            // Each step across moves one entry on and each step down moves two, so neighbouring
            // texels differ in alpha nearly everywhere. At x = 3, y = 1 the index is 5, which
            // gives 254.
            q[3] = alphas[(x + 2 * y) % 9];
        }
    return p;
}

// The same, clear but for a ring and a dot (a glow's picture): the stretch draws only what reaches them.
std::vector<uint8_t> sparseTexels() {
    std::vector<uint8_t> p = texels();
    for (int y = 0; y < kTexH; ++y)
        for (int x = 0; x < kTexW; ++x) {
            // Squared distance from the middle texel, 18,14. The ring takes 81 to 130, a radius of
            // 9 to about 11.4. The dot at 3,25 has 225 + 121 = 346 and so stands alone, well
            // outside the ring.
            const int dx = x - 18, dy = y - 14, r2 = dx * dx + dy * dy;
            const bool shows = (r2 >= 81 && r2 <= 130) || (x == 3 && y == 25);
            uint8_t* q = &p[static_cast<size_t>((y * kTexW + x) * 4)];
            // Only alpha is cleared and the colour stays, so a clear texel that is given weight by
            // mistake still changes the result. Ring texels that were clear are raised to 90
            // instead, so the whole ring shows.
            if (!shows) q[3] = 0;
            else if (q[3] == 0) q[3] = 90;
        }
    return p;
}

// A target with something under every pixel: colours of every level, alpha of every kind.
SDL_Surface* target(uint32_t format) {
    // The caller owns the surface and frees it. Two calls with the same format give the same
    // picture, which the comparisons rely on.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The three colours stay within a byte: v is at most 255, so v / 2 + 90 is at most
            // 217.
            const auto v = static_cast<uint8_t>((x * 37 + y * 53) % 256);
            // For a format without an alpha channel, SDL_MapRGBA drops the alpha, so the same code
            // fills both layouts.
            const uint32_t pixel = SDL_MapRGBA(s->format, v, static_cast<uint8_t>(255 - v),
                                               static_cast<uint8_t>(v / 2 + 90), static_cast<uint8_t>((x * 16 + y) % 256));
            // Rows are reached through the pitch, since SDL may make a row longer than kW * 4
            // bytes.
            std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4, &pixel, 4);
        }
    return s;
}

struct Case {
    const char* what;
    float cx, cy, halfW, halfH, degrees;  // y down
    SDL_FRect uv;                          // the texture's part: u0, v0, u1, v1
    SDL_Color colour;
    int mode;
    bool linear;
    SDL_Rect clip;  // w 0: none
    bool sparse = false;  // the ring's texels
};

// Corners bottom-left, bottom-right, top-left, top-right of the rectangle, turned about its centre.
void makeQuad(const Case& c, SDL_Vertex quad[4]) {
    // y runs down, so +1 is the bottom edge. The corners go row by row, the order that
    // Renderer::kQuadIndices joins into two triangles.
    const float sx[4] = {-1, 1, -1, 1}, sy[4] = {1, 1, -1, -1};
    const double a = c.degrees * M_PI / 180;
    const auto cs = static_cast<float>(std::cos(a)), sn = static_cast<float>(std::sin(a));
    for (int i = 0; i < 4; ++i) {
        const float x = sx[i] * c.halfW, y = sy[i] * c.halfH;
        const bool upright = c.degrees == 0;
        // With y down, a positive angle turns clockwise on the target: at 90 degrees a point to
        // the right of the centre moves below it.
        quad[i].position = {c.cx + (upright ? x : x * cs - y * sn), c.cy + (upright ? y : x * sn + y * cs)};
        quad[i].color = c.colour;
        // The rectangle holds two corners, not a corner and a size: w is the right edge and h the
        // bottom one. The part {0.1, 0.2, 0.8, 0.9} thus spans u from 0.1 to 0.8.
        quad[i].tex_coord = {sx[i] < 0 ? c.uv.x : c.uv.w, sy[i] < 0 ? c.uv.y : c.uv.h};
    }
}

// Compares all four bytes of a pixel, alpha or padding included, and sets differing to the number
// of pixels that are not equal. Both surfaces must be kW by kH with four bytes to a pixel.
bool samePixels(const SDL_Surface* a, const SDL_Surface* b, int& differing) {
    differing = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            differing += std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch + x * 4,
                                     static_cast<const uint8_t*>(b->pixels) + y * b->pitch + x * 4, 4) != 0;
    return differing == 0;
}
}  // namespace

TEST(QuadFillerTest, DrawsWhatSdlsSoftwareRendererDraws) {
    std::vector<uint8_t> pixels = texels();
    const QuadFiller::Texels from{pixels.data(), kTexW, kTexH};
    const SDL_Color white{255, 255, 255, 255}, faded{255, 255, 255, 180}, tinted{200, 120, 40, 230};
    const SDL_FRect all{0, 0, 1, 1}, part{0.1f, 0.2f, 0.8f, 0.9f};
    const int blend = SDL_BLENDMODE_BLEND, add = SDL_BLENDMODE_ADD, copy = SDL_BLENDMODE_NONE;
    const Case cases[] = {
        // Upright: copied by SDL, stretched smoothly over a box off the target's edges, or wholly on it.
        {"upright, off the top left, solid", 30.3f, 20.7f, 55.4f, 41.2f, 0, all, white, blend, true, {}},
        {"upright, off the bottom right, faded", 100.6f, 70.2f, 48.9f, 33.3f, 0, all, faded, blend, true, {}},
        {"upright, off every edge, tinted part", 60, 45, 90.5f, 70.25f, 0, part, tinted, blend, true, {}},
        {"upright, added light", 40.5f, 50.5f, 61, 52, 0, part, tinted, add, true, {}},
        {"upright, on the target, shrunk", 60.2f, 44.9f, 15.3f, 11.1f, 0, all, faded, blend, true, {}},
        {"upright, on the target, within the clip", 60, 45, 30, 20, 0, all, white, blend, true, {20, 10, 90, 70}},
        {"upright, off the target, clipped", 60, 45, 80, 60, 0, part, faded, blend, true, {15, 5, 50, 61}},
        // Turned: two triangles.
        {"turned a little, faded", 58.4f, 47.1f, 50.2f, 40.7f, 6.5f, all, faded, blend, false, {}},
        {"turned, solid, off the edges", 50, 40, 70, 45, 33, part, white, blend, true, {}},
        {"turned half round, added", 61.5f, 44.5f, 40, 30, 180.7f, all, tinted, add, false, {}},
        {"turned, clipped", 60, 45, 50, 50, 45, all, tinted, blend, false, {30, 20, 40, 33}},
        {"turned a quarter, shrunk", 60, 45, 12.5f, 9.5f, 90.2f, part, faded, blend, false, {}},
        // Mostly clear: only the pixels reaching the ring or the dot change.
        {"a ring, upright, off the edges", 58.3f, 44.6f, 70.2f, 55.1f, 0, all, white, blend, true, {}, true},
        {"a ring, upright, faded and tinted", 61.1f, 43.8f, 40.4f, 38.2f, 0, part, tinted, blend, true, {}, true},
        {"a ring, upright, added", 59.6f, 46.3f, 66.6f, 50.5f, 0, all, tinted, add, true, {}, true},
        {"a ring, upright, clipped", 60, 45, 80, 60, 0, all, faded, blend, true, {15, 5, 50, 61}, true},
        // With no blend, uncoloured: the stretched texels written as they are, clear ones too.
        {"upright, copied, on the target", 60, 45, 30, 20, 0, part, white, copy, true, {}},
        {"upright, copied, off the edges", 58.3f, 44.6f, 70.2f, 55.1f, 0, all, white, copy, true, {}},
        {"a ring, upright, copied", 61.1f, 43.8f, 40.4f, 38.2f, 0, all, white, copy, true, {}, true},
    };
    // The Texels below point into this vector's storage, so it has to outlive the loop and must
    // not be resized.
    const std::vector<uint8_t> sparse = sparseTexels();
    const QuadFiller::Texels sparseFrom{sparse.data(), kTexW, kTexH};
    for (uint32_t format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB888}) {
        for (const Case& c : cases) {
            SDL_Surface* bySdl = target(format);
            SDL_Surface* byUs = target(format);
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl);
            ASSERT_NE(renderer, nullptr);
            SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kTexW, kTexH);
            ASSERT_NE(texture, nullptr);
            SDL_UpdateTexture(texture, nullptr, c.sparse ? sparse.data() : pixels.data(), kTexW * 4);
            SDL_SetTextureScaleMode(texture, c.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            SDL_SetTextureBlendMode(texture, static_cast<SDL_BlendMode>(c.mode));
            SDL_Rect clip{0, 0, kW, kH};
            // A width of 0 leaves SDL unclipped, while the filler then gets the whole target as
            // its clip, which means the same.
            if (c.clip.w > 0) {
                SDL_RenderSetClipRect(renderer, &c.clip);
                clip = c.clip;
            }
            SDL_Vertex quad[4];
            makeQuad(c, quad);
            SDL_RenderGeometry(renderer, texture, quad, 4, Renderer::kQuadIndices, 6);
            // SDL queues its geometry, so without the flush the surface could still hold the bare
            // background when it is compared.
            SDL_RenderFlush(renderer);

            QuadFiller filler;
            const SDL_Rect viewport{0, 0, kW, kH};
            const bool drawn = filler.fill(byUs, viewport, clip, c.sparse ? sparseFrom : from, quad, c.mode, c.linear);
            // SDL's stretch and blit are followed into the texture's own layout only.
            const bool stretched = c.degrees == 0;
            // Turned quads have to be drawn in both layouts, upright ones only in RGBA32. "turned,
            // clipped" must give true for RGB888, and "upright, added light" must give false
            // there.
            EXPECT_EQ(drawn, !stretched || format == SDL_PIXELFORMAT_RGBA32) << c.what;
            int differing = 0;
            SDL_Surface* untouched = target(format);
            // If SDL had drawn nothing, a filler that did nothing would match it, so the reference
            // has to differ from a fresh target first.
            EXPECT_FALSE(samePixels(bySdl, untouched, differing)) << c.what << ": SDL drew nothing";
            SDL_FreeSurface(untouched);
            if (drawn) {
                EXPECT_TRUE(samePixels(bySdl, byUs, differing))
                    << c.what << " in " << SDL_GetPixelFormatName(format) << ": " << differing << " pixels differ";
            }
            // The texture goes before its renderer, which would otherwise destroy it too, and the
            // surface goes last because the renderer draws into it without owning it.
            SDL_DestroyTexture(texture);
            SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(bySdl);
            SDL_FreeSurface(byUs);
        }
    }
}

TEST(QuadFillerTest, LeavesToSdlWhatItDrawsAnotherWay) {
    std::vector<uint8_t> pixels = texels();
    const QuadFiller::Texels from{pixels.data(), kTexW, kTexH};
    SDL_Surface* surface = target(SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* before = target(SDL_PIXELFORMAT_RGBA32);
    const SDL_Rect viewport{0, 0, kW, kH};
    const SDL_Color white{255, 255, 255, 255};
    QuadFiller filler;
    // An upright, white, smoothly stretched quad in the texture's own layout, the kind the test
    // above expects to be drawn. The calls below each depart from it to reach a refusal. makeQuad
    // reads only the geometry, texture part and colour, so blend mode and filtering count only as
    // passed to fill().
    Case c{"", 60, 45, 50, 40, 0, {0, 0, 1, 1}, white, SDL_BLENDMODE_BLEND, true, {}};
    SDL_Vertex quad[4];
    makeQuad(c, quad);
    SDL_Vertex tinted[4] = {quad[0], quad[1], quad[2], quad[3]};
    for (SDL_Vertex& corner : tinted) corner.color = {200, 120, 40, 255};
    EXPECT_FALSE(filler.fill(surface, viewport, viewport, from, tinted, SDL_BLENDMODE_NONE, true));  // a coloured copy
    SDL_Vertex turned[4];
    makeQuad(Case{"", 60, 45, 50, 40, 20, {0, 0, 1, 1}, white, SDL_BLENDMODE_NONE, true, {}}, turned);
    EXPECT_FALSE(filler.fill(surface, viewport, viewport, from, turned, SDL_BLENDMODE_NONE, true));  // a turned copy
    EXPECT_FALSE(filler.fill(surface, viewport, viewport, from, quad, SDL_BLENDMODE_BLEND, false));  // nearest texels
    // Exchanging left and right corners and then putting the positions back leaves the rectangle
    // where it was with its texture coordinates reversed, so u falls from left to right.
    SDL_Vertex mirrored[4] = {quad[1], quad[0], quad[3], quad[2]};
    std::swap(mirrored[0].position, mirrored[1].position);
    std::swap(mirrored[2].position, mirrored[3].position);
    EXPECT_FALSE(filler.fill(surface, viewport, viewport, from, mirrored, SDL_BLENDMODE_BLEND, true));
    SDL_Vertex shaded[4] = {quad[0], quad[1], quad[2], quad[3]};
    // One red corner among white ones means the colour would have to be blended across the quad.
    shaded[3].color = {255, 0, 0, 255};
    EXPECT_FALSE(filler.fill(surface, viewport, viewport, from, shaded, SDL_BLENDMODE_BLEND, true));
    SDL_Vertex far[4] = {quad[0], quad[1], quad[2], quad[3]};
    // Moves both left corners a million pixels out, so the quad is still upright but enormously
    // wide.
    far[0].position.x = far[2].position.x = -1e6f;
    EXPECT_FALSE(filler.fill(surface, viewport, viewport, from, far, SDL_BLENDMODE_BLEND, true));
    int differing = 0;
    // One comparison at the end covers the calls above, since they share this surface and any
    // pixel written by a refused call would remain.
    EXPECT_TRUE(samePixels(surface, before, differing)) << differing;
    SDL_FreeSurface(surface);
    SDL_FreeSurface(before);
}

TEST(QuadFillerTest, FillsRectanglesAsSdlsSoftwareRendererFills) {
    struct Rect {
        const char* what;
        float x0, y0, x1, y1;  // top left, bottom right
        SDL_Rect clip;
    };
    const Rect rects[] = {
        {"the whole target and past it", -3.5f, -2.25f, kW + 5.5f, kH + 7.75f, {}},
        {"inside, at fractions", 20.7f, 10.2f, 77.4f, 51.9f, {}},
        {"whole pixels", 20, 10, 77, 52, {}},
        {"off the bottom right", 90.3f, 60.6f, 140.2f, 100.1f, {}},
        {"clipped", 5, 5, 110, 80, {30, 20, 41, 33}},
        {"less than a pixel across", 40.2f, 10, 40.9f, 60, {}},
    };
    // Each rectangle is filled in two modes with these six alphas, from fully clear to solid, so
    // six rectangles make 72 comparisons.
    const uint8_t alphas[] = {0, 1, 125, 128, 254, 255};
    // The corners run round the rectangle, not row by row, so the two triangles share the diagonal
    // from corner 0 to corner 2.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    const SDL_Rect viewport{0, 0, kW, kH};
    for (const Rect& r : rects)
        for (int mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD})
            for (uint8_t alpha : alphas) {
                SDL_Surface* bySdl = target(SDL_PIXELFORMAT_RGBA32);
                SDL_Surface* byUs = target(SDL_PIXELFORMAT_RGBA32);
                SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl);
                ASSERT_NE(renderer, nullptr);
                SDL_Rect clip{0, 0, kW, kH};
                if (r.clip.w > 0) {
                    SDL_RenderSetClipRect(renderer, &r.clip);
                    clip = r.clip;
                }
                const SDL_Color colour{200, 37, 255, alpha};
                // From the bottom left, anticlockwise on the target, as a shape node gives them.
                const SDL_Vertex corners[4] = {{{r.x0, r.y1}, colour, {0, 0}}, {{r.x1, r.y1}, colour, {0, 0}},
                                               {{r.x1, r.y0}, colour, {0, 0}}, {{r.x0, r.y0}, colour, {0, 0}}};
                // With no texture, SDL takes the blend mode from the renderer, so this setting
                // stands in for the texture's mode used in the textured test.
                SDL_SetRenderDrawBlendMode(renderer, static_cast<SDL_BlendMode>(mode));
                SDL_RenderGeometry(renderer, nullptr, corners, 4, indices, 6);
                SDL_RenderFlush(renderer);
                EXPECT_TRUE(QuadFiller::fillRect(byUs, viewport, clip, corners, mode)) << r.what;
                int differing = 0;
                EXPECT_TRUE(samePixels(bySdl, byUs, differing))
                    << r.what << ", mode " << mode << ", alpha " << int{alpha} << ": " << differing << " pixels differ";
                SDL_DestroyRenderer(renderer);
                SDL_FreeSurface(bySdl);
                SDL_FreeSurface(byUs);
            }
    // Shaded, turned, from another corner or in another layout, it is SDL's to fill.
    SDL_Surface* surface = target(SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* other = target(SDL_PIXELFORMAT_RGB888);
    const SDL_Color grey{100, 100, 100, 100};
    // Bottom left, bottom right, top right, top left: the order accepted above. The refusals below
    // each change one thing about this rectangle or its target.
    const SDL_Vertex rect[4] = {{{10, 40}, grey, {}}, {{50, 40}, grey, {}}, {{50, 10}, grey, {}}, {{10, 10}, grey, {}}};
    EXPECT_FALSE(QuadFiller::fillRect(other, viewport, viewport, rect, SDL_BLENDMODE_BLEND));
    SDL_Vertex shaded[4] = {rect[0], rect[1], rect[2], rect[3]};
    shaded[2].color = {255, 0, 0, 100};
    EXPECT_FALSE(QuadFiller::fillRect(surface, viewport, viewport, shaded, SDL_BLENDMODE_BLEND));
    SDL_Vertex turned[4] = {rect[0], rect[1], rect[2], rect[3]};
    // Lowers the bottom right corner from 40 to 42, so the bottom edge slopes and the shape is no
    // longer an upright rectangle.
    turned[1].position.y = 42;
    EXPECT_FALSE(QuadFiller::fillRect(surface, viewport, viewport, turned, SDL_BLENDMODE_BLEND));
    // The same four points in reverse, from the top left and clockwise. The area is unchanged, so
    // it is the corner order alone that gets it refused.
    const SDL_Vertex fromTopLeft[4] = {rect[3], rect[2], rect[1], rect[0]};
    EXPECT_FALSE(QuadFiller::fillRect(surface, viewport, viewport, fromTopLeft, SDL_BLENDMODE_BLEND));
    SDL_Surface* before = target(SDL_PIXELFORMAT_RGBA32);
    int differing = 0;
    EXPECT_TRUE(samePixels(surface, before, differing)) << differing;
    SDL_FreeSurface(surface);
    SDL_FreeSurface(other);
    SDL_FreeSurface(before);
}
