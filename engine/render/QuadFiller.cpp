#include "engine/render/QuadFiller.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {
// Corners farther out than this many pixels are left to SDL: within it, none of its sums overflow.
constexpr float kReach = 4096;
// Stretches to or from more than this many pixels a side are left to SDL too.
constexpr int kMaxStretch = 16384;

// Where a target's channels lie in its 32-bit pixels; no alpha channel reads as solid, and is written 0.
struct Layout {
    uint32_t r, g, b, a;
    bool alpha;
};

// The colour and blend of a quad as SDL's generic blend applies them.
struct Mix {
    uint32_t r, g, b, a;
    bool modColour, modAlpha, add;
};

Mix mixOf(const SDL_Color& c, int mode) {
    return {c.r, c.g, c.b, c.a, c.r != 255 || c.g != 255 || c.b != 255, c.a != 255, mode == SDL_BLENDMODE_ADD};
}

// SDL's generic per-pixel blend: colour and alpha applied (/255 rounded down), the colour then taken by
// its alpha, and mixed over the target (/255) or added to it (at most 255, the target's alpha kept).
inline void mixGeneric(uint32_t& pixel, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t sa, const Layout& l,
                       const Mix& m) {
    if (m.modColour) {
        sr = sr * m.r / 255;
        sg = sg * m.g / 255;
        sb = sb * m.b / 255;
    }
    if (m.modAlpha) sa = sa * m.a / 255;
    // A clear texel leaves a pixel with an alpha channel as it is (one without loses its top byte).
    if (sa == 0 && l.alpha) return;
    if (sa < 255) {
        sr = sr * sa / 255;
        sg = sg * sa / 255;
        sb = sb * sa / 255;
    }
    uint32_t dr = pixel >> l.r & 0xff, dg = pixel >> l.g & 0xff, db = pixel >> l.b & 0xff;
    uint32_t da = l.alpha ? pixel >> l.a & 0xff : 255;
    if (m.add) {
        dr = std::min(sr + dr, 255u);
        dg = std::min(sg + dg, 255u);
        db = std::min(sb + db, 255u);
    } else {
        dr = sr + (255 - sa) * dr / 255;
        dg = sg + (255 - sa) * dg / 255;
        db = sb + (255 - sa) * db / 255;
        da = sa + (255 - sa) * da / 255;
    }
    pixel = dr << l.r | dg << l.g | db << l.b | (l.alpha ? da << l.a : 0);
}

// The generic blend for a target laid out r g b a in memory, a pixel's four channels at once in 16-bit
// lanes; and SDL's blitter's blend of a picture with no colour or opacity of its own over such a target
// (as its MMX blitter mixes: s·a/256 + d·(255 - a)/256, a solid pixel copied, a clear one skipped).
#if defined(__SSE2__)
// Copied: the stretched texels written as they are (SDL's stretch with no blend, into a picture of its own).
enum class Kind { Plain, Mixed, Added, Copied };

