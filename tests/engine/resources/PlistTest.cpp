/*
 * Follows property lists from text to values, and from sheet values to named sprite frames.
 * PlistReader yields a Value tree; SpriteFrameCache reads rectangles, offsets and sizes from its
 * strings, ties the frames to a texture and bounds what does not fit. The cache is one shared
 * instance, so the exact frame counts hold only if each test starts with it empty.
 */
#include <gtest/gtest.h>

#include "engine/resources/PlistReader.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "tests/engine/PictureFixture.h"

using namespace eng;

using PlistTest = PictureTest;

TEST_F(PlistTest, ReadsEveryValueKind) {
    ValueMap dict = PlistReader::readDictionary("notasheet.plist");
    EXPECT_EQ(dict["maxParticles"].asInt(), 50);
    EXPECT_EQ(dict["textureFileName"].asString(), "sheet.png");
    const ValueVector& nested = dict["nested"].asValueVector();
    ASSERT_EQ(nested.size(), 3u);
    // One array mixes a real, a boolean and a string, so each element must carry its own type.
    EXPECT_DOUBLE_EQ(nested[0].asDouble(), 1.5);
    EXPECT_TRUE(nested[1].asBool());
    EXPECT_EQ(nested[2].asString(), "x");
}

TEST_F(PlistTest, TextThatIsNoPropertyListReadsAsNothing) {
    // The last text is a proper list whose root is an array; asked for as a map, it gives an empty
    // one.
    for (const char* text : {"", "not xml at all", "<plist>", "<other><dict/></other>", "<plist><array/></plist>"})
        EXPECT_TRUE(PlistReader::parse(text).asValueMap().empty()) << text;
    EXPECT_TRUE(PlistReader::readDictionary("absent.plist").empty());
}

TEST_F(PlistTest, DeepNestingStopsInsteadOfExhaustingTheStack) {
    std::string text = "<plist>";
    for (int i = 0; i < 100000; ++i) text += "<array>";
    for (int i = 0; i < 100000; ++i) text += "</array>";
    text += "</plist>";
    // A parser that called itself for each level could run out of stack at 100000 levels. The
    // outermost array must still come back, not an empty value.
    EXPECT_EQ(PlistReader::parse(text).getType(), Value::Type::VECTOR);
}

TEST_F(PlistTest, SheetFramesCarryRectangleOffsetRotationAndSourceSize) {
    auto& cache = SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("sheet.plist");
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded("sheet.plist"));
    ASSERT_EQ(cache.getSpriteFrameCount(), 3u);

    SpriteFrame* plain = cache.getSpriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getRect(), Rect(0, 0, 8, 8));
    EXPECT_FALSE(plain->isRotated());
    ASSERT_NE(plain->getTexture(), nullptr);
    // The width is that of the whole sheet, 16, not of the 8-pixel frame.
    EXPECT_EQ(plain->getTexture()->getPixelsWide(), 16);

    SpriteFrame* rot = cache.getSpriteFrameByName("rot.png");
    ASSERT_NE(rot, nullptr);
    EXPECT_TRUE(rot->isRotated());
    EXPECT_EQ(rot->getRect(), Rect(8, 0, 2, 4));  // the upright size; the sheet holds it as 4 × 2
    EXPECT_EQ(rot->getOriginalSize(), Size(2, 4));
    EXPECT_EQ(rot->getTexture(), plain->getTexture());

    SpriteFrame* trim = cache.getSpriteFrameByName("trim.png");
    ASSERT_NE(trim, nullptr);
    // A trimmed frame keeps the size it had before trimming, 8 × 6, and the offset that places the
    // remaining part within it.
    EXPECT_EQ(trim->getOffset(), Vec2(1, -1));
    EXPECT_EQ(trim->getOriginalSize(), Size(8, 6));
}

