/*
 * Gathers named pictures, gives each a place on shelves and writes the joined picture with a list
 * of where every frame lies. Adding only stores a picture; places are set when writing begins.
 * Packing comes first, since drawing needs the places and the sheet needs the height, and the list
 * then reads both.
 */
#include "tools/assetgen/Sheet.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "tools/assetgen/ImageFile.h"

namespace skyjoust {

namespace {
constexpr int kPadding = 2;
}

// Names should be unique, because each becomes a key in the list.
void Sheet::add(const std::string& frameName, Canvas picture) {
    frames_.push_back({frameName, std::move(picture), 0, 0});
}

int Sheet::pack() {
    // Tallest first (ties by insertion order, so the layout is stable), left to right on shelves.
    std::vector<size_t> order(frames_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return frames_[a].picture.height() > frames_[b].picture.height();
    });
    int x = kPadding, y = kPadding, shelf = 0;
    for (size_t i : order) {
        Frame& f = frames_[i];
        // At width 1024, a frame 480 wide at x = 592 would need 1074 and moves to a new shelf. The
        // second test keeps an over-wide frame from leaving an empty shelf above it.
        if (x + f.picture.width() + kPadding > width_ && x > kPadding) {
            y += shelf + kPadding;
            x = kPadding;
            shelf = 0;
        }
        f.x = x;
        f.y = y;
        x += f.picture.width() + kPadding;
        shelf = std::max(shelf, f.picture.height());
    }
    // With no frames this is 2 + 0 + 2 = 4.
    return y + shelf + kPadding;
}

std::string Sheet::plist(const std::string& textureFile) const {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    char buf[1024];
    for (const Frame& f : frames_) {
        // Frames are neither trimmed nor turned, so the source size equals the frame size and the
        // offset is zero.
        int w = f.picture.width(), h = f.picture.height();
        std::snprintf(buf, sizeof buf,
                      "        <key>%s</key>\n        <dict>\n"
                      "            <key>frame</key>\n            <string>{{%d,%d},{%d,%d}}</string>\n"
                      "            <key>offset</key>\n            <string>{0,0}</string>\n"
                      "            <key>rotated</key>\n            <false/>\n"
                      "            <key>sourceSize</key>\n            <string>{%d,%d}</string>\n"
                      "        </dict>\n",
                      f.name.c_str(), f.x, f.y, w, h, w, h);
        s += buf;
    }
    s += "    </dict>\n    <key>metadata</key>\n    <dict>\n        <key>format</key>\n        <integer>2</integer>\n";
    s += "        <key>textureFileName</key>\n        <string>" + textureFile + "</string>\n";
    std::snprintf(buf, sizeof buf, "        <key>size</key>\n        <string>{%d,%d}</string>\n",
                  sheet_.width(), sheet_.height());
    s += buf;
    s += "    </dict>\n</dict>\n</plist>\n";
    return s;
}

bool Sheet::write(const std::string& folder, const std::string& base, bool jpeg, const std::string& imageBase) {
    int height = pack();
    sheet_ = Canvas(width_, height);
    for (const Frame& f : frames_) sheet_.draw(f.picture, f.x, f.y);
    std::string image = (imageBase.empty() ? base : imageBase) + (jpeg ? ".jpg" : ".png");
    bool ok = jpeg ? ImageFile::writeJpg(folder + "/" + image, sheet_) : ImageFile::writePng(folder + "/" + image, sheet_);
    // The list is written first in this expression, so a failed picture does not skip it.
    return ImageFile::writeText(folder + "/" + base + ".plist", plist(image)) && ok;
}

}  // namespace skyjoust