struct Kernel {
    __m128i mod;       // the colour and opacity, 255 in the lanes SDL leaves alone
    __m128i rgb;       // all ones in the colour lanes
    __m128i solid;     // 255 in the alpha lane
    __m128i all255, one, zero;
    __m128i mod2, rgb2, solid2;  // the same for two pixels
    explicit Kernel(const Mix& m)
        : mod(_mm_setr_epi16(static_cast<int16_t>(m.modColour ? m.r : 255), static_cast<int16_t>(m.modColour ? m.g : 255),
                             static_cast<int16_t>(m.modColour ? m.b : 255), static_cast<int16_t>(m.modAlpha ? m.a : 255), 0, 0,
                             0, 0)),
          rgb(_mm_setr_epi16(-1, -1, -1, 0, 0, 0, 0, 0)),
          solid(_mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 0)),
          all255(_mm_set1_epi16(255)),
          one(_mm_set1_epi16(1)),
          zero(_mm_setzero_si128()),
          mod2(_mm_unpacklo_epi64(mod, mod)),
          rgb2(_mm_unpacklo_epi64(rgb, rgb)),
          solid2(_mm_unpacklo_epi64(solid, solid)) {}
    // x / 255 rounded down, for x up to 255 · 255.
    __m128i div255(__m128i x) const { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8); }
    __m128i widen(uint32_t pixel) const { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(pixel)), zero); }
    static uint32_t narrow(__m128i x) { return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(x, x))); }

    // The same for two pixels side by side, their texels in the eight 16-bit lanes, with no branches: a
    // clear texel mixed or added leaves its pixel as it is anyway.
    template <Kind K>
    void blendTwo(uint32_t* pixels, __m128i s) const {
        const __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels)), zero);
        auto alphas = [](__m128i x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3)); };
        __m128i out;
        if constexpr (K == Kind::Plain) {
            const __m128i a = alphas(s);
            const __m128i taken = _mm_srli_epi16(_mm_mullo_epi16(s, _mm_or_si128(_mm_and_si128(a, rgb2), solid2)), 8);
            const __m128i kept = _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(all255, a)), 8);
            const __m128i isSolid = _mm_cmpeq_epi16(a, all255), isClear = _mm_cmpeq_epi16(a, zero);
            out = _mm_add_epi16(taken, kept);
            out = _mm_or_si128(_mm_andnot_si128(isSolid, out), _mm_and_si128(isSolid, s));
            out = _mm_or_si128(_mm_andnot_si128(isClear, out), _mm_and_si128(isClear, d));
        } else {
            s = div255(_mm_mullo_epi16(s, mod2));
            const __m128i a = alphas(s);
            s = div255(_mm_mullo_epi16(s, _mm_or_si128(_mm_and_si128(a, rgb2), solid2)));
            if constexpr (K == Kind::Added) {
                const __m128i light = _mm_packus_epi16(_mm_and_si128(s, rgb2), zero);
                const __m128i sum = _mm_adds_epu8(light, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels)));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels), sum);
                return;
            }
            out = _mm_add_epi16(s, div255(_mm_mullo_epi16(d, _mm_sub_epi16(all255, a))));
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels), _mm_packus_epi16(out, out));
    }

    // s: the texel, r g b a in the low four 16-bit lanes.
    template <Kind K>
    void blend(uint32_t& pixel, __m128i s) const {
        if constexpr (K == Kind::Plain) {
            const int sa = _mm_extract_epi16(s, 3);
            if (sa == 0) return;
            if (sa == 255) {
                pixel = narrow(s);
                return;
            }
            const __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
            const __m128i taken = _mm_srli_epi16(_mm_mullo_epi16(s, _mm_or_si128(_mm_and_si128(a, rgb), solid)), 8);
            const __m128i kept = _mm_srli_epi16(_mm_mullo_epi16(widen(pixel), _mm_sub_epi16(all255, a)), 8);
            pixel = narrow(_mm_add_epi16(taken, kept));
        } else {
            s = div255(_mm_mullo_epi16(s, mod));
            if (_mm_extract_epi16(s, 3) == 0) return;
            const __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
            s = div255(_mm_mullo_epi16(s, _mm_or_si128(_mm_and_si128(a, rgb), solid)));
            if constexpr (K == Kind::Added) {
                const __m128i light = _mm_packus_epi16(_mm_and_si128(s, rgb), zero);
                pixel = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_adds_epu8(light, _mm_cvtsi32_si128(static_cast<int>(pixel)))));
            } else {
                pixel = narrow(_mm_add_epi16(s, div255(_mm_mullo_epi16(widen(pixel), _mm_sub_epi16(all255, a)))));
            }
        }
    }
};
#endif

bool layoutOf(const SDL_PixelFormat* f, Layout& l) {
    if (!f || f->BytesPerPixel != 4 || f->Rloss || f->Gloss || f->Bloss || (f->Amask && f->Aloss)) return false;
    l = {f->Rshift, f->Gshift, f->Bshift, f->Ashift, f->Amask != 0};
    return true;
}

bool sameColour(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    const int64_t q = a / b;
    return q * b > a ? q - 1 : q;
}

// A corner as SDL queues it for its triangle filler: cut to whole pixels (toward zero), in halves.
struct Point {
    int x, y;
};

int cross(const Point& a, const Point& b, int cx, int cy) { return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x); }

