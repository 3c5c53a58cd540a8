/*
 * Turns the numeric ids of the player's characters into finished pictures. An id is first mapped
 * to proportions, colours and part choices; dragons and wing-men pass that Look to
 * CreatureArt::draw, while riders are drawn here by drawRider. The shapes are in local units, so
 * dragon, rider and wingman set the canvas view before drawing, and one routine serves 64-pixel
 * frames as well as 300-pixel pictures. writeAll runs them over the three id ranges and saves
 * sheets, pictures and icons.
 */
#include "tools/assetgen/CraftArt.h"

#include <cstdio>
#include <string>

#include "tools/assetgen/CreatureArt.h"
#include "tools/assetgen/ImageFile.h"
#include "tools/assetgen/Sheet.h"

namespace skyjoust {

namespace {

// The frame loops divide by this too, so changing it respaces the wing beat as well as adding or
// removing sheet entries.
constexpr int kFrames = 4;
// The rider is drawn in ±40 units; on the dragon it is this fraction of the dragon's units.
constexpr float kRiderUnits = 80;
// The rider's 80 units therefore cover 40 of the dragon's 110.
constexpr float kRiderScale = 0.5f;

// The values set before the switch are shared, and a case overrides just what differs; a field set
// in neither place keeps the default of Look. The default label stands on case 101, so an unknown
// id yields that dragon rather than an empty look. Palette colours are given by position, so their
// order matters.
Look dragonLook(int id) {
    Look k;
    k.saddle = true;
    k.bodyWidth = 12;
    k.bodyLength = 19;
    k.tailLength = 28;
    k.span = 50;
    k.chord = 34;
    switch (id) {
        default:
        case 101:  // Ember: a red fire dragon with bat wings
            k.pal = {rgb(214, 58, 40), rgb(120, 24, 22), rgb(255, 150, 90), rgb(255, 200, 80), rgb(255, 230, 90)};
            k.wings = Wings::Bat;
            break;
        case 102:  // Tide: a slender blue sea dragon with fins
            k.pal = {rgb(40, 120, 210), rgb(18, 50, 120), rgb(120, 210, 255), rgb(90, 240, 220), rgb(160, 255, 255)};
            k.wings = Wings::Fin;
            k.span = 46;
            k.chord = 36;
            k.bodyWidth = 10;
            k.neck = 13;
            k.tail = Tail::Fin;
            k.tailLength = 32;
            k.horns = 2;
            k.head = Head::Serpent;
            break;
        case 103:  // Grove: a green forest dragon with leaf wings
            k.pal = {rgb(60, 160, 70), rgb(25, 80, 35), rgb(170, 230, 120), rgb(230, 200, 90), rgb(255, 240, 120)};
            k.wings = Wings::Leaf;
            k.span = 50;
            k.chord = 38;
            k.bodyWidth = 13;
            k.horns = 3;
            k.tail = Tail::Spade;
            break;
        case 104:  // Storm: an indigo thunder dragon with jagged wings
            k.pal = {rgb(110, 70, 200), rgb(45, 25, 100), rgb(190, 160, 255), rgb(120, 230, 255), rgb(200, 255, 255)};
            k.wings = Wings::Jagged;
            k.span = 52;
            k.horns = 1;
            k.tail = Tail::Sting;
            break;
        case 105:  // Aurum: a golden holy dragon with feathered wings
            k.pal = {rgb(240, 200, 90), rgb(170, 110, 30), rgb(255, 250, 210), rgb(255, 255, 255), rgb(120, 220, 255)};
            k.wings = Wings::Feather;
            k.span = 43;
            k.chord = 32;
            k.bodyWidth = 13;
            k.horns = 2;
            k.tail = Tail::Fan;
            k.tailLength = 22;
            break;
    }
    return k;
}

// Works like dragonLook, with 301 as the fallback. A neck of 0 makes CreatureArt skip the neck and
// set the head right at the front end of the body; 302 alone gets a neck and spines back.
Look wingmanLook(int id) {
    Look k;
    k.spines = false;
    k.neck = 0;
    k.bodyWidth = 12;
    k.bodyLength = 17;
    k.headSize = 11;
    k.span = 46;
    k.chord = 28;
    k.tailLength = 22;
    switch (id) {
        default:
        case 301:  // Falcon
            k.pal = {rgb(150, 100, 60), rgb(80, 50, 30), rgb(240, 225, 200), rgb(250, 190, 60), rgb(255, 220, 80)};
            k.wings = Wings::Feather;
            k.span = 42;
            k.head = Head::Beak;
            k.tail = Tail::Fan;
            break;
        case 302:  // Wyvernling
            k.pal = {rgb(40, 170, 160), rgb(15, 80, 80), rgb(150, 240, 220), rgb(240, 240, 150), rgb(255, 255, 160)};
            k.wings = Wings::Bat;
            k.head = Head::Dragon;
            k.neck = 6;
            k.tail = Tail::Spade;
            k.spines = true;
            break;
        case 303:  // Moth sprite
            k.pal = {rgb(230, 110, 190), rgb(120, 40, 100), rgb(255, 200, 240), rgb(255, 255, 180), rgb(180, 255, 255)};
            k.wings = Wings::Insect;
            k.head = Head::Round;
            k.horns = 0;
            k.tail = Tail::None;
            k.span = 50;
            k.chord = 40;
            break;
        case 304:  // Thunderbird
            k.pal = {rgb(50, 90, 190), rgb(20, 35, 90), rgb(140, 190, 255), rgb(255, 230, 70), rgb(255, 240, 120)};
            k.wings = Wings::Jagged;
            k.head = Head::Beak;
            k.tail = Tail::Sting;
            break;
        case 305:  // Phoenix chick
            k.pal = {rgb(250, 120, 40), rgb(160, 40, 20), rgb(255, 220, 120), rgb(255, 200, 60), rgb(255, 255, 200)};
            k.wings = Wings::Feather;
            k.span = 42;
            k.head = Head::Beak;
            k.tail = Tail::Flame;
            break;
    }
    return k;
}

struct RiderLook {
    RGBA armour, cloth, crest;
    int helmet;  // 0 plume, 1 horns, 2 crown, 3 hood, 4 wings
    int weapon;  // 0 lance, 1 sword, 2 bow, 3 staff, 4 spear
};

// Ids run parallel to the dragons: rider 201 belongs to dragon 101 and so on, which dragon()
// relies on when it adds 100.
RiderLook riderLook(int id) {
    switch (id) {
        default:
        case 201: return {rgb(200, 200, 210), rgb(190, 40, 40), rgb(255, 80, 60), 0, 0};
        case 202: return {rgb(170, 200, 230), rgb(30, 80, 170), rgb(80, 220, 255), 4, 4};
        case 203: return {rgb(150, 120, 80), rgb(50, 120, 50), rgb(120, 200, 90), 3, 2};
        case 204: return {rgb(120, 110, 160), rgb(70, 40, 130), rgb(150, 230, 255), 1, 3};
        case 205: return {rgb(250, 220, 130), rgb(240, 240, 250), rgb(255, 210, 80), 2, 1};
    }
}

// Draws in the rider's own units through whatever view the caller has set, with negative y ahead.
// Later parts cover earlier ones: the hand closes over the weapon's shaft, and the shoulders hide
// the top edge of the cape.
void drawRider(Canvas& c, int id, float sway) {
    RiderLook r = riderLook(id);
    RGBA edge = rgb(25, 20, 30);
    // Seen from above, facing up: cape behind (fluttering by `sway`), shoulders, arms forward, helmeted head,
    // weapon pointing ahead.
    float w = 3 * sway;
    // The two shoulder corners stay fixed and the hem points move, so a sway of -1 swings the hem
    // 3 units to the left while the cape remains attached.
    c.fillOutlined(Shape::polygon({{-13, -2}, {13, -2}, {18 + w, 26}, {6 + w, 22 - w}, {0 + w, 28}, {-6 + w, 22 + w}, {-18 + w, 26}}),
                   linear({0, -2}, {0, 28}, r.cloth, darken(r.cloth, 0.4f)), edge, 1.4f);
    // The weapons are built around the same x of 12; moving the hand means moving them too.
    V2 hand{12, -14};
    switch (r.weapon) {
        case 0:  // lance
            c.fillOutlined(Shape::capsule({12, 14}, {12, -30}, 2.2f, 1.2f), solid(rgb(190, 160, 110)), edge, 1.0f);
            c.fillOutlined(Shape::polygon({{12, -38}, {8, -27}, {16, -27}}), solid(rgb(230, 230, 240)), edge, 1.0f);
            c.fill(Shape::polygon({{8, -27}, {16, -27}, {18, -20}, {12, -24}, {6, -20}}), r.crest);
            break;
        case 1:  // sword
            c.fillOutlined(Shape::polygon({{10.5f, -10}, {13.5f, -10}, {13.5f, -32}, {12, -36}, {10.5f, -32}}),
                           linear({10, 0}, {14, 0}, rgb(250, 250, 255), rgb(170, 180, 200)), edge, 1.0f);
            c.fillOutlined(Shape::roundRect({12, -10}, {5, 1.5f}, 1), solid(r.crest), edge, 0.8f);
            c.glow(Shape::capsule({12, -12}, {12, -34}, 1), withAlpha(r.crest, 1), 4, 0.35f);
            break;
        case 2:  // bow
            // The intersection keeps just the front arc of the ring. The string at y -12 lies 6
            // units ahead of the ring's centre, where a radius of 14 is about 12.6 units wide to
            // each side, so its 12 units each way end on the bow.
            c.fill(Shape::ring({12, -6}, 14, 2.6f) & Shape::roundRect({12, -18}, {16, 6}, 1), rgb(120, 80, 40));
            c.fill(Shape::capsule({0, -12}, {24, -12}, 0.5f), rgb(230, 230, 220));
            c.fill(Shape::capsule({12, -8}, {12, -30}, 0.8f), rgb(200, 180, 140));
            break;
        case 3:  // staff with an orb
            c.fillOutlined(Shape::capsule({12, 14}, {12, -26}, 1.8f), solid(rgb(110, 70, 40)), edge, 0.8f);
            c.glow(Shape::circle({12, -30}, 5), r.crest, 5, 0.6f);
            c.fillOutlined(Shape::circle({12, -30}, 5), radial({11, -31}, 5, rgb(255, 255, 255), r.crest), edge, 0.8f);
            break;
        case 4:  // spear with a trident head
            c.fillOutlined(Shape::capsule({12, 14}, {12, -30}, 1.6f), solid(rgb(200, 200, 210)), edge, 0.8f);
            c.fillOutlined(Shape::polyline({{6, -28}, {6, -33}}, 2) | Shape::polyline({{18, -28}, {18, -33}}, 2) |
                               Shape::polyline({{6, -28}, {18, -28}}, 2) | Shape::polygon({{12, -38}, {10, -29}, {14, -29}}),
                           solid(r.crest), edge, 0.8f);
            break;
    }
    c.fillOutlined(Shape::capsule({-14, -2}, {-9, -14}, 3.2f) | Shape::capsule({14, -2}, hand, 3.2f),
                   solid(r.armour), edge, 1.2f);
    c.fillOutlined(Shape::ellipse({0, 0}, 15, 8), linear({0, -8}, {0, 8}, lighten(r.armour, 0.3f), darken(r.armour, 0.3f)),
                   edge, 1.4f);
    c.fill(Shape::ellipse({0, 1}, 4, 6), r.cloth);
    // These parts go under the helmet's dome, which hides their roots. The crown's points must lie
    // on top, so here it gets just its glow.
    switch (r.helmet) {
        case 0:  // plume
            c.fillOutlined(Shape::capsule({0, -8}, {0, 14}, 2.5f, 4.5f), linear({0, -8}, {0, 14}, r.crest, darken(r.crest, 0.4f)),
                           edge, 1.0f);
            break;
        case 1:  // horns
            for (float s : {-1.0f, 1.0f})
                c.fillOutlined(Shape::polygon({{s * 5, -2}, {s * 14, -8}, {s * 7, -6}}), solid(rgb(240, 230, 200)), edge, 0.8f);
            break;
        case 2:  // crown
            c.glow(Shape::circle({0, -2}, 8), r.crest, 4, 0.4f);
            break;
        case 3:  // hood
            c.fillOutlined(Shape::polygon({{-8, -2}, {8, -2}, {0, 12}}), solid(darken(r.cloth, 0.2f)), edge, 1.0f);
            break;
        case 4:  // winged helm
            for (float s : {-1.0f, 1.0f})
                c.fillOutlined(Shape::polygon({{s * 6, -4}, {s * 15, -10}, {s * 13, -2}, {s * 7, 1}}), solid(rgb(240, 245, 255)),
                               edge, 0.8f);
            break;
    }
    RGBA helm = r.helmet == 3 ? r.cloth : r.armour;
    c.fillOutlined(Shape::circle({0, -2}, 6.5f), radial({-2, -4}, 8, lighten(helm, 0.5f), darken(helm, 0.2f)), edge, 1.2f);
    // Crown points or a crest ridge finish the dome; the hood gets neither.
    if (r.helmet == 2)
        c.fillOutlined(Shape::polygon({{-6, -4}, {-6, -10}, {-3, -6}, {0, -11}, {3, -6}, {6, -10}, {6, -4}}), solid(r.crest),
                       edge, 0.8f);
    else if (r.helmet != 3)
        c.fill(Shape::capsule({0, -8}, {0, 3}, 1.2f), darken(r.crest, 0.1f));
}

// Both numbers are passed whatever the format uses. A format with a single %d ignores the frame,
// which is why callers give 0 there. Names of 64 characters or more would be cut short; the
// longest here has 48.
std::string name(const char* fmt, int id, int frame) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, id, frame);
    return buf;
}

