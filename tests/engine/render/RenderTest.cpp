#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/SdlRenderer.h"
#include "engine/resources/Image.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "tests/engine/PictureFixture.h"

using namespace eng;

namespace {
// A 64 × 64 offscreen picture showing 64 × 64 design points, so a design point is one pixel.
class RenderTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        renderer = SdlRenderer::createOffscreen(64, 64, Size(64, 64));
        ASSERT_NE(renderer, nullptr);
        director().setRenderer(renderer.get());
    }
    void TearDown() override {
        director().setRenderer(nullptr);
        PictureTest::TearDown();
        renderer.reset();
    }
    // A white 4 × 4 picture stretched over the square of the given side centred on (x, y).
    Sprite* square(Node* parent, float x, float y, float side, Color3B color) {
        Sprite* s = Sprite::create("white4.png");
        s->setPosition(x, y);
        s->setScale(side / 4);
        s->setColor(color);
        parent->addChild(s);
        return s;
    }
    // The pixel under design point (x, y), y up.
    Color4B pixelAt(int x, int y) {
        Image frame;
        if (!renderer->readPixels(frame)) return {};
        return frame.getPixel(x, 63 - y);
    }
    std::unique_ptr<SdlRenderer> renderer;
};

void expectColor(const Color4B& got, int r, int g, int b, int tolerance = 2) {
    EXPECT_NEAR(got.r, r, tolerance);
    EXPECT_NEAR(got.g, g, tolerance);
    EXPECT_NEAR(got.b, b, tolerance);
}
}  // namespace

TEST_F(RenderTest, SpritesLandWhereTheyArePlacedWithTheirColour) {
    square(scene, 8, 8, 16, Color3B::RED);
    square(scene, 48, 48, 16, Color3B::BLUE);
    frames(1);
    expectColor(pixelAt(8, 8), 255, 0, 0);     // bottom-left: y is up
    expectColor(pixelAt(48, 48), 0, 0, 255);
    expectColor(pixelAt(30, 30), 0, 0, 0);     // the clear colour
    expectColor(pixelAt(20, 8), 0, 0, 0);      // just outside the red square
}

TEST_F(RenderTest, OpacityBlendsWithWhatIsBehind) {
    square(scene, 32, 32, 20, Color3B::WHITE)->setOpacity(128);
    frames(1);
    expectColor(pixelAt(32, 32), 128, 128, 128, 3);
}

TEST_F(RenderTest, AdditiveBlendingAddsLight) {
    square(scene, 32, 32, 20, Color3B::RED);
    Sprite* glow = square(scene, 36, 32, 20, Color3B::GREEN);
    glow->setBlendFunc(BlendFunc::ADDITIVE);
    Sprite* normal = square(scene, 10, 54, 8, Color3B::RED);
    square(scene, 10, 54, 8, Color3B::GREEN);  // normal blending covers instead
    (void)normal;
    frames(1);
    expectColor(pixelAt(32, 32), 255, 255, 0);  // red + green
    expectColor(pixelAt(44, 32), 0, 255, 0);    // green alone over black
    expectColor(pixelAt(10, 54), 0, 255, 0);
}

TEST_F(RenderTest, BatchDrawsItsSpritesInOneCallInOrder) {
    SpriteBatchNode* batch = SpriteBatchNode::create("white4.png");
    scene->addChild(batch);
    square(batch, 20, 20, 16, Color3B::RED)->setLocalZOrder(2);
    square(batch, 24, 20, 16, Color3B::BLUE)->setLocalZOrder(1);
    frames(1);
    EXPECT_EQ(renderer->getDrawCallCount(), 1u);
    expectColor(pixelAt(22, 20), 255, 0, 0);  // the higher z-order is on top
    expectColor(pixelAt(30, 20), 0, 0, 255);
}

