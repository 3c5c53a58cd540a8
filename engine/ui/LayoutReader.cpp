/*
 * Turns layout JSON into a tree of widgets. The file entry point reads the text and works out its
 * folder; the text entry point parses it, loads the listed sprite sheets and hands the root object
 * to readWidget. That function has makeWidget create the object with its type-specific content,
 * applies the shared properties, then calls itself for the children. A failure anywhere returns
 * null up through the recursion, with the reason left in the error string.
 */
#include "engine/ui/LayoutReader.h"

#include <rapidjson/document.h>

#include "engine/base/JsonDocument.h"
#include "engine/base/JsonFields.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

namespace eng::ui {

namespace {

using JsonValue = rapidjson::Value;
using json::boolean;
using json::integer;
using json::number;
using json::numbers;
using json::string;

// Deeper trees than any screen has are cut off, so a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// Passed unchanged through the whole recursion. The folder is joined to names by plain
// concatenation, so it has to end in a slash unless it is empty.
struct Context {
    std::string folder;
};

// "#name" is a frame of the frame cache; anything else a picture file beside the layout.
struct Picture {
    std::string name;
    Widget::TextureResType type = Widget::TextureResType::LOCAL;
};

// With folder "ui/", "img/a.png" becomes "ui/img/a.png", while a name starting with a slash is
// kept as it is. An empty name gives an empty Picture, which callers test before loading a
// texture.
Picture picture(const JsonValue& v, const char* key, const Context& ctx) {
    std::string name = string(v, key);
    if (name.empty()) return {};
    if (name.front() == '#') return {name.substr(1), Widget::TextureResType::PLIST};
    return {name.front() == '/' ? name : ctx.folder + name, Widget::TextureResType::LOCAL};
}

// Clamping comes before the cast because converting an out-of-range float to uint8_t is undefined.
// 300 becomes 255, -5 becomes 0 and 12.9 is cut to 12.
Color3B color3(const float* c) {
    auto ch = [](float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 255.0f)); };
    return {ch(c[0]), ch(c[1]), ch(c[2])};
}

// Handles only what depends on the type; readWidget sets the shared properties afterwards. That
// order matters for size: loading a bar's picture sets its content size, and an explicit "size"
// must come later to win. A type name that matches no branch gives null.
Widget* makeWidget(const std::string& type, const JsonValue& v, const Context& ctx) {
    if (type == "Widget") return Widget::create();
    if (type == "Layout" || type == "Panel") {
        Layout* layout = Layout::create();
        Picture bg = picture(v, "backgroundImage", ctx);
        if (!bg.name.empty()) layout->setBackGroundImage(bg.name, bg.type);
        return layout;
    }
    if (type == "PageView") return PageView::create();
    if (type == "Button") {
        Button* button = Button::create();
        Picture n = picture(v, "normal", ctx), p = picture(v, "pressed", ctx), d = picture(v, "disabled", ctx);
        if (!n.name.empty()) button->loadTextureNormal(n.name, n.type);
        if (!p.name.empty()) button->loadTexturePressed(p.name, p.type);
        if (!d.name.empty()) button->loadTextureDisabled(d.name, d.type);
        return button;
    }
    if (type == "ImageView") {
        ImageView* image = ImageView::create();
        Picture p = picture(v, "image", ctx);
        if (!p.name.empty()) image->loadTexture(p.name, p.type);
        return image;
    }
    if (type == "LoadingBar") {
        LoadingBar* bar = LoadingBar::create();
        Picture p = picture(v, "image", ctx);
        if (!p.name.empty()) bar->loadTexture(p.name, p.type);
        // A bar without "percent" starts full, and any direction other than "right" fills from the
        // left.
        bar->setPercent(number(v, "percent", 100));
        bar->setDirection(string(v, "direction") == "right" ? LoadingBar::Direction::RIGHT : LoadingBar::Direction::LEFT);
        return bar;
    }
    if (type == "Text") {
        std::string font = string(v, "fontName");
        return Text::create(string(v, "text"), font.empty() ? "Arial" : font, number(v, "fontSize", 20));
    }
    if (type == "TextAtlas") {
        Picture map = picture(v, "charMap", ctx);
        std::string start = string(v, "startChar");
        return TextAtlas::create(string(v, "text"), map.name, integer(v, "itemWidth", 0, 0, 4096),
                                 integer(v, "itemHeight", 0, 0, 4096), start.empty() ? "0" : start);
    }
    return nullptr;
}

