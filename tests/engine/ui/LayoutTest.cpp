/*
 * Checks the ui widgets and the reader that builds widget trees from JSON, without a display.
 * LayoutTest points file lookup at the fixture folder, collects log lines and drops the caches
 * after each test, so no test sees what another one loaded. LayoutScriptTest adds a new script
 * engine per test and uses the same widgets from Lua. Touches are fed straight into the event
 * dispatcher. Most expected sizes, tags and positions come from the fixture layout and its
 * pictures, so the two have to be changed together.
 */
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/script/LuaEngine.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "tests/HeadlessFixture.h"

using namespace eng;
using namespace eng::ui;

namespace {

class LayoutTest : public HeadlessTest {
protected:
    // The base class goes first, and the asset root is set before a test loads anything, since
    // layouts and pictures are named relative to it.
    void SetUp() override {
        HeadlessTest::SetUp();
        FileUtils::getInstance().setAssetRoot(SKYJOUST_FIXTURES);
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    // Takes the sink out first because it writes into this fixture. The singletons would otherwise
    // outlive the test and hand their cached files and frames to the next one.
    void TearDown() override {
        setLogSink({});
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
        HeadlessTest::TearDown();
    }
    // Gives null both when no widget has the name and when the widget is of another type, so the
    // callers' check for null covers the type as well.
    template <typename T>
    T* find(Widget* root, const char* name) {
        return dynamic_cast<T*>(Helper::seekWidgetByName(root, name));
    }
    std::vector<std::string> logLines;
};

TEST_F(LayoutTest, ReadsASmallTree) {
    Widget* root = LayoutReader::createWidgetFromJsonFile("ui/small.ExportJson");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getDescription(), "Layout");
    EXPECT_EQ(root->getContentSize(), (Size{480, 800}));
    // Counts direct children only. More widgets than these four are looked up by name below, so
    // some of them lie deeper in the tree.
    EXPECT_EQ(root->getChildrenCount(), 4u);

