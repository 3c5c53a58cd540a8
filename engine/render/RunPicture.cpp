#include "engine/render/RunPicture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {
// Dark gaps shorter than this within a row of added light are added as they are (adding nothing changes
// nothing): cheaper than starting a new run. A blended picture has no such gaps: its clear pixels must
// keep the target's alpha.
constexpr int kBridgedGap = 8;
constexpr uint32_t kTop = 0xff000000u;

void copy(uint32_t* to, const uint32_t* from, int count) {
#if defined(__SSE2__)
    for (; count >= 4; count -= 4, to += 4, from += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
#endif
    for (; count > 0; --count) *to++ = *from++;
}

// Each byte of `to` plus that of `from`, at most 255.
void addSaturated(uint32_t* to, const uint32_t* from, int count) {
#if defined(__SSE2__)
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
// Mixes each pixel of `from` (its alpha in the top byte, 1..255) into `to`: a solid one is copied, a
// see-through one gives d + (s - d)·a/256 rounded down, which is (d·(256 - a) + s·a) / 256 rounded down
// and never leaves 16 bits; the top byte comes out solid.
void blend(uint32_t* to, const uint32_t* from, int count) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi32(static_cast<int>(kTop));
    const __m128i solid = _mm_set1_epi32(255), whole = _mm_set1_epi16(256);
    for (; count >= 4; count -= 4, to += 4, from += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
        __m128i a = _mm_srli_epi32(s, 24);
        a = _mm_sub_epi32(a, _mm_cmpeq_epi32(a, solid));  // a solid pixel weighs 256: a plain copy
        a = _mm_or_si128(a, _mm_slli_epi32(a, 16));       // the weight in both halves of each pixel
        const __m128i aLow = _mm_unpacklo_epi32(a, a), aHigh = _mm_unpackhi_epi32(a, a);
        const __m128i mixLow = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(whole, aLow)),
                          _mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), aLow)),
            8);
        const __m128i mixHigh = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(whole, aHigh)),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), aHigh)),
            8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_or_si128(_mm_packus_epi16(mixLow, mixHigh), top));
    }
#endif
    for (; count > 0; --count, ++to, ++from) {
        const uint32_t s = *from, d = *to, a = s >> 24;
        if (a == 255) {
            *to = s;
            continue;
        }
        uint32_t out = kTop;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t sc = s >> shift & 0xff, dc = d >> shift & 0xff;
            out |= (dc * (256 - a) + sc * a) >> 8 << shift;
        }
        *to = out;
    }
}
}  // namespace

bool RunPicture::init(const uint8_t* rgba, int width, int height, int pitch, uint32_t targetFormat, Mode mode) {
    pixels_.clear();
    runs_.clear();
    width_ = height_ = 0;
    SDL_PixelFormat* format = SDL_AllocFormat(targetFormat);
    if (!format) return false;
    const bool fits = format->BytesPerPixel == 4 && (format->Rmask | format->Gmask | format->Bmask) == 0x00ffffffu;
    const uint32_t rShift = format->Rshift, gShift = format->Gshift, bShift = format->Bshift;
    SDL_FreeFormat(format);
    if (!fits || !rgba || width <= 0 || height <= 0 || width > UINT16_MAX || height > UINT16_MAX) return false;
    width_ = width;
    height_ = height;
    format_ = targetFormat;
    mode_ = mode;
    const bool add = mode == Mode::Add;
    const int bridged = add ? kBridgedGap : 1;
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = rgba + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        uint32_t* to = &pixels_[static_cast<size_t>(y) * static_cast<size_t>(width)];
        int runStart = -1, lastShown = -1;
        bool allSolid = true;
        auto endRun = [&] {
            // A run of a blended picture that is solid all along is copied.
            if (runStart >= 0) runs_.push_back(run(y, runStart, lastShown + 1, !add && allSolid));
            allSolid = true;
        };
        for (int x = 0; x < width; ++x, from += 4) {
            const uint32_t a = from[3];
            if (add) {
                // The light a pixel adds: its colour times its alpha, as SDL's blitter works it out (an
                // opaque pixel adds its colour as it is); the target's alpha gets nothing.
                const uint32_t r = from[0] * a / 255, g = from[1] * a / 255, b = from[2] * a / 255;
                to[x] = r << rShift | g << gShift | b << bShift;
            } else {
                to[x] = a << 24 | uint32_t{from[0]} << rShift | uint32_t{from[1]} << gShift | uint32_t{from[2]} << bShift;
            }
            if (add ? to[x] == 0 : a == 0) continue;
            if (runStart < 0 || x - lastShown > bridged) {
                endRun();
                runStart = x;
            }
            allSolid = allSolid && a == 255;
            lastShown = x;
        }
        endRun();
    }
    if (runs_.empty()) pixels_.clear();
    pixels_.shrink_to_fit();
    return true;
}

void RunPicture::drawInto(SDL_Surface* target, int x, int y) const {
    if (runs_.empty() || !target || !target->format || target->format->format != format_ || SDL_MUSTLOCK(target))
        return;
    const SDL_Rect& clip = target->clip_rect;
    const int left = std::max(x, clip.x), right = std::min(x + width_, clip.x + clip.w);
    const int top = std::max(y, clip.y), bottom = std::min(y + height_, clip.y + clip.h);
    if (left >= right || top >= bottom) return;
    auto* rows = static_cast<uint8_t*>(target->pixels);
#if defined(__SSE2__)
    // The target's rows lie far apart and are seldom in the cache: all of them are asked for at once, so
    // their loads overlap rather than wait one after another.
    for (int row = top; row < bottom; ++row) {
        const uint8_t* line = rows + static_cast<size_t>(row) * static_cast<size_t>(target->pitch);
        _mm_prefetch(reinterpret_cast<const char*>(line + static_cast<size_t>(left) * 4), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(line + static_cast<size_t>(right) * 4 - 1), _MM_HINT_T0);
    }
#endif
    for (const Run& run : runs_) {
        const int row = y + run.y;
        if (row < top) continue;
        if (row >= bottom) break;
        const int from = std::max(x + run.x, left), to = std::min(x + run.x + run.length, right);
        if (from >= to) continue;
        auto* line = reinterpret_cast<uint32_t*>(rows + static_cast<size_t>(row) * static_cast<size_t>(target->pitch));
        const uint32_t* pixels = &pixels_[static_cast<size_t>(run.y) * static_cast<size_t>(width_) + static_cast<size_t>(from - x)];
        if (run.solid) copy(line + from, pixels, to - from);
        else if (mode_ == Mode::Add) addSaturated(line + from, pixels, to - from);
        else blend(line + from, pixels, to - from);
    }
}

}  // namespace eng
