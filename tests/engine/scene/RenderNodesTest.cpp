/*
 * Checks the geometry of three special nodes: a partly shown progress sprite, a trailing streak
 * and a nine-patch. The shapes are mostly read straight from the node as polygons, points or piece
 * rectangles, with no drawing involved. Two tests go further, one reading pixels back from an
 * offscreen renderer and one inspecting recorded vertices.
 */
#include <gtest/gtest.h>

#include "engine/render/SdlRenderer.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/ui/Scale9Sprite.h"
#include "tests/engine/PictureFixture.h"

using namespace eng;

using RenderNodesTest = PictureTest;

namespace {
// Returns the shown polygon in fractions of the sprite, from 0 to 1 with y up. Rounding to three
// decimals lets the tests compare points exactly despite trigonometric noise.
std::vector<Vec2> shown(ProgressTimer* timer) {
    std::vector<Vec2> polygon;
    timer->shownPolygon(polygon);
    for (Vec2& p : polygon) p = {std::round(p.x * 1000) / 1000, std::round(p.y * 1000) / 1000};
    return polygon;
}
}  // namespace

TEST_F(RenderNodesTest, RadialProgressSweepsClockwiseFromTwelve) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::create("white4.png"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getContentSize(), Size(4, 4));
    EXPECT_TRUE(shown(timer).empty());  // 0 %
    timer->setPercentage(25);
    // A quarter runs from the centre to twelve o'clock, round the top-right corner and on to three
    // o'clock. The corner is needed as a point of its own, or the shape would be cut off by a
    // diagonal.
    EXPECT_EQ(shown(timer), (std::vector<Vec2>{{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0.5f}}));
    timer->setReverseDirection(true);
    EXPECT_EQ(shown(timer), (std::vector<Vec2>{{0.5f, 0.5f}, {0.5f, 1}, {0, 1}, {0, 0.5f}}));
    timer->setReverseDirection(false);
    timer->setMidpoint(Vec2(0.5f, 0));
    timer->setPercentage(50);  // half a turn around the bottom edge's middle: the right half
    EXPECT_EQ(shown(timer), (std::vector<Vec2>{{0.5f, 0}, {0.5f, 1}, {1, 1}, {1, 0}, {0.5f, 0}}));
    // Values above 100 are clamped, so the sweep never goes past a full turn.
    timer->setPercentage(250);
    EXPECT_EQ(timer->getPercentage(), 100);
    EXPECT_EQ(shown(timer).size(), 7u);  // centre, start, four corners, end
}

TEST_F(RenderNodesTest, BarProgressGrowsFromTheMidpointAlongItsRate) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::create("white4.png"));
    timer->setType(ProgressTimer::Type::BAR);
    timer->setMidpoint(Vec2(0, 0));
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setPercentage(40);
    // The rate says how far each axis follows the percentage. With (1, 0) the width grows to 0.4
    // and the height stays full.
    EXPECT_EQ(shown(timer), (std::vector<Vec2>{{0, 0}, {0.4f, 0}, {0.4f, 1}, {0, 1}}));
    timer->setMidpoint(Vec2(0.5f, 0.5f));
    timer->setBarChangeRate(Vec2(0, 1));
    // The percentage is still 40. Growth is spread around the midpoint, from 0.5 - 0.2 to 0.5 +
    // 0.2 in y, while x is now full.
    EXPECT_EQ(shown(timer), (std::vector<Vec2>{{0, 0.3f}, {1, 0.3f}, {1, 0.7f}, {0, 0.7f}}));
}

TEST_F(RenderNodesTest, ProgressDrawsOnlyTheShownPart) {
    auto renderer = SdlRenderer::createOffscreen(64, 64, Size(64, 64));
    director().setRenderer(renderer.get());
    ProgressTimer* timer = ProgressTimer::create(Sprite::create("white4.png"));
    // The 4-pixel sprite now covers the whole 64 x 64 frame, so each quarter of the sweep is a
    // 32-pixel square.
    timer->setScale(16);
    timer->setPosition(32, 32);
    timer->setPercentage(25);
    scene->addChild(timer);
    frames(1);
    director().setRenderer(nullptr);
    Image frame;
    ASSERT_TRUE(renderer->readPixels(frame));
    // Image rows count from the top while the scene's y points up, hence 63 - y.
    EXPECT_EQ(frame.getPixel(44, 63 - 44).r, 255);  // top-right quarter
    EXPECT_EQ(frame.getPixel(20, 63 - 44).r, 0);    // top-left
    EXPECT_EQ(frame.getPixel(44, 63 - 20).r, 0);    // bottom-right
}