    Button* ok = find<Button>(root, "btn_ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getTag(), 5);
    EXPECT_EQ(ok->getPosition(), (Vec2{100, 100}));
    EXPECT_EQ(ok->getContentSize(), (Size{40, 20}));  // from its normal frame
    EXPECT_TRUE(ok->isTouchEnabled());

    Layout* panel = find<Layout>(root, "panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_EQ(panel->getBackGroundColorType(), Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 128);

    Text* label = find<Text>(root, "label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Hi");
    EXPECT_EQ(label->getFontName(), "Arial");
    EXPECT_EQ(label->getTextColor(), (Color4B{255, 0, 0, 255}));
    // Sized by the font: a longer text is wider.
    float narrow = label->getContentSize().width;
    EXPECT_GT(narrow, 0);
    // The width was read into a variable beforehand because changing the text resizes the label at
    // once.
    label->setString("Hello there");
    EXPECT_GT(label->getContentSize().width, narrow);

    LoadingBar* bar = find<LoadingBar>(root, "bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 40);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::RIGHT);
    // A bar that fills from the right shows the right end of its picture: at 40 percent of a width
    // of 100 the shown part is 40 wide and starts at 100 - 40 = 60.
    EXPECT_EQ(bar->getShownRect(), (Rect{60, 0, 40, 10}));

    PageView* pages = find<PageView>(root, "pages");
    ASSERT_NE(pages, nullptr);
    // Must hold before the pages are indexed, so a wrong count ends the test here.
    ASSERT_EQ(pages->getPageCount(), 2);
    EXPECT_EQ(pages->getPage(0)->getName(), "page0");
    EXPECT_EQ(pages->getPage(1)->getTag(), 2);

    // Found through a page of the page view; its picture is a file beside the layout.
    ImageView* bg = find<ImageView>(root, "bg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getTextureFile(), "ui/bg.png");
    EXPECT_EQ(bg->getContentSize(), (Size{6, 4}));
    // Scale is kept apart from the content size, which stays that of the picture, 6 x 4.
    EXPECT_FLOAT_EQ(bg->getScaleY(), 3);

    TextAtlas* gold = find<TextAtlas>(root, "gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->getString(), "1230");
    // Four digits of 13 each make 52, with one child per digit drawn.
    EXPECT_EQ(gold->getContentSize(), (Size{52, 19}));
    EXPECT_EQ(gold->getChildrenCount(), 4u);
    EXPECT_EQ(gold->getLocalZOrder(), 3);
    gold->setString("9:");  // ':' lies past the ten digits of the map: a blank cell
    EXPECT_EQ(gold->getContentSize(), (Size{26, 19}));
    // The blank cell still counts for the width, 2 x 13 = 26, but gets no child.
    EXPECT_EQ(gold->getChildrenCount(), 1u);

    EXPECT_EQ(Helper::seekWidgetByName(root, "nobody"), nullptr);
    // The message is only evaluated when the check fails, so front() isn't called on an empty
    // list.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(LayoutTest, ButtonPicturesFollowItsState) {
    Widget* root = LayoutReader::createWidgetFromJsonFile("ui/small.ExportJson");
    // The dispatcher delivers touches to widgets in the running scene, so the tree has to be
    // attached first.
    scene->addChild(root);
    Button* ok = find<Button>(root, "btn_ok");
    Sprite* normal = ok->getShownPicture();
    ASSERT_NE(normal, nullptr);
    std::vector<Widget::TouchEventType> seen;
    // The listener refers to a local variable, so no touch may be sent to this button after the
    // test body ends.
    ok->addTouchEventListener([&](Ref*, Widget::TouchEventType t) { seen.push_back(t); });
    EventDispatcher& input = director().getEventDispatcher();
    input.handleTouchBegan(0, {100, 100});  // its centre: anchor (0.5, 0.5)
    // Has to be read between the press and the release, as the button goes back to its normal
    // picture afterwards.
    Sprite* pressed = ok->getShownPicture();
    EXPECT_NE(pressed, normal);
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    input.handleTouchEnded(0, {100, 100});
    EXPECT_EQ(ok->getShownPicture(), normal);
    EXPECT_EQ(seen, (std::vector<Widget::TouchEventType>{Widget::TouchEventType::BEGAN, Widget::TouchEventType::ENDED}));
    // Not bright, with no disabled picture: the normal one shows.
    ok->setBright(false);
    EXPECT_EQ(ok->getShownPicture(), normal);
    // A disabled root stops the button: the scene does this while a dialog is open.
    seen.clear();
    root->setEnabled(false);
    input.handleTouchBegan(0, {100, 100});
    input.handleTouchEnded(0, {100, 100});
    EXPECT_TRUE(seen.empty());
}

TEST_F(LayoutTest, PicturesFromFilesAndFrames) {
    // The PLIST widgets below name frames rather than files, so the frames are registered first.
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/ui.plist");
    Button* b = Button::create("btn_n.png", "", "btn_p.png", Widget::TextureResType::PLIST);
    ASSERT_NE(b, nullptr);
    b->setBright(false);
    EXPECT_NE(b->getShownPicture(), nullptr);
    EXPECT_EQ(b->getContentSize(), (Size{40, 20}));
    ImageView* image = ImageView::create("ui/bg.png");
    EXPECT_EQ(image->getContentSize(), (Size{6, 4}));
    LoadingBar* bar = LoadingBar::create("bar.png", 250, Widget::TextureResType::PLIST);
    // Percentages are clamped to 0 to 100: 250 reads back as 100, and -3 gives a shown part of no
    // width.
    EXPECT_FLOAT_EQ(bar->getPercent(), 100);
    bar->setPercent(-3);
    EXPECT_EQ(bar->getShownRect().size.width, 0);
    // A missing picture leaves the widget without one, and says so once.
    logLines.clear();
    ImageView* missing = ImageView::create("ui/none.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getPicture(), nullptr);
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(LayoutTest, BadLayouts) {
    EXPECT_EQ(LayoutReader::createWidgetFromJsonFile("ui/missing.ExportJson"), nullptr);
    EXPECT_EQ(logLines.size(), 1u);
    // From the outside in: no JSON at all, a top level that isn't an object, no root, a root that
    // isn't an object, an unknown type, and a bad child. The last shows that one bad child rejects
    // the whole tree, even though its sibling is fine.
    const char* texts[] = {
        "",
        "[1, 2]",
        "{}",
        "{\"root\": 7}",
        "{\"root\": {\"type\": \"Gizmo\"}}",
        "{\"root\": {\"type\": \"Layout\", \"children\": [{\"type\": \"Button\"}, 5]}}",
    };
    for (const char* text : texts) {
        // Declared inside the loop so that a message from the text before can't pass for this
        // one's.
        std::string error;
        EXPECT_EQ(LayoutReader::createWidgetFromJsonText(text, "", error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    // 300000 open brackets: a parser that recursed once per bracket without a limit would run out
    // of stack, so this must come back as a normal failure.
    std::string deep = "{\"root\": " + std::string(300000, '[');
    EXPECT_EQ(LayoutReader::createWidgetFromJsonText(deep, "", error), nullptr);
    // Wrongly typed fields read as their defaults.
    Widget* w = LayoutReader::createWidgetFromJsonText(
        "{\"root\": {\"type\": \"Layout\", \"name\": 3, \"size\": [1], \"visible\": \"no\", \"opacity\": 9000}}", "", error);
    ASSERT_NE(w, nullptr) << error;
    EXPECT_EQ(w->getName(), "");
    EXPECT_TRUE(w->isVisible());
    // 9000 is a number but lies beyond the range of an opacity, and ends up as the maximum.
    EXPECT_EQ(w->getOpacity(), 255);
}

}  // namespace

namespace {

// Runs scripts against the same fixture files. The engine is a singleton, so it is destroyed on
// both sides of a test: before, to drop globals left by others, and after, for the next user.
class LayoutScriptTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        LuaEngine::destroyInstance();
    }
    void TearDown() override {
        // Goes before the scene and the caches, which objects held by scripts may still refer to.
        LuaEngine::destroyInstance();
        LayoutTest::TearDown();
    }
    bool run(const std::string& code) { return LuaEngine::getInstance().executeString(code); }
    // Calls a global Lua function without arguments and gives its result as an integer; a Lua true
    // arrives as 1.
    int call(const char* name) { return LuaEngine::getInstance().getLuaStack().executeGlobalFunction(name); }
};

TEST_F(LayoutScriptTest, ScriptsBuildButtonsTextsAndLayouts) {
    // Kind 2 is the ended event, so a press counts on release. presses is a global, while the
    // widgets stay reachable for check as captured locals after the chunk has finished.
    ASSERT_TRUE(run(R"(
        local root = eng.Layout:createFromFile('ui/small.ExportJson')
        eng.Director:getRunningScene():addChild(root)
        local ok = root:seekWidgetByName('btn_ok')
        presses = 0
        ok:addTouchEventListener(function(sender, kind) if kind == 2 then presses = presses + 1 end end)
        local panel = eng.Layout:create()
        panel:setContentSize(100, 50)
        panel:setBackGroundColor(0, 0, 0, 128)
        local caption = eng.Text:create('Go', 'Arial', 24)
        caption:setTextColor(255, 0, 0)
        panel:addChild(caption)
        local gold = root:seekWidgetByName('gold')
        gold:setString('77')
        function check()
            return presses == 1 and caption:getString() == 'Go' and gold:getString() == '77'
               and root:seekWidgetByName('nobody') == nil and eng.Layout:createFromFile('ui/none.json') == nil
               and ok:isTouchEnabled() and eng.Button:create('#btn_n.png') ~= nil
        end
    )"));
    EventDispatcher& input = director().getEventDispatcher();
    input.handleTouchBegan(0, {100, 100});
    input.handleTouchEnded(0, {100, 100});
    // One press and release leave presses at 1. check joins all its conditions, so a failure here
    // doesn't tell which of them was false.
    EXPECT_EQ(call("check"), 1);
}

}  // namespace
