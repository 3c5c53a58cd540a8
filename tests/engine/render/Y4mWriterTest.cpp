/*
 * Checks the conversion of RGB colours to YUV, then the exact bytes of a small written video, then
 * how a failed write surfaces. The writer is driven in the order open, writeFrame, close, and the
 * file is read back only after close, since buffered bytes may not have reached it before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/render/Y4mWriter.h"

using namespace eng;

namespace {
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
}  // namespace

TEST(Y4mWriterTest, KnownColoursConvertToFullRangeYuv) {
    struct Case { uint8_t r, g, b, y, u, v; };
    // Full-range conversion with chroma centred on 128. Red gives y = 0.299 * 255 = 76, u = 128 -
    // 0.1687 * 255 = 85, and v = 128 + 127.5, held at 255.
    const Case cases[] = {
        {0, 0, 0, 0, 128, 128},       {255, 255, 255, 255, 128, 128}, {255, 0, 0, 76, 85, 255},
        {0, 255, 0, 150, 44, 21},     {0, 0, 255, 29, 255, 107},      {128, 128, 128, 128, 128, 128},
    };
    for (const Case& c : cases) {
        Y4mWriter::Yuv yuv = Y4mWriter::toYuv(c.r, c.g, c.b);
        EXPECT_EQ(yuv.y, c.y) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(yuv.u, c.u) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(yuv.v, c.v) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

// A 3 × 3 picture (odd sides: the chroma planes are 2 × 2) of red, written twice at 30 frames a second.
TEST(Y4mWriterTest, WritesHeaderFramesAndPlanes) {
    std::string path = (std::filesystem::temp_directory_path() / "y4m-writer-test.y4m").string();
    std::vector<uint8_t> red(3 * 3 * 4);
    for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
    Y4mWriter writer;
    ASSERT_TRUE(writer.open(path, 60, 2));
    EXPECT_TRUE(writer.writeFrame(red.data(), 3, 3));
    EXPECT_TRUE(writer.writeFrame(red.data(), 3, 3));
    // The first frame fixes the size; the refused one adds neither to the count nor to the file.
    EXPECT_FALSE(writer.writeFrame(red.data(), 1, 1)) << "a picture of another size";
    EXPECT_EQ(writer.getFrameCount(), 2u);
    writer.close();

    std::string header = "YUV4MPEG2 W3 H3 F60:2 Ip A1:1 C420jpeg\n";
    // Nine luma bytes, then 2 × 2 bytes each of U and V, as odd sides round up.
    std::string frame = "FRAME\n" + std::string(9, char(76)) + std::string(4, char(85)) + std::string(4, char(255));
    EXPECT_EQ(readAll(path), header + frame + frame);
    std::filesystem::remove(path);
}

TEST(Y4mWriterTest, FullDiskIsReported) {
    std::vector<uint8_t> picture(64 * 64 * 4);
    Y4mWriter writer;
    // On Linux this device opens normally and fails each write for lack of space.
    ASSERT_TRUE(writer.open("/dev/full", 60));
    // The stdio buffer may hide the fault until it is flushed: closing must report it.
    for (int i = 0; i < 4; ++i) writer.writeFrame(picture.data(), 64, 64);
    EXPECT_FALSE(writer.close());
    EXPECT_FALSE(writer.open("/nonexistent-dir/x.y4m", 60));
}
