/*
 * Decodes pictures from files and from memory, then checks single pixels, reads beyond the edges,
 * the failure paths, the texture cache and a PNG round trip. Pixels are four bytes, RGBA, in rows
 * from the top. The fixture collects log lines in logLines, which the failure test counts.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include "engine/resources/Image.h"
#include "engine/resources/TextureCache.h"
#include "tests/engine/PictureFixture.h"

using namespace eng;

using ImageTest = PictureTest;

TEST_F(ImageTest, DecodesPngToRgbaRowsTopFirst) {
    Image image;
    ASSERT_TRUE(image.init("sheet.png"));
    EXPECT_EQ(image.getWidth(), 16);
    EXPECT_EQ(image.getHeight(), 8);
    EXPECT_EQ(image.getDataLen(), 16u * 8 * 4);
    EXPECT_EQ(image.getPixel(0, 0), Color4B(255, 255, 255, 255));  // the top-left pixel is white
    EXPECT_EQ(image.getPixel(1, 0), Color4B(255, 0, 0, 255));
    // Pixel 11 of row 1 starts at byte (16 + 11) * 4 = 108, so the raw read below finds its blue
    // at 110.
    EXPECT_EQ(image.getPixel(11, 1), Color4B(0, 0, 255, 255));
    EXPECT_EQ(image.getPixel(15, 7), Color4B(0, 0, 0, 0));
    // The raw bytes are laid out the same way.
    EXPECT_EQ(image.getData()[(1 * 16 + 11) * 4 + 2], 255);
}

TEST_F(ImageTest, ReadsOutsideThePictureAreTransparent) {
    Image image;
    ASSERT_TRUE(image.init("white4.png"));
    // The last pair guards the order of the checks: an int offset worked out before the range test
    // would overflow at 1 << 30.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 4}, {1 << 30, 1 << 30}})
        EXPECT_EQ(image.getPixel(x, y), Color4B(0, 0, 0, 0)) << x << "," << y;
    image.setPixel(4, 4, Color4B(1, 2, 3, 4));  // ignored, not written past the end
    // The last pixel of the 4 × 4 picture still has its colour after the ignored write.
    EXPECT_EQ(image.getPixel(3, 3), Color4B(255, 255, 255, 255));
}

TEST_F(ImageTest, DecodesJpegBytes) {
    std::vector<uint8_t> rgb(8 * 8 * 3, 200);
    std::vector<uint8_t> jpeg;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            auto* out = static_cast<std::vector<uint8_t>*>(ctx);
            // The encoder may hand over its output in several pieces, so each is appended.
            out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &jpeg, 8, 8, 3, rgb.data(), 95);
    Image image;
    ASSERT_TRUE(image.initWithImageData(jpeg.data(), jpeg.size()));
    Color4B p = image.getPixel(4, 4);
    // JPEG is lossy, so the grey may come back slightly off 200.
    EXPECT_NEAR(p.r, 200, 3);
    EXPECT_EQ(p.a, 255);  // JPEG has no alpha: opaque
}

TEST_F(ImageTest, MissingOrUndecodablePicturesFailWithOneLogLine) {
    for (const char* name : {"image-test-missing.png", "broken.png"}) {
        // Cleared for each name, so the count of one covers that file alone, through both Image
        // and TextureCache.
        logLines.clear();
        EXPECT_EQ(Image::create(name), nullptr);
        EXPECT_EQ(logLines.size(), 1u) << name;
        EXPECT_EQ(TextureCache::getInstance().addImage(name), nullptr);
        EXPECT_EQ(logLines.size(), 1u) << name;  // asking again for the same file adds no line
    }
    Image image;
    EXPECT_FALSE(image.initWithImageData(nullptr, 0));
    const uint8_t junk[] = {1, 2, 3};
    EXPECT_FALSE(image.initWithImageData(junk, sizeof junk));
}

TEST_F(ImageTest, TextureCacheSharesOneTexturePerFile) {
    Texture2D* a = TextureCache::getInstance().addImage("white4.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(TextureCache::getInstance().addImage("white4.png"), a);
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("white4.png"), a);
    EXPECT_EQ(a->getContentSize(), Size(4, 4));
    EXPECT_EQ(a->getImage().getPixel(2, 2), Color4B(255, 255, 255, 255));
    TextureCache::getInstance().removeTextureForKey("white4.png");
    // The cached pointer is not used again after the removal; only the lookup by name is checked.
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("white4.png"), nullptr);
}

TEST_F(ImageTest, WritesPng) {
    Image image;
    // The second pixel is half transparent, so the round trip also shows that alpha is kept and
    // the colour is not multiplied by it.
    const uint8_t px[] = {10, 20, 30, 255, 40, 50, 60, 128};
    ASSERT_TRUE(image.initWithRawData(px, 2, 1));
    std::string path = testing::TempDir() + "image-test.png";
    ASSERT_TRUE(image.saveToFile(path));
    Image back;
    ASSERT_TRUE(back.init(path));
    EXPECT_EQ(back.getPixel(1, 0), Color4B(40, 50, 60, 128));
}