bool topLeft(const Point& a, const Point& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// One triangle set up as SDL's filler sets it up: its box cut to the clip, the three edge functions at
// the first pixel centre and their steps, the top-left biases, and the texel mapping.
struct Triangle {
    SDL_Rect box;
    int w[3], stepX[3], stepY[3], bias[3];
    int area;
    int s2s0x, s2s1x, s2s0y, s2s1y;
    int s2AreaX, s2AreaY;
};

// False when SDL's sums would overflow or its texels lie outside the texture (it is left to SDL then);
// an empty box when nothing of the triangle shows.
bool setUp(const Point d[3], Point s[3], const SDL_Rect& clip, int texWidth, int texHeight, Triangle& t) {
    t.box = {0, 0, 0, 0};
    const int area = cross(d[0], d[1], d[2].x, d[2].y);
    if (area == 0) return true;
    const int minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
    const int minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
    SDL_Rect box{minX >> 1, minY >> 1, (maxX - minX) >> 1, (maxY - minY) >> 1};
    // The texel mapping reaches its largest corners, so those are taken one texel in.
    const int sMinX = std::min({s[0].x, s[1].x, s[2].x}), sMaxX = std::max({s[0].x, s[1].x, s[2].x});
    const int sMinY = std::min({s[0].y, s[1].y, s[2].y}), sMaxY = std::max({s[0].y, s[1].y, s[2].y});
    for (int i = 0; i < 3; ++i) {
        if (sMaxX > sMinX && s[i].x == sMaxX) --s[i].x;
        if (sMaxY > sMinY && s[i].y == sMaxY) --s[i].y;
    }
    for (int i = 0; i < 3; ++i)
        if (s[i].x < 0 || s[i].y < 0 || s[i].x >= texWidth || s[i].y >= texHeight) return false;
    SDL_Rect cut;
    if (!SDL_IntersectRect(&box, &clip, &cut)) return true;
    const bool clockwise = area > 0;
    t.area = std::abs(area);
    const int64_t s2AreaX = int64_t{s[2].x} * t.area, s2AreaY = int64_t{s[2].y} * t.area;
    if (s2AreaX > INT32_MAX || s2AreaY > INT32_MAX) return false;
    t.s2AreaX = static_cast<int>(s2AreaX);
    t.s2AreaY = static_cast<int>(s2AreaY);
    const int sign = clockwise ? 1 : -1;
    const Point& d0 = d[0];
    const Point& d1 = d[1];
    const Point& d2 = d[2];
    t.stepX[0] = sign * ((d1.y - d2.y) * 2);
    t.stepX[1] = sign * ((d2.y - d0.y) * 2);
    t.stepX[2] = sign * ((d0.y - d1.y) * 2);
    t.stepY[0] = sign * ((d2.x - d1.x) * 2);
    t.stepY[1] = sign * ((d0.x - d2.x) * 2);
    t.stepY[2] = sign * ((d1.x - d0.x) * 2);
    // Pixel centres, in halves.
    const int px = cut.x * 2 + 1, py = cut.y * 2 + 1;
    t.w[0] = sign * cross(d1, d2, px, py);
    t.w[1] = sign * cross(d2, d0, px, py);
    t.w[2] = sign * cross(d0, d1, px, py);
    t.bias[0] = topLeft(d1, d2, clockwise) ? 0 : -1;
    t.bias[1] = topLeft(d2, d0, clockwise) ? 0 : -1;
    t.bias[2] = topLeft(d0, d1, clockwise) ? 0 : -1;
    t.s2s0x = s[0].x - s[2].x;
    t.s2s1x = s[1].x - s[2].x;
    t.s2s0y = s[0].y - s[2].y;
    t.s2s1y = s[1].y - s[2].y;
    t.box = cut;
    return true;
}

// A quotient stepped along a row: n / area rounded down, for n growing by a fixed step.
struct Stepper {
    int64_t q, r, dq, dr, area;
    void start(int64_t n, int64_t step, int64_t a) {
        area = a;
        q = n / a;  // n >= 0 inside the triangle
        r = n - q * a;
        dq = floorDiv(step, a);
        dr = step - dq * a;
    }
    void next() {
        q += dq;
        r += dr;
        if (r >= area) {
            r -= area;
            ++q;
        }
    }
};


// The texel (r g b a bytes) a stretched pixel takes.
inline const uint8_t* texelAt(const QuadFiller::Texels& texels, const Stepper& sx, const Stepper& sy) {
    return texels.rgba + (static_cast<size_t>(sy.q) * static_cast<size_t>(texels.width) + static_cast<size_t>(sx.q)) * 4;
}

// Mixes the texels of pixels [from, to] of a row into it, one pixel at a time.
struct GenericMixer {
    Layout layout;
    Mix mix;
    void row(uint32_t* line, int64_t from, int64_t to, Stepper& sx, Stepper& sy, const QuadFiller::Texels& texels) const {
        for (int64_t x = from; x <= to; ++x, sx.next(), sy.next()) {
            const uint8_t* s = texelAt(texels, sx, sy);
            mixGeneric(line[x], s[0], s[1], s[2], s[3], layout, mix);
        }
    }
};

#if defined(__SSE2__)
// The same two pixels at a time, with no branch on a clear texel (mixed or added, it leaves its pixel
// as it is); a pair of clear texels is passed by.
template <Kind K>
struct FastMixer {
    Kernel kernel;
    void row(uint32_t* line, int64_t from, int64_t to, Stepper& sx, Stepper& sy, const QuadFiller::Texels& texels) const {
        int64_t x = from;
        for (; x + 1 <= to; x += 2) {
            const uint8_t* s0 = texelAt(texels, sx, sy);
            sx.next();
            sy.next();
            const uint8_t* s1 = texelAt(texels, sx, sy);
            sx.next();
            sy.next();
            if ((s0[3] | s1[3]) == 0) continue;
            uint32_t t0, t1;
            std::memcpy(&t0, s0, 4);
            std::memcpy(&t1, s1, 4);
            const __m128i pair = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(t0)), _mm_cvtsi32_si128(static_cast<int>(t1)));
            kernel.blendTwo<K>(line + x, _mm_unpacklo_epi8(pair, kernel.zero));
        }
        if (x > to) return;
        const uint8_t* s = texelAt(texels, sx, sy);
        if (s[3] == 0) return;  // a clear texel leaves a pixel with an alpha channel as it is
        uint32_t texel;
        std::memcpy(&texel, s, 4);
        kernel.blend<K>(line[x], kernel.widen(texel));
    }
};
#endif

