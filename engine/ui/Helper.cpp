/*
 * Finds a widget by name within a tree and accepts a null root.
 */
#include "engine/ui/Helper.h"

#include "engine/ui/Widget.h"

namespace eng::ui {

Widget* Helper::seekWidgetByName(Widget* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    return root->seekByName(name);
}

}  // namespace eng::ui
