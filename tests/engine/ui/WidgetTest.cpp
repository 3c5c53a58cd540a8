/*
 * Checks how widgets receive touches, how they are found by name and how a PageView orders and
 * turns its pages. Touches go through the event dispatcher, and listeners write what they get into
 * a list that is compared in order, so a missing, extra or misplaced event fails the test.
 * PageViewTest adds a view with five tagged pages; the tags tell pages apart after reordering,
 * when indexes no longer do. Scrolling needs time, so frames() has to run before a settled
 * position or a turn event can be checked.
 */
#include <string>
#include <vector>

#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Widget.h"
#include "tests/HeadlessFixture.h"

using namespace eng;
using namespace eng::ui;

namespace {

class WidgetTest : public HeadlessTest {
protected:
    EventDispatcher& input() { return director().getEventDispatcher(); }
    // A press and release of the same touch id at one point, with no move between them.
    void tap(Vec2 p) {
        input().handleTouchBegan(0, p);
        input().handleTouchEnded(0, p);
    }
    // A touch-enabled 100 x 100 widget with its bottom-left corner at (x, y), logging its events.
    Widget* box(Node* parent, const std::string& name, float x, float y, int z = 0) {
        Widget* w = Widget::create();
        w->setName(name);
        w->setContentSize({100, 100});
        w->setAnchorPoint({0, 0});
        w->setPosition(x, y);
        w->setTouchEnabled(true);
        // The name is captured by copy, since the parameter is gone when events arrive. The order
        // of kinds has to match the values of TouchEventType, which are used as the index.
        w->addTouchEventListener([this, name](Ref*, Widget::TouchEventType type) {
            const char* kinds[] = {"began", "moved", "ended", "canceled"};
            events.push_back(name + ":" + kinds[static_cast<int>(type)]);
        });
        parent->addChild(w, z);
        return w;
    }
    std::vector<std::string> events;
};

TEST_F(WidgetTest, FrontWidgetTakesTheTouch) {
    Layout* root = Layout::create();
    scene->addChild(root);
    // The boxes cover 0 to 100 and 50 to 150 on both axes, so they share the square from 50 to
    // 100.
    box(root, "back", 0, 0, 1);
    box(root, "front", 50, 50, 2);
    tap({75, 75});  // where both overlap: the one drawn on top
    tap({25, 25});  // only the back one
    tap({300, 300});  // neither
    std::vector<std::string> expected = {"front:began", "front:ended", "back:began", "back:ended"};
    // The first tap leaves no trace of the back box: a touch goes to one widget and isn't passed
    // on to those behind it.
    EXPECT_EQ(events, expected);
}

TEST_F(WidgetTest, ReleaseOutsideCancels) {
    Widget* w = box(scene, "b", 0, 0);
    input().handleTouchBegan(0, {50, 50});
    EXPECT_TRUE(w->isHighlighted());
    // x = 150 is past the right edge at 100. The widget still gets the move, since it took the
    // touch at the start, but loses its highlight.
    input().handleTouchMoved(0, {150, 50});
    EXPECT_FALSE(w->isHighlighted());
    input().handleTouchEnded(0, {150, 50});
    std::vector<std::string> expected = {"b:began", "b:moved", "b:canceled"};
    EXPECT_EQ(events, expected);
}

TEST_F(WidgetTest, DisabledOrHiddenAncestorsBlockTouches) {
    Layout* root = Layout::create();
    scene->addChild(root);
    Widget* w = box(root, "b", 0, 0);
    // Each row after the first turns off a single switch, so a failing row points to the one that
    // isn't respected.
    struct Case {
        const char* what;
        bool rootEnabled, rootVisible, selfEnabled, touchEnabled;
        bool takes;
    } cases[] = {
        {"all on", true, true, true, true, true},
        {"root disabled", false, true, true, true, false},
        {"root hidden", true, false, true, true, false},
        {"self disabled", true, true, false, true, false},
        {"touch off", true, true, true, false, false},
    };
    for (const Case& c : cases) {
        events.clear();
        // All four switches are set again in every round, so nothing carries over from the row
        // before.
        root->setEnabled(c.rootEnabled);
        root->setVisible(c.rootVisible);
        w->setEnabled(c.selfEnabled);
        w->setTouchEnabled(c.touchEnabled);
        tap({50, 50});
        EXPECT_EQ(!events.empty(), c.takes) << c.what;
    }
}

TEST_F(WidgetTest, HitTestFollowsTransformAndClipping) {
    Layout* clip = Layout::create();
    clip->setContentSize({100, 100});
    clip->setClippingEnabled(true);
    scene->addChild(clip);
    Widget* w = box(clip, "b", 50, 0);  // half of it sticks out of the clipping layout
    w->setScale(2, 1);                  // now 200 wide: x 50 .. 250
    // hitTest looks only at the widget's own transformed area: x = 200 counts although the parent
    // clips at 100. Clipping is applied when a touch is delivered.
    EXPECT_TRUE(w->hitTest({200, 50}));
    EXPECT_FALSE(w->hitTest({260, 50}));
    tap({200, 50});  // inside the widget, clipped away
    EXPECT_TRUE(events.empty());
    // x = 75 lies both in the widget (50 to 250) and in the clipping area (0 to 100), giving a
    // began and an ended event.
    tap({75, 50});
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(WidgetTest, DisablingDuringTheTouchCancelsIt) {
    Widget* w = box(scene, "b", 0, 0);
    // Replaces the listener set by box, which is why the expected entries are bare numbers without
    // a name.
    w->addTouchEventListener([&](Ref*, Widget::TouchEventType type) {
        // Recorded before the widget is disabled, so began comes first even if disabling it sends
        // the cancel at once.
        events.push_back(std::to_string(static_cast<int>(type)));
        if (type == Widget::TouchEventType::BEGAN) w->setEnabled(false);
    });
    tap({50, 50});
    // 0 is began and 3 is canceled; the release doesn't add an ended event.
    std::vector<std::string> expected = {"0", "3"};
    EXPECT_EQ(events, expected);
}

TEST_F(WidgetTest, SeekByNameSearchesTheWholeTree) {
    Layout* root = Layout::create();
    root->setName("root");
    Layout* panel = Layout::create();
    panel->setName("panel");
    root->addChild(panel);
    Widget* deep = Widget::create();
    deep->setName("deep");
    panel->addChild(deep);
    Node* plain = Node::create();  // not a widget: passed over by name
    plain->setName("plain");
    root->addChild(plain);
    // The search starts with the given root itself, not with its children.
    EXPECT_EQ(Helper::seekWidgetByName(root, "root"), root);
    EXPECT_EQ(Helper::seekWidgetByName(root, "deep"), deep);
    EXPECT_EQ(Helper::seekWidgetByName(root, "plain"), nullptr);
    EXPECT_EQ(Helper::seekWidgetByName(root, "absent"), nullptr);
    // A null root is allowed and finds nothing.
    EXPECT_EQ(Helper::seekWidgetByName(nullptr, "deep"), nullptr);
}

class PageViewTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        view = PageView::create();
        view->setContentSize({200, 100});
        scene->addChild(view);
        // Tags start at 100 so that they can't be mistaken for page indexes.
        for (int i = 0; i < 5; ++i) {
            Layout* page = Layout::create();
            page->setContentSize({200, 100});
            page->setTag(100 + i);
            view->addPage(page);
        }
        // Added after the pages, so that filling the view can't put entries into turns.
        view->addEventListener([this](Ref*, PageView::EventType) { turns.push_back(view->getCurPageIndex()); });
    }
    // The tags in the view's current page order, which makes a reordering comparable in one line.
    std::vector<int> tags() const {
        std::vector<int> out;
        for (Layout* page : view->getPages()) out.push_back(page->getTag());
        return out;
    }
    PageView* view = nullptr;
    std::vector<int> turns;
};