template <class Mixer>
void drawTriangle(SDL_Surface* target, const Triangle& t, const QuadFiller::Texels& texels, const Mixer& mixer) {
    int w[3] = {t.w[0], t.w[1], t.w[2]};
    for (int y = 0; y < t.box.h; ++y) {
        // The pixels of this row inside all three edges: w + bias >= 0 for each.
        int64_t from = 0, to = t.box.w - 1;
        for (int k = 0; k < 3; ++k) {
            const int64_t at = int64_t{w[k]} + t.bias[k], step = t.stepX[k];
            if (step > 0) from = std::max(from, -floorDiv(at, step));  // x >= ceil(-at / step)
            else if (step < 0) to = std::min(to, floorDiv(at, -step));
            else if (at < 0) to = -1;
        }
        if (from <= to) {
            const int64_t w0 = w[0] + from * t.stepX[0], w1 = w[1] + from * t.stepX[1];
            Stepper sx, sy;
            sx.start(w0 * t.s2s0x + w1 * t.s2s1x + t.s2AreaX, int64_t{t.stepX[0]} * t.s2s0x + int64_t{t.stepX[1]} * t.s2s1x,
                     t.area);
            sy.start(w0 * t.s2s0y + w1 * t.s2s1y + t.s2AreaY, int64_t{t.stepX[0]} * t.s2s0y + int64_t{t.stepX[1]} * t.s2s1y,
                     t.area);
            auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                     static_cast<size_t>(t.box.y + y) * static_cast<size_t>(target->pitch)) +
                         t.box.x;
            mixer.row(line, from, to, sx, sy, texels);
        }
        for (int k = 0; k < 3; ++k) w[k] += t.stepY[k];
    }
}

// SDL's linear stretch of n texels over m pixels: where the first pixel centre falls, in 1/65536
// texel, and the step; how many pixels at the start and end are held at the first and last texel.
struct Scale {
    int start, step, leftPad, rightPad;
};

Scale scaleOf(int n, int m) {
    Scale s{};
    s.step = static_cast<int>((static_cast<uint32_t>(n) << 16) / static_cast<uint32_t>(m));
    const int64_t half = int64_t{s.step} * 0x8000;
    s.start = static_cast<int>((half + 0x8000) >> 16) - 0x8000;
    // The pixels before the first texel's centre, and those past the last but one texel.
    int64_t fp = s.start;
    for (int i = 0; i < m; ++i, fp += s.step) {
        if (fp < 0) ++s.leftPad;
        else if ((fp >> 16) > n - 2) ++s.rightPad;
    }
    return s;
}
#if defined(__SSE2__)
// What a stretch's rows are taken from and drawn to: the texels' columns [first, first + count) that
// the shown pixels mix, and per shown pixel its column (from first) and its two weights (in 1/128).
struct Rows {
    const QuadFiller::Texels& texels;
    SDL_Rect from, to, shown;
    Scale scale;
    int first, count;
    const int32_t* columns;  // per shown pixel: its column, and (128 - f) | f << 16
    int16_t* sums;           // the row's columns mixed down, four channels each
    // The runs of the part's texels that are not clear: those of its row i are the column pairs (from
    // the part's left, firstColumn columns before first) runs[runStart[i] .. runStart[i + 1]).
    int firstColumn;
    const int32_t* runStart;
    const int32_t* runs;
};

// The texel row a stretched pixel row j mixes down from (and the one below it, unless padded: then
// the first or last row alone), and the weight of the row below in 1/128.
struct RowPick {
    int row, f0;
    bool padded;
};

RowPick pickRow(const Scale& scale, int j, int toH, int fromH) {
    const int fp = scale.start + j * scale.step;
    const bool padded = j < scale.leftPad || j > toH - 1 - scale.rightPad;
    return {padded ? (j < scale.leftPad ? 0 : fromH - 1) : fp >> 16, padded ? 0 : (fp >> 9) & 127, padded};
}

// The first shown pixel whose column is at least c.
int firstReaching(const int32_t* columns, int pixels, int c) {
    int low = 0, high = pixels;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (columns[mid * 2] < c) low = mid + 1;
        else high = mid;
    }
    return low;
}

// Calls draw(from, to) for the runs of shown pixels that reach a texel of the part's rows a or b
// that is not clear: a pixel mixes its column and the next, so one reaching none of those mixes to
// nothing, which every blend leaves as it is. Runs of both rows less than two columns apart are one, so
// no pixel is drawn twice.
template <class Draw>
void shownRuns(const Rows& r, int a, int b, const Draw& draw) {
    const int32_t *ra = r.runs + r.runStart[a] * 2, *ea = r.runs + r.runStart[a + 1] * 2;
    const int32_t *rb = r.runs + r.runStart[b] * 2, *eb = r.runs + r.runStart[b + 1] * 2;
    if (a == b) rb = eb;
    int start = 0, end = -1;
    bool open = false;
    auto flush = [&] {
        const int from = firstReaching(r.columns, r.shown.w, start - r.firstColumn - 1);
        const int to = firstReaching(r.columns, r.shown.w, end - r.firstColumn + 1);
        if (from < to) draw(from, to);
    };
    while (ra < ea || rb < eb) {
        const int32_t* next = rb >= eb || (ra < ea && ra[0] <= rb[0]) ? ra : rb;
        if (open && next[0] <= end + 2) {
            end = std::max(end, next[1]);
        } else {
            if (open) flush();
            start = next[0];
            end = next[1];
            open = true;
        }
        if (next == ra) ra += 2;
        else rb += 2;
    }
    if (open) flush();
}

