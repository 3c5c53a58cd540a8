/*
 * Turns XML property list text into a tree of Values. parse finds the first element inside the
 * plist root, and readNode descends from there, building maps and lists from what its calls on the
 * children return. Unknown elements and text that does not parse become null Values.
 */
#include "engine/resources/PlistReader.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>

#include "engine/resources/FileUtils.h"

namespace eng {

namespace {

// Nested containers are read recursively; a hostile file could nest deep enough to exhaust the stack.
constexpr int kMaxDepth = 64;

// The root value has depth 0. An element deeper than kMaxDepth reads as null, while the containers
// around it are kept.
Value readNode(const pugi::xml_node& node, int depth) {
    if (depth > kMaxDepth) return {};
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) {
        ValueMap map;
        std::string key;
        // Pairs each key with the next element that is not a key. Of two keys in a row the first
        // is dropped, a value without a key is skipped, and a repeated key keeps its last value.
        bool haveKey = false;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") == 0) {
                key = child.text().get();
                haveKey = true;
            } else if (haveKey) {
                map[key] = readNode(child, depth + 1);
                haveKey = false;
            }
        }
        return map;
    }
    if (std::strcmp(name, "array") == 0) {
        ValueVector list;
        // Each element takes a slot, even one that reads as null, so positions in the list match
        // the file.
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) list.push_back(readNode(child, depth + 1));
        return list;
    }
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0)
        return std::string(node.text().get());
    // Text that is no number gives 0, and a number out of range is clamped to the nearest long
    // long.
    if (std::strcmp(name, "integer") == 0) return static_cast<long long>(std::strtoll(node.text().get(), nullptr, 10));
    if (std::strcmp(name, "real") == 0) return std::strtod(node.text().get(), nullptr);
    if (std::strcmp(name, "true") == 0) return true;
    if (std::strcmp(name, "false") == 0) return false;
    return {};
}

}  // namespace

Value PlistReader::parse(const std::string& text) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return {};
    pugi::xml_node root = doc.child("plist");
    if (!root) return {};
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) return readNode(child, 0);
    return {};
}

ValueMap PlistReader::readDictionary(const std::string& path) {
    return parse(FileUtils::getInstance().getStringFromFile(path)).asValueMap();
}

}  // namespace eng
