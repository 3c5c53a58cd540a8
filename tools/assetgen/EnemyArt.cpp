/*
 * Paints the flying enemies and bosses as four-frame loops and writes one sheet per kind. writeAll
 * walks the table from kinds and calls render for each phase; render sets up the view and picks a
 * painter by name. Bombs, frost creatures, the eye, jelly, drone and fortress have their own
 * functions, while the rest are described by lookOf and drawn by CreatureArt. Bosses get a second,
 * reddened loop. The name is the link between the table, the painter choice, the look and the file
 * names, so it must be changed in all of them together.
 */
#include "tools/assetgen/EnemyArt.h"

#include <cmath>
#include <cstdio>

#include "tools/assetgen/CreatureArt.h"
#include "tools/assetgen/Sheet.h"

namespace skyjoust {

namespace {

// Frames are drawn at phases 0, 0.25, 0.5 and 0.75. Phase 1 is left out because it should look
// like phase 0, so motion added to a painter must come full circle over one unit of phase.
constexpr int kFrames = 4;
const RGBA kInk = rgb(22, 16, 28);

// Common starting proportions for every creature; callers change single fields afterwards. Fields
// not set here, such as wings, horns and tail, keep the defaults of Look itself.
Look baseLook(RGBA main, RGBA dark, RGBA light, RGBA accent, RGBA eye) {
    Look k;
    k.pal = {main, dark, light, accent, eye};
    k.bodyWidth = 11;
    k.bodyLength = 16;
    k.neck = 6;
    k.headSize = 9;
    k.tailLength = 22;
    k.span = 44;
    k.chord = 28;
    return k;
}

// Wings only: the creature's body is drawn by the caller.
Look wingsOnly(Look k) {
    // The body is shrunk to 2 units instead of removed, and disappears under the shape the caller
    // paints on top. Draw the wings first for that reason. Only the body, neck, head, tail and
    // spines are touched, so wings, span and chord may be set before or after.
    k.head = Head::None;
    k.tail = Tail::None;
    k.spines = false;
    k.bodyWidth = 2;
    k.bodyLength = 2;
    k.neck = 0;
    return k;
}

void bomb(Canvas& c, float phase, bool big) {
    Look w = wingsOnly(baseLook(rgb(110, 90, 80), rgb(60, 45, 40), rgb(170, 150, 130), rgb(255, 120, 40), rgb(255, 80, 40)));
    w.span = big ? 48 : 42;
    w.chord = 24;
    CreatureArt::draw(c, w, phase);
    float r = big ? 27 : 22;
    RGBA shell = big ? rgb(70, 75, 90) : rgb(150, 40, 35);
    // A 12-point star looks the same after 30 degrees, so turning by phase * 30 closes the loop.
    // The frames stand at 0, 7.5, 15 and 22.5 degrees.
    Shape body = Shape::star({0, 0}, 12, r, r * 0.84f, phase * 30);
    c.fillOutlined(body, radial({-6, -8}, r * 1.4f, lighten(shell, 0.45f), darken(shell, 0.35f)), kInk, 1.6f);
    // Runs through 0.5, 1, 0.5 and 0 over the four frames, and drives both the core's glow and the
    // fuse's spark.
    float pulse = 0.5f + 0.5f * std::sin(phase * 2 * kPi);
    RGBA hot = rgb(255, 170, 40);
    c.glow(Shape::circle({0, 0}, r * 0.35f), hot, r * 0.4f, 0.4f + 0.3f * pulse);
    c.fill(Shape::circle({0, 0}, r * 0.42f), radial({0, 0}, r * 0.42f, rgb(255, 250, 200), hot));
    c.fill(Shape::ring({0, 0}, r * 0.42f, 1.5f), darken(shell, 0.5f));
    // The fuse at the back with its spark.
    V2 f0{0, r * 0.9f}, f1{5, r * 1.35f};
    c.fill(Shape::capsule(f0, f1, 1.6f), rgb(200, 180, 140));
    c.glow(Shape::circle(f1, 2), rgb(255, 220, 120), 6, 0.5f + 0.4f * pulse);
    c.fill(Shape::star(f1, 4, 4.5f, 1.2f, phase * 90), rgb(255, 255, 220));
    // The big bomb also gets two red knobs near the front, painted last so they lie over the
    // shell.
    if (big)
        for (float s : {-1.0f, 1.0f})
            c.fillOutlined(Shape::circle({s * r * 0.72f, -r * 0.5f}, 5), radial({s * r * 0.72f - 1, -r * 0.5f - 1}, 6, rgb(255, 120, 90), rgb(150, 20, 20)), kInk, 1.0f);
}

void frost(Canvas& c, float phase, bool elite) {
    RGBA ice = rgb(150, 220, 255), deep = rgb(60, 120, 200);
    // The elite form is a whole creature with its own head and body, so it returns before the
    // crystal below is drawn.
    if (elite) {
        Look k = baseLook(rgb(160, 215, 245), rgb(70, 120, 190), rgb(235, 250, 255), rgb(200, 245, 255), rgb(120, 230, 255));
        k.wings = Wings::Jagged;
        k.span = 48;
        k.chord = 32;
        k.horns = 2;
        k.tail = Tail::Spade;
        CreatureArt::draw(c, k, phase);
        return;
    }
    Look w = wingsOnly(baseLook(rgb(170, 220, 250), deep, rgb(230, 250, 255), rgb(220, 250, 255), ice));
    w.wings = Wings::Jagged;
    w.span = 42;
    CreatureArt::draw(c, w, phase);
    std::vector<V2> hex;
    // A hexagon repeats every 60 degrees, so phase * 60 brings it back to its start at the end of
    // the loop.
    for (int i = 0; i < 6; ++i) hex.push_back(polar(i * 60.0f + 30 + phase * 60, 20));
    c.glow(Shape::polygon(hex), ice, 8, 0.35f);
    c.fillOutlined(Shape::polygon(hex), radial({-5, -6}, 26, rgb(245, 252, 255), deep), darken(deep, 0.5f), 1.5f);
    // Three bars through the centre make six spokes. They turn with the crystal but 30 degrees off
    // its corners, so they point at the middles of its sides, 17.3 away, and end inside at 13.
    for (int i = 0; i < 3; ++i) {
        float a = i * 60.0f + phase * 60;
        c.fill(Shape::capsule(polar(a, -13), polar(a, 13), 1.1f), withAlpha(rgb(255, 255, 255), 0.85f));
    }
    c.fill(Shape::circle({0, 0}, 4.5f), rgb(255, 255, 255));
}

void eye(Canvas& c, float phase) {
    Look w = wingsOnly(baseLook(rgb(120, 60, 140), rgb(60, 25, 70), rgb(190, 120, 200), rgb(230, 120, 255), rgb(255, 80, 80)));
    w.span = 48;
    w.chord = 30;
    CreatureArt::draw(c, w, phase);
    // Five tentacles hang behind the eyeball. The sway is scaled by s / 6, so the root stays still
    // and the tip at y = 44 moves by up to 3. The term with i puts neighbours out of step.
    for (int i = -2; i <= 2; ++i) {
        std::vector<V2> t;
        for (int s = 0; s <= 6; ++s) {
            float y = 14 + s * 5.0f;
            t.push_back({i * 6.0f + std::sin(phase * 2 * kPi + s * 0.8f + i) * 3.0f * s / 6, y});
        }
        // A grown copy in ink under each tentacle serves as its outline, so it must come before
        // the coloured one.
        c.fill(Shape::polyline(t, 4.0f - std::abs(i) * 0.5f).grown(0.8f), kInk);
        c.fill(Shape::polyline(t, 4.0f - std::abs(i) * 0.5f), linear({0, 14}, {0, 44}, rgb(170, 90, 170), rgb(90, 40, 100)));
    }
    // Painted after the tentacles to hide their roots: the outermost starts at (12, 14), 18.4 from
    // the centre and so inside the radius of 20.
    Shape ball = Shape::circle({0, 0}, 20);
    c.fillOutlined(ball, radial({-6, -7}, 28, rgb(255, 250, 245), rgb(210, 180, 190)), kInk, 1.8f);
    for (int i = 0; i < 6; ++i) {
        float a = i * 60.0f + 15;
        c.fill(Shape::polyline({polar(a, 19), polar(a + 8, 14), polar(a - 4, 10)}, 0.8f), withAlpha(rgb(200, 40, 60), 0.7f));
    }
    // The gaze swings from side to side through 0, 3, 0 and -3, and -4 turns it towards the front.
    // At most 5 off centre, the iris of radius 10 stays well inside the ball.
    V2 look{std::sin(phase * 2 * kPi) * 3.0f, -4};
    c.fill(Shape::circle(look, 10), radial(look, 10, rgb(255, 120, 60), rgb(180, 20, 40)));
    c.fill(Shape::ellipse(look, 3.2f, 6.5f), kInk);
    c.fill(Shape::circle(look + V2{-3.5f, -4}, 2.2f), rgb(255, 255, 255));
}

void jelly(Canvas& c, float phase) {
    float pulse = std::sin(phase * 2 * kPi);
    RGBA pink = rgb(255, 120, 200), deep = rgb(150, 40, 140);
    for (int i = -3; i <= 3; ++i) {
        std::vector<V2> t;
        // Unlike the eye's tentacles, these sway along their whole length, because the upper ends
        // lie under the bell that is painted afterwards.
        for (int s = 0; s <= 8; ++s)
            t.push_back({i * 5.5f * (1 + 0.05f * pulse) + std::sin(phase * 2 * kPi + s * 0.9f + i * 1.3f) * 2.5f, 2 + s * 5.2f});
        c.fill(Shape::polyline(t, 2.2f), withAlpha(lighten(pink, 0.3f), 0.75f));
    }
    // Width and height change in opposite directions, so the bell looks as if it squeezes: 30 by
    // 22 at phase 0.25 and 26 by 26 at phase 0.75, both as half sizes.
    float w = 28 + 2 * pulse, h = 24 - 2 * pulse;
    // The rectangle cuts the ellipse off flat at the back. It runs from -h to 8 whatever h is: for
    // h = 24 its centre is -8 and its half height 16. The cut therefore stays in place while the
    // bell pulses.
    Shape bell = Shape::ellipse({0, 0}, w, h) & Shape::roundRect({0, -h / 2 + 4}, {w + 1, h / 2 + 4}, 0);
    c.glow(bell, pink, 6, 0.3f);
    c.fill(bell, radial({0, -h * 0.6f}, w * 1.2f, withAlpha(rgb(255, 220, 245), 0.95f), withAlpha(pink, 0.8f)));
    // The intersection with the bell keeps the darker rim from spilling past the edge or the flat
    // cut.
    c.fill(bell.grown(-1.5f).outline(3.0f) & bell, withAlpha(deep, 0.6f));
    for (int i = -2; i <= 2; ++i) c.fill(Shape::circle({i * 9.0f, -6 - std::abs(i) * 2.0f}, 2.6f), withAlpha(rgb(255, 255, 255), 0.8f));
}

void drone(Canvas& c, float phase) {
    RGBA metal = rgb(150, 160, 175), dark = rgb(60, 66, 80);
    // Four arms with a rotor at each end. They are painted before the hull, which covers the place
    // where they meet.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            V2 r{sx * 26, sy * 24};
            c.fillOutlined(Shape::capsule({0, 0}, r, 3.2f), solid(dark), kInk, 1.0f);
            c.fill(Shape::circle(r, 15), withAlpha(rgb(200, 220, 240), 0.25f));
            c.fill(Shape::ring(r, 15, 2.0f), withAlpha(rgb(40, 45, 55), 0.9f));
            for (int b = 0; b < 2; ++b) {
                // Two bars 90 degrees apart form a cross that repeats every 90 degrees, so a half
                // turn per loop ends where it began. The product sx * sy gives diagonal rotors the
                // same offset and neighbours the opposite one.
                float a = phase * 180 + b * 90 + sx * sy * 20;
                c.fill(Shape::capsule(r + polar(a, -13), r + polar(a, 13), 1.8f), withAlpha(rgb(230, 235, 245), 0.8f));
            }
            c.fill(Shape::circle(r, 3), rgb(230, 80, 60));
        }
    Shape hull = Shape::roundRect({0, 0}, {15, 19}, 7);
    c.fillOutlined(hull, linear({-15, 0}, {15, 0}, lighten(metal, 0.3f), darken(metal, 0.35f)), kInk, 1.6f);
    c.fill(Shape::roundRect({0, 4}, {9, 9}, 3), dark);
    // The light is brightest at phase 0 and falls to 0.2 at phase 0.5; only the glow changes, not
    // the lens.
    float blink = 0.6f + 0.4f * std::cos(phase * 2 * kPi);
    c.glow(Shape::circle({0, -10}, 4), rgb(255, 60, 60), 7, 0.6f * blink);
    c.fill(Shape::circle({0, -10}, 4.5f), radial({-1, -11}, 5, rgb(255, 230, 220), rgb(230, 30, 30)));
}

void fortress(Canvas& c, float phase) {
    RGBA stone = rgb(120, 110, 130), dark = rgb(55, 48, 66), brass = rgb(210, 160, 70);
    // Engines glowing at the back (the top of the screen, since the fortress faces down).
    for (int i = -1; i <= 1; ++i) {
        // The nozzles reach from y = 35 to 45 and the hull, painted later, ends at 42, so just
        // their last 3 units stick out. Adding i to the sine makes the three engines flicker at
        // different moments.
        V2 e{i * 22.0f, 40};
        float f = 0.7f + 0.3f * std::sin(phase * 2 * kPi + i);
        c.glow(Shape::ellipse(e + V2{0, 5}, 5, 6 * f), rgb(120, 200, 255), 8, 0.5f);
        c.fillOutlined(Shape::roundRect(e, {7, 5}, 2), solid(dark), kInk, 1.2f);
    }
    std::vector<V2> hull{{-28, -44}, {28, -44}, {46, -18}, {46, 22}, {30, 42}, {-30, 42}, {-46, 22}, {-46, -18}};
    c.fillOutlined(Shape::polygon(hull), linear({0, -44}, {0, 42}, lighten(stone, 0.25f), darken(stone, 0.35f)), kInk, 2.0f);
    c.fill(Shape::polygon(hull).grown(-6).outline(1.5f), withAlpha(dark, 0.8f));
    for (int i = -3; i <= 3; ++i) c.fill(Shape::roundRect({i * 11.0f, 30}, {4, 3}, 1), withAlpha(rgb(255, 210, 120), 0.7f));
    // Side turrets and the big central cannon (pointing down the screen, local -y).
    for (float s : {-1.0f, 1.0f}) {
        for (float y : {-14.0f, 12.0f}) {
            V2 t{s * 32, y};
            // Barrels go down before the domes, which cover their inner ends.
            c.fillOutlined(Shape::capsule(t, t + V2{0, -13}, 2.2f), solid(dark), kInk, 1.0f);
            c.fillOutlined(Shape::circle(t, 7), radial(t - V2{2, 2}, 8, lighten(brass, 0.4f), darken(brass, 0.3f)), kInk, 1.2f);
        }
    }
    // The muzzle at y = -46 reaches past the hull's front edge at -44. The glowing core and its
    // brass ring are painted afterwards and overlap the cannon's base.
    c.fillOutlined(Shape::capsule({0, -20}, {0, -46}, 5, 4), linear({-5, 0}, {5, 0}, lighten(dark, 0.3f), dark), kInk, 1.4f);
    float pulse = 0.5f + 0.5f * std::sin(phase * 2 * kPi);
    c.glow(Shape::circle({0, -4}, 12), rgb(255, 80, 160), 10, 0.35f + 0.25f * pulse);
    c.fillOutlined(Shape::circle({0, -4}, 14), radial({-3, -7}, 16, rgb(255, 220, 240), rgb(200, 30, 110)), kInk, 1.6f);
    c.fill(Shape::ring({0, -4}, 18, 2.5f), brass);
}

// Starts from a common look and lets the matching branch replace what differs, so a field that is
// not mentioned keeps its starting value. An unknown name is no error: it gives the plain
// grey-violet creature. Kinds that have their own painter in render need no branch here.
Look lookOf(const std::string& n) {
    Look k = baseLook(rgb(120, 100, 140), rgb(60, 45, 75), rgb(180, 160, 200), rgb(230, 200, 120), rgb(255, 60, 60));
    if (n == "monster_bat") {
        k.head = Head::Round;
        k.horns = 1;
        k.tail = Tail::None;
        k.neck = 0;
        k.spines = false;
    } else if (n == "monster_wasp") {
        // A palette is replaced as a whole, in the order main, dark, light, accent, eye.
        k.pal = {rgb(240, 200, 40), rgb(110, 80, 10), rgb(255, 240, 140), rgb(40, 30, 20), rgb(255, 60, 40)};
        k.wings = Wings::Insect;
        k.head = Head::Round;
        k.horns = 0;
        k.neck = 2;
        k.tail = Tail::Sting;
        k.tailLength = 14;
        k.stripes = true;
        k.spines = false;
    } else if (n == "monster_manta") {
        k.pal = {rgb(40, 140, 150), rgb(15, 60, 75), rgb(140, 230, 220), rgb(220, 255, 240), rgb(255, 255, 120)};
        k.wings = Wings::Fin;
        k.span = 46;
        k.chord = 36;
        // The manta has no separate head or neck; a body of width 14 instead of 11 carries the
        // broad fins.
        k.head = Head::None;
        k.neck = 0;
        k.tail = Tail::Whip;
        k.tailLength = 26;
        k.bodyWidth = 14;
    } else if (n == "monster_gargoyle") {
        k.pal = {rgb(130, 130, 140), rgb(60, 60, 72), rgb(190, 190, 200), rgb(220, 200, 160), rgb(255, 140, 40)};
        k.horns = 2;
        k.tail = Tail::Spade;
    } else if (n == "monster_wyvern") {
        k.pal = {rgb(80, 150, 60), rgb(35, 75, 30), rgb(170, 220, 110), rgb(240, 220, 100), rgb(255, 230, 60)};
        k.horns = 1;
        k.tail = Tail::Spade;
        k.neck = 9;
    } else if (n == "monster_hornet") {
        k.pal = {rgb(200, 40, 40), rgb(70, 15, 20), rgb(255, 120, 100), rgb(30, 20, 25), rgb(255, 240, 80)};
        k.wings = Wings::Insect;
        k.span = 50;
        k.chord = 34;
        k.head = Head::Round;
        k.horns = 1;
        k.neck = 3;
        k.tail = Tail::Sting;
        k.tailLength = 18;
        k.stripes = true;
        k.bodyWidth = 13;
        k.bodyLength = 19;
    } else if (n == "monster_serpent") {
        k.pal = {rgb(40, 90, 170), rgb(15, 35, 85), rgb(110, 200, 240), rgb(250, 210, 90), rgb(255, 255, 140)};
        k.wings = Wings::Fin;
        k.span = 30;
        k.chord = 22;
        k.head = Head::Serpent;
        k.horns = 2;
        k.neck = 10;
        k.bodyWidth = 8;
        k.tail = Tail::Fin;
        k.tailLength = 40;
    } else if (n == "monster_harpy") {
        k.pal = {rgb(140, 95, 60), rgb(70, 45, 25), rgb(230, 200, 160), rgb(230, 170, 60), rgb(255, 200, 60)};
        k.wings = Wings::Feather;
        k.span = 41;
        k.head = Head::Beak;
        k.neck = 0;
        k.tail = Tail::Fan;
        k.spines = false;
    } else if (n == "monster_imp") {
        k.pal = {rgb(230, 90, 40), rgb(120, 30, 20), rgb(255, 180, 100), rgb(255, 220, 80), rgb(255, 255, 160)};
        k.head = Head::Round;
        k.horns = 1;
        k.neck = 0;
        k.span = 36;
        k.tail = Tail::Flame;
        k.spines = false;
    } else if (n == "boss_hydra") {
        k.pal = {rgb(150, 30, 50), rgb(70, 10, 25), rgb(230, 110, 110), rgb(240, 200, 120), rgb(255, 230, 60)};
        // Three heads go with a neck of 14, the longest in this function, and a head size of 8
        // rather than 9.
        k.heads = 3;
        k.horns = 1;
        k.span = 50;
        k.chord = 34;
        k.bodyWidth = 15;
        k.bodyLength = 18;
        k.neck = 14;
        k.headSize = 8;
        k.tail = Tail::Spade;
        k.tailLength = 18;
    } else if (n == "boss_storm_wyrm") {
        // The fourth stage's boss: a storm-blue wyrm with two heads, jagged wings and a crackling tail.
        k.pal = {rgb(60, 90, 190), rgb(20, 30, 90), rgb(150, 190, 255), rgb(200, 240, 255), rgb(255, 255, 140)};
        k.wings = Wings::Jagged;
        k.heads = 2;
        k.horns = 2;
        k.span = 52;
        k.chord = 32;
        k.bodyWidth = 14;
        k.bodyLength = 20;
        k.neck = 12;
        k.headSize = 9;
        k.tail = Tail::Whip;
        k.tailLength = 30;
    } else if (n == "boss_ice_drake") {
        // The fifth stage's boss: a great white drake of the glaciers with feathered frost wings.
        k.pal = {rgb(210, 235, 250), rgb(80, 130, 190), rgb(250, 255, 255), rgb(140, 220, 255), rgb(90, 200, 255)};
        k.wings = Wings::Feather;
        k.horns = 3;
        k.span = 54;
        k.chord = 36;
        k.bodyWidth = 16;
        k.bodyLength = 20;
        k.neck = 10;
        k.headSize = 11;
        k.tail = Tail::Spade;
        k.tailLength = 24;
    } else if (n == "boss_phoenix") {
        k.pal = {rgb(250, 110, 30), rgb(170, 40, 20), rgb(255, 220, 120), rgb(255, 220, 60), rgb(255, 255, 220)};
        k.wings = Wings::Feather;
        k.span = 41;
        k.chord = 30;
        k.head = Head::Beak;
        k.horns = 0;
        // Neck 6 and body length 16 repeat the values of baseLook, so a change made there does not
        // reach this boss.
        k.neck = 6;
        k.headSize = 10;
        k.bodyWidth = 12;
        k.bodyLength = 16;
        k.tail = Tail::Flame;
        k.tailLength = 26;
        k.spines = false;
    }
    return k;
}

}  // namespace

