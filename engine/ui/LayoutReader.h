#pragma once

#include <string>

namespace eng::ui {

class Widget;

// Builds a widget tree from our layout JSON (described in README, "Widget layout format").
class LayoutReader {
public:
    // The root widget; null (and one log line) when the file is missing or malformed. The sprite sheets
    // the file names are loaded into the frame cache first.
    static Widget* createWidgetFromJsonFile(const std::string& path);
    // The same from text; folder is what picture and sheet names are relative to. Null with the
    // reason in error.
    static Widget* createWidgetFromJsonText(const std::string& text, const std::string& folder, std::string& error);
};

}  // namespace eng::ui