TEST_F(PageViewTest, PageOrderAfterInsertAndRemove) {
    EXPECT_EQ(tags(), (std::vector<int>{100, 101, 102, 103, 104}));
    EXPECT_EQ(view->getCurPageIndex(), 0);
    // The carousel move: the first page goes to the end.
    RefPtr<Layout> first(view->getPage(0));
    // The RefPtr keeps the page alive while it belongs to no view; without it, removal could drop
    // the last reference before the page is put back.
    view->removePage(first);
    // An index past the end appends: 99 puts the page after the four that are left.
    view->insertPage(first, 99);
    EXPECT_EQ(tags(), (std::vector<int>{101, 102, 103, 104, 100}));
    Layout* extra = Layout::create();
    extra->setTag(7);
    view->insertPage(extra, 2);
    EXPECT_EQ(tags(), (std::vector<int>{101, 102, 7, 103, 104, 100}));
    view->removePageAtIndex(0);
    view->removePageAtIndex(42);  // nothing there
    EXPECT_EQ(tags(), (std::vector<int>{102, 7, 103, 104, 100}));
    // Pages sit one width apart, the current one in view.
    EXPECT_FLOAT_EQ(view->getPage(3)->getPositionX(), 600);
    // Putting a page before the current one keeps the current page in view.
    view->scrollToPage(2);
    // Enough frames for the scroll to finish, so that the positions below are settled ones.
    frames(20);
    Layout* front = Layout::create();
    view->insertPage(front, 0);
    // Page 103 was at index 2; a page inserted before it makes that 3, and the index follows the
    // page, not the slot.
    EXPECT_EQ(view->getCurPageIndex(), 3);
    EXPECT_EQ(view->getPage(3)->getTag(), 103);
    EXPECT_FLOAT_EQ(view->getPage(3)->getPositionX(), 0);
    view->removePage(front);
    EXPECT_EQ(view->getCurPageIndex(), 2);
    EXPECT_FLOAT_EQ(view->getPage(2)->getPositionX(), 0);
    view->removeAllPages();
    // -1 stands for no current page, and scrolling an empty view leaves it so.
    EXPECT_EQ(view->getCurPageIndex(), -1);
    view->scrollToPage(2);
    EXPECT_EQ(view->getCurPageIndex(), -1);
}

