#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace eng {

// A picture that adds light (additive blending), kept ready to add: its colour already multiplied by its
// alpha and written in the target's pixel layout, with the runs of each row that carry light. Adding it
// gives what SDL's blitter gives for the straight-alpha picture in SDL_BLENDMODE_ADD (each channel the
// sum, at most 255; the target's alpha as it was), but only its lit pixels are touched, several at a time.
class LightPicture {
public:
    // From straight-alpha RGBA pixels (width × height, rows `pitch` bytes apart, r g b a in memory order)
    // for targets of the given 32-bit layout (SDL_PIXELFORMAT_...); false when the layout is not one of
    // 8-bit channels in four bytes.
    bool init(const uint8_t* rgba, int width, int height, int pitch, uint32_t targetFormat);
    // Adds the picture with its top-left corner at (x, y) of the target, within the target's clip
    // rectangle. A target of another layout than the one it was made for is left alone.
    void addTo(SDL_Surface* target, int x, int y) const;
    bool empty() const { return runs_.empty(); }
    // The pixels it keeps.
    size_t size() const { return pixels_.size(); }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

private:
    struct Run {
        uint16_t y, x, length;
    };
    std::vector<uint32_t> pixels_;
    std::vector<Run> runs_;  // by row, then from left to right
    int width_ = 0, height_ = 0;
    uint32_t format_ = 0;
};

}  // namespace eng