// The shown part of the texels' rectangle stretched over the box as SDL's SSE2 stretch mixes them (two
// texels of two rows, down first by the row's fraction, then across by the column's, in 1/128, the
// sums kept to the end), blended into the target. A row's columns are mixed down once for all its
// pixels.
template <Kind K>
void stretchRows(SDL_Surface* target, const Rows& r, const Kernel& kernel) {
    const size_t pitch = static_cast<size_t>(r.texels.width) * 4;
    int lastRow = -1, lastF0 = -1;
    for (int y = 0; y < r.shown.h; ++y) {
        const RowPick pick = pickRow(r.scale, r.shown.y + y - r.to.y, r.to.h, r.from.h);
        const int row = pick.row, f0 = pick.f0;
        const bool padded = pick.padded;
        const int a = row, b = padded ? a : a + 1;
        if constexpr (K != Kind::Copied)
            if (r.runStart[a] == r.runStart[a + 1] && r.runStart[b] == r.runStart[b + 1]) continue;  // all clear
        if (row != lastRow || f0 != lastF0) {
            const uint8_t* r0 = r.texels.rgba + static_cast<size_t>(r.from.y + row) * pitch + static_cast<size_t>(r.first) * 4;
            const uint8_t* r1 = padded ? r0 : r0 + pitch;
            const __m128i h0 = _mm_set1_epi16(static_cast<int16_t>(f0)), h1 = _mm_set1_epi16(static_cast<int16_t>(128 - f0));
            auto mixDown = [&](__m128i top, __m128i bottom) {
                return _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, kernel.zero), h1),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(bottom, kernel.zero), h0));
            };
            int c = 0;
            for (; c + 1 < r.count; c += 2) {
                const __m128i down = mixDown(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + c * 4)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + c * 4)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(r.sums + c * 4), down);
            }
            if (c < r.count) {
                int32_t top, bottom;
                std::memcpy(&top, r0 + c * 4, 4);
                std::memcpy(&bottom, r1 + c * 4, 4);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(r.sums + c * 4), mixDown(_mm_cvtsi32_si128(top), _mm_cvtsi32_si128(bottom)));
            }
            lastRow = row;
            lastF0 = f0;
        }
        auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                 static_cast<size_t>(r.shown.y + y) * static_cast<size_t>(target->pitch)) +
                     r.shown.x;
        auto texel = [&](int x) {
            const __m128i down = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.sums + r.columns[x * 2] * 4));
            const __m128i pairs = _mm_unpackhi_epi16(_mm_unpacklo_epi64(down, down), down);
            return _mm_srli_epi32(_mm_madd_epi16(pairs, _mm_set1_epi32(r.columns[x * 2 + 1])), 14);
        };
        if constexpr (K == Kind::Copied) {
            int x = 0;
            for (; x + 1 < r.shown.w; x += 2) {
                const __m128i two = _mm_packs_epi32(texel(x), texel(x + 1));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(line + x), _mm_packus_epi16(two, two));
            }
            if (x < r.shown.w) {
                const __m128i last = _mm_packs_epi32(texel(x), texel(x));
                line[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(last, last)));
            }
        } else {
            shownRuns(r, a, b, [&](int from, int to) {
                int x = from;
                for (; x + 1 < to; x += 2) kernel.blendTwo<K>(line + x, _mm_packs_epi32(texel(x), texel(x + 1)));
                if (x < to) {
                    const __m128i last = texel(x);
                    kernel.blend<K>(line[x], _mm_packs_epi32(last, last));
                }
            });
        }
    }
}
#endif
}  // namespace

