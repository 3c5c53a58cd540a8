/*
 * Checks the flight geometry of a pick-up in the 480 x 800 window, its collision rectangle, and
 * the strip that draws a number as a chain of digit sprites. The geometry functions are static and
 * need no scene, while the tests that create nodes or textures run in the headless fixture.
 */
#include <cmath>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/resources/Image.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "src/battle/DigitStrip.h"
#include "src/battle/FightAwardNode.h"
#include "tests/HeadlessFixture.h"

using skyjoust::DigitStrip;
using skyjoust::FightAwardNode;

namespace {

// At this angle the tangent and its inverse are both 1, so the flight covers equal distances in x
// and y. Only the cases with another angle tell the two factors apart.
constexpr float kQuarter = static_cast<float>(M_PI / 4);

// The point it came from picks the direction: the same p on the bottom edge leads left or right
// depending on which side last lies.
struct BounceCase {
    eng::Vec2 p, last;
    float angle;
    eng::Vec2 next;
};

}  // namespace

// From (0, 100) with t = 0.1, c * y is 1000, past 480, so the flight ends on the right edge at 100
// - 480 * 0.1 = 52. From (480, 300) with t = 0.5, 480 - 2 * 300 is below 0, so it ends on the left
// edge at 300 - 480 * 0.5 = 60.
TEST(FightAwardNodeBounce, NextEdgePointByTheEdgeItLeaves) {
    const float steep = std::atan(0.1f);  // t = 0.1, c = 10
    const BounceCase cases[] = {
        {{0, 300}, {100, 500}, kQuarter, {300, 800}},  // left edge, come from above: c * y along the top
        {{0, 600}, {100, 500}, kQuarter, {200, 800}},  // left edge, come from below
        {{0, 100}, {100, 500}, steep, {480, 52}},      // c * y past the right edge: the right edge instead
        {{200, 0}, {300, 500}, kQuarter, {0, 200}},    // bottom edge, going left
        {{200, 0}, {100, 500}, kQuarter, {480, 280}},  // bottom edge, going right
        {{480, 300}, {0, 0}, kQuarter, {180, 0}},      // right edge
        {{480, 300}, {0, 0}, std::atan(0.5f), {0, 60}},  // right edge, past the left: the left edge
        {{100, 800}, {0, 0}, kQuarter, {480, 420}},    // top edge
        {{200, 300}, {0, 0}, kQuarter, {0, 0}},        // not on an edge
    };
    for (const BounceCase& c : cases) {
        eng::Vec2 q = FightAwardNode::nextBouncePoint(c.p, c.last, c.angle);
        EXPECT_NEAR(q.x, c.next.x, 1e-3) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(q.y, c.next.y, 1e-3) << c.p.x << "," << c.p.y;
    }
}

TEST(FightAwardNodeBounce, StraightAndSidewaysFlightsStayInTheBox) {
    // tan(0) = 0 and tan(pi/2) is huge (its float form even negative): no division may leak out.
    const float angles[] = {0.0f, 1e-7f, static_cast<float>(M_PI_2), 1.5707964f, 2.0f};
    // All four corners are included, where a point lies on two edges at once, along with one inner
    // point of each edge.
    const eng::Vec2 edges[] = {{0, 0}, {0, 300}, {0, 800}, {200, 0}, {480, 0}, {480, 300},
                               {480, 800}, {100, 800}};
    const eng::Vec2 lasts[] = {{240, 400}, {0, 0}, {480, 800}};
    for (float angle : angles)
        for (eng::Vec2 p : edges)
            for (eng::Vec2 last : lasts) {
                eng::Vec2 q = FightAwardNode::nextBouncePoint(p, last, angle);
                ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << angle << " " << p.x << "," << p.y;
                EXPECT_TRUE(q.x >= 0 && q.x <= 480 && q.y >= 0 && q.y <= 800) << angle << " " << p.x << "," << p.y;
            }
    // A vertical flight off the bottom edge goes straight up.
    EXPECT_EQ(FightAwardNode::nextBouncePoint({200, 0}, {300, 400}, 0), eng::Vec2(200, 800));
    EXPECT_EQ(FightAwardNode::nextBouncePoint({100, 800}, {0, 0}, 0), eng::Vec2(100, 0));
}