// Errors use the comma operator: the message is stored, then nullptr is the value returned. The
// root has depth 0, so depth 64 is still accepted and depth 65 is refused.
Widget* readWidget(const JsonValue& v, const Context& ctx, int depth, std::string& error) {
    if (depth > kMaxDepth) return error = "widgets nest too deep", nullptr;
    if (!v.IsObject()) return error = "a widget is not an object", nullptr;
    std::string type = string(v, "type");
    Widget* w = makeWidget(type, v, ctx);
    if (!w) return error = "unknown widget type \"" + type + "\"", nullptr;

    w->setName(string(v, "name"));
    w->setTag(integer(v, "tag", Node::INVALID_TAG));
    float xy[2];
    // Negative sides are raised to 0. Without a "size" the widget keeps the one it got while being
    // created.
    if (numbers(v, "size", xy, 2)) w->setContentSize({std::max(xy[0], 0.0f), std::max(xy[1], 0.0f)});
    if (numbers(v, "anchor", xy, 2)) w->setAnchorPoint({xy[0], xy[1]});
    if (numbers(v, "position", xy, 2)) w->setPosition(xy[0], xy[1]);
    if (numbers(v, "scale", xy, 2)) w->setScale(xy[0], xy[1]);
    w->setRotation(number(v, "rotation", 0));
    w->setLocalZOrder(integer(v, "z", 0));
    w->setVisible(boolean(v, "visible", true));
    w->setEnabled(boolean(v, "enabled", true));
    w->setBright(boolean(v, "bright", true));
    // The default is the widget's current state, so each type keeps its own setting. A page view
    // turns touch on in its init, and a fixed false here would stop swiping when the key is
    // absent.
    w->setTouchEnabled(boolean(v, "touchEnabled", w->isTouchEnabled()));
    w->setOpacity(static_cast<uint8_t>(integer(v, "opacity", 255, 0, 255)));
    float rgb[3];
    if (numbers(v, "color", rgb, 3)) w->setColor(color3(rgb));
    if (auto* text = dynamic_cast<Text*>(w)) {
        // Alpha starts at 255, so a colour given as three numbers comes out opaque.
        float rgba[4] = {255, 255, 255, 255};
        if (numbers(v, "textColor", rgba, 3) || numbers(v, "textColor", rgba, 4))
            text->setTextColor(Color4B{color3(rgba), static_cast<uint8_t>(std::clamp(rgba[3], 0.0f, 255.0f))});
    }
    // This also matches PageView, which derives from Layout. Using the current clipping state as
    // the default keeps the clipping that PageView::init turned on.
    if (auto* layout = dynamic_cast<Layout*>(w)) {
        layout->setClippingEnabled(boolean(v, "clipping", layout->isClippingEnabled()));
        // The background colour switches the solid fill on. "backgroundOpacity" is read only here,
        // so it has no effect without a colour.
        if (numbers(v, "backgroundColor", rgb, 3)) {
            layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
            layout->setBackGroundColor(color3(rgb));
            layout->setBackGroundColorOpacity(static_cast<uint8_t>(integer(v, "backgroundOpacity", 255, 0, 255)));
        }
    }

    if (const JsonValue* children = json::array(v, "children")) {
        auto* pages = dynamic_cast<PageView*>(w);
        for (const JsonValue& c : children->GetArray()) {
            Widget* child = readWidget(c, ctx, depth + 1, error);
            // One bad child fails the whole tree; error already holds the reason from the deeper
            // call.
            if (!child) return nullptr;  // the tree built so far is autoreleased
            // The layouts inside a page view are its pages, in order.
            auto* page = dynamic_cast<Layout*>(child);
            // Going through addPage puts the child in the page list as well as in the tree. Other
            // children of a page view are added as ordinary nodes and don't scroll with the pages.
            if (pages && page) pages->addPage(page);
            else w->addChild(child);
        }
    }
    return w;
}

// Keeps the trailing slash that Context needs: "ui/main.json" gives "ui/", and "main.json" gives
// an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

Widget* LayoutReader::createWidgetFromJsonText(const std::string& text, const std::string& folder, std::string& error) {
    rapidjson::Document doc;
    if (!json::parse(doc, text)) return error = "not JSON", nullptr;
    if (!doc.IsObject()) return error = "the root is not an object", nullptr;
    const JsonValue& top = doc;
    auto root = top.FindMember("root");
    if (root == top.MemberEnd()) return error = "no \"root\" widget", nullptr;
    Context ctx{folder};
    // Sheets are loaded before any widget is built, because a "#name" picture is looked up among
    // their frames. Entries that aren't strings are skipped.
    if (const JsonValue* sheets = json::array(doc, "sheets"))
        for (const JsonValue& s : sheets->GetArray())
            if (s.IsString()) SpriteFrameCache::getInstance().addSpriteFramesWithFile(folder + s.GetString());
    return readWidget(root->value, ctx, 0, error);
}

Widget* LayoutReader::createWidgetFromJsonFile(const std::string& path) {
    FileUtils& files = FileUtils::getInstance();
    if (!files.isFileExist(path)) {
        log("layout: missing file %s", path.c_str());
        return nullptr;
    }
    std::string error;
    Widget* w = createWidgetFromJsonText(files.getStringFromFile(path), folderOf(path), error);
    if (!w) log("layout: %s: %s", path.c_str(), error.c_str());
    return w;
}

}  // namespace eng::ui
