#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace eng {

// A YUV4MPEG2 stream of RGBA pictures: 4:2:0, BT.601 full range, one "FRAME" record per picture. Every
// picture must have the size of the first; a write that fails (a full disk) makes the stream bad for good.
class Y4mWriter {
public:
    struct Yuv { uint8_t y, u, v; };
    static Yuv toYuv(uint8_t r, uint8_t g, uint8_t b);

    Y4mWriter() = default;
    ~Y4mWriter();
    Y4mWriter(const Y4mWriter&) = delete;
    Y4mWriter& operator=(const Y4mWriter&) = delete;

    // Opens the file for a stream of rateNumerator / rateDenominator frames a second; false when it cannot
    // be created.
    bool open(const std::string& path, int rateNumerator, int rateDenominator = 1);
    // Appends a width × height RGBA picture (the header goes before the first).
    bool writeFrame(const uint8_t* rgba, int width, int height);
    // Flushes and closes; false when any write failed.
    bool close();
    bool good() const { return good_; }
    uint64_t getFrameCount() const { return frames_; }

private:
    std::FILE* file_ = nullptr;
    int rateNumerator_ = 60;
    int rateDenominator_ = 1;
    int width_ = 0;
    int height_ = 0;
    uint64_t frames_ = 0;
    bool good_ = false;
    std::vector<uint8_t> planes_;
};

}  // namespace eng