TEST_F(RenderTest, TurnedSpritesInABatchAreDrawnTurnedInTheirColour) {
    // A 16 x 4 bar turned upright, and one turned a quarter more than an eighth (a kept turned picture).
    SpriteBatchNode* batch = SpriteBatchNode::create("white4.png");
    scene->addChild(batch);
    Sprite* bar = square(batch, 16, 32, 16, Color3B::RED);
    bar->setScaleY(1);
    bar->setRotation(90);
    Sprite* slant = square(batch, 46, 32, 16, Color3B::GREEN);
    slant->setScaleY(1);
    slant->setRotation(45);
    frames(1);
    EXPECT_EQ(renderer->getDrawCallCount(), 1u);
    expectColor(pixelAt(16, 38), 255, 0, 0);
    expectColor(pixelAt(16, 26), 255, 0, 0);
    expectColor(pixelAt(22, 32), 0, 0, 0);  // where the bar lay before it turned
    expectColor(pixelAt(50, 28), 0, 255, 0);  // clockwise: down to the right
    expectColor(pixelAt(42, 36), 0, 255, 0);
    expectColor(pixelAt(50, 36), 0, 0, 0);
    bar->setColor(Color3B::BLUE);  // the same turn again, in another colour and place
    bar->setPositionY(40);
    frames(1);
    expectColor(pixelAt(16, 46), 0, 0, 255);
    expectColor(pixelAt(16, 28), 0, 0, 0);
}

// An 8 × 8 picture: its left half white (its right column of that half at half opacity), its right half clear.
Texture2D* halfWhite(const std::string& key, uint8_t grey = 255) {
    std::vector<uint8_t> pixels(8 * 8 * 4, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = &pixels[static_cast<size_t>((y * 8 + x) * 4)];
            p[0] = p[1] = p[2] = grey;
            p[3] = x == 3 ? 128 : 255;
        }
    Image image;
    image.initWithRawData(pixels.data(), 8, 8);
    return TextureCache::getInstance().addImage(&image, key);
}

TEST_F(RenderTest, SpritesAtTheirOwnSizeShowTheirPixelsInTheirOrder) {
    // Sprites drawn texel for pixel over a blue square, in a batch where a mirrored sprite (which takes
    // another way through the renderer) lies between two others in the drawing order.
    Texture2D* half = halfWhite("half-white");
    square(scene, 32, 32, 64, Color3B::BLUE)->setLocalZOrder(-1);
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(half);
    scene->addChild(batch);
    auto place = [&](Node* parent, float x, float y, Color3B colour, int z) {
        Sprite* s = Sprite::createWithTexture(half, Rect(0, 0, 8, 8));
        s->setPosition(x, y);
        s->setColor(colour);
        parent->addChild(s, z);
        return s;
    };
    place(batch, 12, 12, Color3B::RED, 0);                      // solid over x 8..10
    place(batch, 7, 12, Color3B::GREEN, 1)->setFlippedX(true);  // solid over x 8..10, half at 7
    place(batch, 14, 12, Color3B::RED, 2);                      // solid over x 10..12, half at 13
    place(batch, 40, 12, Color3B::WHITE, 0)->setOpacity(0);
    place(batch, 40, 40, Color3B::WHITE, 0)->setOpacity(128);
    place(scene, 12, 40, Color3B::RED, 1)->setBlendFunc(BlendFunc::ADDITIVE);
    place(batch, 40, 24, Color3B::WHITE, 0)->setRotation(180);  // solid over x 41..43
    for (int pass = 0; pass < 2; ++pass) {  // drawn again from the kept pictures
        frames(1);
        expectColor(pixelAt(5, 12), 0, 0, 255);  // the mirrored sprite's clear half
        expectColor(pixelAt(7, 12), 0, 128, 127, 3);
        expectColor(pixelAt(8, 12), 0, 255, 0);
        expectColor(pixelAt(10, 12), 255, 0, 0);
        expectColor(pixelAt(13, 12), 128, 0, 127, 3);
        expectColor(pixelAt(38, 12), 0, 0, 255);  // opacity 0 shows nothing
        expectColor(pixelAt(37, 40), 128, 128, 255, 3);
        expectColor(pixelAt(41, 40), 0, 0, 255);
        expectColor(pixelAt(9, 40), 255, 0, 255);  // red added to blue
        expectColor(pixelAt(42, 24), 255, 255, 255);
        expectColor(pixelAt(37, 24), 0, 0, 255);
    }
    std::vector<uint8_t> black(8 * 8 * 4, 255);
    for (size_t i = 0; i < black.size(); i += 4) black[i] = black[i + 1] = black[i + 2] = 0;
    half->updateWithData(black.data(), 8, 8);  // a changed picture shows its new pixels
    frames(1);
    expectColor(pixelAt(13, 12), 0, 0, 0);
    expectColor(pixelAt(38, 12), 0, 0, 255);
}