// Built on the first call and kept for the whole run, so the returned reference stays valid. An
// entry holds the name, the picture's side in pixels and the boss flag, which selects the larger
// sheet and the rage frames.
const std::vector<EnemyArt::Kind>& EnemyArt::kinds() {
    static const std::vector<Kind> k{
        {"monster_bat", 72, false},      {"monster_wasp", 72, false},    {"monster_manta", 88, false},
        {"monster_bomb", 72, false},     {"monster_frost", 80, false},   {"monster_gargoyle", 88, false},
        {"monster_wyvern", 88, false},   {"monster_jelly", 80, false},   {"monster_drone", 80, false},
        {"monster_harpy", 88, false},    {"monster_imp", 72, false},     {"monster_serpent", 96, false},
        {"monster_eye", 112, false},     {"monster_hornet", 112, false}, {"monster_bomb_big", 104, false},
        {"monster_frost_wyvern", 112, false},
        {"boss_hydra", 288, true},       {"boss_fortress", 288, true},   {"boss_phoenix", 288, true},
        {"boss_storm_wyrm", 288, true},  {"boss_ice_drake", 288, true},
    };
    return k;
}

// Every kind is drawn in the same local space of 110 units, whatever its pixel size: one unit is
// 0.65 pixels at size 72 and 2.6 at 288. New shapes should be measured in these units.
Canvas EnemyArt::render(const Kind& kind, float phase, bool enraged) {
    Canvas c(kind.size, kind.size);
    // Enemies face down the screen: the local drawing (head towards -y) is mirrored vertically.
    float scale = kind.size / 110.0f;
    // The origin lies 4 units below the middle of the picture. After the flip that leaves 51 units
    // for the front and 59 for tails, fuses and tentacles at the back.
    c.setView(scale, {kind.size / 2.0f, kind.size / 2.0f + 4 * scale}, false, true);
    const std::string& n = kind.name;
    // The halo has to be painted before the creature to lie behind it.
    if (enraged) c.glow(Shape::circle({0, 0}, 30), rgb(255, 40, 30), 24, 0.45f);
    if (n == "monster_bomb") bomb(c, phase, false);
    else if (n == "monster_bomb_big") bomb(c, phase, true);
    else if (n == "monster_frost") frost(c, phase, false);
    else if (n == "monster_frost_wyvern") frost(c, phase, true);
    else if (n == "monster_eye") eye(c, phase);
    else if (n == "monster_jelly") jelly(c, phase);
    else if (n == "monster_drone") drone(c, phase);
    else if (n == "boss_fortress") fortress(c, phase);
    else CreatureArt::draw(c, lookOf(n), phase);
    if (enraged) {
        // The finished picture is copied and the copy reddened, so the tint covers the halo and
        // the creature alike, whichever painter drew it.
        Canvas hot(c.width(), c.height());
        hot.draw(c, 0, 0);
        hot.tint(rgb(255, 60, 40), 0.35f);
        return hot;
    }
    return c;
}

