#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

// Text drawn from a character map: a picture of equal cells, item width by item height, read left to
// right and top to bottom, the first cell showing startCharMap. Characters outside the map leave a
// blank cell.
class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap);
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    std::string getDescription() const override { return "TextAtlas"; }

protected:
    TextAtlas() = default;
    friend struct eng::Factory;
    using Widget::init;
    bool init(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
              const std::string& startCharMap);

private:
    void rebuild();

    std::string text_;
    RefPtr<Texture2D> charMap_;
    int itemWidth_ = 0, itemHeight_ = 0;
    unsigned char startChar_ = '0';
};

}  // namespace eng::ui
