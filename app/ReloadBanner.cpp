/*
 * Lays two texts, a message above a status, over the top edge of the visible area as one strip.
 * Each setter keeps its text and lays out the whole strip again, so the label, the rectangle
 * behind it and the visibility change together.
 */
#include "app/ReloadBanner.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

namespace skyjoust {

namespace {
constexpr float kMargin = 6;
constexpr float kFontSize = 13;
}  // namespace

ReloadBanner* ReloadBanner::create() { return eng::Factory::create<ReloadBanner>(); }

bool ReloadBanner::init() {
    back_ = eng::DrawNode::create();
    addChild(back_);
    text_ = eng::Label::createWithSystemFont("", "Arial", kFontSize);
    // Anchored at its top left corner, so more lines grow downward from the margin.
    text_->setAnchorPoint({0, 1});
    addChild(text_);
    setVisible(false);
    return true;
}

void ReloadBanner::setMessage(const std::string& text) {
    if (text == message_) return;
    message_ = text;
    layOut();
}

void ReloadBanner::setStatus(const std::string& text) {
    if (text == status_) return;
    status_ = text;
    layOut();
}

void ReloadBanner::layOut() {
    const std::string text = message_ + (!message_.empty() && !status_.empty() ? "\n" : "") + status_;
    setVisible(!text.empty());
    // Cleared before the early return below, so an emptied banner keeps no old rectangle.
    back_->clear();
    // Laid out when shown: the view may come after the banner.
    const eng::Size size = eng::Director::getInstance().getVisibleSize();
    text_->setDimensions(size.width - 2 * kMargin, 0);
    text_->setPosition(kMargin, size.height - kMargin);
    text_->setString(text);
    if (text.empty()) return;
    const float height = text_->getContentSize().height + 2 * kMargin;
    const eng::Color4F fault{0.45f, 0.05f, 0.05f, 0.88f}, clock{0.08f, 0.08f, 0.1f, 0.75f};
    back_->drawSolidRect({0, size.height - height}, {size.width, size.height}, message_.empty() ? clock : fault);
}

void ReloadBanner::followRunningScene() {
    eng::Scene* running = eng::Director::getInstance().getRunningScene();
    if (!running || getParent() == running) return;
    // Leaving the old parent may drop the last reference; this one keeps the banner alive until
    // the new scene holds it.
    eng::RefPtr<ReloadBanner> keep(this);
    removeFromParent();
    running->addChild(this, kZOrder);
}

}  // namespace skyjoust