TEST_F(RenderNodesTest, StreakLaysPointsAfterMinimumSegmentAndFadesThem) {
    MotionStreak* streak = MotionStreak::create(0.5f, 10, 4, Color3B::RED, "white4.png");
    ASSERT_NE(streak, nullptr);
    scene->addChild(streak);
    frames(1);
    EXPECT_EQ(streak->getPointCount(), 1u);
    streak->setPosition(5, 0);  // closer than the minimum segment
    frames(1);
    EXPECT_EQ(streak->getPointCount(), 1u);
    streak->setPosition(12, 0);
    // The head is now 12 away from the last laid point, beyond the minimum segment of 10, so a new
    // point is laid.
    frames(1);
    EXPECT_EQ(streak->getPointCount(), 2u);
    EXPECT_EQ(streak->getPoint(1), Vec2(12, 0));

    RecordingRenderer renderer;
    director().setRenderer(&renderer);
    frames(1);
    director().setRenderer(nullptr);
    ASSERT_EQ(renderer.calls.size(), 1u);
    const auto& v = renderer.calls[0].vertices;
    ASSERT_EQ(v.size(), 4u);  // two sides per point
    // The streak is 4 wide and runs along x, so its two sides lie 2 above and 2 below the point.
    EXPECT_EQ(v[0].position, Vec2(0, 2));
    EXPECT_EQ(v[1].position, Vec2(0, -2));
    EXPECT_LT(v[0].color.a, v[2].color.a);  // the older end is fainter
    EXPECT_EQ(v[0].color.r, 255);

    // 40 frames are about 0.67 seconds, longer than the fade time of 0.5.
    frames(40);  // past the fade time, standing still
    EXPECT_EQ(streak->getPointCount(), 1u);  // only the head, laid again
    EXPECT_EQ(MotionStreak::create(0, 1, 1, Color3B::RED, "white4.png"), nullptr);
}

TEST_F(RenderNodesTest, NinePatchKeepsCapsAndStretchesTheCentre) {
    // The boss bar's background: a 2-pixel stretchable column, full height.
    Scale9Sprite* bar = Scale9Sprite::create("white4.png", Rect::ZERO, Rect(1, 0, 2, 4));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getOriginalSize(), Size(4, 4));
    bar->setPreferredSize(Size(20, 4));
    Rect dst[9], src[9];
    // The stretchable part takes the full height, so the top and bottom rows are empty and left
    // out. That leaves two caps of 1 pixel and a centre of 20 - 2 = 18.
    ASSERT_EQ(bar->pieces(dst, src), 3);
    EXPECT_EQ(dst[0], Rect(0, 0, 1, 4));
    EXPECT_EQ(dst[1], Rect(1, 0, 18, 4));
    EXPECT_EQ(dst[2], Rect(19, 0, 1, 4));
    EXPECT_EQ(src[1], Rect(1, 0, 2, 4));

    Scale9Sprite* thirds = Scale9Sprite::create("sheet.png");  // 16 × 8, no insets: the middle third
    thirds->setPreferredSize(Size(32, 16));
    ASSERT_EQ(thirds->pieces(dst, src), 9);
    // The corner keeps its size from the picture, a third of 16 x 8, although the node is twice as
    // large.
    EXPECT_FLOAT_EQ(dst[0].size.width, 16.0f / 3);
    EXPECT_FLOAT_EQ(dst[0].size.height, 8.0f / 3);
    EXPECT_FLOAT_EQ(src[0].origin.y, 8 - 8.0f / 3);  // the bottom-left corner comes from the picture's bottom

    bar->setPreferredSize(Size(1, 4));  // smaller than both caps: they shrink alike and the centre goes
    // The caps need 1 + 1 = 2 pixels but only 1 is there, so each is halved to 0.5 and the empty
    // centre is dropped.
    ASSERT_EQ(bar->pieces(dst, src), 2);
    EXPECT_EQ(dst[0].size.width, 0.5f);
    EXPECT_EQ(dst[1], Rect(0.5f, 0, 0.5f, 4));
    EXPECT_EQ(Scale9Sprite::create("nine-test-missing.png"), nullptr);
}
