/*
 * Turns RGBA pictures into planar Y, U and V bytes and appends them to a video file through stdio.
 * open only creates the file and resets the state; the first writeFrame fixes the size and writes
 * the header, and close reports whether buffered output still failed to reach the file. good_
 * carries the outcome between the calls: once false, it stops further frames until open is called
 * again.
 */
#include "engine/render/Y4mWriter.h"

#include <algorithm>

namespace eng {

namespace {
// Each channel's share of Y, U and V, worked out once: a frame of video converts 384,000 pixels.
struct Shares {
    double yr[256], yg[256], yb[256], ur[256], ug[256], ub[256], vr[256], vg[256], vb[256];
    Shares() {
        for (int i = 0; i < 256; ++i) {
            yr[i] = 0.299 * i;
            yg[i] = 0.587 * i;
            yb[i] = 0.114 * i;
            ur[i] = 0.168736 * i;
            ug[i] = 0.331264 * i;
            ub[i] = 0.5 * i;
            vr[i] = 0.5 * i;
            vg[i] = 0.418688 * i;
            vb[i] = 0.081312 * i;
        }
    }
};
const Shares kShares;

// The nearest byte, halves away from zero (as lround), without a call per pixel.
uint8_t clampByte(double value) {
    // Written as a negation so that NaN also lands here; casting it to int would be undefined.
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    int k = static_cast<int>(value + 0.5);
    // For 0.49999999999999994 the sum comes to 1.0, so k is 1, more than 0.5 above the value, and
    // goes back to 0.
    if (static_cast<double>(k) - value > 0.5) --k;  // value + 0.5 rounded up to the next whole number
    return static_cast<uint8_t>(k);
}
}  // namespace

Y4mWriter::Yuv Y4mWriter::toYuv(uint8_t r, uint8_t g, uint8_t b) {
    // Full range: Y spans 0-255 and the chroma is centred on 128.
    const Shares& s = kShares;
    // Pure red (255, 0, 0) gives Y 76.245, U 84.97 and V 255.5, stored as 76, 85 and 255.
    return {clampByte(s.yr[r] + s.yg[g] + s.yb[b]), clampByte(128.0 - s.ur[r] - s.ug[g] + s.ub[b]),
            clampByte(128.0 + s.vr[r] - s.vg[g] - s.vb[b])};
}

Y4mWriter::~Y4mWriter() { close(); }

bool Y4mWriter::open(const std::string& path, int rateNumerator, int rateDenominator) {
    close();
    file_ = std::fopen(path.c_str(), "wb");
    rateNumerator_ = std::max(1, rateNumerator);
    rateDenominator_ = std::max(1, rateDenominator);
    width_ = height_ = 0;
    frames_ = 0;
    good_ = file_ != nullptr;
    return good_;
}

bool Y4mWriter::writeFrame(const uint8_t* rgba, int width, int height) {
    if (!good_ || !rgba || width <= 0 || height <= 0) return good_ = false;
    if (frames_ == 0) {
        width_ = width;
        height_ = height;
        good_ = std::fprintf(file_, "YUV4MPEG2 W%d H%d F%d:%d Ip A1:1 C420jpeg\n", width, height,
                                 rateNumerator_, rateDenominator_) > 0;
    } else if (width != width_ || height != height_) {
        return good_ = false;
    }
    // Odd sides round up: the last chroma sample covers the one remaining row or column.
    size_t cw = static_cast<size_t>((width + 1) / 2), ch = static_cast<size_t>((height + 1) / 2);
    size_t lumaSize = static_cast<size_t>(width) * static_cast<size_t>(height);
    // A 5 × 3 picture takes 15 luma bytes and two chroma planes of 3 × 2, 27 bytes in all.
    planes_.resize(lumaSize + 2 * cw * ch);
    uint8_t* yPlane = planes_.data();
    uint8_t* uPlane = yPlane + lumaSize;
    uint8_t* vPlane = uPlane + cw * ch;
    for (size_t cy = 0; cy < ch; ++cy) {
        for (size_t cx = 0; cx < cw; ++cx) {
            int u = 0, v = 0, n = 0;
            // The bounds cut a block at an odd edge to 2 pixels or 1; n is never 0, as each
            // block's first pixel lies inside the picture.
            for (size_t y = cy * 2; y < std::min(cy * 2 + 2, static_cast<size_t>(height)); ++y) {
                for (size_t x = cx * 2; x < std::min(cx * 2 + 2, static_cast<size_t>(width)); ++x) {
                    const uint8_t* p = rgba + (y * static_cast<size_t>(width) + x) * 4;
                    Yuv yuv = toYuv(p[0], p[1], p[2]);
                    yPlane[y * static_cast<size_t>(width) + x] = yuv.y;
                    u += yuv.u;
                    v += yuv.v;
                    ++n;
                }
            }
            // Adding n / 2 rounds to nearest: 10, 11, 11, 11 sum to 43, and 45 / 4 gives 11 where
            // 43 / 4 gives 10.
            uPlane[cy * cw + cx] = static_cast<uint8_t>((u + n / 2) / n);
            vPlane[cy * cw + cx] = static_cast<uint8_t>((v + n / 2) / n);
        }
    }
    good_ = good_ && std::fputs("FRAME\n", file_) >= 0 &&
            std::fwrite(planes_.data(), 1, planes_.size(), file_) == planes_.size();
    if (good_) ++frames_;
    return good_;
}

bool Y4mWriter::close() {
    if (!file_) return good_;
    bool flushed = std::fflush(file_) == 0;
    // Runs even after a failed flush, so the handle is given up either way.
    bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    good_ = good_ && flushed && closed;
    return good_;
}

}  // namespace eng
