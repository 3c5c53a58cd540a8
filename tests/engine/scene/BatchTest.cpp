/*
 * Checks that a batch draws its sprites, and the sprites below them, in one call with the right
 * order and geometry. Each check sets a renderer on the director, runs one frame and detaches the
 * renderer again; a recording renderer exposes the vertices, a counting one only the number of
 * calls. Other tests cover reordering, removal, buffer growth, refused children and the link from
 * a sprite back to its batch.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "tests/engine/PictureFixture.h"

using namespace eng;

namespace {
class BatchTest : public PictureTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the batch is added to its scene. The sheet must be
        // loaded before add can make sprites by frame name.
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
    // Draws one frame and returns the sprites' x positions in drawing order. The batch must stay
    // at the origin, unturned and unscaled, for these to equal the ids. The result is empty unless
    // there was exactly one draw call, so a split batch fails the comparison.
    std::vector<float> drawnOrder() {
        RecordingRenderer renderer;
        director().setRenderer(&renderer);
        frames(1);
        // The renderer is a local object, so the director must let go of it before this method
        // returns.
        director().setRenderer(nullptr);
        std::vector<float> order;
        if (renderer.calls.size() != 1) return order;
        const auto& v = renderer.calls[0].vertices;
        // Four vertices make a quad, and the mean of corners 0 and 3 is its centre: the 8-pixel
        // sprite at x 1 spans -3 to 5, and (-3 + 5) / 2 = 1.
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
    // Sorted by z: 6 at -1, 1 at 0, 4 at 1, then 3 and 5 at 2 in order of arrival, and 2 at 10000.
    EXPECT_EQ(drawnOrder(), (std::vector<float>{6, 1, 4, 3, 5, 2}));
}

TEST_F(BatchTest, EachQuadIsTheOneItsSpriteDrawsAlone) {
    // The batch turned, scaled and moved; its sprites of every kind: turned and flipped, a frame stored
    // turned in the sheet, a trimmed one, one that lost its texture, one with sprites below and above it.
    batch->setPosition(40, 30);
    batch->setRotation(20);
    batch->setScale(1.5f);
    Sprite* turned = Sprite::createWithSpriteFrameName("plain.png");
    turned->setRotation(33);
    turned->setFlippedX(true);
    Sprite* rot = Sprite::createWithSpriteFrameName("rot.png");
    rot->setScale(2, 0.5f);
    Sprite* trim = Sprite::createWithSpriteFrameName("trim.png");
    trim->setFlippedY(true);
    trim->setColor({200, 100, 50});
    trim->setOpacity(120);
    Sprite* bare = Sprite::createWithSpriteFrameName("plain.png");
    // The cast names the overload meant. A sprite without a texture still takes its place among
    // the quads.
    bare->setTexture(static_cast<Texture2D*>(nullptr));
    Sprite* holder = Sprite::createWithSpriteFrameName("plain.png");
    Sprite* below = Sprite::createWithSpriteFrameName("rot.png");
    Sprite* above = Sprite::createWithSpriteFrameName("trim.png");
    above->setRotation(-70);
    holder->addChild(below, -1);
    holder->addChild(above, 1);
    holder->setRotation(10);
    float x = 5;
    for (Sprite* s : {turned, rot, trim, bare, holder}) {
        s->setPosition(x, x / 2);
        x += 17;
        batch->addChild(s);
    }
    // Draws a frame and compares each vertex with what makeQuad gives for that sprite by itself. A
    // failed ASSERT leaves only this lambda, so the later calls still run.
    auto expectAlone = [&](const std::string& when) {
        RecordingRenderer renderer;
        director().setRenderer(&renderer);
        frames(1);
        director().setRenderer(nullptr);
        ASSERT_EQ(renderer.calls.size(), 1u) << when;
        const std::vector<Vertex>& drawn = renderer.calls[0].vertices;
        const AffineTransform inBatch = batch->getNodeToWorldTransform();
        // Sprites below holder need its transform between the batch's and their own. Both start
        // from the batch's world transform, as the recorded vertices are in world coordinates.
        const AffineTransform inHolder = inBatch.concat(holder->getNodeToParentTransform());
        // In drawing order: below has z -1 and above has z 1, so they come just before and just
        // after holder. Seven quads make 28 vertices.
        std::vector<std::pair<const Sprite*, AffineTransform>> expected = {
            {turned, inBatch}, {rot, inBatch}, {trim, inBatch}, {bare, inBatch},
            {below, inHolder}, {holder, inBatch}, {above, inHolder}};
        ASSERT_EQ(drawn.size(), expected.size() * 4) << when;
        for (size_t i = 0; i < expected.size(); ++i) {
            Vertex alone[4];
            const auto& [sprite, parent] = expected[i];
            sprite->makeQuad(alone, parent.concat(sprite->getNodeToParentTransform()));
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(drawn[i * 4 + k].position, alone[k].position) << when << ", quad " << i << " corner " << k;
                EXPECT_EQ(drawn[i * 4 + k].texCoord, alone[k].texCoord) << when << ", quad " << i << " corner " << k;
                EXPECT_EQ(drawn[i * 4 + k].color, alone[k].color) << when << ", quad " << i << " corner " << k;
            }
        }
    };
    expectAlone("first frame");
    // Moved only (the translation alone is recomputed), then moved and turned.
    turned->setPosition(60, 70);
    // Moving holder also moves below, which was not touched itself, so its quad must be renewed
    // too.
    holder->setPosition(-3, 8);
    above->setPosition(2, 2);
    expectAlone("after a move");
    rot->setPosition(1, 1);
    // A turn changes more than the translation, so updating the position alone would leave this
    // quad wrong.
    rot->setRotation(91);
    // The batch's own move shifts the quads of all its sprites.
    batch->setPosition(0, 0);
    expectAlone("after a move and a turn");
}

TEST_F(BatchTest, ARendererThatOnlyCountsGetsTheSameCalls) {
    // Beside the fixture's batch: one whose sprites show nothing (hidden, an empty rectangle, a sprite
    // below a hidden one), one with no sprite, a sprite alone; sprites with sprites and another node below them.
    add(1, 0);
    Sprite* holder = add(2, 1);
    holder->addChild(Sprite::createWithSpriteFrameName("rot.png"), -1);
    // A plain node is accepted below a sprite, though not directly below the batch, and adds no
    // quad.
    holder->addChild(Node::create());
    SpriteBatchNode* nothing = SpriteBatchNode::create("sheet.png");
    scene->addChild(nothing);
    Sprite* hidden = Sprite::createWithSpriteFrameName("plain.png");
    hidden->setVisible(false);
    hidden->addChild(Sprite::createWithSpriteFrameName("plain.png"));
    nothing->addChild(hidden);
    Sprite* empty = Sprite::createWithSpriteFrameName("plain.png");
    // No width means nothing to show, whatever the height.
    empty->setTextureRect(Rect(0, 0, 0, 4));
    nothing->addChild(empty);
    scene->addChild(SpriteBatchNode::create("sheet.png"));
    scene->addChild(Sprite::createWithSpriteFrameName("trim.png"));  // drawn alone
    auto callsOf = [&](Renderer& renderer) {
        director().setRenderer(&renderer);
        frames(1);
        director().setRenderer(nullptr);
        return renderer.getDrawCallCount();
    };
    NullRenderer making;
    CallCountingRenderer counting;
    EXPECT_EQ(callsOf(counting), callsOf(making));
    // One call for the fixture's batch and one for the lone sprite; the two batches with nothing
    // to show make none. The same renderer gives 2 on its second frame as well, so the count
    // starts afresh with each frame.
    EXPECT_EQ(callsOf(making), 2u);
    // Sprite 1, holder and the sprite below holder. The counting renderer must leave the same
    // number, although it reads no vertices.
    EXPECT_EQ(batch->getQuadCount(), 3u);
    (void)callsOf(counting);
    EXPECT_EQ(batch->getQuadCount(), 3u);
    // Once the empty sprite shows something, the second batch draws too.
    empty->setTextureRect(Rect(0, 0, 4, 4));
    EXPECT_EQ(callsOf(counting), 3u);
    EXPECT_EQ(callsOf(making), 3u);
}

TEST_F(BatchTest, ReorderingMovesASpriteBehindLaterArrivals) {
    Sprite* first = add(1, 0);
    add(2, 0);
    add(3, 0);
    // The z value does not change, yet the call still moves the sprite behind 2 and 3.
    first->setLocalZOrder(0);  // a reorder counts as a new arrival
    EXPECT_EQ(drawnOrder(), (std::vector<float>{2, 3, 1}));
}

TEST_F(BatchTest, InvisibleAndRemovedSpritesAreNotDrawn) {
    add(1, 0)->setVisible(false);
    Sprite* gone = add(2, 0);
    add(3, 0);
    gone->removeFromParent();
    // Read before drawnOrder runs a frame, since that empties the autorelease pool and may free
    // the removed sprite.
    EXPECT_EQ(gone->getBatchNode(), nullptr);
    EXPECT_EQ(drawnOrder(), (std::vector<float>{3}));
}

TEST_F(BatchTest, CapacityGrowsWhenItsSpritesAreDrawn) {
    for (int i = 0; i < 100; ++i) add(static_cast<float>(i), 0);
    // Counted calls read no vertex: the buffers keep their first size.
    CallCountingRenderer counting;
    director().setRenderer(&counting);
    frames(1);
    director().setRenderer(nullptr);
    EXPECT_EQ(batch->getCapacity(), SpriteBatchNode::kDefaultCapacity);
    EXPECT_EQ(drawnOrder().size(), 100u);
    // Capacity is counted in quads, one for each of the 100 sprites.
    EXPECT_GE(batch->getCapacity(), 100u);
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
    // This sprite uses another picture than the batch, whose single draw call carries one texture.
    Sprite* other = Sprite::create("white4.png");
    batch->addChild(other);
    EXPECT_EQ(other->getParent(), nullptr);
    batch->addChild(Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    // One line for each refusal: the foreign texture and the node that is no sprite.
    EXPECT_EQ(logLines.size(), 2u);
}

TEST_F(BatchTest, SpritesOutlivingTheirBatchForgetIt) {
    Sprite* s = add(1, 0);
    // This reference keeps the sprite alive after the batch is gone; the release at the end
    // balances it.
    s->retain();
    batch->removeFromParent();
    frames(1);  // the batch is freed with the autorelease pool
    // Without the reset the sprite would point at a freed batch.
    EXPECT_EQ(s->getBatchNode(), nullptr);
    s->release();
}
