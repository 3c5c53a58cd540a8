#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"

namespace eng {

// A decoded picture: 4 bytes per pixel (red, green, blue, alpha, straight alpha), rows top first.
// Decoding is the same with or without a display, so pixel tests run headless.
class Image : public Ref {
public:
    // Pictures above this many pixels (8192 × 8192) are refused rather than decoded.
    static constexpr long long kMaxPixels = 8192LL * 8192;

    Image() = default;
    // Autoreleased image of the file (PNG or JPEG, found through FileUtils), or null with one log line.
    static Image* create(const std::string& path);

    // Reads a picture file (PNG or JPEG, found through FileUtils); false with one log line.
    bool init(const std::string& path);
    bool initWithImageData(const uint8_t* data, size_t length);
    // Takes a copy of width·height·4 bytes of RGBA.
    bool initWithRawData(const uint8_t* rgba, int width, int height);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const uint8_t* getData() const { return pixels_.data(); }
    uint8_t* getData() { return pixels_.data(); }
    size_t getDataLen() const { return pixels_.size(); }
    const std::vector<uint8_t>& getPixels() const { return pixels_; }
    bool isValid() const { return width_ > 0 && height_ > 0; }
    // The pixel at column x, row y (row 0 is the top); transparent black outside the picture.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, const Color4B& color);
    // The full path the picture was read from, when it came from a file.
    const std::string& getFilePath() const { return filePath_; }

    // Writes a PNG at an absolute path.
    bool saveToFile(const std::string& path) const;

private:
    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    std::string filePath_;
};

}  // namespace eng
