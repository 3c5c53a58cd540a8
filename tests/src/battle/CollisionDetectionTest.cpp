#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "src/battle/CollisionDetection.h"
#include "tests/HeadlessFixture.h"

using skyjoust::CollisionDetection;

namespace {

const eng::Color4B kBright{255, 255, 255, 255};

// A transparent picture with bright squares of `side` pixels at the given (column, row-from-top) corners.
eng::RefPtr<eng::Image> picture(int width, int height, std::vector<std::pair<int, int>> squares, int side = 2,
                                eng::Color4B color = kBright) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    eng::RefPtr<eng::Image> image(new eng::Image());
    image->release();  // the RefPtr holds the only reference
    image->initWithRawData(rgba.data(), width, height);
    for (auto [x0, y0] : squares)
        for (int y = y0; y < y0 + side; ++y)
            for (int x = x0; x < x0 + side; ++x) image->setPixel(x, y, color);
    return image;
}

// Bullets fly a frame of the sheet; the craft's collision sprite shows the whole collision image. Both are
// centred on (50, 50), so their rectangles overlap whole.
class CollisionDetectionTest : public HeadlessTest {
protected:
    void TearDown() override {
        CollisionDetection::destroyInstance();
        HeadlessTest::TearDown();
    }
    eng::RefPtr<eng::Sprite> sprite(eng::Image* image, eng::Rect rect, bool rotated = false) {
        eng::RefPtr<eng::Texture2D> texture(eng::Texture2D::create(image));
        eng::RefPtr<eng::Sprite> s(eng::Sprite::createWithTexture(texture.get(), rect, rotated));
        s->setPosition(50, 50);
        return s;
    }
    // The 8 × 8 bullet frame at column 8 of a 16 × 8 sheet, against an 8 × 8 collision image.
    bool collide(eng::Image* sheet, eng::Image* target, float rotation = 0, bool rotatedFrame = false) {
        CollisionDetection* detection = CollisionDetection::GetInstance();
        detection->setImages(sheet, target);
        auto bullet = sprite(sheet, {8, 0, 8, 8}, rotatedFrame);
        bullet->setRotation(rotation);
        auto craft = sprite(target, {0, 0, 8, 8});
        return detection->areTheSpritesColliding(bullet.get(), craft.get(), true);
    }
};

}  // namespace

TEST_F(CollisionDetectionTest, CheckColorNeedsLuminance155AndAlphaAbove100) {
    struct Case { uint8_t r, g, b, a; bool counts; } cases[] = {
        {255, 255, 255, 100, false}, {255, 255, 255, 101, true},  // alpha is strictly above 100
        {155, 155, 155, 255, true},  {154, 155, 155, 255, false}, // luminance 155 exactly counts
        {0, 255, 0, 255, false},     {255, 255, 0, 255, true},    // pure green is too dark (149.7)
        {255, 255, 255, 255, true},  {0, 0, 0, 255, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CollisionDetection::checkColor(c.r, c.g, c.b, c.a), c.counts)
            << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a);
}

TEST_F(CollisionDetectionTest, IntersectionRectIsRelativeToTheFirstAndRoundedHalfUp) {
    struct Case { eng::Rect a, b, expected; } cases[] = {
        // a starts after b: offset 0, the length runs to b's end (15.6 → 16)
        {{10, 0, 20, 10}, {0, 0, 25.6f, 10}, {0, 0, 16, 10}},
        // b starts inside a: offset 5.4 → 5 and 12.5 → 13, lengths capped by b's (4) and by a's end (7.5 → 8)
        {{0, 0, 20, 20}, {5.4f, 12.5f, 4, 30}, {5, 13, 4, 8}},
        // the same overlap seen from b
        {{5.4f, 12.5f, 4, 30}, {0, 0, 20, 20}, {0, 0, 4, 8}},
    };
    for (const Case& c : cases) EXPECT_EQ(CollisionDetection::getIntersectionRect(c.a, c.b), c.expected);
}

