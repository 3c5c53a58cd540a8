// The hangar screen's own pieces: the sheet "res/ui/ui_pre_fight.png" with "res/ui/ui_pre_fight.plist" beside
// its layout (tab plates, marks, gift packs, the captions of its buttons) and the screen's backdrop
// "res/ui/ui_pre_fight_bg.png". The characters' pages and icons are CraftArt's; the general buttons, bars and
// plates come from the HUD sheet.
#include <cmath>
#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Glyphs.h"
#include "tools/assetgen/ImageFile.h"
#include "tools/assetgen/Sheet.h"

namespace skyjoust {

namespace {

// Every picture below is drawn by a small painter that returns a finished canvas. Later fills
// cover earlier ones, so the order of calls inside a painter is part of its look: shadow first,
// then body, then highlight.
const RGBA kWhite{1, 1, 1, 1};
// Used for outlines at full strength, and for soft shadows with its alpha lowered.
const RGBA kInk = rgb(14, 16, 30);
const RGBA kGold = rgb(255, 200, 60);
const RGBA kSteel = rgb(70, 90, 140);

// Drawn in pixels: one local unit is one pixel, origin top-left.
Canvas pixelCanvas(int w, int h) {
    Canvas c(w, h);
    c.setView(1, {0, 0});
    return c;
}

// The label size follows the height, less 8: a caption 30 high asks for 22, one 32 high for 24.
// The width only centres the text here, so the caller has to pick a w that suits its word.
Canvas caption(const std::string& text, int w, int h, RGBA top, RGBA bottom) {
    Canvas c = pixelCanvas(w, h);
    Glyphs::drawLabel(c, text, {w / 2.0f, h / 2.0f}, h - 8.0f, 2.4f, top, bottom, kInk);
    return c;
}

Canvas plate(int w, int h, float radius, RGBA fill, RGBA rim, float rimWidth) {
    Canvas c = pixelCanvas(w, h);
    // The half size is one pixel short on each side, which keeps the plate's edge off the
    // picture's border: a plate 124 wide runs from x = 1 to 123. Radius 0 gives square corners, as
    // the top bar uses.
    Shape s = Shape::roundRect({w / 2.0f, h / 2.0f}, {w / 2.0f - 1, h / 2.0f - 1}, radius);
    c.fillOutlined(s, linear({0, 0}, {0, static_cast<float>(h)}, lighten(fill, 0.12f), darken(fill, 0.2f)), rim,
                   rimWidth);
    return c;
}

Canvas roundButton(int size, RGBA face) {
    Canvas c = pixelCanvas(size, size);
    V2 m{size / 2.0f, size / 2.0f};
    // The 2 px inset makes room for the shadow, which sits 1.5 px lower. At size 64 r is 30 and
    // the shadow ends at 32 + 1.5 + 30 = 63.5, still inside the picture.
    float r = size / 2.0f - 2;
    c.fill(Shape::circle(m + V2{0, 1.5f}, r), withAlpha(kInk, 0.6f));
    c.fill(Shape::circle(m, r), linear(m - V2{0, r}, m + V2{0, r}, lighten(face, 0.35f), darken(face, 0.35f)));
    c.fill(Shape::ring(m, r, 1.6f), darken(face, 0.6f));
    // The highlight stays within the face: its centre is 0.45 r above the middle and it is 0.3 r
    // high each way, so it covers 0.15 r to 0.75 r above the centre.
    c.fill(Shape::ellipse(m - V2{0, r * 0.45f}, r * 0.6f, r * 0.3f), withAlpha(kWhite, 0.2f));
    return c;
}

// A wrapped present with a ribbon and a bow; the rich one is gold with a jewel.
Canvas gift(int size, RGBA box, RGBA ribbon, bool jewel) {
    Canvas c = pixelCanvas(size, size);
    // All the numbers below are laid out on a 64 by 64 grid; u scales them to the size asked for
    // and is 1 at size 64.
    float u = size / 64.0f;
    Shape body = Shape::roundRect({32 * u, 40 * u}, {22 * u, 18 * u}, 4 * u);
    Shape lid = Shape::roundRect({32 * u, 22 * u}, {25 * u, 6 * u}, 3 * u);
    // The shadow is one unit larger than the body on each side and two units lower. Being drawn
    // first, it shows only as a dark edge round the box.
    c.fill(Shape::roundRect({32 * u, 42 * u}, {23 * u, 19 * u}, 5 * u), withAlpha(kInk, 0.5f));
    c.fillOutlined(body, linear({0, 22 * u}, {0, 58 * u}, lighten(box, 0.3f), darken(box, 0.3f)), darken(box, 0.6f), 2 * u);
    // The lid covers y 16 to 28 and the body starts at 22, so the lid must come after the body to
    // overlap its top.
    c.fillOutlined(lid, linear({0, 16 * u}, {0, 28 * u}, lighten(box, 0.45f), darken(box, 0.1f)), darken(box, 0.6f), 2 * u);
    c.fill(Shape::roundRect({32 * u, 40 * u}, {4 * u, 18 * u}, 0) | Shape::roundRect({32 * u, 22 * u}, {4.5f * u, 6 * u}, 0),
           ribbon);
    // Opposite turns make the two loops mirror images about x = 32. The knot filled after them
    // hides the place where they meet.
    Shape bow = Shape::ellipse({24 * u, 12 * u}, 8 * u, 5 * u, 25) | Shape::ellipse({40 * u, 12 * u}, 8 * u, 5 * u, -25);
    c.fillOutlined(bow, solid(ribbon), darken(ribbon, 0.5f), 1.5f * u);
    c.fill(Shape::circle({32 * u, 15 * u}, 3.5f * u), lighten(ribbon, 0.3f));
    if (jewel) {
        Shape gem = Shape::star({32 * u, 40 * u}, 4, 7 * u, 3 * u, 0);
        // The halo goes down before the star, so the star's own edge stays crisp on top of it.
        c.glow(gem, rgb(160, 240, 255), 6 * u, 0.6f);
        c.fill(gem, rgb(200, 250, 255));
    }
    return c;
}

// Rays of light behind the gift packs; the screen turns it slowly.
Canvas giftGlow(int size) {
    Canvas c = pixelCanvas(size, size);
    V2 m{size / 2.0f, size / 2.0f};
    float r = size / 2.0f - 2;
    // The alpha falls to 0 exactly at r, so the disc has no visible rim.
    c.fill(Shape::circle(m, r), radial(m, r, rgb(255, 230, 140, 0.55f), rgb(255, 200, 60, 0)));
    // Twelve rays 30 degrees apart close the full circle. Each is 12 degrees wide (a - 6 to a +
    // 6), which leaves gaps of 18 degrees.
    for (int i = 0; i < 12; ++i) {
        float a = i * 30.0f;
        Shape ray = Shape::polygon({m, m + polar(a - 6, r), m + polar(a + 6, r)});
        c.fill(ray, radial(m, r, rgb(255, 250, 200, 0.7f), rgb(255, 220, 120, 0)));
    }
    return c;
}

// The tab plate: dark while another tab is chosen, lit when it is the chosen one.
Canvas tabPlate(int w, int h, bool selected) {
    RGBA fill = selected ? rgb(60, 80, 150) : rgb(26, 32, 62);
    RGBA rim = selected ? kGold : rgb(90, 110, 170);
    Canvas c = plate(w, h, 14, fill, rim, selected ? 3.0f : 2.0f);
    // A strip of gloss near the top: for a plate 86 high it spans about y 10 to 28, and it stops
    // 10 px short of each side.
    c.fill(Shape::roundRect({w / 2.0f, h * 0.22f}, {w / 2.0f - 10, h * 0.1f}, 6), withAlpha(kWhite, selected ? 0.18f : 0.08f));
    return c;
}

Canvas tabFrame(int w, int h) {
    Canvas c = pixelCanvas(w, h);
    // The outline keeps only a 3 px band, so the middle stays clear. In the 134 by 96 picture the
    // rectangle measures 126 by 88, slightly more than a 124 by 86 tab plate, so it can surround
    // one when both share a centre.
    Shape frame = Shape::roundRect({w / 2.0f, h / 2.0f}, {w / 2.0f - 4, h / 2.0f - 4}, 16).outline(3);
    c.glow(frame, rgb(255, 220, 120), 4, 0.8f);
    c.fill(frame, rgb(255, 235, 160));
    return c;
}

// A round red badge with an exclamation mark: the character is not the player's yet.
Canvas badge(int size) {
    Canvas c = pixelCanvas(size, size);
    V2 m{size / 2.0f, size / 2.0f};
    float r = size / 2.0f - 1.5f;
    // The gradient is centred up and to the left, like light from that side. The farthest point of
    // the disc is about 1.42 r from that centre, so the radius of 1.5 r still covers it.
    c.fillOutlined(Shape::circle(m, r), radial(m - V2{r * 0.3f, r * 0.3f}, r * 1.5f, rgb(255, 120, 110), rgb(190, 20, 20)),
                   kInk, 1.5f);
    // The stroke with its round end stops at 0.24 r below the middle and the dot begins at 0.34 r.
    // The gap is thus 0.1 r, only 0.75 px in the 18 px badge, so thicker parts would soon run
    // together.
    c.fill(Shape::capsule(m - V2{0, r * 0.5f}, m + V2{0, r * 0.1f}, r * 0.14f) | Shape::circle(m + V2{0, r * 0.5f}, r * 0.16f),
           kWhite);
    return c;
}

Canvas plus(int size) {
    Canvas c = roundButton(size, rgb(60, 170, 70));
    V2 m{size / 2.0f, size / 2.0f};
    // With its round cap an arm reaches 0.28 + 0.07 = 0.35 of the size: 14 px at size 40, inside
    // the button's radius of 18.
    float a = size * 0.28f;
    c.fill(Shape::capsule(m - V2{a, 0}, m + V2{a, 0}, size * 0.07f) | Shape::capsule(m - V2{0, a}, m + V2{0, a}, size * 0.07f),
           kWhite);
    return c;
}

Canvas present(int size) {
    Canvas c = pixelCanvas(size, size);
    V2 m{size / 2.0f, size / 2.0f};
    float r = size / 2.0f - 2;
    // The side corners lie 0.2 r above the middle, which gives a short crown and a long lower
    // point.
    Shape gem = Shape::polygon({m + V2{0, -r}, m + V2{r, -r * 0.2f}, m + V2{0, r}, m + V2{-r, -r * 0.2f}});
    c.glow(gem, rgb(150, 230, 255), 3, 0.6f);
    c.fillOutlined(gem, linear(m - V2{0, r}, m + V2{0, r}, rgb(210, 250, 255), rgb(40, 130, 220)), kInk, 1.5f);
    return c;
}

// The hangar at night: a deep blue wall with a floor of lit panels and a soft light where the dragon stands.
Canvas backdrop(int w, int h) {
    Canvas c = pixelCanvas(w, h);
    c.clear(rgb(10, 14, 32));
    Shape all = Shape::roundRect({w / 2.0f, h / 2.0f}, {w / 2.0f, h / 2.0f}, 0);
    c.fill(all, linear({0, 0}, {0, static_cast<float>(h)}, rgb(18, 26, 60), rgb(6, 8, 20)));
    for (int i = 0; i < 9; ++i) {
        // The nine seams run from x = 30 to 450, symmetric in a picture 480 wide. The step is in
        // pixels and does not follow w, so another width needs new numbers.
        float x = 30.0f + i * 52.5f;
        c.fill(Shape::roundRect({x, h * 0.42f}, {2, h * 0.42f}, 1), withAlpha(rgb(80, 100, 170), 0.18f));
    }
    for (int i = 0; i < 7; ++i) {
        // Heights are fractions of h: at 800 the seven lines run from y = 96 to 624, 88 px apart.
        float y = h * 0.12f + i * h * 0.11f;
        c.fill(Shape::roundRect({w / 2.0f, y}, {w / 2.0f, 1.2f}, 0), withAlpha(rgb(80, 100, 170), 0.14f));
    }
    // Both lights are translucent and come after the seams, so they tint the wall and its lines
    // together.
    c.fill(Shape::ellipse({w * 0.5f, h * 0.42f}, w * 0.55f, h * 0.2f), radial({w * 0.5f, h * 0.42f}, w * 0.55f,
                                                                           rgb(90, 120, 220, 0.35f), rgb(40, 60, 140, 0)));
    c.fill(Shape::ellipse({w * 0.76f, h * 0.71f}, w * 0.3f, h * 0.14f),
           radial({w * 0.76f, h * 0.71f}, w * 0.3f, rgb(255, 200, 120, 0.16f), rgb(255, 160, 60, 0)));
    return c;
}

}  // namespace

// Returns true only when the sheet and the backdrop were both written. A failed sheet does not
// stop the backdrop, because &= still evaluates its right side.
bool writePrefightArt() {
    Sheet s(1024);
    const RGBA cream = rgb(255, 250, 225);
    // The names become the keys of the property list, so a renamed frame must be renamed wherever
    // it is looked up. The order of these calls affects the layout only among frames of equal
    // height.
    s.add("pre_fight_top_bar.png", plate(480, 64, 0, rgb(20, 26, 56), rgb(90, 110, 180), 2));
    s.add("pre_fight_gold_plate.png", plate(124, 34, 16, rgb(12, 14, 30), rgb(170, 140, 60), 2));
    s.add("pre_fight_plus.png", plus(40));
    s.add("pre_fight_round.png", roundButton(64, kSteel));
    s.add("pre_fight_prompt.png", badge(18));
    s.add("pre_fight_mark.png", badge(26));
    s.add("pre_fight_gift_glow.png", giftGlow(200));
    s.add("pre_fight_gift.png", gift(64, rgb(220, 60, 70), rgb(255, 215, 90), false));
    s.add("pre_fight_gift_rich.png", gift(64, rgb(240, 180, 40), rgb(180, 40, 200), true));
    // Both states of the tab have the same size and differ in colours, rim width and gloss, so
    // swapping one for the other does not shift the tab.
    s.add("pre_fight_tab.png", tabPlate(124, 86, false));
    s.add("pre_fight_tab_selected.png", tabPlate(124, 86, true));
    s.add("pre_fight_tab_frame.png", tabFrame(134, 96));
    s.add("pre_fight_preview_bg.png", plate(64, 64, 14, rgb(14, 20, 46), rgb(90, 110, 180), 2));
    s.add("pre_fight_present.png", present(32));
    s.add("pre_fight_word_upgrade.png", caption("UPGRADE", 130, 30, cream, rgb(200, 255, 190)));
    s.add("pre_fight_word_unlock.png", caption("UNLOCK", 120, 30, cream, rgb(255, 220, 150)));
    s.add("pre_fight_word_get.png", caption("GET IT", 110, 30, cream, rgb(255, 220, 150)));
    s.add("pre_fight_word_collect.png", caption("COLLECT", 130, 30, cream, rgb(190, 230, 255)));
    s.add("pre_fight_word_fight.png", caption("FIGHT", 110, 32, cream, kGold));
    s.add("pre_fight_word_max_level.png", caption("MAX LEVEL", 124, 26, rgb(255, 220, 210), rgb(255, 110, 80)));
    bool ok = s.write("res/ui", "ui_pre_fight");
    ok &= ImageFile::writePng("res/ui/ui_pre_fight_bg.png", backdrop(480, 800));
    return ok;
}

}  // namespace skyjoust
