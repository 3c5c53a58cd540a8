/*
 * Turns characters into shapes by thickening the polylines of a fixed table. A label call measures
 * the string, works out its top-left corner from the centre, joins the glyphs into one shape and
 * fills it twice, first as a wider rim and then as the face. Measuring and building use the same
 * cell width and gap, and the centring holds only while the two stay in step.
 */
#include "tools/assetgen/Glyphs.h"

#include <map>
#include <vector>

namespace skyjoust {

namespace {

using Stroke = std::vector<V2>;
using Strokes = std::vector<Stroke>;

// Coordinates are grid units, x 0 to 4 and y 0 to 6 apart from the tail of Q, which dips to 6.2;
// glyph() scales them. ':' and '!' hold strokes of a single point for their dots.
const std::map<char, Strokes>& table() {
    static const Stroke ring0{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}};
    static const Stroke bowlP{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}};
    static const std::map<char, Strokes> t{
        {'0', {ring0}},
        {'1', {{{1, 1.2f}, {2, 0}, {2, 6}}, {{1, 6}, {3, 6}}}},
        {'2', {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2.2f}, {0, 6}, {4, 6}}}},
        {'3', {{{0, 0}, {4, 0}, {2, 2.6f}, {3, 2.6f}, {4, 3.6f}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'4', {{{3, 6}, {3, 0}, {0, 4}, {4, 4}}}},
        {'5', {{{4, 0}, {0.3f, 0}, {0, 2.6f}, {3, 2.6f}, {4, 3.6f}, {4, 5}, {3, 6}, {0, 6}}}},
        {'6', {{{3.5f, 0}, {2, 0}, {0, 2}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3.6f}, {3, 2.6f}, {1, 2.6f}, {0, 3.4f}}}},
        {'7', {{{0, 0}, {4, 0}, {1.5f, 6}}}},
        {'8', {{{1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}},
               {{1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 4}, {1, 3}}}},
        {'9', {{{4, 2.6f}, {3, 3.4f}, {1, 3.4f}, {0, 2.4f}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 4}, {2, 6}, {0.5f, 6}}}},
        {':', {{{2, 1.6f}}, {{2, 4.6f}}}},
        {'+', {{{0.5f, 3}, {3.5f, 3}}, {{2, 1.5f}, {2, 4.5f}}}},
        {'-', {{{0.5f, 3}, {3.5f, 3}}}},
        {'!', {{{2, 0}, {2, 4}}, {{2, 5.8f}}}},
        {'A', {{{0, 6}, {2, 0}, {4, 6}}, {{0.7f, 4}, {3.3f, 4}}}},
        {'B', {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}, {{0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}}}},
        {'C', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}}}},
        {'D', {{{0, 0}, {0, 6}, {2.5f, 6}, {4, 4.5f}, {4, 1.5f}, {2.5f, 0}, {0, 0}}}},
        {'E', {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
        {'F', {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}}},
        {'G', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3.5f}, {2.5f, 3.5f}}}},
        {'H', {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}},
        {'I', {{{2, 0}, {2, 6}}, {{1, 0}, {3, 0}}, {{1, 6}, {3, 6}}}},
        {'J', {{{4, 0}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'K', {{{0, 0}, {0, 6}}, {{4, 0}, {0, 3.5f}}, {{1.3f, 2.7f}, {4, 6}}}},
        {'L', {{{0, 0}, {0, 6}, {4, 6}}}},
        {'M', {{{0, 6}, {0, 0}, {2, 3}, {4, 0}, {4, 6}}}},
        {'N', {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
        {'O', {ring0}},
        {'P', {bowlP}},
        {'Q', {ring0, {{2.5f, 4.5f}, {4, 6.2f}}}},
        {'R', {bowlP, {{2, 3}, {4, 6}}}},
        {'S', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'T', {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
        {'U', {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}}},
        {'V', {{{0, 0}, {2, 6}, {4, 0}}}},
        {'W', {{{0, 0}, {1, 6}, {2, 3}, {3, 6}, {4, 0}}}},
        {'X', {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}}},
        {'Y', {{{0, 0}, {2, 3}, {4, 0}}, {{2, 3}, {2, 6}}}},
        {'Z', {{{0, 0}, {4, 0}, {0, 6}, {4, 6}}}},
    };
    return t;
}

// The distance is huge everywhere, so no point counts as inside.
Shape empty() {
    return Shape([](V2) { return 1e9f; }, {0, 0, 0, 0});
}

}  // namespace

Shape Glyphs::glyph(char ch, V2 origin, float height, float weight) {
    auto it = table().find(ch);
    // Lower-case letters aren't in the table either, so labels must be in capitals.
    if (it == table().end()) return empty();
    // The strokes' centre lines sit inside the cell so that the drawn glyph just fills it.
    float inner = height - weight;
    // With height 16 and weight 2.4, u is 13.6 / 6 = 2.27; six units plus half a stroke at each
    // end give 16 again.
    float u = inner / 6.0f;
    V2 o = origin + V2{weight / 2, weight / 2};
    Shape s = empty();
    // The first stroke replaces the placeholder instead of joining it, which keeps the
    // placeholder's box at {0, 0} out of the result.
    bool first = true;
    for (const Stroke& st : it->second) {
        std::vector<V2> pts;
        for (V2 p : st) pts.push_back(o + p * u);
        Shape line = Shape::polyline(pts, weight);
        s = first ? line : (s | line);
        first = false;
    }
    return s;
}

float Glyphs::cellWidth(float height, float weight) { return (height - weight) * 4.0f / 6.0f + weight; }

// n characters have n - 1 gaps. LOADED at height 16 and weight 2.4 has cells of 11.47 and gaps of
// 2.67, about 82 in all.
float Glyphs::textWidth(const std::string& s, float height, float weight, float spacing) {
    // Without this return, size() - 1 would wrap round to a huge unsigned number.
    if (s.empty()) return 0;
    return s.size() * cellWidth(height, weight) + (s.size() - 1) * (height / 6.0f + spacing);
}

Shape Glyphs::text(const std::string& s, V2 origin, float height, float weight, float spacing) {
    Shape out = empty();
    float cell = cellWidth(height, weight);
    float x = origin.x;
    bool first = true;
    for (char ch : s) {
        if (ch != ' ') {
            Shape g = glyph(ch, {x, origin.y}, height, weight);
            out = first ? g : (out | g);
            first = false;
        }
        // A space or an unknown character still advances a full cell, just as textWidth() counts
        // it.
        x += cell + height / 6.0f + spacing;
    }
    return out;
}

void Glyphs::drawLabel(Canvas& c, const std::string& s, V2 centre, float height, float weight, RGBA top,
                       RGBA bottom, RGBA rim) {
    float w = textWidth(s, height, weight);
    V2 origin{centre.x - w / 2, centre.y - height / 2};
    Shape t = text(s, origin, height, weight);
    // The rim goes first because the face must cover its middle. It sticks out 0.45 of the weight
    // beyond the text box, so the canvas needs that much room around the label.
    c.fill(t.grown(weight * 0.45f), rim);
    c.fill(t, linear({0, origin.y}, {0, origin.y + height}, top, bottom));
}

}  // namespace skyjoust