// The angle comes from the ratio of the x and y distances, so (-100, -100) gives pi/4 and does not
// tell which way the flight goes. Equal points must give 0, not the NaN of 0 / 0.
TEST(FightAwardNodeBounce, FlightAngleAgainstTheVertical) {
    EXPECT_FLOAT_EQ(FightAwardNode::flightAngle({100, 100}, {100, 300}), 0);
    EXPECT_FLOAT_EQ(FightAwardNode::flightAngle({100, 100}, {300, 100}), static_cast<float>(M_PI_2));
    EXPECT_FLOAT_EQ(FightAwardNode::flightAngle({100, 100}, {0, 0}), kQuarter);
    EXPECT_FLOAT_EQ(FightAwardNode::flightAngle({100, 100}, {100, 100}), 0);
}

namespace {

class PickUpTest : public HeadlessTest {};

}  // namespace

// With the centre at (100, 200) and a size of 40 x 30, the left is 100 - 20 = 80, the bottom 200 -
// 15 = 185 and the height 30 / 2 = 15.
TEST_F(PickUpTest, CollisionRectIsTheLowerHalfAroundItsCentre) {
    FightAwardNode* award = FightAwardNode::create(202);
    ASSERT_NE(award, nullptr);
    award->setContentSize({40, 30});
    scene->addChild(award);
    award->setPosition(100, 200);
    EXPECT_EQ(award->getCollisonRect(), eng::Rect(80, 185, 40, 15));
    EXPECT_TRUE(award->isCollectable());
    EXPECT_EQ(award->getItemId(), 202);
}

TEST(DigitStripTest, DigitsMostSignificantFirst) {
    EXPECT_EQ(DigitStrip::digits(105), (std::vector<int>{1, 0, 5}));
    EXPECT_EQ(DigitStrip::digits(7), (std::vector<int>{7}));
    EXPECT_EQ(DigitStrip::digits(1000), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_TRUE(DigitStrip::digits(0).empty());
    EXPECT_TRUE(DigitStrip::digits(-3).empty());
}

TEST_F(PickUpTest, DigitStripChainsCellsOfTheStrip) {
    std::vector<uint8_t> rgba(170 * 21 * 4, 255);
    eng::RefPtr<eng::Image> image(new eng::Image());
    image->release();
    image->initWithRawData(rgba.data(), 170, 21);
    // Registering the image under this name lets the strip be found without a file on disk.
    eng::TextureCache::getInstance().addImage(image.get(), "strip.png");

    eng::Sprite* first = DigitStrip::create("strip.png", 105);
    ASSERT_NE(first, nullptr);
    std::vector<float> cuts;
    eng::Sprite* digit = first;
    while (digit) {
        cuts.push_back(digit->getTextureRect().origin.x);
        EXPECT_EQ(digit->getTextureRect().size, eng::Size(17, 21));
        // Each digit is a child of the one before it, so moving the first moves the whole number;
        // the walk ends at the digit without a child.
        auto* next = digit->getChildren().empty() ? nullptr : dynamic_cast<eng::Sprite*>(digit->getChildren()[0]);
        if (next) {
            EXPECT_EQ(next->getPosition(), eng::Vec2(17, 0));
            EXPECT_EQ(next->getAnchorPoint(), eng::Vec2(0, 0));
        }
        digit = next;
    }
    // Digit d is cut at 17 * d, so 1, 0 and 5 start at 17, 0 and 85.
    EXPECT_EQ(cuts, (std::vector<float>{17, 0, 85}));
    // Zero has no digits and so no first sprite; callers must expect null.
    EXPECT_EQ(DigitStrip::create("strip.png", 0), nullptr);
}
