/*
 * Adds a picture of light to a 32-bit surface, each channel stopping at 255. init() does the
 * costly part once: it multiplies colour by alpha, packs it in the target's layout and lists the
 * lit runs of each row. addTo() then only clips those runs and hands them to addSaturated(),
 * relying on their row order and on the surface having the layout given to init().
 */
#include "engine/render/LightPicture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {
// Dark gaps shorter than this within a row are added as they are (adding nothing changes nothing):
// cheaper than starting a new run.
constexpr int kBridgedGap = 8;

// Each byte of `to` plus that of `from`, at most 255.
void addSaturated(uint32_t* to, const uint32_t* from, int count) {
#if defined(__SSE2__)
    // Unaligned loads and stores, since a run may start at any pixel; the loop below takes the
    // last one to three.
    for (; count >= 4; count -= 4, to += 4, from += 4) {
        const __m128i sum = _mm_adds_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(to)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), sum);
    }
#endif
    for (; count > 0; --count, ++to, ++from) {
        uint8_t d[4], s[4];
        std::memcpy(d, to, 4);
        std::memcpy(s, from, 4);
        for (int k = 0; k < 4; ++k) d[k] = static_cast<uint8_t>(std::min(255, d[k] + s[k]));
        std::memcpy(to, d, 4);
    }
}
}  // namespace

bool LightPicture::init(const uint8_t* rgba, int width, int height, int pitch, uint32_t targetFormat) {
    // Cleared before any check, so a failed init() leaves an empty picture that addTo() skips.
    pixels_.clear();
    runs_.clear();
    width_ = height_ = 0;
    SDL_PixelFormat* format = SDL_AllocFormat(targetFormat);
    if (!format) return false;
    const bool fits = format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0;
    const uint32_t rShift = format->Rshift, gShift = format->Gshift, bShift = format->Bshift;
    SDL_FreeFormat(format);
    // Run keeps rows, columns and lengths in 16 bits, hence the limit on the size.
    if (!fits || !rgba || width <= 0 || height <= 0 || width > UINT16_MAX || height > UINT16_MAX) return false;
    width_ = width;
    height_ = height;
    format_ = targetFormat;
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = rgba + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        uint32_t* to = &pixels_[static_cast<size_t>(y) * static_cast<size_t>(width)];
        int runStart = -1, lastLit = -1;
        auto endRun = [&] {
            if (runStart >= 0)
                runs_.push_back({static_cast<uint16_t>(y), static_cast<uint16_t>(runStart),
                                 static_cast<uint16_t>(lastLit - runStart + 1)});
        };
        for (int x = 0; x < width; ++x, from += 4) {
            // The light a pixel adds: its colour times its alpha, as SDL's blitter works it out (an
            // opaque pixel adds its colour as it is); the target's alpha gets nothing.
            const uint32_t a = from[3];
            // Rounded down: a channel of 200 at alpha 128 gives 25600 / 255 = 100.
            const uint32_t r = from[0] * a / 255, g = from[1] * a / 255, b = from[2] * a / 255;
            to[x] = r << rShift | g << gShift | b << bShift;
            if (to[x] == 0) continue;
            // After a lit pixel at 3, one at 11 is 8 away and joins its run, which becomes 9 long;
            // one at 12 starts a new run.
            if (runStart < 0 || x - lastLit > kBridgedGap) {
                endRun();
                runStart = x;
            }
            lastLit = x;
        }
        endRun();
    }
    // A wholly dark picture needs no pixels, yet it counts as a success and keeps its width and
    // height.
    if (runs_.empty()) pixels_.clear();
    pixels_.shrink_to_fit();
    return true;
}

void LightPicture::addTo(SDL_Surface* target, int x, int y) const {
    if (runs_.empty() || !target || !target->format || target->format->format != format_ || SDL_MUSTLOCK(target))
        return;
    const SDL_Rect& clip = target->clip_rect;
    const int left = std::max(x, clip.x), right = std::min(x + width_, clip.x + clip.w);
    const int top = std::max(y, clip.y), bottom = std::min(y + height_, clip.y + clip.h);
    if (left >= right || top >= bottom) return;
    auto* rows = static_cast<uint8_t*>(target->pixels);
    for (const Run& run : runs_) {
        const int row = y + run.y;
        if (row < top) continue;
        // Runs are stored by row, so the first one below the clip ends the work.
        if (row >= bottom) break;
        // With x = -5 and the clip starting at 0, a run at column 2 of length 10 covers target
        // columns 0 to 6, read from picture column 0 - (-5) = 5 onwards.
        const int from = std::max(x + run.x, left), to = std::min(x + run.x + run.length, right);
        if (from >= to) continue;
        auto* line = reinterpret_cast<uint32_t*>(rows + static_cast<size_t>(row) * static_cast<size_t>(target->pitch));
        addSaturated(line + from, &pixels_[static_cast<size_t>(run.y) * static_cast<size_t>(width_) +
                                           static_cast<size_t>(from - x)],
                     to - from);
    }
}

}  // namespace eng
