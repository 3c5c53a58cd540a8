/*
 * Builds a text widget around one child label: init() makes the label, and each setter here
 * changes it and then calls fit(), so the widget's size follows the text and font.
 */
#include "engine/ui/Text.h"

namespace eng::ui {

Text* Text::create() { return Factory::create<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    return Factory::create<Text>(text, fontName, fontSize);
}

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
    if (!init()) return false;
    label_->setSystemFontName(fontName);
    label_->setSystemFontSize(fontSize);
    setString(text);
    return true;
}

bool Text::init() {
    if (!Widget::init()) return false;
    label_ = Label::createWithSystemFont("", "Arial", 20);
    if (!label_) return false;
    // Anchored at its own corner, the label covers the rectangle from (0, 0) to its size, which is
    // the one hitTest() checks.
    label_->setAnchorPoint({0, 0});
    addChild(label_.get());
    return true;
}

void Text::setString(const std::string& text) {
    text_ = text;
    label_->setString(text);
    fit();
}

void Text::setFontName(const std::string& name) {
    label_->setSystemFontName(name);
    fit();
}

void Text::setFontSize(float size) {
    label_->setSystemFontSize(size);
    fit();
}

void Text::fit() { setContentSize(label_->getContentSize()); }

}  // namespace eng::ui
