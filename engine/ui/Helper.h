#pragma once

#include <string>

namespace eng::ui {

class Widget;

class Helper {
public:
    // The root itself or the first widget of that name below it, depth first; null when absent.
    static Widget* seekWidgetByName(Widget* root, const std::string& name);
};

}  // namespace eng::ui
