#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/render/RunPicture.h"

using namespace eng;

namespace {
constexpr int kW = 13, kH = 5;

// Straight-alpha RGBA: every alpha from clear to solid, bright colours that saturate when added, a solid
// black pixel, in the middle row two shown ends with a long clear gap between them (the right one solid),
// and a last row solid all along.
std::vector<uint8_t> fixture() {
    std::vector<uint8_t> p(kW * kH * 4, 0);
    const uint8_t alphas[] = {0, 1, 2, 77, 128, 200, 254, 255};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* q = &p[static_cast<size_t>((y * kW + x) * 4)];
            if (y == 2 && x > 1 && x < kW - 1) continue;  // the gap
            q[0] = static_cast<uint8_t>(255 - x * 9);
            q[1] = static_cast<uint8_t>(40 * y + x);
            q[2] = static_cast<uint8_t>(x * 19 + y * 7);
            q[3] = y == kH - 1 || (y == 2 && x == kW - 1) ? 255 : alphas[(x + 3 * y) % 8];
        }
    p[(1 * kW + 4) * 4 + 0] = p[(1 * kW + 4) * 4 + 1] = p[(1 * kW + 4) * 4 + 2] = 0;
    p[(1 * kW + 4) * 4 + 3] = 255;
    return p;
}

// A 16 × 12 target with something under every pixel: dark, mid and near-white, alpha of every kind.
SDL_Surface* target(uint32_t format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 12, 32, format);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            const auto v = static_cast<uint8_t>((x * 37 + y * 53) % 256);
            const uint32_t pixel = SDL_MapRGBA(s->format, v, static_cast<uint8_t>(255 - v),
                                               static_cast<uint8_t>(v / 2 + 128), static_cast<uint8_t>(x * 16));
            std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4, &pixel, 4);
        }
    return s;
}

bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    return std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->pitch) * static_cast<size_t>(a->h)) == 0;
}
}  // namespace

TEST(RunPictureTest, DrawsWhatSdlsBlitterDrawsClippedAtEveryEdge) {
    std::vector<uint8_t> pixels = fixture();
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(source, nullptr);
    struct Case {
        int x, y;
        SDL_Rect clip;  // w 0: the whole target
    };
    const Case cases[] = {
        {1, 3, {}},                    // wholly inside
        {-4, 2, {}},  {9, 4, {}},      // cut by the left edge, by the right
        {2, -3, {}},  {1, 9, {}},      // by the top, by the bottom
        {-6, -2, {}}, {10, 8, {}},     // two edges at once
        {30, 3, {}},  {-20, -20, {}},  // nowhere on the target
        {1, 3, {3, 4, 7, 2}},          // within a clip rectangle inside the target
        {1, 3, {0, 0, 2, 12}},         // the clip takes the first column only
    };
    using Mode = RunPicture::Mode;
    for (Mode mode : {Mode::Blend, Mode::Add}) {
        // Blended pictures are kept run-length encoded for SDL's blitter: that is the blend they match.
        SDL_SetSurfaceBlendMode(source, mode == Mode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceRLE(source, mode == Mode::Blend);
        for (uint32_t format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
            RunPicture picture;
            ASSERT_TRUE(picture.init(pixels.data(), kW, kH, kW * 4, format, mode));
            EXPECT_FALSE(picture.empty());
            for (const Case& c : cases) {
                SDL_Surface* bySdl = target(format);
                SDL_Surface* byUs = target(format);
                if (c.clip.w > 0) {
                    SDL_SetClipRect(bySdl, &c.clip);
                    SDL_SetClipRect(byUs, &c.clip);
                }
                SDL_Rect at{c.x, c.y, kW, kH};
                SDL_BlitSurface(source, nullptr, bySdl, &at);
                picture.drawInto(byUs, c.x, c.y);
                EXPECT_TRUE(samePixels(bySdl, byUs)) << (mode == Mode::Add ? "added " : "blended ")
                                                     << SDL_GetPixelFormatName(format) << " at " << c.x << ", " << c.y
                                                     << " clip " << c.clip.w;
                SDL_FreeSurface(bySdl);
                SDL_FreeSurface(byUs);
            }
        }
    }
    SDL_FreeSurface(source);
}

TEST(RunPictureTest, AClearPictureDrawsNothingAndOtherLayoutsAreRefused) {
    std::vector<uint8_t> pixels = fixture();
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;  // alpha 0 everywhere: no picture at all
    RunPicture picture;
    for (auto mode : {RunPicture::Mode::Blend, RunPicture::Mode::Add}) {
        ASSERT_TRUE(picture.init(pixels.data(), kW, kH, kW * 4, SDL_PIXELFORMAT_RGBA32, mode));
        EXPECT_TRUE(picture.empty());
        EXPECT_EQ(picture.size(), 0u);
    }

    pixels = fixture();
    EXPECT_FALSE(picture.init(pixels.data(), kW, kH, kW * 4, SDL_PIXELFORMAT_RGB565, RunPicture::Mode::Add));
    EXPECT_FALSE(picture.init(pixels.data(), kW, kH, kW * 4, SDL_PIXELFORMAT_RGBA8888, RunPicture::Mode::Blend));
    ASSERT_TRUE(picture.init(pixels.data(), kW, kH, kW * 4, SDL_PIXELFORMAT_RGBA32, RunPicture::Mode::Add));
    // A target of another layout than it was made for is not drawn into with the wrong channels.
    SDL_Surface* other = target(SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* before = target(SDL_PIXELFORMAT_ARGB8888);
    picture.drawInto(other, 0, 0);
    EXPECT_TRUE(samePixels(other, before));
    SDL_FreeSurface(other);
    SDL_FreeSurface(before);
}
