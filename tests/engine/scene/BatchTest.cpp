#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "tests/engine/PictureFixture.h"

using namespace eng;

namespace {
class BatchTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist");
        batch = SpriteBatchNode::create("sheet.png");
        ASSERT_NE(batch, nullptr);
        scene->addChild(batch);
    }
    // A sprite whose x position names it, so the drawing order can be read back from the vertices.
    Sprite* add(float id, int z) {
        Sprite* s = Sprite::createWithSpriteFrameName("plain.png");
        s->setPosition(id, 0);
        batch->addChild(s, z);
        return s;
    }
    std::vector<float> drawnOrder() {
        RecordingRenderer renderer;
        director().setRenderer(&renderer);
        frames(1);
        director().setRenderer(nullptr);
        std::vector<float> order;
        if (renderer.calls.size() != 1) return order;
        const auto& v = renderer.calls[0].vertices;
        for (size_t i = 0; i + 3 < v.size(); i += 4) order.push_back((v[i].position.x + v[i + 3].position.x) / 2);
        return order;
    }
    SpriteBatchNode* batch = nullptr;
};
}  // namespace

TEST_F(BatchTest, DrawsByZOrderThenArrivalInOneCall) {
    add(1, 0);
    add(2, 10000);   // group 1, order 0
    add(3, 2);
    add(4, 1);
    add(5, 2);       // same z as 3: after it
    add(6, -1);
    EXPECT_EQ(drawnOrder(), (std::vector<float>{6, 1, 4, 3, 5, 2}));
}

TEST_F(BatchTest, ReorderingMovesASpriteBehindLaterArrivals) {
    Sprite* first = add(1, 0);
    add(2, 0);
    add(3, 0);
    first->setLocalZOrder(0);  // a reorder counts as a new arrival
    EXPECT_EQ(drawnOrder(), (std::vector<float>{2, 3, 1}));
}

TEST_F(BatchTest, InvisibleAndRemovedSpritesAreNotDrawn) {
    add(1, 0)->setVisible(false);
    Sprite* gone = add(2, 0);
    add(3, 0);
    gone->removeFromParent();
    EXPECT_EQ(gone->getBatchNode(), nullptr);
    EXPECT_EQ(drawnOrder(), (std::vector<float>{3}));
}

TEST_F(BatchTest, CapacityGrowsWithItsSprites) {
    EXPECT_EQ(batch->getCapacity(), SpriteBatchNode::kDefaultCapacity);
    for (int i = 0; i < 100; ++i) add(static_cast<float>(i), 0);
    EXPECT_GE(batch->getCapacity(), 100u);
    EXPECT_EQ(drawnOrder().size(), 100u);
}

TEST_F(BatchTest, BlendFunctionAndTextureReachTheRenderer) {
    add(1, 0);
    batch->setBlendFunc(BlendFunc::ADDITIVE);
    RecordingRenderer renderer;
    director().setRenderer(&renderer);
    frames(1);
    director().setRenderer(nullptr);
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0].blend, BlendFunc::ADDITIVE);
    EXPECT_EQ(renderer.calls[0].texture, batch->getTexture());
}

TEST_F(BatchTest, RefusesWhatItCannotDraw) {
    Sprite* other = Sprite::create("white4.png");
    batch->addChild(other);
    EXPECT_EQ(other->getParent(), nullptr);
    batch->addChild(Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    EXPECT_EQ(logLines.size(), 2u);
}

TEST_F(BatchTest, SpritesOutlivingTheirBatchForgetIt) {
    Sprite* s = add(1, 0);
    s->retain();
    batch->removeFromParent();
    frames(1);  // the batch is freed with the autorelease pool
    EXPECT_EQ(s->getBatchNode(), nullptr);
    s->release();
}