TEST_F(RenderTest, LargeSpritesAtTheirOwnSizeShowTheirTexture) {
    // 320 × 8: red to column 160, then green at half opacity; drawn texel for pixel, columns 130..193 show.
    auto stripe = [](const std::string& key, bool solid) {
        std::vector<uint8_t> pixels(320 * 8 * 4, 0);
        for (size_t i = 0; i < 320 * 8; ++i) {
            const bool left = i % 320 < 160;
            pixels[i * 4 + (left ? 0 : 1)] = 255;
            pixels[i * 4 + 3] = left || solid ? 255 : 128;
        }
        Image image;
        image.initWithRawData(pixels.data(), 320, 8);
        return TextureCache::getInstance().addImage(&image, key);
    };
    square(scene, 32, 32, 64, Color3B::BLUE)->setLocalZOrder(-1);
    struct Case {
        bool solid;
        Color3B colour;
        int y;
        Color4B left, right;
    };
    const Case cases[] = {{false, Color3B::WHITE, 8, {255, 0, 0, 255}, {0, 128, 127, 255}},
                          {true, Color3B::WHITE, 24, {255, 0, 0, 255}, {0, 255, 0, 255}},
                          {false, Color3B{255, 255, 0}, 40, {255, 0, 0, 255}, {0, 128, 127, 255}}};
    for (const Case& c : cases) {
        Sprite* s = Sprite::createWithTexture(stripe("stripe" + std::to_string(c.y) + (c.solid ? "s" : ""), c.solid),
                                              Rect(0, 0, 320, 8));
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(-130, static_cast<float>(c.y));
        s->setColor(c.colour);
        scene->addChild(s);
    }
    frames(1);
    for (const Case& c : cases) {
        expectColor(pixelAt(29, c.y + 4), c.left.r, c.left.g, c.left.b, 3);
        expectColor(pixelAt(30, c.y + 4), c.right.r, c.right.g, c.right.b, 3);
        expectColor(pixelAt(30, c.y + 9), 0, 0, 255);
    }
}

TEST_F(RenderTest, ClippingCutsSpritesBlittedWhole) {
    DrawNode* stencil = DrawNode::create();
    stencil->drawSolidRect(Vec2(0, 0), Vec2(6, 16), Color4F{1, 1, 1, 1});
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(20, 20);  // shows x 20..25, y 20..35
    scene->addChild(clip);
    Texture2D* half = halfWhite("half-white");
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(half);
    clip->addChild(batch);
    for (float x : {2.0f, 30.0f}) {  // solid over x 18..20 (cut by the clip's left edge) and 46..48 (outside)
        Sprite* s = Sprite::createWithTexture(half, Rect(0, 0, 8, 8));
        s->setPosition(x, 8);
        batch->addChild(s);
    }
    square(clip, 3, 0, 12, Color3B::GREEN)->setRotation(45);  // a diamond about (23, 20)
    frames(1);
    expectColor(pixelAt(19, 28), 0, 0, 0);
    expectColor(pixelAt(20, 28), 255, 255, 255);
    expectColor(pixelAt(47, 28), 0, 0, 0);
    expectColor(pixelAt(23, 22), 0, 255, 0);
    expectColor(pixelAt(23, 18), 0, 0, 0);  // below the clip
    expectColor(pixelAt(27, 22), 0, 0, 0);  // right of it
}

TEST_F(RenderTest, ASpriteReachingPastItsPictureDoesNotBlankTheBatch) {
    SpriteBatchNode* batch = SpriteBatchNode::create("white4.png");
    scene->addChild(batch);
    square(batch, 8, 8, 16, Color3B::RED);
    Sprite* wild = Sprite::createWithTexture(batch->getTexture(), Rect(2, 2, 40, 40));  // a bad sheet rectangle
    wild->setPosition(48, 48);
    batch->addChild(wild);
    frames(1);
    expectColor(pixelAt(8, 8), 255, 0, 0);
}

