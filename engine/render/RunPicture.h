#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace eng {

// A small picture kept ready to draw into targets of one pixel layout: its pixels written in that layout,
// with the runs of each row that show, so drawing touches only those, several pixels at a time. It draws
// what SDL's blitter draws for the straight-alpha picture into such a target:
// - blended (SDL_BLENDMODE_BLEND with the picture run-length encoded): a solid pixel is copied, a
//   see-through one mixed in as d + (s - d)·a/256 rounded down, and either leaves the target's top byte
//   (its alpha) solid; a clear pixel is left alone;
// - added (SDL_BLENDMODE_ADD): each colour channel the sum of the target's and the picture's colour times
//   its alpha (/255 rounded down), at most 255; the target's alpha as it was.
class RunPicture {
public:
    enum class Mode { Blend, Add };
    // From straight-alpha RGBA pixels (width × height, rows `pitch` bytes apart, r g b a in memory order)
    // for targets of the given layout (SDL_PIXELFORMAT_...); false when that layout has other than its
    // three 8-bit colour channels in the low three bytes of four.
    bool init(const uint8_t* rgba, int width, int height, int pitch, uint32_t targetFormat, Mode mode);
    // Draws the picture with its top-left corner at (x, y) of the target, within the target's clip
    // rectangle. A target of another layout than the one it was made for is left alone.
    void drawInto(SDL_Surface* target, int x, int y) const;
    bool empty() const { return runs_.empty(); }
    // The pixels it keeps.
    size_t size() const { return pixels_.size(); }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

private:
    struct Run {
        uint16_t y, x, length;
        bool solid;  // copied as it is
    };
    static Run run(int y, int from, int to, bool solid) {
        return {static_cast<uint16_t>(y), static_cast<uint16_t>(from), static_cast<uint16_t>(to - from), solid};
    }
    std::vector<uint32_t> pixels_;
    std::vector<Run> runs_;  // by row, then from left to right
    int width_ = 0, height_ = 0;
    uint32_t format_ = 0;
    Mode mode_ = Mode::Blend;
};

}  // namespace eng