TEST_F(CollisionDetectionTest, TouchesOnlyWhereBothPicturesAreBright) {
    auto sheet = picture(16, 8, {{8, 0}});  // the frame's top-left corner
    EXPECT_TRUE(collide(sheet.get(), picture(8, 8, {{0, 0}}).get()));
    EXPECT_FALSE(collide(sheet.get(), picture(8, 8, {{0, 6}}).get()));  // bottom-left: no common pixel
    EXPECT_FALSE(collide(sheet.get(), picture(8, 8, {{6, 0}}).get()));  // top-right

    // The rectangles alone overlap in every one of these cases.
    auto bullet = sprite(sheet.get(), {8, 0, 8, 8});
    auto craft = sprite(picture(8, 8, {}).get(), {0, 0, 8, 8});
    EXPECT_TRUE(CollisionDetection::GetInstance()->areTheSpritesColliding(bullet.get(), craft.get(), false));
    craft->setPosition(60, 50);  // 2 pixels apart
    EXPECT_FALSE(CollisionDetection::GetInstance()->areTheSpritesColliding(bullet.get(), craft.get(), false));
}

TEST_F(CollisionDetectionTest, AlphaOf100DoesNotCountAnd101Does) {
    for (uint8_t alpha : {100, 101}) {
        auto sheet = picture(16, 8, {{8, 0}}, 8, {255, 255, 255, alpha});  // the whole frame
        EXPECT_EQ(collide(sheet.get(), picture(8, 8, {{0, 0}}, 8).get()), alpha == 101) << int(alpha);
        EXPECT_EQ(collide(picture(16, 8, {{8, 0}}, 8).get(), picture(8, 8, {{0, 0}}, 8, {255, 255, 255, alpha}).get()),
                  alpha == 101) << int(alpha);
    }
}

TEST_F(CollisionDetectionTest, TheBulletIsReadThroughItsRotationAndItsFrameInTheSheet) {
    auto sheet = picture(16, 8, {{8, 0}});  // the picture's top-left corner
    // Turned 90° clockwise, the picture's top-left corner shows at the top right.
    EXPECT_TRUE(collide(sheet.get(), picture(8, 8, {{6, 0}}).get(), 90));
    EXPECT_FALSE(collide(sheet.get(), picture(8, 8, {{0, 0}}).get(), 90));
    // A frame stored turned clockwise in the sheet keeps its picture's top-left corner at the region's top right.
    auto turned = picture(16, 8, {{14, 0}});
    EXPECT_TRUE(collide(turned.get(), picture(8, 8, {{0, 0}}).get(), 0, true));
    EXPECT_FALSE(collide(turned.get(), picture(8, 8, {{6, 0}}).get(), 0, true));
}

TEST_F(CollisionDetectionTest, AnOverlapLargerThanTheBufferIsTestedInParts) {
    // 150 × 150 pixels overlap: 22,500 cells, more than twice the buffer. Only the last rows meet.
    auto sheet = picture(300, 150, {{298, 148}});
    auto bullet = sprite(sheet.get(), {150, 0, 150, 150});
    CollisionDetection* detection = CollisionDetection::GetInstance();
    for (auto [corner, touches] : {std::pair{std::pair{148, 148}, true}, {{0, 0}, false}, {{148, 0}, false}}) {
        auto target = picture(150, 150, {corner});
        detection->setImages(sheet.get(), target.get());
        auto craft = sprite(target.get(), {0, 0, 150, 150});
        EXPECT_EQ(detection->areTheSpritesColliding(bullet.get(), craft.get(), true), touches)
            << corner.first << "," << corner.second;
    }
}

TEST_F(CollisionDetectionTest, TheSheetIsDecodedOnceAndTheCollisionImageEveryTime) {
    eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_FIXTURES "/battle");
    CollisionDetection* detection = CollisionDetection::GetInstance();
    detection->initImageWithFiles("res/bullets/bullets.png", "res/collison/collison_101_0.png");
    const eng::Image* sheet = detection->getBulletSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(detection->getCollisionImage(), nullptr);
    detection->initImageWithFiles("res/collison/collison_101_0.png", "res/bullets/bullets.png");
    EXPECT_EQ(detection->getBulletSheet(), sheet);
    EXPECT_EQ(detection->getCollisionImage()->getWidth(), sheet->getWidth());
    detection->initImageWithFiles("res/bullets/bullets.png", "res/collison/missing.png");
    EXPECT_EQ(detection->getCollisionImage(), nullptr);
}
