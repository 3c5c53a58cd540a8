// A sprite sheet: named frames packed on shelves (2 px apart) into one picture, with its property list.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace skyjoust {

class Sheet {
public:
    // width: the sheet picture's width; its height is what the shelves need.
    explicit Sheet(int width = 1024) : width_(width) {}

    void add(const std::string& frameName, Canvas picture);
    size_t size() const { return frames_.size(); }

    // Packs and writes "<folder>/<base>.png" (or ".jpg", laid over black) and "<folder>/<base>.plist";
    // the picture takes `imageBase` instead of `base` when one is given.
    bool write(const std::string& folder, const std::string& base, bool jpeg = false, const std::string& imageBase = "");

    struct Frame {
        std::string name;
        Canvas picture;
        int x = 0, y = 0;
    };
    const std::vector<Frame>& frames() const { return frames_; }
    // The packed picture (valid after write).
    const Canvas& picture() const { return sheet_; }

private:
    int pack();
    std::string plist(const std::string& textureFile) const;

    int width_;
    std::vector<Frame> frames_;
    Canvas sheet_;
};

}  // namespace skyjoust
