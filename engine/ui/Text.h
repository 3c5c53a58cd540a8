#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

// Text in a system font ("Arial" by default), drawn by a label; the widget takes the label's size.
class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return label_->getSystemFontName(); }
    void setFontSize(float size);
    float getFontSize() const { return label_->getSystemFontSize(); }
    // The text's own colour, under the widget's colour.
    void setTextColor(const Color4B& color) { label_->setTextColor(color); }
    const Color4B& getTextColor() const { return label_->getTextColor(); }
    Label* getLabel() const { return label_.get(); }
    using Widget::init;
    bool init() override;

    std::string getDescription() const override { return "Text"; }

protected:
    Text() = default;
    friend struct eng::Factory;
    bool init(const std::string& text, const std::string& fontName, float fontSize);

private:
    void fit();

    std::string text_;
    RefPtr<Label> label_;
};

}  // namespace eng::ui
