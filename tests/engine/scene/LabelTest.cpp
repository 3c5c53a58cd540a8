/*
 * Checks text layout, glyph rendering and font lookup for labels that use a system font, and cell
 * cutting for labels built from an image strip. Most expectations are relative, such as twice the
 * line height or more than one and a half times the width, so they do not depend on exact font
 * metrics. Where drawing matters, a recording renderer is attached for one frame and its captured
 * vertices are inspected.
 */
#include <gtest/gtest.h>

#include "engine/resources/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "tests/engine/PictureFixture.h"

using namespace eng;

using LabelTest = PictureTest;

TEST_F(LabelTest, SystemFontSizeComesFromTheFontMetrics) {
    Label* label = Label::createWithSystemFont("X 3", "Arial", 20);
    ASSERT_NE(label, nullptr);
    Size one = label->getContentSize();
    EXPECT_GT(one.width, 10);
    EXPECT_GT(one.height, 20);  // the line height of a 20-pixel font
    EXPECT_LT(one.height, 30);
    EXPECT_EQ(one.height, label->getLineHeight());
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));

    label->setString("X 3X 3");
    // The string holds the text twice. The limit of 1.5 leaves room for spacing that does not add
    // up to exactly double.
    EXPECT_GT(label->getContentSize().width, one.width * 1.5f);
    label->setString("X 3\nX 3");
    EXPECT_EQ(label->getStringNumLines(), 2);
    // The width is that of the widest line, here equal to a single "X 3", and the height is the
    // line count times the line height.
    EXPECT_EQ(label->getContentSize(), Size(one.width, one.height * 2));
    label->setSystemFontSize(40);
    // Two lines at double the font size come to about four times the first height, so three is a
    // loose lower limit.
    EXPECT_GT(label->getContentSize().height, one.height * 3);
}

TEST_F(LabelTest, ArialAndAnUnknownFontNameBothMeanLiberationSans) {
    EXPECT_EQ(Label::fontPathFor("Arial"), Label::fontPathFor("Helvetica"));
    EXPECT_NE(Label::fontPathFor("Arial").find("LiberationSans-Regular.ttf"), std::string::npos);
    Label* a = Label::createWithSystemFont("gold 105", "Arial", 18);
    // An unknown name does not make creation fail; equal sizes show that both labels were measured
    // with the same font.
    Label* b = Label::createWithSystemFont("gold 105", "no-such-font.ttf", 18);
    EXPECT_EQ(a->getContentSize(), b->getContentSize());
}

TEST_F(LabelTest, AWidthWrapsAtWordsAndFixedDimensionsWin) {
    Label* wide = Label::createWithSystemFont("one two three four", "Arial", 16);
    float full = wide->getContentSize().width;
    // A height of 0 leaves the height open. The line is 0.6 of the full width, so the text cannot
    // fit on one line but does fit on two. The content width then stays at the requested value
    // rather than shrinking to the longest line.
    Label* wrapped = Label::createWithSystemFont("one two three four", "Arial", 16, Size(full * 0.6f, 0));
    EXPECT_EQ(wrapped->getStringNumLines(), 2);
    EXPECT_EQ(wrapped->getContentSize().width, full * 0.6f);
    // A word longer than the line is broken inside.
    Label* narrow = Label::createWithSystemFont("unbreakable", "Arial", 16, Size(20, 0));
    EXPECT_GT(narrow->getStringNumLines(), 2);
    Label* boxed = Label::createWithSystemFont("hi", "Arial", 16, Size(100, 50), TextHAlignment::CENTER);
    EXPECT_EQ(boxed->getContentSize(), Size(100, 50));
}

TEST_F(LabelTest, GlyphsAreRenderedOnlyWhenAsked) {
    Label* label = Label::createWithSystemFont("8", "Arial", 30);
    Texture2D* texture = label->getTexture();
    ASSERT_NE(texture, nullptr);
    // Measured text can have a fractional width, while a texture has whole pixels, so it is
    // rounded up and no glyph edge is cut off.
    EXPECT_EQ(texture->getContentSize().width, std::ceil(label->getContentSize().width));
    // Counting nearly opaque pixels proves that a glyph was really drawn; a blank texture of the
    // right size would give 0.
    int opaque = 0;
    const Image& image = texture->getImage();
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) opaque += image.getPixel(x, y).a > 200;
    EXPECT_GT(opaque, 20);
    EXPECT_EQ(Label::createWithSystemFont("", "Arial", 30)->getTexture(), nullptr);
    EXPECT_EQ(Label::create()->getContentSize(), Size(0, 0));
}

