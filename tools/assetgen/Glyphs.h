// A stroke font for digits, capitals and a few signs: each glyph is polylines on a 4 x 6 grid (y down).
#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Shape.h"

namespace skyjoust {

class Glyphs {
public:
    // The shape of one character, its cell's top-left at `origin`, `height` local units tall, strokes `weight`
    // units wide. Unknown characters give an empty shape.
    static Shape glyph(char ch, V2 origin, float height, float weight);
    // A line of text; glyphs advance by their cell width, a sixth of the height and `spacing`.
    static Shape text(const std::string& s, V2 origin, float height, float weight, float spacing = 0);
    static float textWidth(const std::string& s, float height, float weight, float spacing = 0);
    // Width of one glyph cell.
    static float cellWidth(float height, float weight);
    // Text centred on a point with a dark rim and a vertical gradient.
    static void drawLabel(Canvas& c, const std::string& s, V2 centre, float height, float weight, RGBA top,
                          RGBA bottom, RGBA rim);
};

}  // namespace skyjoust