TEST_F(RenderTest, ARepeatingPictureTilesARectangleLargerThanItself) {
    // digits.png: three 2 × 3 cells, red 10, 110 and 210.
    Texture2D* digits = TextureCache::getInstance().addImage("digits.png");
    digits->setTexParameters(Texture2D::Filter::NEAREST, Texture2D::Wrap::REPEAT, Texture2D::Wrap::REPEAT);
    Sprite* strip = Sprite::createWithTexture(digits, Rect(2, 0, 12, 3));  // cells 1 2 0 1 2 0
    strip->setAnchorPoint(Vec2(0, 0));
    strip->setScale(4);  // 48 × 12 on screen
    scene->addChild(strip);
    frames(1);
    for (auto [x, red] : {std::pair{4, 110}, {12, 210}, {20, 10}, {28, 110}, {44, 10}})
        EXPECT_NEAR(pixelAt(x, 6).r, red, 2) << x;
    strip->setFlippedX(true);  // mirrored: 0 2 1 0 2 1
    frames(1);
    EXPECT_NEAR(pixelAt(4, 6).r, 10, 2);
    EXPECT_NEAR(pixelAt(44, 6).r, 110, 2);
}

TEST_F(RenderTest, ClippingShowsChildrenOnlyInsideTheStencil) {
    DrawNode* stencil = DrawNode::create();
    stencil->drawSolidRect(Vec2(0, 0), Vec2(16, 16), Color4F{1, 1, 1, 1});
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(24, 24);
    scene->addChild(clip);
    square(clip, 8, 8, 40, Color3B::GREEN);  // far larger than the stencil
    square(scene, 56, 8, 8, Color3B::RED);   // outside the clipping node: unaffected
    frames(1);
    expectColor(pixelAt(26, 26), 0, 255, 0);
    expectColor(pixelAt(38, 38), 0, 255, 0);
    expectColor(pixelAt(22, 30), 0, 0, 0);
    expectColor(pixelAt(30, 42), 0, 0, 0);
    expectColor(pixelAt(56, 8), 255, 0, 0);
}

TEST_F(RenderTest, FilledShapes) {
    DrawNode* shapes = DrawNode::create();
    const Vec2 triangle[3] = {{0, 0}, {20, 0}, {0, 20}};
    shapes->drawSolidPoly(triangle, 3, Color4F{1, 1, 0, 1});
    shapes->drawSolidRect(Vec2(40, 40), Vec2(60, 50), Color4F{0, 0, 1, 1});
    scene->addChild(shapes);
    frames(1);
    expectColor(pixelAt(4, 4), 255, 255, 0);
    expectColor(pixelAt(16, 16), 0, 0, 0);  // beyond the hypotenuse
    expectColor(pixelAt(50, 45), 0, 0, 255);
    expectColor(pixelAt(50, 52), 0, 0, 0);
}

TEST_F(RenderTest, ScreenshotWritesTheFrameAsPng) {
    square(scene, 8, 8, 16, Color3B::RED);
    frames(1);
    std::string path = testing::TempDir() + "render-test-shot.png";
    ASSERT_TRUE(director().saveScreenshot(path));
    Image shot;
    ASSERT_TRUE(shot.init(path));
    EXPECT_EQ(shot.getWidth(), 64);
    expectColor(shot.getPixel(8, 63 - 8), 255, 0, 0);
    director().setRenderer(nullptr);
    EXPECT_FALSE(director().saveScreenshot(path));
}

TEST_F(RenderTest, TexturesOutlivingTheRendererAreSafe) {
    RefPtr<Texture2D> kept = TextureCache::getInstance().addImage("white4.png");
    square(scene, 8, 8, 16, Color3B::RED);
    frames(1);
    EXPECT_NE(kept->getBackendHandle(renderer.get()), nullptr);
    director().setRenderer(nullptr);
    renderer.reset();
    EXPECT_EQ(kept->getBackendHandle(nullptr), nullptr);
}

