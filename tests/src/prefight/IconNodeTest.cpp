/*
 * Exercises an IconNode strip of 90 by 80 that is built afresh for each test: which ids it takes,
 * in what order it lists them and how it lays them out. The table and file singletons are dropped
 * before the strip is created and again afterwards, so that no record or asset root passes from
 * one test to the next.
 */
#include <gtest/gtest.h>

#include "engine/resources/FileUtils.h"
#include "src/data/TableManager.h"
#include "src/prefight/IconNode.h"
#include "tests/HeadlessFixture.h"

using namespace skyjoust;

namespace {

using skyjoust::IconNode;

class IconNodeTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        TableManager::destroyInstance();
        eng::FileUtils::destroyInstance();
        eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_FIXTURES "/prefight");
        // The ids share one picture, so a single fixture file serves all five; operator[] creates
        // the records as it goes.
        for (int id = 101; id <= 105; ++id) TableManager::getInstance().dragonInfos[id].iconFile = "dragon.png";
        strip = IconNode::create(IconNode::DRAGON, {90, 80});
        scene->addChild(strip);
    }
    void TearDown() override {
        TableManager::destroyInstance();
        eng::FileUtils::destroyInstance();
        HeadlessTest::TearDown();
    }
    std::vector<int> shown() const {
        std::vector<int> ids;
        for (const auto& [id, clip] : strip->getIcons()) ids.push_back(id);
        return ids;
    }
    IconNode* strip = nullptr;
};

}  // namespace

TEST_F(IconNodeTest, HoldsUpToFourDifferentIcons) {
    EXPECT_FALSE(strip->removeIcon(101));
    // Added out of order on purpose: the ascending list below then shows that ids, not insertion,
    // set the order.
    for (int id : {104, 101, 103}) EXPECT_TRUE(strip->addIcon(id));
    // Refused as a duplicate while there is still room; 105 below is new but would be a fifth
    // icon.
    EXPECT_FALSE(strip->addIcon(101));
    EXPECT_TRUE(strip->addIcon(102));
    EXPECT_FALSE(strip->addIcon(105));
    EXPECT_EQ(shown(), (std::vector<int>{101, 102, 103, 104}));
    EXPECT_EQ(strip->getChildrenCount(), 4u);
    EXPECT_TRUE(strip->removeIcon(102));
    EXPECT_FALSE(strip->findIcon(102));
    EXPECT_EQ(shown(), (std::vector<int>{101, 103, 104}));
    EXPECT_EQ(strip->getChildrenCount(), 3u);
    // Three icons: two small ones above, the last one wide below, in ascending order.
    const auto& icons = strip->getIcons();
    // The upper row starts at 80 / 2.15, about 37.2, and the lower icon is 80 / 2.3, about 34.8,
    // high, which leaves a small gap between them.
    EXPECT_EQ(icons.at(101)->getPosition(), (eng::Vec2{0, 80 / 2.15f}));
    EXPECT_EQ(icons.at(103)->getPosition(), (eng::Vec2{45, 80 / 2.15f}));
    EXPECT_EQ(icons.at(104)->getPosition(), (eng::Vec2{0, 0}));
    EXPECT_EQ(icons.at(104)->getContentSize(), (eng::Size{90, 80 / 2.3f}));
}

TEST_F(IconNodeTest, ReplaceSwapsASingleIcon) {
    EXPECT_TRUE(strip->replaceIcon(103));  // an empty strip takes it
    EXPECT_TRUE(strip->replaceIcon(105));
    EXPECT_EQ(shown(), (std::vector<int>{105}));
    EXPECT_EQ(strip->getIconCount(), 1);
    EXPECT_EQ(strip->getChildrenCount(), 1u);
    EXPECT_EQ(strip->getIcons().at(105)->getContentSize(), (eng::Size{90, 80}));
    EXPECT_EQ(strip->iconPath(105), "res/images/icon/fly_dragon/dragon.png");
    strip->addIcon(101);
    // With two icons it is not clear which to swap, so the call is refused and both stay.
    EXPECT_FALSE(strip->replaceIcon(102));
    EXPECT_EQ(shown(), (std::vector<int>{101, 105}));
}