// Centres the art on a larger transparent canvas without scaling: 80 pixels of art in a width of
// 90 leave 5 on each side.
Canvas posterOf(const Canvas& art, int w, int h) {
    Canvas out(w, h);
    out.draw(art, (w - art.width()) / 2, (h - art.height()) / 2);
    return out;
}

}  // namespace

// Local units across a dragon or wing-man frame; the creature's centre sits a little below the frame's
// centre because the tail reaches further back than the head reaches forward.
constexpr float kUnits = 110;
// Rows run top first, so a negative shift moves the creature's origin up. At 128 pixels the scale
// is about 1.16 and the origin lands near y 57 instead of 64.
constexpr float kShift = -6;

// The rider is optional because the animation sheets keep dragon and rider apart, while the still
// pictures show them together.
Canvas CraftArt::dragon(int id, int size, float phase, bool withRider) {
    Canvas c(size, size);
    float scale = size / kUnits;
    V2 centre{size / 2.0f, size / 2.0f + kShift * scale};
    c.setView(scale, centre);
    Look k = dragonLook(id);
    CreatureArt::draw(c, k, phase);
    if (withRider) {
        // The view is replaced, not added to, so the dragon's scale and centre have to be worked
        // in again. At 300 pixels the scale is 2.73; with a body length of 19 the saddle lies 1.9
        // units ahead of the origin, which puts the rider about 5 pixels above it at a scale of
        // 1.36.
        c.setView(scale * kRiderScale, centre + CreatureArt::saddlePoint(k) * scale);
        drawRider(c, id + 100, 0);
    }
    return c;
}

