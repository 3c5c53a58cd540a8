#pragma once

#include <string>

#include "engine/base/Value.h"

namespace eng {

// Reads XML property lists (sprite sheets, particle emitters) into Values: dict → ValueMap,
// array → ValueVector, string/date/data → string, integer, real, true/false.
class PlistReader {
public:
    // The root element's value; null when the text is no property list.
    static Value parse(const std::string& text);
    // The root dictionary of a plist file found through FileUtils; empty when missing or not a dict.
    static ValueMap readDictionary(const std::string& path);
};

}  // namespace eng