TEST_F(LabelTest, DrawsInItsTextColourTimesNodeColour) {
    Label* label = Label::createWithSystemFont("8", "Arial", 30);
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setOpacity(128);
    scene->addChild(label);
    RecordingRenderer renderer;
    director().setRenderer(&renderer);
    frames(1);
    // The renderer is a local object, so the director lets go of it before the assertions, which
    // may return early.
    director().setRenderer(nullptr);
    ASSERT_EQ(renderer.calls.size(), 1u);
    // The red comes from the text colour and the alpha from the node: 255 * 128 / 255 = 128.
    EXPECT_EQ(renderer.calls[0].vertices[0].color, Color4B(255, 0, 0, 128));
}

TEST_F(LabelTest, AtlasCutsOneCellPerCharacter) {
    LabelAtlas* digits = LabelAtlas::create("2015", "digits.png", 2, 3, '0');
    ASSERT_NE(digits, nullptr);
    // Four characters of 2 x 3 pixels give 8 x 3. The missing '5' still takes up its cell.
    EXPECT_EQ(digits->getContentSize(), Size(8, 3));
    Rect cell;
    ASSERT_TRUE(digits->cellFor('2', cell));
    // '2' is two places after the first character '0', so its cell starts at x = 2 * 2 = 4.
    EXPECT_EQ(cell, Rect(4, 0, 2, 3));
    EXPECT_FALSE(digits->cellFor('5', cell));  // the strip holds 0 to 2
    EXPECT_FALSE(digits->cellFor('/', cell));  // before the first character
    scene->addChild(digits);
    RecordingRenderer renderer;
    director().setRenderer(&renderer);
    frames(1);
    director().setRenderer(nullptr);
    ASSERT_EQ(renderer.calls.size(), 1u);
    // Three of the four characters have a cell, and each is drawn with four vertices.
    EXPECT_EQ(renderer.calls[0].vertices.size(), 12u);  // '5' leaves a gap
    EXPECT_EQ(LabelAtlas::create("1", "label-test-missing.png", 2, 3, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", "digits.png", 0, 3, '0'), nullptr);
}

TEST_F(LabelTest, OutlandishSizesStayBounded) {
    // Both the font size and the box are far beyond what could be allocated, yet a texture must
    // still come back, with each side capped.
    Label* huge = Label::createWithSystemFont("W", "Arial", 1e9f, Size(1e9f, 1e9f));
    Texture2D* texture = huge->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_LE(texture->getPixelsWide(), 4096);
    EXPECT_LE(texture->getPixelsHigh(), 4096);
    Label* odd = Label::createWithSystemFont("W", "Arial", std::nanf(""));
    EXPECT_GT(odd->getContentSize().height, 0);
}

// A font kept before a fight opens at any size from memory: labels made later (the scripts' menus over the
// fight, at sizes of their own) read no file, and their glyphs still render.
TEST_F(LabelTest, AKeptFontOpensEverySizeWithoutReadingItsFile) {
    Label::keepFont("Arial");
    EXPECT_TRUE(Label::isFontKept("Arial"));
    EXPECT_TRUE(Label::isFontKept("NoSuchFont"));  // the same system font
    int reads = 0;
    // Installed after keepFont(), so the read that loads the font is not counted; only reads made
    // while creating and rendering the labels are.
    FileUtils::getInstance().setReadObserver([&reads](const std::string&, const std::string&) { ++reads; });
    for (float size : {13.0f, 37.0f, 71.0f}) {
        Label* label = Label::createWithSystemFont("Resume 9", "Arial", size);
        ASSERT_NE(label, nullptr);
        EXPECT_GT(label->getContentSize().width, 0) << size;
        EXPECT_NE(label->getTexture(), nullptr) << size;
    }
    FileUtils::getInstance().setReadObserver({});
    EXPECT_EQ(reads, 0);
}
