/*
 * Renders a hit-area picture and a pulsing marker for each dragon id, both taking their tint from
 * one id-to-colour switch. writeImages saves the pictures made by hitArea as PNG files, while
 * addMarkers draws its own rings and hands them to the caller's sheet without writing a file.
 */
#include "tools/assetgen/CollisionArt.h"

#include <cstdio>

#include "tools/assetgen/ImageFile.h"

namespace skyjoust {

namespace {

// Id 101 has no case of its own and takes the default colour, as does an unknown id.
RGBA markerColour(int id) {
    switch (id) {
        case 102: return rgb(90, 200, 255);
        case 103: return rgb(120, 255, 120);
        case 104: return rgb(210, 140, 255);
        case 105: return rgb(255, 220, 90);
        default: return rgb(255, 110, 80);
    }
}

}  // namespace

Canvas CollisionArt::hitArea(int id) {
    // White on transparency: every opaque pixel passes the brightness test. The faint halo in the dragon's
    // colour (too transparent to count) is for the streak the fight draws with this picture.
    Canvas c(20, 20);
    // Twenty units over 20 pixels make one unit one pixel. The diamond reaches furthest, 7 units,
    // and with the 3-unit glow it ends at 10, just at the picture's edge.
    c.centreView(20);
    RGBA white{1, 1, 1, 1};
    Shape area = Shape::circle({0, 0}, 5.5f);
    switch (id) {
        case 102: area = Shape::ellipse({0, 0}, 4.5f, 6.5f); break;
        case 103: area = Shape::circle({0, 0}, 6.5f); break;
        case 104: area = Shape::polygon({{0, -7}, {6, 0}, {0, 7}, {-6, 0}}); break;
        case 105: area = Shape::circle({0, 0}, 5.0f); break;
        default: break;
    }
    // The glow is strongest inside the shape, so it goes first and the white fill then covers that
    // part.
    c.glow(area, markerColour(id), 3, 0.3f);
    c.fill(area, white);
    return c;
}

bool CollisionArt::writeImages() {
    bool ok = true;
    char buf[64];
    for (int id = 101; id <= 105; ++id) {
        std::snprintf(buf, sizeof buf, "res/collison/collison_%d_0.png", id);
        ok &= ImageFile::writePng(buf, hitArea(id));
    }
    return ok;
}

void CollisionArt::addMarkers(Sheet& s) {
    char buf[64];
    for (int id = 101; id <= 105; ++id) {
        RGBA col = markerColour(id);
        for (int f = 1; f <= 3; ++f) {
            Canvas c(32, 32);
            c.centreView(32);
            // Frames 1, 2 and 3 give 0, 0.5 and 1: the ring's radius grows 9.5, 11, 12.5 while its
            // opacity falls 1, 0.825, 0.65.
            float pulse = (f - 1) / 2.0f;
            float r = 9.5f + 3.0f * pulse;
            c.glow(Shape::ring({0, 0}, r, 1.6f), col, 3.5f, 0.55f - 0.2f * pulse);
            c.fill(Shape::ring({0, 0}, r, 1.8f), withAlpha(lighten(col, 0.4f), 1.0f - 0.35f * pulse));
            for (int i = 0; i < 4; ++i) {
                V2 d = polar(45.0f + 90.0f * i, 1);
                c.fill(Shape::capsule(d * (r - 3.5f), d * (r + 0.5f), 1.0f), lighten(col, 0.6f));
            }
            c.glow(Shape::circle({0, 0}, 3.2f), col, 3, 0.7f);
            c.fill(Shape::circle({0, 0}, 3.4f), radial({0, 0}, 3.4f, {1, 1, 1, 1}, lighten(col, 0.6f)));
            std::snprintf(buf, sizeof buf, "collison_%d_%d.png", id, f);
            s.add(buf, c);
        }
    }
}

}  // namespace skyjoust