bool QuadFiller::fill(SDL_Surface* target, const SDL_Rect& viewport, const SDL_Rect& clip, const Texels& texels,
                      const SDL_Vertex* v, int mode, bool linear) {
    const bool copied = mode == SDL_BLENDMODE_NONE;
    if (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD && !copied) return false;
    if (copied && (v[0].color.r & v[0].color.g & v[0].color.b & v[0].color.a) != 255) return false;
    Layout layout;
    if (!target || !target->pixels || SDL_MUSTLOCK(target) || !layoutOf(target->format, layout)) return false;
    if (!texels.rgba || texels.width < 1 || texels.height < 1) return false;
    for (int i = 1; i < 4; ++i)
        if (!sameColour(v[0].color, v[i].color)) return false;
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(v[i].position.x) <= kReach && std::fabs(v[i].position.y) <= kReach)) return false;

    // SDL takes the two triangles (0 1 2) (2 1 3) for a rectangle when the corners of the second one
    // nearest the top left (A) and the bottom right (B) have the other two corners of the quad on their
    // rows and columns; it then copies the texture's rectangle from A's texel to B's over them.
    const SDL_FPoint& p0 = v[2].position;
    const SDL_FPoint& p1 = v[1].position;
    const SDL_FPoint& p2 = v[3].position;
    int a, b;
    if (p0.x <= p1.x && p0.y <= p1.y) a = p0.x <= p2.x && p0.y <= p2.y ? 2 : 3;
    else a = p1.x <= p2.x && p1.y <= p2.y ? 1 : 3;
    if (p0.x >= p1.x && p0.y >= p1.y) b = p0.x >= p2.x && p0.y >= p2.y ? 2 : 3;
    else b = p1.x >= p2.x && p1.y >= p2.y ? 1 : 3;
    const int c = 2 != a && 2 != b ? 2 : 1 != a && 1 != b ? 1 : 3;
    const int c2 = 0 != a && 0 != b ? 0 : 1 != a && 1 != b ? 1 : 2;
    const SDL_FPoint& pa = v[a].position;
    const SDL_FPoint& pb = v[b].position;
    auto corner = [&](const SDL_FPoint& pc) { return (pa.x == pc.x && pb.y == pc.y) || (pa.y == pc.y && pb.x == pc.x); };
    if (!corner(v[c].position) || !corner(v[c2].position))
        return !copied && triangles(target, viewport, clip, texels, v, mode);

    const auto texW = static_cast<float>(texels.width), texH = static_cast<float>(texels.height);
    SDL_Rect from{static_cast<int>(v[a].tex_coord.x * texW), static_cast<int>(v[a].tex_coord.y * texH), 0, 0};
    from.w = static_cast<int>(v[b].tex_coord.x * texW - static_cast<float>(from.x));
    from.h = static_cast<int>(v[b].tex_coord.y * texH - static_cast<float>(from.y));
    // No texels across (SDL fills the box in the colour alone), or mirrored (SDL turns it another way).
    if (from.w <= 0 || from.h <= 0) return false;
    const SDL_Rect whole{0, 0, texels.width, texels.height};
    SDL_Rect cut;
    if (!SDL_IntersectRect(&from, &whole, &cut)) return true;
    const SDL_FRect box{pa.x, pa.y, pb.x - pa.x, pb.y - pa.y};
    const SDL_FRect shown{0, 0, static_cast<float>(viewport.w), static_cast<float>(viewport.h)};
    if (!SDL_HasIntersectionF(&box, &shown)) return true;
    SDL_Rect to{static_cast<int>(box.x) + viewport.x, static_cast<int>(box.y) + viewport.y, static_cast<int>(box.w),
                static_cast<int>(box.h)};
    // At its own size it is a plain blit; and nearest texels are SDL's other stretch.
    if ((cut.w == to.w && cut.h == to.h) || !linear) return false;
    if (to.w < 1 || to.h < 1 || to.w > kMaxStretch || to.h > kMaxStretch || cut.w < 2 || cut.h < 2) return false;
    // Wholly on the target, SDL cuts the stretch itself to the clip (rounding where it starts): only one
    // within the clip is the same as the stretch over the whole box cut afterwards.
    const bool onTarget = to.x >= 0 && to.y >= 0 && to.x + to.w <= target->w && to.y + to.h <= target->h;
    if (onTarget && !(to.x >= clip.x && to.y >= clip.y && to.x + to.w <= clip.x + clip.w && to.y + to.h <= clip.y + clip.h))
        return false;
    return stretch(target, clip, texels, cut, to, v, mode);
}

