/*
 * Keeps a row of pages and moves it under a clipped window by changing one number, offset_, from
 * which layoutPages places each page. Dragging changes the offset directly; releasing or
 * cancelling the touch calls scrollToPage, which sets up an animation that update advances and
 * settle finishes. At rest the offset equals the current index times the width. Changes to the
 * page list go through pagesChanged, which restores a valid index and places the pages again.
 */
#include "engine/ui/PageView.h"

#include <algorithm>

#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"

namespace eng::ui {

PageView* PageView::create() { return Factory::create<PageView>(); }

bool PageView::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void PageView::onEnter() {
    Layout::onEnter();
    // The scroll animation advances only in update, so it needs the per-frame call.
    scheduleUpdate();
}

void PageView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // A drag or a running scroll keeps its own offset. The max covers the index of -1 that means
    // no pages.
    if (!scrolling_ && !dragging_) offset_ = static_cast<float>(std::max(curPageIndex_, 0)) * size.width;
    layoutPages();
}

void PageView::addPage(Layout* page) { insertPage(page, getPageCount()); }

void PageView::insertPage(Layout* page, int index) {
    // A page that already has a parent is refused, as is null or a page already in the list.
    if (!page || pages_.contains(page) || page->getParent()) return;
    index = std::clamp(index, 0, getPageCount());
    // A page put in before the current one pushes it along: the same page stays in view.
    if (!pages_.empty() && index <= curPageIndex_) shiftCurrent(1);
    pages_.insert(static_cast<size_t>(index), page);
    addChild(page);
    pagesChanged();
}

void PageView::removePage(Layout* page) { removePageAtIndex(static_cast<int>(pages_.getIndex(page))); }

void PageView::removePageAtIndex(int index) {
    Layout* page = getPage(index);
    if (!page) return;
    // Keeps the page alive while both the list and the parent let go of it.
    RefPtr<Layout> hold(page);
    // Removing the current page itself shifts nothing: the next page takes over its index, or the
    // clamp in pagesChanged falls back to the new last page.
    if (index < curPageIndex_) shiftCurrent(-1);
    pages_.erase(static_cast<size_t>(index));
    removeChild(page, true);
    pagesChanged();
}

void PageView::removeAllPages() {
    for (Layout* page : pages_) removeChild(page, true);
    pages_.clear();
    pagesChanged();
}

// Index, offset and both ends of the animation move by the same number of pages, so nothing jumps
// on screen and a running scroll continues smoothly.
void PageView::shiftCurrent(int by) {
    float w = contentSize_.width * static_cast<float>(by);
    curPageIndex_ += by;
    offset_ += w;
    scrollFrom_ += w;
    scrollTo_ += w;
}

void PageView::pagesChanged() {
    int count = getPageCount();
    curPageIndex_ = count == 0 ? -1 : std::clamp(curPageIndex_, 0, count - 1);
    if (!scrolling_ && !dragging_) offset_ = static_cast<float>(std::max(curPageIndex_, 0)) * contentSize_.width;
    if (scrolling_) scrollTo_ = static_cast<float>(std::max(curPageIndex_, 0)) * contentSize_.width;
    layoutPages();
}

void PageView::layoutPages() {
    float w = contentSize_.width;
    // With width 300 and offset 450, page 1 sits at -150 and page 2 at 150, each half in view.
    for (size_t i = 0; i < pages_.size(); ++i) pages_.at(i)->setPosition(static_cast<float>(i) * w - offset_, 0);
}

void PageView::scrollToPage(int index) {
    if (pages_.empty()) return;
    curPageIndex_ = std::clamp(index, 0, getPageCount() - 1);
    scrollFrom_ = offset_;
    scrollTo_ = static_cast<float>(curPageIndex_) * contentSize_.width;
    scrollElapsed_ = 0;
    // Already there: nothing moves and no page turns.
    scrolling_ = scrollFrom_ != scrollTo_;
}

void PageView::update(float dt) {
    if (!scrolling_) return;
    scrollElapsed_ += dt;
    float t = std::min(scrollElapsed_ / kScrollSeconds, 1.0f);
    // Halfway through the time, t is 0.5 and ease is already 0.75.
    float ease = 1 - (1 - t) * (1 - t);  // quick start, gentle stop
    offset_ = scrollFrom_ + (scrollTo_ - scrollFrom_) * ease;
    layoutPages();
    if (t >= 1) settle();
}

void PageView::settle() {
    scrolling_ = false;
    offset_ = scrollTo_;
    layoutPages();
    if (pageCallback_) {
        // The callback may release this view or replace the listener, so both the view and the
        // function are held until the call returns.
        RefPtr<PageView> hold(this);
        ccPageViewCallback callback = pageCallback_;
        callback(this, EventType::TURNING);
    }
}

bool PageView::onTouchBegan(Touch* touch, Event* event) {
    if (!Layout::onTouchBegan(touch, event)) return false;
    dragging_ = !pages_.empty();
    // A touch stops a running scroll where it is, without a page-turn event. curPageIndex_ still
    // names the scroll's target.
    scrolling_ = false;
    return true;
}

void PageView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    if (!dragging_) return;
    float maxOffset = static_cast<float>(std::max(getPageCount() - 1, 0)) * contentSize_.width;
    // Subtracting the movement makes the pages follow the finger, and the clamp stops the row at
    // the first and last page.
    offset_ = std::clamp(offset_ - touch->getDelta().x, 0.0f, maxOffset);
    layoutPages();
}

void PageView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    if (!dragging_) return;
    dragging_ = false;
    float swipe = touch->getStartLocation().x - touch->getLocation().x;  // > 0: towards later pages
    int target = curPageIndex_;
    // At width 400 the swipe must exceed 100. The target may fall outside the list here, as
    // scrollToPage clamps it.
    if (swipe > contentSize_.width / 4) ++target;
    else if (swipe < -contentSize_.width / 4) --target;
    scrollToPage(target);
}

void PageView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    if (!dragging_) return;
    dragging_ = false;
    scrollToPage(curPageIndex_);
}

}  // namespace eng::ui
