#include "engine/ui/Text.h"

#include <algorithm>

namespace eng::ui {

Text* Text::create() {
    auto* text = new Text();
    if (text->init()) {
        text->autorelease();
        return text;
    }
    delete text;
    return nullptr;
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* widget = create();
    if (!widget) return nullptr;
    widget->fontName_ = fontName;
    widget->setFontSize(fontSize);
    widget->setString(text);
    return widget;
}

void Text::setString(const std::string& text) {
    text_ = text;
    measure();
}

void Text::setFontSize(float size) {
    fontSize_ = std::max(size, 0.0f);
    measure();
}

void Text::measure() {
    // UTF-8 characters, not bytes.
    size_t count = 0;
    for (unsigned char c : text_)
        if ((c & 0xC0) != 0x80) ++count;
    setContentSize({static_cast<float>(count) * fontSize_ / 2, text_.empty() ? 0 : fontSize_});
}

}  // namespace eng::ui