bool QuadFiller::fillRect(SDL_Surface* target, const SDL_Rect& viewport, const SDL_Rect& clip, const SDL_Vertex* v,
                          int mode) {
    if (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD) return false;
    if (!target || !target->pixels || SDL_MUSTLOCK(target) || !target->format ||
        target->format->format != SDL_PIXELFORMAT_RGBA32)
        return false;
    for (int i = 1; i < 4; ++i)
        if (!sameColour(v[0].color, v[i].color)) return false;
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(v[i].position.x) <= kReach && std::fabs(v[i].position.y) <= kReach)) return false;
    // Corners a b c d from the bottom left, anticlockwise on the target (y down), as a shape node's
    // rectangle comes: SDL fills those as two triangles (others, such as one from the top left, it takes
    // for a rectangle and fills another way).
    const SDL_FPoint &a = v[0].position, &b = v[1].position, &c = v[2].position, &d = v[3].position;
    if (!(a.y == b.y && c.y == d.y && a.x == d.x && b.x == c.x && a.x < b.x && d.y < a.y)) return false;
    const int x0 = static_cast<int>(a.x), x1 = static_cast<int>(b.x), y0 = static_cast<int>(d.y), y1 = static_cast<int>(a.y);
    const SDL_Rect box{x0 + viewport.x, y0 + viewport.y, x1 - x0, y1 - y0};
    const SDL_Rect bounds{0, 0, target->w, target->h};
    SDL_Rect within, shown;
    if (box.w <= 0 || box.h <= 0 || !SDL_IntersectRect(&bounds, &clip, &within) || !SDL_IntersectRect(&box, &within, &shown))
        return true;
    const SDL_Color colour = v[0].color;
    const uint32_t alpha = colour.a;
    if (alpha == 0) return true;
    uint8_t* rows = static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(shown.y) * static_cast<size_t>(target->pitch) +
                    static_cast<size_t>(shown.x) * 4;
    const auto pitch = static_cast<size_t>(target->pitch);
    if (mode == SDL_BLENDMODE_BLEND && alpha == 255) {
        const uint8_t bytes[4] = {colour.r, colour.g, colour.b, 255};
        uint32_t solid;
        std::memcpy(&solid, bytes, 4);
        for (int y = 0; y < shown.h; ++y, rows += pitch) {
            auto* line = reinterpret_cast<uint32_t*>(rows);
            std::fill(line, line + shown.w, solid);
        }
        return true;
    }
    // What each channel of the colour puts in: blended, its share by alpha/256 down (the alpha's by
    // 255/256), the target keeping (255 - alpha)/256 of its own; added, its light by alpha/255.
    const bool add = mode == SDL_BLENDMODE_ADD;
    const uint32_t keep = add ? 256 : 255 - alpha;
    uint32_t put[4];
    const uint32_t channels[4] = {colour.r, colour.g, colour.b, 255};
    for (int k = 0; k < 4; ++k) {
        if (add) put[k] = k == 3 ? 0 : channels[k] * alpha / 255;
        else put[k] = k == 3 ? alpha * 255 >> 8 : channels[k] * alpha >> 8;
    }
    for (int y = 0; y < shown.h; ++y, rows += pitch) {
        uint8_t* p = rows;
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i keep16 = _mm_set1_epi16(static_cast<int16_t>(keep));
        const __m128i put16 = _mm_setr_epi16(static_cast<int16_t>(put[0]), static_cast<int16_t>(put[1]), static_cast<int16_t>(put[2]),
                                             static_cast<int16_t>(put[3]), static_cast<int16_t>(put[0]), static_cast<int16_t>(put[1]),
                                             static_cast<int16_t>(put[2]), static_cast<int16_t>(put[3]));
        const __m128i light = _mm_packus_epi16(put16, put16);
        for (; x + 4 <= shown.w; x += 4, p += 16) {
            const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            __m128i out;
            if (add) {
                out = _mm_adds_epu8(dst, light);
            } else {
                const __m128i low = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), keep16), 8), put16);
                const __m128i high = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), keep16), 8), put16);
                out = _mm_packus_epi16(low, high);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
        }
#endif
        for (; x < shown.w; ++x, p += 4)
            for (int k = 0; k < 4; ++k) {
                if (add) {
                    if (k < 3) p[k] = static_cast<uint8_t>(std::min(255u, p[k] + put[k]));
                } else {
                    p[k] = static_cast<uint8_t>((p[k] * keep >> 8) + put[k]);
                }
            }
    }
    return true;
}

bool QuadFiller::triangles(SDL_Surface* target, const SDL_Rect& viewport, const SDL_Rect& clip, const Texels& texels,
                           const SDL_Vertex* v, int mode) {
    Point d[4], s[4];
    const auto texW = static_cast<float>(texels.width), texH = static_cast<float>(texels.height);
    for (int i = 0; i < 4; ++i) {
        d[i] = {(static_cast<int>(v[i].position.x) + viewport.x) * 2, (static_cast<int>(v[i].position.y) + viewport.y) * 2};
        s[i] = {static_cast<int>(v[i].tex_coord.x * texW), static_cast<int>(v[i].tex_coord.y * texH)};
    }
    SDL_Rect bounds{0, 0, target->w, target->h}, within;
    if (!SDL_IntersectRect(&bounds, &clip, &within)) return true;
    const int order[2][3] = {{0, 1, 2}, {2, 1, 3}};
    Triangle t[2];
    for (int k = 0; k < 2; ++k) {
        const Point dk[3] = {d[order[k][0]], d[order[k][1]], d[order[k][2]]};
        Point sk[3] = {s[order[k][0]], s[order[k][1]], s[order[k][2]]};
        if (!setUp(dk, sk, within, texels.width, texels.height, t[k])) return false;
    }
    Layout layout;
    layoutOf(target->format, layout);
    const Mix m = mixOf(v[0].color, mode);
    for (const Triangle& k : t) {
        if (k.box.w <= 0 || k.box.h <= 0) continue;
#if defined(__SSE2__)
        if (target->format->format == SDL_PIXELFORMAT_RGBA32) {
            if (m.add) drawTriangle(target, k, texels, FastMixer<Kind::Added>{Kernel(m)});
            else drawTriangle(target, k, texels, FastMixer<Kind::Mixed>{Kernel(m)});
            continue;
        }
#endif
        drawTriangle(target, k, texels, GenericMixer{layout, m});
    }
    return true;
}