bool EnemyArt::writeAll() {
    bool ok = true;
    char buf[96];
    for (const Kind& k : kinds()) {
        // A boss has eight frames of 288 by 288, or 663,552 pixels, more than a 512 square holds
        // (262,144). Other kinds have four frames of at most 112 by 112.
        Sheet s(k.boss ? 1024 : 512);
        for (int f = 1; f <= kFrames; ++f) {
            std::snprintf(buf, sizeof buf, "%s_%d.png", k.name.c_str(), f);
            // The cast matters: in whole numbers (f - 1) / kFrames would be 0 for all four frames
            // and the animation would stand still.
            s.add(buf, render(k, (f - 1) / static_cast<float>(kFrames), false));
        }
        if (k.boss)
            for (int f = 1; f <= kFrames; ++f) {
                // Rage frames use the same phases as the normal ones, so frame 3 of either set
                // shows the same pose.
                std::snprintf(buf, sizeof buf, "%s_rage_%d.png", k.name.c_str(), f);
                s.add(buf, render(k, (f - 1) / static_cast<float>(kFrames), true));
            }
        // A failed sheet is remembered in the result, but the remaining kinds are still written.
        ok &= s.write("res/animation/plane/monster", k.name);
    }
    return ok;
}

}  // namespace skyjoust