Canvas CraftArt::rider(int id, int size, float sway) {
    Canvas c(size, size);
    c.centreView(kRiderUnits);
    drawRider(c, id, sway);
    return c;
}

Canvas CraftArt::wingman(int id, int size, float phase) {
    Canvas c(size, size);
    float scale = size / kUnits;
    // Wing-men use half the dragons' shift, 3 units up.
    c.setView(scale, {size / 2.0f, size / 2.0f + kShift * scale * 0.5f});
    CreatureArt::draw(c, wingmanLook(id), phase);
    return c;
}

// A failed write clears the result but does not stop the run, because &= still evaluates its right
// side; the remaining files are attempted.
bool CraftArt::writeAll() {
    bool ok = true;
    for (int id = 101; id <= 105; ++id) {
        Sheet s(512);
        // Four frames take phases 0, 0.25, 0.5 and 0.75. Phase 1 is left out because it equals
        // phase 0 and would show the same pose twice in a loop.
        for (int f = 1; f <= kFrames; ++f)
            s.add(name("dragon_%d_%d.png", id, f), dragon(id, 128, (f - 1) / static_cast<float>(kFrames), false));
        ok &= s.write("res/animation/plane/fly_dragon", name("dragon_%d", id, 0));
        // At phase 0.1 the beat is cos 36 degrees, about 0.81, so the wings are nearly at full
        // spread in the still pictures.
        ok &= ImageFile::writePng(name("res/images/texture/fly_dragon/dragon_%d.png", id, 0), dragon(id, 300, 0.1f, true));
        // Rendering at 240 and reducing to 80 averages 3 by 3 pixels into one, which smooths the
        // fine lines. The result is then padded to the icon's width of 90.
        ok &= ImageFile::writePng(name("res/images/icon/fly_dragon/dragon_%d.png", id, 0),
                                  posterOf(dragon(id, 240, 0.1f, true).scaled(80, 80), 90, 80));
    }
    for (int id = 201; id <= 205; ++id) {
        Sheet s(256);
        // Two frames at the extremes of the sway are enough for the cape to flutter.
        s.add(name("knight_%d_%d.png", id, 1), rider(id, 48, -1));
        s.add(name("knight_%d_%d.png", id, 2), rider(id, 48, 1));
        ok &= s.write("res/animation/plane/knight", name("knight_%d", id, 0));
    }
    for (int id = 301; id <= 305; ++id) {
        Sheet s(512);
        for (int f = 1; f <= kFrames; ++f)
            s.add(name("partner_%d_%d.png", id, f), wingman(id, 64, (f - 1) / static_cast<float>(kFrames)));
        ok &= s.write("res/animation/plane/partner_plane", name("partner_%d", id, 0));
        ok &= ImageFile::writePng(name("res/images/texture/partner_plane/partner_%d.png", id, 0), wingman(id, 240, 0.1f));
        ok &= ImageFile::writePng(name("res/images/icon/partner_plane/partner_%d.png", id, 0), wingman(id, 270, 0.1f).scaled(90, 90));
    }
    return ok;
}

}  // namespace skyjoust