TEST_F(PageViewTest, ScrollToPageAnimatesThenTurns) {
    view->scrollToPage(3);
    // The index changes as soon as the scroll starts, while the pages still have to move and the
    // event is yet to come.
    EXPECT_EQ(view->getCurPageIndex(), 3);
    frames(5);
    float x = view->getPage(3)->getPositionX();
    // Page 3 starts three widths to the right, at 600, and moves towards 0; after five frames it
    // must be somewhere between.
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 600);
    // The turn is reported on arrival, not at the start.
    EXPECT_TRUE(turns.empty());
    frames(15);  // 0.25 s in all
    EXPECT_FLOAT_EQ(view->getPage(3)->getPositionX(), 0);
    EXPECT_EQ(turns, std::vector<int>{3});
    view->scrollToPage(3);  // already there: no turn
    view->scrollToPage(-4);  // clamped to the first page
    frames(20);
    // Only one entry is added: the request for the page already shown stays silent, and -4 ends at
    // index 0.
    EXPECT_EQ(turns, (std::vector<int>{3, 0}));
}

TEST_F(PageViewTest, SwipeTurnsOnePage) {
    // The rows build on each other, starting from page 0: forward to 1, a short drag of 30 that
    // falls back to 1, on to 2, back to 1, and forward to 2. The last drag of 500 is two and a
    // half widths long and still turns a single page.
    struct Case {
        float dx;
        int index;
    } cases[] = {{-120, 1}, {-30, 1}, {-120, 2}, {120, 1}, {-500, 2}};
    for (const Case& c : cases) {
        turns.clear();
        input().handleTouchBegan(0, {150, 50});
        // The move goes half the way, so the view is already being dragged when the touch ends at
        // the full distance.
        input().handleTouchMoved(0, {150 + c.dx / 2, 50});
        input().handleTouchEnded(0, {150 + c.dx, 50});
        frames(20);
        EXPECT_EQ(view->getCurPageIndex(), c.index) << c.dx;
        EXPECT_EQ(turns, std::vector<int>{c.index}) << c.dx;  // a drag moved the pages, so the rest is a turn
    }
}

TEST_F(PageViewTest, CarouselHandlerMayReorderFromTheEvent) {
    // The endless carousel: at the last page the first page moves to the end and the view steps back.
    view->addEventListener([this](Ref*, PageView::EventType) {
        // Both numbers are read before the pages change. At the last page n = 5 and c = 4: taking
        // out the first page moves the current one to index 3, which is also n - 2, the target of
        // the scroll.
        int n = view->getPageCount(), c = view->getCurPageIndex();
        turns.push_back(c);
        if (c == n - 1) {
            RefPtr<Layout> first(view->getPage(0));
            view->removePage(first);
            view->addPage(first);
            view->scrollToPage(n - 2);
        } else if (c == 0) {
            // The mirror image: with c = 0, the last page put in front moves the current one to
            // index 1, where the scroll wants it.
            RefPtr<Layout> last(view->getPage(n - 1));
            view->removePage(last);
            view->insertPage(last, 0);
            view->scrollToPage(1);
        }
    });
    view->scrollToPage(4);
    // Twice the frames of a single scroll, so a second turn caused by the handler would have time
    // to show up in turns.
    frames(40);
    // The page in view stays in view through the reordering, now one index lower, so the step back
    // has nowhere to move and turns nothing more.
    EXPECT_EQ(turns, std::vector<int>{4});
    EXPECT_EQ(view->getCurPageIndex(), 3);
    EXPECT_EQ(view->getPage(3)->getTag(), 104);
    EXPECT_FLOAT_EQ(view->getPage(3)->getPositionX(), 0);
    EXPECT_EQ(tags(), (std::vector<int>{101, 102, 103, 104, 100}));
    // And the other way round, at the first page.
    turns.clear();
    // Page 101 is first by now. On arrival the handler brings 100 back to the front, which
    // restores the order the pages had at the start.
    view->scrollToPage(0);
    frames(40);
    EXPECT_EQ(turns, std::vector<int>{0});
    EXPECT_EQ(view->getCurPageIndex(), 1);
    EXPECT_EQ(view->getPage(1)->getTag(), 101);
    EXPECT_FLOAT_EQ(view->getPage(1)->getPositionX(), 0);
    EXPECT_EQ(tags(), (std::vector<int>{100, 101, 102, 103, 104}));
}

}  // namespace
