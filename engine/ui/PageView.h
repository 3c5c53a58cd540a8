#pragma once

#include <functional>

#include "engine/base/RefVector.h"
#include "engine/ui/Layout.h"

namespace eng::ui {

// Pages side by side, one page-view width apart, with the current page in view. A swipe of more than
// a quarter of the width turns one page; scrollToPage moves there over a short animation. When a
// scroll that moved comes to rest, the page-turn event fires with the new current index. Inserting or
// removing pages before the current one keeps the same page in view (its index changes).
class PageView : public Layout {
public:
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Ref* sender, EventType type)>;
    static constexpr float kScrollSeconds = 0.25f;

    static PageView* create();
    bool init() override;

    void addPage(Layout* page);
    // An index past the end appends.
    void insertPage(Layout* page, int index);
    void removePage(Layout* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    const RefVector<Layout>& getPages() const { return pages_; }
    Layout* getPage(int index) const { return index >= 0 ? pages_.at(static_cast<size_t>(index)) : nullptr; }
    int getPageCount() const { return static_cast<int>(pages_.size()); }

    // The page being scrolled to, or the one in view; -1 with no pages.
    int getCurPageIndex() const { return curPageIndex_; }
    // Clamped to the pages there are.
    void scrollToPage(int index);
    bool isScrolling() const { return scrolling_; }

    void addEventListener(ccPageViewCallback callback) { pageCallback_ = std::move(callback); }

    std::string getDescription() const override { return "PageView"; }

    void onEnter() override;
    void update(float dt) override;
    void setContentSize(const Size& size) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    PageView() = default;
    friend struct eng::Factory;

private:
    void layoutPages();
    void settle();
    void pagesChanged();
    void shiftCurrent(int by);

    RefVector<Layout> pages_;
    ccPageViewCallback pageCallback_;
    int curPageIndex_ = -1;
    float offset_ = 0;  // how far the row of pages is pushed left
    float scrollFrom_ = 0, scrollTo_ = 0, scrollElapsed_ = 0;
    bool scrolling_ = false;
    bool dragging_ = false;
};

}  // namespace eng::ui