const QuadFiller::TexelRuns& QuadFiller::runsOf(const Texels& texels, const SDL_Rect& part) {
    constexpr size_t kKept = 8;
    ++stretches_;
    for (TexelRuns& kept : runCache_)
        if (kept.rgba == texels.rgba && kept.version == texels.version && kept.width == texels.width &&
            kept.x == part.x && kept.y == part.y && kept.w == part.w && kept.h == part.h) {
            kept.used = stretches_;
            return kept;
        }
    TexelRuns* runs = nullptr;
    if (runCache_.size() < kKept) {
        runs = &runCache_.emplace_back();
    } else {
        runs = &*std::min_element(runCache_.begin(), runCache_.end(),
                                  [](const TexelRuns& a, const TexelRuns& b) { return a.used < b.used; });
    }
    runs->rgba = texels.rgba;
    runs->version = texels.version;
    runs->width = texels.width;
    runs->x = part.x;
    runs->y = part.y;
    runs->w = part.w;
    runs->h = part.h;
    runs->used = stretches_;
    runs->start.clear();
    runs->runs.clear();
    const size_t pitch = static_cast<size_t>(texels.width) * 4;
    for (int row = 0; row < part.h; ++row) {
        const auto first = static_cast<int32_t>(runs->runs.size());
        runs->start.push_back(first / 2);
        const uint8_t* alpha = texels.rgba + static_cast<size_t>(part.y + row) * pitch + static_cast<size_t>(part.x) * 4 + 3;
        for (int c = 0; c < part.w; ++c) {
            if (alpha[static_cast<size_t>(c) * 4] == 0) continue;
            if (static_cast<int32_t>(runs->runs.size()) > first && runs->runs.back() == c - 1) runs->runs.back() = c;
            else runs->runs.insert(runs->runs.end(), {c, c});
        }
    }
    runs->start.push_back(static_cast<int32_t>(runs->runs.size() / 2));
    return *runs;
}

bool QuadFiller::stretch(SDL_Surface* target, const SDL_Rect& clip, const Texels& texels, const SDL_Rect& from,
                         const SDL_Rect& to, const SDL_Vertex* v, int mode) {
#if defined(__SSE2__)
    // SDL's stretch and blit as they run on this machine; its blitter for this layout is known only for
    // the layout of the texture itself.
    if (target->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    SDL_Rect bounds{0, 0, target->w, target->h}, within, shown;
    if (!SDL_IntersectRect(&bounds, &clip, &within) || !SDL_IntersectRect(&to, &within, &shown)) return true;
    const Scale sw = scaleOf(from.w, to.w), sh = scaleOf(from.h, to.h);
    // Each shown column's texel column and fraction (in 1/128), in the stretch's own 32-bit sums.
    columns_.resize(static_cast<size_t>(shown.w) * 2);
    int first = from.w, last = 0;
    for (int x = 0; x < shown.w; ++x) {
        const int i = shown.x + x - to.x;
        int index = 0, fraction = 0;
        if (i >= to.w - sw.rightPad) {
            index = from.w - 2;
            fraction = 128;
        } else if (i >= sw.leftPad) {
            const int fp = sw.start + i * sw.step;
            index = fp >> 16;
            fraction = (fp >> 9) & 127;
        }
        first = std::min(first, index);
        last = std::max(last, index + 1);
        columns_[static_cast<size_t>(x) * 2] = index;
        columns_[static_cast<size_t>(x) * 2 + 1] = (128 - fraction) | fraction << 16;
    }
    for (int x = 0; x < shown.w; ++x) columns_[static_cast<size_t>(x) * 2] -= first;
    const int count = last - first + 1;
    sums_.resize(static_cast<size_t>(count) * 4);
    const Mix m = mixOf(v[0].color, mode);
    const Kernel kernel(m);
    if (mode == SDL_BLENDMODE_NONE) {
        // Copied, every pixel is written, clear or not.
        const Rows rows{texels, from, to, shown, sh, from.x + first, count, columns_.data(), sums_.data(), first, nullptr, nullptr};
        stretchRows<Kind::Copied>(target, rows, kernel);
        return true;
    }
    // The runs of texels that are not clear in each row of the part, from its left.
    const TexelRuns& runs = runsOf(texels, from);
    const Rows rows{texels, from, to, shown, sh, from.x + first, count, columns_.data(), sums_.data(),
                    first, runs.start.data(), runs.runs.data()};
    // Blended with no colour or opacity of its own, SDL blends with its MMX blitter; else generically.
    if (m.add) stretchRows<Kind::Added>(target, rows, kernel);
    else if (m.modColour || m.modAlpha) stretchRows<Kind::Mixed>(target, rows, kernel);
    else stretchRows<Kind::Plain>(target, rows, kernel);
    return true;
#else
    (void)target, (void)clip, (void)texels, (void)from, (void)to, (void)v, (void)mode;
    return false;
#endif
}

}  // namespace eng
