/*
 * Draws the interface pictures from shapes and gradients. Small helpers each return a finished
 * canvas, painted from back to front, so the order of the fills decides what stays visible.
 * writeAll() collects most pictures as named frames in the sheet it is given, writes that sheet
 * once they are all added, and then writes the gauges, the digit strips and two of the bars as
 * files of their own. Many positions are plain pixel numbers, so changing the size of such a
 * canvas means moving the shapes on it too.
 */
#include "tools/assetgen/HudArt.h"

#include <cmath>

#include "tools/assetgen/EffectArt.h"
#include "tools/assetgen/Glyphs.h"
#include "tools/assetgen/ImageFile.h"
#include "tools/assetgen/Sheet.h"

namespace skyjoust {

namespace {

const RGBA kWhite{1, 1, 1, 1};
const RGBA kInk = rgb(14, 16, 30);

// Pictures here are drawn in pixels: the view maps one local unit to one pixel, origin top-left.
Canvas pixelCanvas(int w, int h) {
    Canvas c(w, h);
    c.setView(1, {0, 0});
    return c;
}

// A round glossy button with a coloured face.
Canvas roundButton(int size, RGBA face) {
    Canvas c = pixelCanvas(size, size);
    V2 m{size / 2.0f, size / 2.0f};
    // The radius leaves room for the shadow: at size 56, r is 26 and the shadow, 1.5 lower, ends
    // at 28 + 1.5 + 26 = 55.5, just inside the canvas.
    float r = size / 2.0f - 2;
    c.fill(Shape::circle(m + V2{0, 1.5f}, r), withAlpha(kInk, 0.6f));
    c.fill(Shape::circle(m, r), linear(m - V2{0, r}, m + V2{0, r}, lighten(face, 0.35f), darken(face, 0.35f)));
    // The pale ring covers r - 2.4 to r and the dark one r - 0.7 to r + 0.7. The dark one comes
    // second so that it wins where they overlap and the edge stays crisp.
    c.fill(Shape::ring(m, r - 1.2f, 2.4f), lighten(face, 0.6f));
    c.fill(Shape::ring(m, r, 1.4f), darken(face, 0.6f));
    c.fill(Shape::ellipse(m - V2{0, r * 0.45f}, r * 0.62f, r * 0.32f), withAlpha(kWhite, 0.22f));
    return c;
}

// Two circles make the lobes and a triangle the point. The shape reaches 0.75 s above c but 1.05 s
// below it, so size 10 at y 16 covers y 8.5 to 26.5.
Shape heart(V2 c, float s) {
    return Shape::circle(c + V2{-s * 0.5f, -s * 0.2f}, s * 0.55f) | Shape::circle(c + V2{s * 0.5f, -s * 0.2f}, s * 0.55f) |
           Shape::polygon({c + V2{-s * 1.02f, -s * 0.05f}, c + V2{s * 1.02f, -s * 0.05f}, c + V2{0, s * 1.05f}});
}

Shape shieldEmblem(V2 c, float s) {
    return Shape::polygon({c + V2{0, -s}, c + V2{s * 0.85f, -s * 0.65f}, c + V2{s * 0.75f, s * 0.2f}, c + V2{0, s},
                           c + V2{-s * 0.75f, s * 0.2f}, c + V2{-s * 0.85f, -s * 0.65f}});
}

// The letters are h - 6 tall, but they aren't fitted to w: AUTO on 44 x 18 has 12-pixel letters
// and takes about 41 pixels. A longer word needs a larger w.
Canvas caption(const std::string& text, int w, int h, RGBA top, RGBA bottom) {
    Canvas c = pixelCanvas(w, h);
    Glyphs::drawLabel(c, text, {w / 2.0f, h / 2.0f}, h - 6.0f, 2.2f, top, bottom, kInk);
    return c;
}

Canvas plate(int w, int h, float radius, RGBA fill, RGBA rim, float rimWidth) {
    Canvas c = pixelCanvas(w, h);
    Shape s = Shape::roundRect({w / 2.0f, h / 2.0f}, {w / 2.0f - 0.5f, h / 2.0f - 0.5f}, radius);
    c.fillOutlined(s, linear({0, 0}, {0, static_cast<float>(h)}, lighten(fill, 0.1f), darken(fill, 0.15f)), rim, rimWidth);
    return c;
}

Canvas bar(int w, int h, RGBA top, RGBA bottom) {
    Canvas c = pixelCanvas(w, h);
    // A radius of h / 2 - 1 makes nearly semicircular ends: at h 18 the half height is 8.5 and the
    // radius 8.
    Shape s = Shape::roundRect({w / 2.0f, h / 2.0f}, {w / 2.0f - 0.5f, h / 2.0f - 0.5f}, h / 2.0f - 1);
    c.fill(s, linear({0, 0}, {0, static_cast<float>(h)}, top, bottom));
    // The gloss stays in the upper half: at h 18 it runs from y 3.2 to 8.3 and stops 7.2 pixels
    // short of each end.
    c.fill(Shape::roundRect({w / 2.0f, h * 0.32f}, {w / 2.0f - h * 0.4f, h * 0.14f}, h * 0.14f), withAlpha(kWhite, 0.35f));
    return c;
}

Canvas ring(int size, float width, RGBA inner, RGBA outer, float alpha) {
    Canvas c = pixelCanvas(size, size);
    V2 m{size / 2.0f, size / 2.0f};
    // The band ends one pixel inside the canvas whatever its width: for size 160 and width 9, r is
    // 74.5 and the band runs from 70 to 79.
    float r = size / 2.0f - width / 2 - 1;
    // The mixing factor is 0 at the inner edge of the band and 1 at the outer. withAlpha() then
    // replaces the mixed alpha, so the whole ring has one opacity.
    c.fill(Shape::ring(m, r, width), [=](V2 p) { return withAlpha(mix(inner, outer, clamp01((length(p - m) - r + width / 2) / width)), alpha); });
    return c;
}

Canvas star(int size, RGBA face) {
    Canvas c = pixelCanvas(size, size);
    // With one tip up, the lower tips reach only about 0.81 r below the centre, so the centre is
    // moved down to balance the margins: at size 40 the star covers y 3.2 to about 35.8.
    V2 m{size / 2.0f, size / 2.0f + size * 0.03f};
    float r = size / 2.0f - 2;
    Shape s = Shape::star(m, 5, r, r * 0.48f, -90);
    c.glow(s, face, size * 0.08f, 0.4f);
    c.fillOutlined(s, linear(m - V2{0, r}, m + V2{0, r}, lighten(face, 0.5f), darken(face, 0.25f)), darken(face, 0.6f), 2);
    c.fill(Shape::star(m - V2{0, r * 0.05f}, 5, r * 0.45f, r * 0.22f, -90), withAlpha(kWhite, 0.35f));
    return c;
}

Canvas trophy(int size, bool reward) {
    Canvas c = pixelCanvas(size, size);
    // Positions are given on a 56-unit grid, so the cup scales with size: at 44 a unit is 0.79
    // pixels.
    float u = size / 56.0f;
    RGBA gold = rgb(255, 200, 50);
    if (reward) c.glow(Shape::circle({28 * u, 24 * u}, 14 * u), rgb(255, 240, 150), 14 * u, 0.6f);
    // The box cuts the circle off at 8 units, which gives the bowl its flat top. Two rings form
    // the handles, and two boxes the stem and the foot.
    Shape cup = (Shape::circle({28 * u, 14 * u}, 15 * u) & Shape::roundRect({28 * u, 20 * u}, {16 * u, 12 * u}, 0)) |
                Shape::ring({13 * u, 20 * u}, 6 * u, 3 * u) | Shape::ring({43 * u, 20 * u}, 6 * u, 3 * u) |
                Shape::roundRect({28 * u, 38 * u}, {3 * u, 7 * u}, 1) | Shape::roundRect({28 * u, 47 * u}, {11 * u, 4 * u}, 2 * u);
    c.fillOutlined(cup, linear({0, 4 * u}, {0, 50 * u}, lighten(gold, 0.4f), darken(gold, 0.35f)), darken(gold, 0.65f), 2 * u);
    if (reward) c.fill(Shape::star({28 * u, 19 * u}, 5, 7 * u, 3 * u, -90), kWhite);
    return c;
}

Canvas finger() {
    Canvas c = pixelCanvas(48, 60);
    RGBA skin = rgb(255, 220, 190), edge = rgb(120, 70, 50);
    // The first capsule is the raised finger, whose tip reaches y 0.5. The large box is the palm,
    // and the shorter capsules are the folded fingers and the thumb.
    Shape hand = Shape::capsule({20, 6}, {20, 30}, 5.5f) | Shape::roundRect({25, 40}, {13, 13}, 6) |
                 Shape::capsule({30, 30}, {30, 36}, 5) | Shape::capsule({38, 33}, {38, 40}, 4.5f) |
                 Shape::capsule({10, 36}, {14, 44}, 4.5f);
    c.fillOutlined(hand, linear({0, 0}, {48, 60}, lighten(skin, 0.3f), darken(skin, 0.1f)), edge, 2);
    c.fill(Shape::roundRect({25, 56}, {10, 3}, 1.5f), rgb(90, 140, 220));
    return c;
}

// The branches match the names in itemNames(). An unknown name draws nothing and returns the bare
// canvas, so a new entry in that list needs a branch here as well.
Canvas item(const std::string& name) {
    Canvas c = pixelCanvas(32, 32);
    V2 m{16, 16};
    if (name == "shield") {
        c.fillOutlined(shieldEmblem(m, 12), linear({0, 4}, {0, 28}, rgb(150, 220, 255), rgb(30, 90, 200)), kInk, 1.6f);
        c.fill(Shape::capsule({16, 8}, {16, 24}, 1.2f), withAlpha(kWhite, 0.7f));
    } else if (name == "bomb") {
        c.fillOutlined(Shape::circle({15, 18}, 10), radial({12, 15}, 12, rgb(120, 120, 140), rgb(30, 30, 40)), kInk, 1.4f);
        c.fill(Shape::capsule({21, 10}, {25, 5}, 1.6f), rgb(200, 170, 120));
        c.glow(Shape::circle({25, 5}, 1.5f), rgb(255, 200, 80), 4, 0.8f);
    } else if (name == "heart") {
        c.fillOutlined(heart(m, 10), linear({0, 6}, {0, 28}, rgb(255, 130, 140), rgb(200, 20, 50)), kInk, 1.6f);
    } else if (name == "power") {
        Shape bolt = Shape::polygon({{18, 2}, {7, 18}, {15, 18}, {12, 30}, {25, 12}, {17, 12}});
        c.glow(bolt, rgb(255, 200, 60), 3, 0.5f);
        c.fillOutlined(bolt, linear({0, 2}, {0, 30}, rgb(255, 250, 170), rgb(255, 150, 20)), kInk, 1.4f);
    } else if (name == "magnet") {
        // The box keeps the ring down to y 18 and the legs start at y 15, so the parts overlap and
        // join into one outline.
        Shape u = (Shape::ring({16, 14}, 9, 6) & Shape::roundRect({16, 9}, {13, 9}, 0)) | Shape::roundRect({10, 20}, {3, 5}, 0) |
                  Shape::roundRect({22, 20}, {3, 5}, 0);
        c.fillOutlined(u, solid(rgb(220, 40, 50)), kInk, 1.4f);
        c.fill(Shape::roundRect({10, 24}, {3, 2}, 0) | Shape::roundRect({22, 24}, {3, 2}, 0), rgb(230, 230, 240));
    } else if (name == "clock") {
        c.fillOutlined(Shape::circle(m, 12), radial({13, 13}, 14, rgb(255, 255, 240), rgb(200, 190, 160)), kInk, 2);
        // The long hand points up and the short one right, so the clock reads three.
        c.fill(Shape::capsule(m, {16, 8}, 1.4f) | Shape::capsule(m, {22, 16}, 1.4f), kInk);
    } else if (name == "gem") {
        c.fillOutlined(Shape::polygon({{16, 3}, {28, 12}, {16, 29}, {4, 12}}), linear({4, 3}, {28, 29}, rgb(255, 170, 255), rgb(140, 30, 170)),
                       kInk, 1.4f);
        // The facet shares the top three corners of the gem and moves only the lowest one, from y
        // 29 up to 14.
        c.fill(Shape::polygon({{16, 3}, {28, 12}, {16, 14}, {4, 12}}), withAlpha(kWhite, 0.35f));
    } else if (name == "star") {
        c.draw(star(32, rgb(255, 220, 60)), 0, 0);
    } else if (name == "blessing") {
        c.glow(Shape::circle(m, 6), rgb(255, 255, 200), 10, 0.6f);
        c.fill(Shape::ring({16, 7}, 6, 2) & Shape::roundRect({16, 7}, {8, 3}, 0), rgb(255, 230, 120));
        c.fillOutlined(Shape::circle({16, 18}, 7), radial({14, 16}, 8, kWhite, rgb(255, 220, 120)), rgb(150, 110, 30), 1.2f);
    } else if (name == "forcefield") {
        c.fill(Shape::circle(m, 13), withAlpha(rgb(180, 140, 255), 0.3f));
        c.fill(Shape::ring(m, 12.5f, 2), rgb(210, 180, 255));
        c.fill(Shape::ring(m, 7, 1.5f), rgb(230, 210, 255));
        c.fill(Shape::circle(m, 3), kWhite);
    }
    return c;
}

}  // namespace

const std::vector<std::string>& HudArt::itemNames() {
    static const std::vector<std::string> n{"shield", "bomb", "heart", "power", "magnet", "clock", "gem", "star", "blessing", "forcefield"};
    return n;
}

// Characters get equal cells and are centred in them, so a reader can find one by its index alone:
// with 17-pixel cells the digit 7 starts at x 119.
Canvas HudArt::digitStrip(const std::string& chars, int cellW, int cellH, RGBA top, RGBA bottom, RGBA rim) {
    Canvas c = pixelCanvas(cellW * static_cast<int>(chars.size()), cellH);
    float h = cellH - 4.0f;
    // The stroke is 16 percent of the cell height but at least 2: height 21 gives 3.36, and the
    // minimum applies below 12.5.
    float weight = std::max(2.0f, cellH * 0.16f);
    for (size_t i = 0; i < chars.size(); ++i)
        Glyphs::drawLabel(c, std::string(1, chars[i]), {cellW * (i + 0.5f), cellH / 2.0f}, h, weight, top, bottom, rim);
    return c;
}

bool HudArt::writeAll(Sheet& s) {
    // Turns false if a write fails. The &= still runs the writes that follow, so one failure
    // doesn't stop the rest.
    bool ok = true;
    RGBA blue = rgb(50, 120, 220), red = rgb(220, 60, 50), green = rgb(60, 180, 80), orange = rgb(240, 140, 30),
         gray = rgb(110, 115, 130), gold = rgb(255, 200, 50);

    {
        Canvas b = roundButton(56, rgb(70, 90, 140));
        b.fill(Shape::roundRect({22, 28}, {3.5f, 10}, 1.5f) | Shape::roundRect({34, 28}, {3.5f, 10}, 1.5f), kWhite);
        s.add("battle_field_button_pause_normal.png", b);
    }
    {
        Canvas h = pixelCanvas(32, 32);
        h.fillOutlined(heart({16, 15}, 10), linear({0, 5}, {0, 27}, rgb(255, 130, 140), rgb(200, 20, 50)), kInk, 1.6f);
        h.fill(Shape::ellipse({11, 11}, 3, 2, -30), withAlpha(kWhite, 0.6f));
        s.add("battle_field_texture_life_icon.png", h);
    }
    s.add("fight_furious_bg.png", plate(200, 24, 10, rgb(30, 25, 45), rgb(200, 150, 60), 2));
    {
        Canvas b = roundButton(72, blue);
        b.fillOutlined(shieldEmblem({36, 36}, 18), linear({0, 18}, {0, 54}, rgb(220, 245, 255), rgb(120, 180, 240)), kInk, 2);
        s.add("icon_super_defence.png", b);
    }
    s.add("fight_shield_lab.png", caption("SHIELD", 72, 20, kWhite, rgb(160, 210, 255)));
    s.add("fight_shield_auto.png", caption("AUTO", 44, 18, rgb(255, 240, 160), gold));
    {
        Canvas b = pixelCanvas(64, 64);
        b.fillOutlined(Shape::circle({32, 32}, 30), radial({26, 24}, 34, rgb(255, 120, 110), rgb(180, 20, 30)), rgb(90, 10, 10), 3);
        s.add("common_use_texture_pop_up_view_title_icon_bg.png", b);
    }
    {
        Canvas b = roundButton(72, orange);
        Shape burst = Shape::star({36, 36}, 8, 22, 11, -90);
        b.glow(burst, rgb(255, 240, 150), 4, 0.5f);
        b.fillOutlined(burst, radial({36, 36}, 22, kWhite, rgb(255, 210, 80)), kInk, 1.6f);
        s.add("icon_clear.png", b);
    }
    s.add("fight_trick_lab.png", caption("CLEAR", 72, 20, kWhite, rgb(255, 210, 140)));
    {
        Canvas b = roundButton(64, green);
        Shape bag = Shape::roundRect({32, 38}, {14, 12}, 4) | (Shape::ring({32, 26}, 7, 3) & Shape::roundRect({32, 22}, {10, 6}, 0));
        b.fillOutlined(bag, linear({0, 20}, {0, 50}, rgb(255, 240, 200), rgb(210, 170, 110)), kInk, 1.6f);
        b.draw(EffectArt::coin(0, 16, 20), 34, 36);
        s.add("common_use_button_shop_icon_normal.png", b);
    }
    s.add("common_use_texture_golden_coin.png", EffectArt::coin(0, 16, 32));
    s.add("score_6.png", star(40, rgb(120, 210, 255)));
    s.add("guild_finger_img.png", finger());
    {
        Canvas b = pixelCanvas(48, 48);
        b.glow(Shape::circle({24, 24}, 18), rgb(255, 240, 170), 5, 0.4f);
        b.fill(Shape::circle({24, 24}, 20), radial({20, 18}, 24, withAlpha(rgb(255, 255, 255), 0.6f), withAlpha(rgb(120, 170, 255), 0.35f)));
        b.fill(Shape::ring({24, 24}, 20, 1.6f), withAlpha(rgb(230, 240, 255), 0.9f));
        s.add("fight_item_item_bg.png", b);
    }
    for (const std::string& n : itemNames()) s.add("item_" + n + ".png", item(n));
    {
        // Nine-patch frame of the boss bar: a 160-pixel plate on the left, then the trough.
        Canvas b = pixelCanvas(200, 44);
        // The trough runs the full width, x 1 to 199, and the plate painted over it ends at x 160,
        // which leaves mainly the last 40 pixels of the trough in view.
        b.fillOutlined(Shape::roundRect({100, 22}, {99, 15}, 7), solid(rgb(25, 20, 35)), rgb(150, 120, 70), 2);
        b.fillOutlined(Shape::polygon({{2, 22}, {20, 3}, {150, 3}, {160, 22}, {150, 41}, {20, 41}}),
                       linear({0, 3}, {0, 41}, rgb(90, 70, 60), rgb(40, 30, 30)), rgb(200, 160, 80), 2);
        s.add("bar_boss_bg.png", b);
    }
    {
        Canvas b = pixelCanvas(48, 48);
        Shape skull = Shape::circle({24, 20}, 15) | Shape::roundRect({24, 34}, {9, 8}, 3);
        // The eyes and the nose are cut out of the shape, not painted on it, so the fill leaves
        // them open and the outline can follow their edges.
        skull = skull - Shape::circle({18, 21}, 4.5f) - Shape::circle({30, 21}, 4.5f) -
                Shape::polygon({{24, 27}, {21, 32}, {27, 32}});
        b.glow(skull, rgb(255, 60, 40), 4, 0.5f);
        b.fillOutlined(skull, linear({0, 5}, {0, 42}, rgb(255, 250, 235), rgb(200, 190, 170)), kInk, 2);
        s.add("battle_field_texture_blood_bar_boss.png", b);
    }
    // Kept in variables because the same two pictures also go out as separate files at the end.
    Canvas bossBar = bar(300, 18, rgb(255, 90, 80), rgb(170, 10, 20));
    Canvas yellowBar = bar(300, 18, rgb(255, 240, 120), rgb(220, 150, 10));
    s.add("bar_boss.png", bossBar);
    s.add("pre_fight_bar_yellow.png", yellowBar);
    {
        Canvas b = plate(360, 60, 14, rgb(40, 30, 70), gold, 3);
        // The trophy is 44 high on a 60-high plate, so a top of 8 centres it.
        b.draw(trophy(44, true), 10, 8);
        s.add("achievement_top_bg.png", b);
    }
    s.add("common_use_texture_lv.png", caption("LV", 36, 22, rgb(255, 250, 200), gold));
    s.add("common_use_texture_max.png", caption("MAX", 52, 22, rgb(255, 200, 200), rgb(255, 80, 60)));
    s.add("common_use_texture_furious.png", caption("FURY", 64, 22, rgb(255, 220, 150), rgb(255, 90, 30)));
    s.add("fighting_texture_total_fighting_capacity_bg.png", plate(64, 64, 16, rgb(30, 35, 70), gold, 3));
    s.add("battle_result_texture_star_big_win.png", star(80, gold));
    {
        Canvas b = pixelCanvas(32, 32);
        b.fill(Shape::roundRect({16, 16}, {15.5f, 15.5f}, 3), withAlpha(rgb(10, 14, 30), 0.75f));
        b.fill(Shape::roundRect({16, 16}, {15.5f, 15.5f}, 3).outline(1.2f), withAlpha(rgb(150, 170, 220), 0.8f));
        s.add("fighting_texture_object_description_bg.png", b);
    }
    {
        Canvas b = plate(104, 32, 10, rgb(30, 120, 60), rgb(200, 255, 200), 2);
        Glyphs::drawLabel(b, "LOADED", {52, 16}, 16, 2.4f, kWhite, rgb(200, 255, 200), kInk);
        s.add("pre_fight_already_loaded.png", b);
    }
    s.add("common_use_label_button_achievement_icon_normal.png", trophy(56, false));
    s.add("common_use_label_button_achievement_reward_icon_normal.png", trophy(56, true));
    // General pieces for menus and layouts.
    struct Named {
        const char* name;
        RGBA c;
    };
    for (const Named& n : {Named{"green", green}, Named{"blue", blue}, Named{"orange", orange}, Named{"red", red}, Named{"gray", gray}}) {
        for (int pressed = 0; pressed <= 1; ++pressed) {
            Canvas b = pixelCanvas(160, 56);
            // Pressing moves the face down by 1.5 while the shadow stays, so the strip of shadow
            // below it shrinks from 2 pixels to 0.5.
            Shape body = Shape::roundRect({80, 28 + pressed * 1.5f}, {77, 24}, 14);
            b.fill(Shape::roundRect({80, 30}, {77, 24}, 14), withAlpha(kInk, 0.6f));
            RGBA face = pressed ? darken(n.c, 0.2f) : n.c;
            // The rim is made from n.c, not from the darkened face, so it is the same in both
            // states.
            b.fillOutlined(body, linear({0, 4}, {0, 52}, lighten(face, 0.35f), darken(face, 0.3f)), darken(n.c, 0.6f), 2);
            b.fill(Shape::roundRect({80, 17 + pressed * 1.5f}, {66, 8}, 8), withAlpha(kWhite, 0.2f));
            s.add(std::string("button_") + n.name + (pressed ? "_pressed.png" : "_normal.png"), b);
        }
    }
    s.add("panel_bg.png", plate(64, 64, 14, rgb(24, 30, 60), rgb(120, 150, 220), 2.5f));
    // The track and the three fills below share one size, 200 x 16, so a full bar covers its track
    // exactly.
    s.add("bar_bg.png", bar(200, 16, rgb(30, 30, 45), rgb(60, 60, 80)));
    s.add("bar_fill_green.png", bar(200, 16, rgb(150, 255, 140), rgb(30, 150, 50)));
    s.add("bar_fill_blue.png", bar(200, 16, rgb(150, 210, 255), rgb(30, 90, 200)));
    s.add("bar_fill_orange.png", bar(200, 16, rgb(255, 220, 130), rgb(220, 110, 20)));
    {
        Canvas b = pixelCanvas(40, 48);
        // The shackle is cut off at y 24, and the body, painted afterwards from y 19 down, hides
        // the cut ends.
        b.fill(Shape::ring({20, 17}, 9, 4) & Shape::roundRect({20, 12}, {14, 12}, 0), rgb(200, 205, 215));
        b.fillOutlined(Shape::roundRect({20, 32}, {15, 13}, 3), linear({0, 19}, {0, 45}, rgb(255, 215, 90), rgb(190, 130, 20)), kInk, 2);
        b.fill(Shape::circle({20, 30}, 3.5f) | Shape::capsule({20, 30}, {20, 38}, 1.6f), kInk);
        s.add("icon_lock.png", b);
    }
    s.add("icon_trial.png", caption("TRY", 48, 22, rgb(200, 255, 255), rgb(60, 200, 255)));
    for (int dir = 0; dir < 2; ++dir) {
        Canvas b = roundButton(56, rgb(70, 90, 140));
        // sx mirrors the triangle: the tip is at x 16 for the left arrow and 40 for the right, the
        // base at 34 and 22.
        float sx = dir == 0 ? -1.0f : 1.0f;
        b.fill(Shape::polygon({{28 + sx * 12, 28}, {28 - sx * 6, 16}, {28 - sx * 6, 40}}), kWhite);
        s.add(dir == 0 ? "arrow_left.png" : "arrow_right.png", b);
    }
    // The picture carries the name the HUD batch opens; the property list points at it.
    ok &= s.write("res/ui", "resources", false, "resources00");

    // The bar is 196 x 20 and fight_furious_bg.png 200 x 24 with a rim of 2, so the bar fits just
    // inside that rim.
    ok &= ImageFile::writePng("res/ui/fight_furious_percent.png", bar(196, 20, rgb(255, 220, 90), rgb(230, 60, 20)));
    // The track is 9 wide and the bar 7, and both end one pixel inside the canvas. The bar
    // therefore covers radius 72 to 79 and leaves 2 pixels of track showing on its inner side.
    ok &= ImageFile::writePng("res/ui/fight_player_mp_bg.png", ring(160, 9, rgb(20, 30, 60), rgb(40, 50, 90), 0.7f));
    ok &= ImageFile::writePng("res/ui/fight_player_mp_bar.png", ring(160, 7, rgb(120, 220, 255), rgb(40, 110, 255), 1));
    ok &= ImageFile::writePng("res/ui/fight_monster_bg.png", ring(100, 7, rgb(30, 20, 30), rgb(60, 40, 50), 0.7f));
    ok &= ImageFile::writePng("res/ui/fight_monster_bar.png", ring(100, 5, rgb(255, 140, 120), rgb(220, 30, 30), 1));
    ok &= ImageFile::writePng("res/ui/fight_gold_num.png",
                              digitStrip("0123456789", 17, 21, rgb(255, 250, 190), rgb(255, 170, 20), rgb(70, 35, 0)));
    ok &= ImageFile::writePng("res/ui/fight_point_num.png",
                              digitStrip("0123456789", 17, 21, rgb(230, 250, 255), rgb(80, 190, 255), rgb(5, 25, 70)));
    // ':' directly follows '9' in ASCII, so the cell index is the character code minus '0' here
    // too: the colon gives 10 and starts at x 130.
    ok &= ImageFile::writePng("res/ui/label_atlas_level_number.png",
                              digitStrip("0123456789:", 13, 19, rgb(255, 255, 255), rgb(255, 220, 120), rgb(40, 25, 10)));
    ok &= ImageFile::writePng("res/ui/bar_boss.png", bossBar);
    ok &= ImageFile::writePng("res/ui/pre_fight_bar_yellow.png", yellowBar);
    return ok;
}

}  // namespace skyjoust