// A frame larger than its picture, or placed outside it, is clipped to the picture; a runaway untrimmed size
// or offset is bounded. The sheet's picture is 16 pixels wide.
TEST_F(PlistTest, FramesAreClippedToTheirPicture) {
    Texture2D* texture = TextureCache::getInstance().addImage("sheet.png");
    ASSERT_NE(texture, nullptr);
    const Size picture = texture->getContentSize();
    // Each frame built here gets the same runaway offset, so only rectangle, rotation and source
    // size vary.
    auto frame = [](const std::string& rect, bool rotated, const std::string& source) {
        return Value(ValueMap{{"frame", Value(rect)}, {"rotated", Value(rotated)}, {"sourceSize", Value(source)},
                              {"offset", Value(std::string("{1e30,-1e30}"))}});
    };
    ValueMap frames{{"huge", frame("{{0,0},{100000,100000}}", false, "{100000,100000}")},
                    {"outside", frame("{{-50,1e9},{4,4}}", false, "{4,4}")},
                    {"rotatedHuge", frame("{{8,0},{100000,2}}", true, "{100000,2}")}};
    auto& cache = SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithDictionary(ValueMap{{"frames", Value(frames)}}, texture);

    SpriteFrame* huge = cache.getSpriteFrameByName("huge");
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->getRect(), Rect(0, 0, picture.width, picture.height));
    // The untrimmed size is not clipped to the picture but held at kMaxFrameSide; the offset is
    // held at the same limit in both directions, so -1e30 becomes -kMaxFrameSide.
    EXPECT_EQ(huge->getOriginalSize(), Size(SpriteFrameCache::kMaxFrameSide, SpriteFrameCache::kMaxFrameSide));
    EXPECT_EQ(huge->getOffset(), Vec2(SpriteFrameCache::kMaxFrameSide, -SpriteFrameCache::kMaxFrameSide));
    SpriteFrame* outside = cache.getSpriteFrameByName("outside");
    ASSERT_NE(outside, nullptr);
    // The corner is moved into the picture first, from x -50 to 0 and from y 1e9 to the bottom
    // edge. The size is then cut to what is left: the width of 4 fits, the height becomes 0.
    EXPECT_EQ(outside->getRect(), Rect(0, picture.height, 4, 0));
    SpriteFrame* rotated = cache.getSpriteFrameByName("rotatedHuge");
    ASSERT_NE(rotated, nullptr);  // on its side in the sheet: 2 wide, 100000 high there
    // Clipping works on the turned shape, and the result is given upright. From y 0 the sheet has
    // only the picture's height to offer, and that becomes the upright width; the 2 across fits
    // from x 8.
    EXPECT_EQ(rotated->getRect(), Rect(8, 0, picture.height, 2));
}

TEST_F(PlistTest, GeometryStrings) {
    EXPECT_EQ(SpriteFrameCache::parseRect("{{1.5,-2},{30,40}}"), Rect(1.5f, -2, 30, 40));
    EXPECT_EQ(SpriteFrameCache::parseRect("{{ 3 , 4 }, { 5 , 6 }}"), Rect(3, 4, 5, 6));
    // Numbers that are missing read as 0, while those before the break are kept.
    EXPECT_EQ(SpriteFrameCache::parseRect("{{7,8}"), Rect(7, 8, 0, 0));
    EXPECT_EQ(SpriteFrameCache::parseRect("garbage"), Rect());
    EXPECT_EQ(SpriteFrameCache::parseVec2("{-3,2}"), Vec2(-3, 2));
    // Values that are not finite read as 0, so they cannot spread into later geometry.
    EXPECT_EQ(SpriteFrameCache::parseSize("{nan,inf}"), Size(0, 0));
}

TEST_F(PlistTest, APlistThatIsNoSheetAddsNoFrames) {
    // This list parses well, as the first test shows, but holds no sheet; the other file does not
    // exist.
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("notasheet.plist");
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("absent.plist");
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameCount(), 0u);
}

TEST_F(PlistTest, ASheetWhosePictureIsMissingAddsNoFramesAndSaysSo) {
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("missingpicture.plist");
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameCount(), 0u);
    EXPECT_FALSE(logLines.empty());
}

TEST_F(PlistTest, FramesAreRemovedByNameOrByFile) {
    auto& cache = SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("sheet.plist");
    cache.removeSpriteFrameByName("plain.png");
    EXPECT_EQ(cache.findSpriteFrame("plain.png"), nullptr);
    EXPECT_NE(cache.findSpriteFrame("rot.png"), nullptr);
    // Removal by file must cope with a frame already removed by name: the two left go, and the
    // file no longer counts as loaded.
    cache.removeSpriteFramesFromFile("sheet.plist");
    EXPECT_EQ(cache.getSpriteFrameCount(), 0u);
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("sheet.plist"));
}
