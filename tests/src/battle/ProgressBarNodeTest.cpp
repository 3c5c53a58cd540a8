/*
 * Checks a three-slice progress bar by reading the texture cuts, scales and positions it leaves on
 * its left, middle and right sprites. The fixture puts two pictures into the texture cache,
 * create() finds them by key, and updatePercent() lays the slices out. Other cases cover the
 * optional plate behind the bar, the skipped redraw of an unchanged value, the timed change driven
 * by frames, and opacity passed down to the slices.
 */
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/resources/Image.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Scale9Sprite.h"
#include "src/battle/ProgressBarNode.h"
#include "tests/HeadlessFixture.h"

using skyjoust::ProgressBarNode;

namespace {

// Bar pictures made in memory: a 300 x 18 bar and a 40 x 30 plate behind it.
class ProgressBarNodeTest : public HeadlessTest {
protected:
    // The base fixture comes up first, then the pictures go into the cache under the keys the
    // tests hand to create(). "missing.png" is deliberately not among them.
    void SetUp() override {
        HeadlessTest::SetUp();
        addPicture("bar.png", 300, 18);
        addPicture("plate.png", 40, 30);
    }
    // Fills the picture with opaque white, since the tests measure geometry and never colours. The
    // RefPtr holds its own reference, so release() gives up the one that came with new and leaves
    // no extra owner behind.
    static void addPicture(const char* key, int w, int h) {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
        eng::RefPtr<eng::Image> image(new eng::Image());
        image->release();
        image->initWithRawData(rgba.data(), w, h);
        eng::TextureCache::getInstance().addImage(image.get(), key);
    }
    // Measures the cut taken from the texture, not the size on screen: a middle slice stretched to
    // 190 units still reads 1 here.
    static float width(eng::Sprite* s) { return s->getTextureRect().size.width; }
};

}  // namespace

TEST_F(ProgressBarNodeTest, SlicesFollowTheFill) {
    struct Case {
        float percent;
        float left, middleScale, middleX, rightWidth, rightX, rightCutX;
    };
    // Length 200 and caps of 5: below 10 units of fill only the two ends show, the left one at least 3 wide.
    const Case cases[] = {
        {0.02f, 3, 0, 0, 2, 2, 298},
        {0.04f, 4, 0, 0, 4, 4, 296},
        {0.5f, 5, 90, 5, 5, 95, 295},
        {1.0f, 5, 190, 5, 5, 195, 295},
        {1.5f, 5, 190, 5, 5, 195, 295},  // above 1 draws as 1
        {-0.5f, 0, 0, 0, 0, 0, 300},     // below 0 draws as 0
    };
    // A new bar for each case keeps the previous fill from deciding what is drawn. At 0.02 the
    // fill is 200 * 0.02 = 4 units: the right end takes half, 2, and starts at 2, while the left
    // is held at 3 and overlaps it by one.
    for (const Case& c : cases) {
        ProgressBarNode* bar = ProgressBarNode::create("bar.png", 5, 200.0f);
        ASSERT_NE(bar, nullptr);
        bar->updatePercent(c.percent);
        SCOPED_TRACE(c.percent);
        EXPECT_FLOAT_EQ(width(bar->getLeft()), c.left);
        EXPECT_FLOAT_EQ(bar->getLeft()->getPositionX(), 0);
        // The middle is a one-unit column cut at 300 / 2 = 150, so its scale equals its width in
        // units. At 0.5 the fill is 100, less two caps of 5, which gives 90.
        if (c.middleScale > 0) {
            EXPECT_FLOAT_EQ(width(bar->getMiddle()), 1);
            EXPECT_FLOAT_EQ(bar->getMiddle()->getTextureRect().origin.x, 150);
            EXPECT_FLOAT_EQ(bar->getMiddle()->getScaleX(), c.middleScale);
            EXPECT_FLOAT_EQ(bar->getMiddle()->getPositionX(), c.middleX);
        } else {
            EXPECT_FLOAT_EQ(width(bar->getMiddle()), 0);
        }
        EXPECT_FLOAT_EQ(width(bar->getRight()), c.rightWidth);
        EXPECT_FLOAT_EQ(bar->getRight()->getPositionX(), c.rightX);
        EXPECT_FLOAT_EQ(bar->getRight()->getTextureRect().origin.x, c.rightCutX);
        EXPECT_FLOAT_EQ(bar->getRight()->getTextureRect().size.height, 18);
    }
}

