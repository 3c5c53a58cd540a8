// skyjoust-xwd: reads a window dump (xwd's format, 24 or 32 bits a pixel) for the window tests.
//   skyjoust-xwd DUMP [--png OUT] [X,Y,W,H ...]
// prints, for each rectangle (window pixels, origin top-left), its mean colour as "R G B", one line each,
// and writes the whole picture as a PNG when asked. Status 1 with a message when the dump is unreadable.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// Joins four bytes, most significant first, whatever the host's own byte order. There is no bounds
// check, so the caller must make sure at + 3 lies inside b.
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
}

// Counts the zero bits below the mask's lowest set bit: 0xff00 gives 8. Testing mask itself makes
// a zero mask return 0 instead of looping for ever.
int shiftOf(uint32_t mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

struct Picture {
    int width = 0, height = 0;
    // Rows run top to bottom with no padding, three bytes a pixel, so pixel (x, y) starts at (y *
    // width + x) * 3.
    std::vector<uint8_t> rgb;
};

// Fills out only after every check has passed; on failure it sets why and returns false. A file
// that cannot be opened reads as empty and fails the size test.
bool readDump(const std::string& path, Picture& out, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Covers every fixed header read below, the last of which ends at byte 79.
    if (b.size() < 100) return why = "too short for a window dump", false;
    uint32_t headerSize = be32(b, 0), format = be32(b, 8), width = be32(b, 16), height = be32(b, 20);
    uint32_t byteOrder = be32(b, 28), bpp = be32(b, 44), stride = be32(b, 48);
    uint32_t masks[3] = {be32(b, 56), be32(b, 60), be32(b, 64)};
    uint32_t colours = be32(b, 76);
    if (format != 2 || (bpp != 24 && bpp != 32)) return why = "not a 24 or 32 bit ZPixmap dump", false;
    // The upper limit also keeps width * (bpp / 8) below from overflowing 32 bits.
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return why = "no sensible size", false;
    size_t start = size_t(headerSize) + size_t(colours) * 12;
    // A stride may exceed the pixel bytes because rows can be padded: 101 pixels at 24 bits need
    // 303 bytes, and 304 passes.
    if (stride < width * (bpp / 8) || start + size_t(stride) * height > b.size())
        return why = "shorter than its pixels", false;
    out.width = int(width);
    out.height = int(height);
    out.rgb.resize(size_t(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &b[start + size_t(y) * stride + size_t(x) * (bpp / 8)];
            uint32_t v = 0;
            // With byteOrder 0 the first byte is the lowest, so 33 22 11 00 (hex) becomes
            // 0x00112233, and a mask of 0xff0000 then yields 0x11.
            for (uint32_t i = 0; i < bpp / 8; ++i) v |= uint32_t(p[i]) << (byteOrder == 0 ? 8 * i : 8 * (bpp / 8 - 1 - i));
            for (int c = 0; c < 3; ++c)
                out.rgb[(size_t(y) * width + x) * 3 + size_t(c)] = uint8_t((v & masks[c]) >> shiftOf(masks[c]));
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: skyjoust-xwd DUMP [--png OUT] [X,Y,W,H ...]\n");
        return 1;
    }
    Picture picture;
    std::string why;
    if (!readDump(argv[1], picture, why)) {
        std::fprintf(stderr, "skyjoust-xwd: %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    // Arguments are handled in order, so means already printed stay printed when a later one
    // fails.
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--png" && i + 1 < argc) {
            if (!stbi_write_png(argv[++i], picture.width, picture.height, 3, picture.rgb.data(), picture.width * 3)) {
                std::fprintf(stderr, "skyjoust-xwd: cannot write %s\n", argv[i]);
                return 1;
            }
            continue;
        }
        int x = 0, y = 0, w = 0, h = 0;
        char tail = 0;
        // The trailing %c catches leftovers: "1,2,3,4x" converts five items, not four, and is
        // refused.
        if (std::sscanf(arg.c_str(), "%d,%d,%d,%d%c", &x, &y, &w, &h, &tail) != 4 || w <= 0 || h <= 0 || x < 0 ||
            y < 0 || x + w > picture.width || y + h > picture.height) {
            std::fprintf(stderr, "skyjoust-xwd: %s is not a rectangle inside the %dx%d picture\n", arg.c_str(),
                         picture.width, picture.height);
            return 1;
        }
        double sum[3] = {0, 0, 0};
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx)
                for (int c = 0; c < 3; ++c) sum[c] += picture.rgb[(size_t(yy) * picture.width + size_t(xx)) * 3 + size_t(c)];
        double n = double(w) * h;
        // Adding 0.5 before truncating rounds to nearest, so 127.6 prints as 128.
        std::printf("%d %d %d\n", int(sum[0] / n + 0.5), int(sum[1] / n + 0.5), int(sum[2] / n + 0.5));
    }
    return 0;
}
