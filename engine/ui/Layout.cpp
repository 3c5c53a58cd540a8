#include "engine/ui/Layout.h"

namespace eng::ui {

Layout* Layout::create() {
    auto* layout = new Layout();
    if (layout->init()) {
        layout->autorelease();
        return layout;
    }
    delete layout;
    return nullptr;
}

bool Layout::init() {
    if (!Widget::init()) return false;
    // Layouts are placed by their bottom-left corner.
    setAnchorPoint({0, 0});
    return true;
}

void Layout::setBackGroundImage(const std::string& file, TextureResType type) {
    backGroundImage_ = file;
    backGroundImageType_ = type;
}

}  // namespace eng::ui
