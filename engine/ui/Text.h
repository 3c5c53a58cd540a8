#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace eng::ui {

// A line of text in a system font. Its size is measured from the font size: every character is
// fontSize / 2 wide and the line is fontSize high.
class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& name) { fontName_ = name; }
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // The text's own colour, under the widget's colour.
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    std::string getDescription() const override { return "Text"; }

protected:
    Text() = default;

private:
    void measure();

    std::string text_;
    std::string fontName_ = "Arial";
    float fontSize_ = 20;
    Color4B textColor_;
};

}  // namespace eng::ui