TEST_F(ProgressBarNodeTest, BuildsFromItsPictures) {
    // With no length given the bar takes the picture's own width, 300.
    ProgressBarNode* whole = ProgressBarNode::create("bar.png", 5);
    ASSERT_NE(whole, nullptr);
    EXPECT_FLOAT_EQ(whole->getLength(), 300);
    EXPECT_EQ(whole->getContentSize(), eng::Size(300, 18));
    for (int tag : {0, 1, 2}) {
        auto* slice = dynamic_cast<eng::Sprite*>(whole->getChildByTag(tag));
        ASSERT_NE(slice, nullptr);
        EXPECT_EQ(slice->getLocalZOrder(), 1);
        EXPECT_EQ(slice->getAnchorPoint(), eng::Vec2(0, 0));
    }
    EXPECT_FLOAT_EQ(whole->getPercent(), -1);  // so that the first update always draws

    ProgressBarNode* plated = ProgressBarNode::create("bar.png", 5, 200.0f, "plate.png");
    ASSERT_NE(plated, nullptr);
    eng::Scale9Sprite* plate = nullptr;
    // The plate is looked up by type, because the tags 0 to 2 belong to the slices.
    for (eng::Node* child : plated->getChildren())
        if (auto* p = dynamic_cast<eng::Scale9Sprite*>(child)) plate = p;
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getLocalZOrder(), -2);
    EXPECT_EQ(plate->getContentSize(), eng::Size(200, 30));
    // (18 - 30) / 2 = -6, so the taller plate sticks out 6 units above and below the bar.
    EXPECT_EQ(plate->getPosition(), eng::Vec2(0, -6));  // centred on the bar's height
    // The stretchable part is the two columns in the middle of the 40-wide plate: 19 + 2 + 19 =
    // 40.
    EXPECT_EQ(plate->getCapInsets(), eng::Rect(19, 0, 2, 30));

    EXPECT_EQ(ProgressBarNode::create("missing.png", 5), nullptr);
}

TEST_F(ProgressBarNodeTest, TheValueShownIsNotRedrawn) {
    ProgressBarNode* bar = ProgressBarNode::create("bar.png", 5, 200.0f);
    bar->updatePercent(0.5f);
    // A cut of 42 is one the bar would not make itself, as its cap is 5. It survives a repeated
    // 0.5 only if that call draws nothing, and the change to 0.6 puts the cap of 5 back.
    bar->getLeft()->setTextureRect(eng::Rect(0, 0, 42, 18));
    bar->updatePercent(0.5f);
    EXPECT_FLOAT_EQ(width(bar->getLeft()), 42);
    bar->updatePercent(0.6f);
    EXPECT_FLOAT_EQ(width(bar->getLeft()), 5);
}

TEST_F(ProgressBarNodeTest, RunChgEmptiesTheBarInTenSteps) {
    ProgressBarNode* bar = ProgressBarNode::create("bar.png", 5, 200.0f);
    scene->addChild(bar);
    bar->updatePercent(1);
    // From 1 to 0 over one second in ten steps, so each step takes off 0.1.
    bar->runChg(1, 0, 1, 10);
    // One step every 0.1 s: every sixth frame at 60 frames a second.
    std::vector<int> stepFrames;
    float last = 1;
    // Running on to frame 80, past the last step at 60, would reveal an eleventh step.
    for (int frame = 1; frame <= 80; ++frame) {
        frames(1);
        if (bar->getPercent() == last) continue;
        stepFrames.push_back(frame);
        EXPECT_NEAR(bar->getPercent(), last - 0.1f, 1e-5) << frame;
        last = bar->getPercent();
    }
    EXPECT_EQ(stepFrames, (std::vector<int>{6, 12, 18, 24, 30, 36, 42, 48, 54, 60}));
    EXPECT_FLOAT_EQ(bar->getPercent(), 0);
    // The change has to unschedule itself once it reaches its end value.
    EXPECT_FALSE(bar->isScheduled("ProgressBarNode::updateChg"));
}

TEST_F(ProgressBarNodeTest, OpacityReachesTheSlices) {
    ProgressBarNode* bar = ProgressBarNode::create("bar.png", 5);
    // No updatePercent() follows, so the opacity must reach the slices without a redraw.
    bar->setOpacity(90);
    for (eng::Sprite* slice : {bar->getLeft(), bar->getMiddle(), bar->getRight()}) EXPECT_EQ(slice->getOpacity(), 90);
}