TEST_F(RenderTest, AWindowWithoutAGpuDrawsWhatOffscreenDraws) {
    // Turned, upright, stretched, mirrored, see-through, coloured, glowing and clipped sprites.
    Texture2D* half = halfWhite("half-white", 200);
    square(scene, 32, 32, 64, Color3B{30, 60, 90})->setLocalZOrder(-1);
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(half);
    SpriteBatchNode* glow = SpriteBatchNode::createWithTexture(half);
    glow->setBlendFunc(BlendFunc::ADDITIVE);
    DrawNode* stencil = DrawNode::create();
    stencil->drawSolidRect(Vec2(0, 0), Vec2(40, 30), Color4F{1, 1, 1, 1});
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(6, 20);
    scene->addChild(batch);
    scene->addChild(clip);
    clip->addChild(glow);
    for (int i = 0; i < 24; ++i) {
        for (SpriteBatchNode* into : {batch, glow}) {
            Sprite* s = Sprite::createWithTexture(half, Rect(0, 0, 8, 8));
            s->setPosition(static_cast<float>(i * 11 % 60 + 2), static_cast<float>(i * 23 % 60 + 2));
            s->setRotation(static_cast<float>(i % 3 == 0 ? 0 : i * 37));
            if (i % 4 == 1) s->setScale(1.5f);
            s->setFlippedX(i % 5 == 2);
            s->setColor(i % 2 ? Color3B{255, 120, 40} : Color3B::WHITE);
            s->setOpacity(i % 3 == 2 ? 150 : 255);
            into->addChild(s, i % 3);
        }
    }
    frames(1);
    Image offscreen;
    ASSERT_TRUE(renderer->readPixels(offscreen));
    director().setRenderer(nullptr);
    renderer.reset();

    // SDL's own window without a display, drawn by its software renderer; wider than the scene, so the
    // scene is letterboxed into its middle.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    auto window = SdlRenderer::createWindow("render test", 80, 64, Size(64, 64));
    ASSERT_NE(window, nullptr);
    director().setRenderer(window.get());
    frames(1);
    EXPECT_TRUE(window->blitsQuads());
    Image shown;
    ASSERT_TRUE(window->readPixels(shown));
    director().setRenderer(nullptr);
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("SDL_VIDEODRIVER");

    ASSERT_EQ(shown.getWidth(), 64);
    ASSERT_EQ(shown.getHeight(), 64);
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const Color4B a = offscreen.getPixel(x, y), b = shown.getPixel(x, y);
            differing += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(RenderTest, FadedOutSpritesLeaveTheFrameAsItWas) {
    // Faded out, over a red square: turned and upright, larger than the frame and small, blended and added.
    square(scene, 32, 32, 40, Color3B::RED);
    for (const BlendFunc& blend : {BlendFunc::ALPHA_NON_PREMULTIPLIED, BlendFunc::ADDITIVE})
        for (float side : {300.0f, 12.0f})
            for (float turn : {0.0f, 30.0f}) {
                Sprite* faded = square(scene, 32, 32, side, Color3B::WHITE);
                faded->setBlendFunc(blend);
                faded->setRotation(turn);
                faded->setOpacity(0);
            }
    frames(1);
    expectColor(pixelAt(32, 32), 255, 0, 0, 0);
    expectColor(pixelAt(2, 2), 0, 0, 0, 0);
}

TEST_F(RenderTest, PicturesDrawnEveryFrameOutlastOnesDrawnOnce) {
    // Every frame a hundred sprites of new colours (each drawn once, as a fading sprite is) and then the
    // same fifty: the kept pictures fill up and are swept many times, but the fifty are never made again.
    SpriteBatchNode* batch = SpriteBatchNode::create("white4.png");
    scene->addChild(batch);
    std::vector<Sprite*> once;
    for (int i = 0; i < 100; ++i) once.push_back(square(batch, 8, 8, 6, Color3B::WHITE));
    for (int i = 0; i < 50; ++i) square(batch, 40, 40, 6, Color3B(static_cast<uint8_t>(i), 10, 200));
    frames(1);
    const size_t first = renderer->getPicturesMade();
    for (int frame = 1; frame <= 100; ++frame) {
        for (int i = 0; i < 100; ++i) once[static_cast<size_t>(i)]->setColor(Color3B(static_cast<uint8_t>(frame), static_cast<uint8_t>(i), 0));
        frames(1);
    }
    EXPECT_EQ(renderer->getPicturesMade() - first, 100u * 100u);
}
