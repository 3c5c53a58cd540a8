/*
 * Checks how a sprite turns a picture file, a texture rectangle or a named sheet frame into a
 * size, an offset and a textured quad. Most tests build a sprite, change one property and compare
 * the getters or the four vertices from makeQuad with values worked out by hand; the last one
 * attaches a sprite to the scene and inspects the recorded draw call. The frames come from one
 * sheet of 16 by 8 pixels, which is where the divisors in the texture coordinates come from.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Sprite.h"
#include "tests/engine/PictureFixture.h"

using namespace eng;

namespace {
class SpriteTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        // The base set-up has to run first; the frames named in the tests (plain.png, rot.png,
        // trim.png) are looked up in the cache filled here.
        SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist");
    }
    // Compares within a tolerance because rotated boxes go through sines and cosines and rarely
    // come out exact.
    static void expectRect(const Rect& r, float x, float y, float w, float h) {
        EXPECT_NEAR(r.origin.x, x, 1e-3f);
        EXPECT_NEAR(r.origin.y, y, 1e-3f);
        EXPECT_NEAR(r.size.width, w, 1e-3f);
        EXPECT_NEAR(r.size.height, h, 1e-3f);
    }
};
}  // namespace

TEST_F(SpriteTest, FromAFileShowsTheWholePicture) {
    Sprite* s = Sprite::create("white4.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(4, 4));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 4, 4));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

TEST_F(SpriteTest, FromAFrameByEitherName) {
    Sprite* a = Sprite::create("#plain.png");
    Sprite* b = Sprite::createWithSpriteFrameName("plain.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(a->getContentSize(), Size(8, 8));
    EXPECT_TRUE(a->isFrameDisplayed(SpriteFrameCache::getInstance().findSpriteFrame("plain.png")));
}

TEST_F(SpriteTest, MissingPicturesOrFramesGiveNullAndOneLogLine) {
    for (const char* name : {"sprite-test-missing.png", "#sprite-test-missing-frame", "broken.png"}) {
        // Cleared for each name, so the count below belongs to this failure alone. The leading #
        // asks for a sheet frame instead of a file.
        logLines.clear();
        EXPECT_EQ(Sprite::create(name), nullptr) << name;
        EXPECT_EQ(logLines.size(), 1u) << name;
    }
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
}

TEST_F(SpriteTest, BoundingBoxFollowsScaleAndRotation) {
    struct Case {
        float scaleX, scaleY, rotation;
        Rect box;
    };
    // Half the diagonal of the 4 by 4 picture, about 2.83. The sprite sits at (10, 10) by its
    // centre, so turned 45 degrees its box runs from about 7.17 to 12.83. Scaled 2 by 1 it is 8 by
    // 4, and a quarter turn swaps that to 4 by 8 from (8, 6). A negative scale mirrors the sprite
    // but the box keeps a positive size.
    const float half45 = 2 * std::sqrt(2.0f);
    const Case cases[] = {
        {1, 1, 0, {8, 8, 4, 4}},
        {2, 2, 0, {6, 6, 8, 8}},
        {2, 1, 0, {6, 8, 8, 4}},
        {2, 1, 90, {8, 6, 4, 8}},
        {1, 1, 45, {10 - half45, 10 - half45, 2 * half45, 2 * half45}},
        {-1, 1, 0, {8, 8, 4, 4}},
    };
    for (const Case& c : cases) {
        Sprite* s = Sprite::create("white4.png");
        s->setPosition(10, 10);
        s->setScale(c.scaleX, c.scaleY);
        s->setRotation(c.rotation);
        SCOPED_TRACE(testing::Message() << c.scaleX << " " << c.scaleY << " " << c.rotation);
        expectRect(s->getBoundingBox(), c.box.origin.x, c.box.origin.y, c.box.size.width, c.box.size.height);
    }
}

TEST_F(SpriteTest, TextureRectSetsTheContentSize) {
    Sprite* s = Sprite::create("sheet.png", Rect(2, 0, 3, 5));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(3, 5));
    s->setTextureRect(Rect(0, 0, 6, 2));
    EXPECT_EQ(s->getContentSize(), Size(6, 2));
    // Vertices come in the order bottom-left, bottom-right, top-left, top-right. Texture v grows
    // downwards while positions grow upwards, so the top-right corner of the 6 by 2 rectangle has
    // u = 6/16 and v = 0 at position (6, 2).
    Vertex q[4];
    s->makeQuad(q, AffineTransform::IDENTITY);
    // Bottom-left corner shows the bottom of the rectangle: v = 2/8.
    EXPECT_EQ(q[0].texCoord, Vec2(0, 0.25f));
    EXPECT_EQ(q[3].texCoord, Vec2(6.0f / 16, 0));
    EXPECT_EQ(q[3].position, Vec2(6, 2));
}

TEST_F(SpriteTest, RotatedFrameMapsTheUprightPictureOntoTheTurnedPiece) {
    Sprite* s = Sprite::createWithSpriteFrameName("rot.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(2, 4));
    // The 2 by 4 picture is stored as a piece 4 wide and 2 high, so along the picture's height u
    // runs from 8/16 to 12/16, and along its width v runs from 0 to 2/8.
    Vertex q[4];
    s->makeQuad(q, AffineTransform::IDENTITY);
    // The piece covers sheet pixels x 8..12, y 0..2; the picture's top edge is the piece's right column.
    EXPECT_EQ(q[2].texCoord, Vec2(12.0f / 16, 0));     // top-left
    EXPECT_EQ(q[3].texCoord, Vec2(12.0f / 16, 0.25f));  // top-right
    EXPECT_EQ(q[0].texCoord, Vec2(0.5f, 0));            // bottom-left
    EXPECT_EQ(q[1].texCoord, Vec2(0.5f, 0.25f));        // bottom-right
    EXPECT_EQ(q[3].position, Vec2(2, 4));
}

TEST_F(SpriteTest, TrimmedFrameSitsAtItsOffsetAndFlipsMirrorIt) {
    Sprite* s = Sprite::createWithSpriteFrameName("trim.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(8, 6));
    // Centred would be (2, 2); the offset moves it right 1 and down 1.
    EXPECT_EQ(s->getOffsetPosition(), Vec2(3, 1));
    s->setFlippedX(true);
    // The flip mirrors the offset, not just the pixels: 2 + 1 = 3 becomes 2 - 1 = 1 across, and
    // flipping vertically below turns 2 - 1 into 2 + 1.
    EXPECT_EQ(s->getOffsetPosition(), Vec2(1, 1));
    Vertex q[4];
    s->makeQuad(q, AffineTransform::IDENTITY);
    EXPECT_GT(q[0].texCoord.x, q[1].texCoord.x);  // mirrored left to right
    s->setFlippedY(true);
    EXPECT_EQ(s->getOffsetPosition(), Vec2(1, 3));
    // A content size set by hand: the picture keeps its place about the new centre.
    s->setContentSize({12, 10});
    // The 4 by 2 piece centred in 12 by 10 would sit at (4, 4). Both flips are still on, so the
    // offset now moves it left 1 and up 1.
    EXPECT_EQ(s->getOffsetPosition(), Vec2(3, 5));
    s->makeQuad(q, AffineTransform::IDENTITY);
    EXPECT_EQ(q[0].position, Vec2(3, 5));
}

TEST_F(SpriteTest, ChangingTheFrameChangesRectAndSize) {
    Sprite* s = Sprite::createWithSpriteFrameName("plain.png");
    s->setSpriteFrame("rot.png");
    EXPECT_TRUE(s->isTextureRectRotated());
    EXPECT_EQ(s->getContentSize(), Size(2, 4));
    s->setSpriteFrame("sprite-test-no-such-frame");  // ignored
    EXPECT_EQ(s->getContentSize(), Size(2, 4));
}

// A sprite shows its frame's picture from the frame itself: changing one sprite's picture must leave the
// frame, and every other sprite of it, as they were.
TEST_F(SpriteTest, ARectangleOrTextureSetOnOneSpriteLeavesItsFrameAndTheOthersAlone) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().findSpriteFrame("trim.png");
    ASSERT_NE(frame, nullptr);
    // Taken as a copy, so that a change to the frame's own rectangle would show in the comparisons
    // below.
    const Rect frameRect = frame->getRect();
    Sprite* a = Sprite::createWithSpriteFrame(frame);
    Sprite* b = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The arguments are the rectangle, the rotated flag and the untrimmed size, which becomes the
    // content size the piece is centred in.
    a->setTextureRect(Rect(0, 0, 4, 2), true, Size(8, 6));
    EXPECT_EQ(frame->getRect(), frameRect);
    EXPECT_FALSE(frame->isRotated());
    EXPECT_EQ(b->getTextureRect(), frameRect);
    EXPECT_FALSE(b->isTextureRectRotated());
    EXPECT_EQ(a->getTextureRect(), Rect(0, 0, 4, 2));
    EXPECT_TRUE(a->isTextureRectRotated());
    EXPECT_EQ(a->getSpriteFrame(), frame);  // still the frame last set
    EXPECT_FALSE(a->isFrameDisplayed(frame));
    // The frame's offset still places the changed picture: centred (2, 2), moved right 1 and down 1.
    EXPECT_EQ(a->getOffsetPosition(), Vec2(3, 1));

    Texture2D* other = TextureCache::getInstance().addImage("white4.png");
    ASSERT_NE(other, nullptr);
    b->setTexture(other);
    EXPECT_EQ(b->getTexture(), other);
    // A new texture keeps the old rectangle; it does not widen to the whole picture.
    EXPECT_EQ(b->getTextureRect(), frameRect);
    EXPECT_NE(frame->getTexture(), other);

    // The sprite already holds this frame, yet setting it again must bring back the picture, so an
    // early return on an equal pointer would break this.
    a->setSpriteFrame(frame);
    EXPECT_TRUE(a->isFrameDisplayed(frame));
    EXPECT_FALSE(a->isTextureRectRotated());
    EXPECT_EQ(a->getContentSize(), frame->getOriginalSize());
}

TEST_F(SpriteTest, DrawsOneQuadWithItsColourOpacityAndBlend) {
    Sprite* s = Sprite::create("white4.png");
    s->setPosition(100, 50);
    s->setColor(Color3B{255, 128, 0});
    s->setOpacity(100);
    s->setBlendFunc(BlendFunc::ADDITIVE);
    scene->addChild(s);
    RecordingRenderer renderer;
    director().setRenderer(&renderer);
    frames(1);
    // The recorder is a local, so the director must let go of it before the test returns.
    director().setRenderer(nullptr);
    ASSERT_EQ(renderer.calls.size(), 1u);
    const auto& call = renderer.calls[0];
    EXPECT_EQ(call.vertices.size(), 4u);
    EXPECT_EQ(call.indices.size(), 6u);
    EXPECT_EQ(call.texture, s->getTexture());
    EXPECT_TRUE(call.blend.isAdditive());
    // Opacity travels in the alpha byte and leaves the colour bytes unscaled. The first vertex is
    // the bottom-left corner: half of 4 pixels off (100, 50) gives (98, 48).
    EXPECT_EQ(call.vertices[0].color, Color4B(255, 128, 0, 100));
    EXPECT_EQ(call.vertices[0].position, Vec2(98, 48));
}
