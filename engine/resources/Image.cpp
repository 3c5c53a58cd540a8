/*
 * Decodes picture files into RGBA bytes held in memory, gives bounds-checked access to single
 * pixels and writes the picture back as a PNG. Loading runs from the file's bytes through a size
 * check on the header to the decoder, and ends in initWithRawData, which stores the pixels and the
 * size together. A call that fails before that step leaves the previous picture as it was.
 */
#include "engine/resources/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace eng {

Image* Image::create(const std::string& path) { return Factory::create<Image>(path); }

bool Image::init(const std::string& path) {
    Bytes data = FileUtils::getInstance().getDataFromFile(path);
    if (data.empty()) {
        logOnce("Image: cannot read \"" + path + "\"");
        return false;
    }
    if (!initWithImageData(data.data(), data.size())) {
        logOnce("Image: cannot decode \"" + path + "\"");
        return false;
    }
    // Set only after a successful decode. It stays empty for a picture from the mounted archive,
    // since archive entries have no path on disk.
    filePath_ = FileUtils::getInstance().fullPathForFilename(path);
    return true;
}

bool Image::initWithImageData(const uint8_t* data, size_t length) {
    // stb_image takes the length as an int, so a longer buffer is refused before the casts below.
    if (!data || length == 0 || length > static_cast<size_t>(INT_MAX)) return false;
    int w = 0, h = 0, channels = 0;
    // A header may claim any size; refuse before decoding what no game picture needs.
    if (!stbi_info_from_memory(data, static_cast<int>(length), &w, &h, &channels)) return false;
    // Multiplied as long long because two large int sides could overflow; exactly kMaxPixels still
    // passes.
    if (static_cast<long long>(w) * h > kMaxPixels) return false;
    // The final 4 makes the decoder expand every picture to RGBA, whatever channel count the file
    // has.
    stbi_uc* decoded = stbi_load_from_memory(data, static_cast<int>(length), &w, &h, &channels, 4);
    if (!decoded) return false;
    bool ok = initWithRawData(decoded, w, h);
    stbi_image_free(decoded);
    return ok;
}

bool Image::initWithRawData(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    pixels_.assign(rgba, rgba + bytes);
    width_ = width;
    height_ = height;
    return true;
}

Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    // Rows are packed without padding: in a picture 10 wide, x 3 and y 2 start at byte (2 * 10 +
    // 3) * 4 = 92.
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, const Color4B& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

bool Image::saveToFile(const std::string& path) const {
    if (!isValid()) return false;
    // Encoded in memory first, so a file that cannot be written whole is reported, not left empty.
    Bytes png;
    // The encoder may hand over its output in several pieces, so each is appended to the buffer
    // passed as context.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<Bytes*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    return stbi_write_png_to_func(append, &png, width_, height_, 4, pixels_.data(), width_ * 4) != 0 &&
           FileUtils::writeFile(path, png);
}

}  // namespace eng
