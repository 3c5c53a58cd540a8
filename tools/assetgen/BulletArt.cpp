/*
 * Paints bullet frames and adds them to a sheet under names built from kind, colour and frame
 * number. The two add functions loop over a colour table and turn the frame number into a pulse or
 * an angle, which a painter uses to draw one canvas from back to front: glow, body, core. Painters
 * used for enemy bullets pass their colours through halo() and body() to keep the hit area to the
 * core. bolt, arrow, wave, laser and feather are used for the player alone and take the colour as
 * it is. Round, missile, thunder, poison and snowflake serve both sheets, so a change there shows
 * in both.
 */
#include "tools/assetgen/BulletArt.h"

#include <cstdio>

namespace skyjoust {

namespace {

const RGBA kWhite{1, 1, 1, 1};
const RGBA kCore{1, 1, 0.97f, 1};

// The pixel collision test counts a pixel when its luminance is at least 155 and its alpha above 100. Enemy
// bullets keep every pixel outside the white core below one of the two, so the hit area is the core alone
// and is the same for every colour: bodies are darkened below the luminance, glows stay below the alpha.
// Where a glow meets the body's soft rim the two mix, so the glow's colour is kept dim as well.
constexpr float kGlowMax = 0.36f;
// Scales the three channels by one factor, which lowers the brightness but keeps the hue; alpha is
// untouched. For a limit of 0.549, pure green has luminance 0.587 and is scaled by about 0.935,
// while pure red at 0.299 passes unchanged. Black returns early, so the division never meets zero.
RGBA dimmed(RGBA c, float maxLum) {
    float lum = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    if (lum <= maxLum) return c;
    float k = maxLum / lum;
    return {c.r * k, c.g * k, c.b * k, c.a};
}
// On the 0..255 scale this stays 15 below the threshold of 155, which leaves room for rounding and
// for mixing at soft edges.
RGBA body(RGBA c) { return dimmed(c, 140 / 255.0f); }
// A glow may be a little brighter than a body, 148 against 140, because its alpha is kept low too:
// 0.36 * 255 is about 92, under the 100 that counts.
RGBA halo(RGBA c) { return dimmed(c, 148 / 255.0f); }

// Without a colour its part of the name is left out: "bullet_rice_red_1.png" but
// "bullet_thunder_1.png". Names longer than 95 characters would be cut.
std::string frameName(const std::string& kind, const std::string& colour, int frame) {
    char buf[96];
    if (colour.empty())
        std::snprintf(buf, sizeof buf, "%s_%d.png", kind.c_str(), frame);
    else
        std::snprintf(buf, sizeof buf, "%s_%s_%d.png", kind.c_str(), colour.c_str(), frame);
    return buf;
}


// Elongated shots point right (+x), the direction a rotation of 0 means, so that they turn with their flight.
Canvas rice(RGBA c, float pulse) {
    Canvas k(26, 16);
    // Passing the smaller side of the canvas makes one unit equal one pixel with the origin in the
    // middle, so here x runs from -13 to 13 and y from -8 to 8. The other painters do the same.
    k.centreView(16);
    Shape grain = Shape::ellipse({0, 0}, 8.5f, 4.2f);
    // The strength runs from 0.28 to 0.36 as pulse goes from 0 to 1, so kGlowMax is reached but
    // not passed. Keep pulse within that range.
    k.glow(grain, halo(c), 3.2f, kGlowMax - 0.08f + 0.08f * pulse);
    k.fill(grain, radial({0, 0}, 8.5f, body(lighten(c, 0.3f)), body(c)));
    k.fill(Shape::ellipse({0.5f, 0}, 5.6f, 2.2f), radial({0.5f, 0}, 5.6f, kWhite, lighten(c, 0.75f)));
    return k;
}

Canvas needle(RGBA c, float pulse) {
    Canvas k(30, 10);
    k.centreView(10);
    Shape shaft = Shape::capsule({-12, 0}, {12, 0}, 1.4f, 2.4f);
    k.glow(shaft, halo(c), 2.6f, kGlowMax - 0.08f + 0.08f * pulse);
    k.fill(shaft, linear({-12, 0}, {12, 0}, body(darken(c, 0.1f)), body(c)));
    // The core is shorter and thinner than the shaft, so a dim rim stays visible around the part
    // that hits.
    k.fill(Shape::capsule({-9, 0}, {11, 0}, 0.7f, 1.3f), kCore);
    return k;
}

Canvas starBullet(RGBA c, float degrees) {
    Canvas k(26, 26);
    k.centreView(26);
    Shape star = Shape::star({0, 0}, 5, 11, 5, degrees - 90);
    k.glow(star, halo(c), 2.5f, kGlowMax);
    k.fillOutlined(star, radial({0, 0}, 11, body(lighten(c, 0.3f)), body(c)), darken(c, 0.35f), 1.2f);
    k.fill(Shape::star({0, 0}, 5, 6.2f, 3.2f, degrees - 90), kCore);
    return k;
}

Canvas orb(RGBA c, float pulse) {
    Canvas k(44, 44);
    k.centreView(44);
    // Body and core both grow with the pulse, the radius from 13.5 to 15 and the core from 8.5 to
    // 9.5, so the hit area breathes with the picture.
    float r = 13.5f + 1.5f * pulse;
    k.glow(Shape::circle({0, 0}, r), halo(c), 8.5f, kGlowMax - 0.1f + 0.1f * pulse);
    k.fill(Shape::circle({0, 0}, r), radial({-3, -3}, r + 3, body(lighten(c, 0.4f)), body(c)));
    k.fill(Shape::ring({0, 0}, r - 1.2f, 1.6f), body(lighten(c, 0.6f)));
    k.fill(Shape::circle({0, 0}, 8.5f + pulse), radial({-1.5f, -1.5f}, 9.5f, kWhite, lighten(c, 0.7f)));
    // The highlight goes on last because it would vanish under the core if painted earlier.
    k.fill(Shape::ellipse({-4, -5}, 3, 1.8f, -40), withAlpha(kWhite, 0.85f));
    return k;
}

Canvas snowflake(float degrees) {
    RGBA ice = rgb(150, 225, 255);
    Canvas k(26, 26);
    k.centreView(26);
    Shape arms = Shape::circle({0, 0}, 2.6f);
    // Each of the six arms is a spoke with two barbs that leave it at radius 5.5, turned 45
    // degrees to either side. They are joined into one shape so that the glow and fills below do
    // not double up where they overlap.
    for (int i = 0; i < 6; ++i) {
        float a = degrees + i * 60.0f;
        arms = arms | Shape::capsule({0, 0}, polar(a, 10), 1.3f, 0.9f) |
               Shape::capsule(polar(a, 5.5f), polar(a, 5.5f) + polar(a + 45, 3.5f), 0.75f) |
               Shape::capsule(polar(a, 5.5f), polar(a, 5.5f) + polar(a - 45, 3.5f), 0.75f);
    }
    k.glow(arms, halo(ice), 3, kGlowMax);
    // The dim body is the arms widened by 0.6 and must be painted before the core, which then
    // leaves just a thin rim of it showing.
    k.fill(arms.grown(0.6f), body(ice));
    k.fill(arms, kCore);
    k.fill(arms.grown(-0.4f), kWhite);
    return k;
}

Canvas poison(float phase) {
    RGBA green = rgb(110, 255, 80);
    Canvas k(26, 26);
    k.centreView(26);
    // A phase of 1 gives radii of 10.3 by 8.7 and a phase of -1 the reverse, so alternating frames
    // make the blob wobble.
    float wob = 0.8f * phase;
    Shape blob = Shape::ellipse({0, 0}, 9.5f + wob, 9.5f - wob);
    k.glow(blob, halo(rgb(80, 220, 40)), 3, kGlowMax);
    // The outer green needs no dimming: its luminance is about 121 of 255, already below the 140
    // that body() allows.
    k.fill(blob, radial({-2, -2}, 11, body(rgb(200, 255, 150)), rgb(60, 170, 30)));
    k.fill(Shape::circle({3.5f, 3}, 2.2f), withAlpha(rgb(30, 110, 20), 0.8f));
    k.fill(Shape::circle({-4, 3.5f}, 1.5f), withAlpha(rgb(30, 110, 20), 0.8f));
    // The core comes after the dark spots, which reach into its circle and would otherwise take a
    // bite out of the hit area.
    k.fill(Shape::circle({-1, -1}, 4.8f), radial({-1, -1}, 5, kWhite, lighten(green, 0.6f)));
    return k;
}

Canvas thunder(int size, int frame) {
    RGBA bolt = rgb(255, 245, 120), hue = rgb(120, 170, 255);
    Canvas k(size, size);
    k.centreView(size);
    float r = size * 0.5f;
    k.glow(Shape::circle({0, 0}, r * 0.35f), halo(hue), r * 0.6f, kGlowMax);
    // The seed depends on frame and size alone, so the same arcs come out on each run. The numbers
    // are drawn in sequence; an extra next() call would change all the arcs after it.
    Lcg rnd{static_cast<unsigned>(frame * 7919 + size), 1103515245u, 12345u};  // the jitter of electric arcs
    for (int arm = 0; arm < 5; ++arm) {
        // The arms stand 72 degrees apart, turn 23 degrees per frame and get a random offset on
        // top.
        float a = arm * 72.0f + frame * 23.0f + rnd.next() * 30.0f;
        std::vector<V2> pts{{0, 0}};
        for (int s = 1; s <= 4; ++s) {
            // The points move outwards in four steps up to 0.88 of the half size: for size 30 they
            // lie at 3.3, 6.6, 9.9 and 13.2, inside the edge at 15.
            V2 p = polar(a + (rnd.next() - 0.5f) * 50.0f, r * 0.88f * s / 4);
            pts.push_back(p);
        }
        // The arcs crackle around the ball but only the ball hits.
        k.glow(Shape::polyline(pts, size * 0.05f), halo(hue), size * 0.08f, kGlowMax);
        k.fill(Shape::polyline(pts, size * 0.09f), body(hue));
        k.fill(Shape::polyline(pts, size * 0.045f), body(lighten(hue, 0.5f)));
    }
    // Painted last so that the bright ball covers the place where the arcs meet.
    k.fill(Shape::circle({0, 0}, r * 0.32f), radial({0, 0}, r * 0.32f, kWhite, bolt));
    return k;
}

Canvas missile(RGBA c, int frame) {
    Canvas k(32, 14);
    k.centreView(14);
    // The flame flickers in half length between 7 in frame 1 and 5.2 in the other frame.
    float flame = frame == 1 ? 1.0f : 0.7f;
    Shape fire = Shape::ellipse({-9, 0}, 6 * flame + 1, 2.6f);
    k.glow(fire, halo(rgb(255, 140, 40)), 3, kGlowMax);
    // The gradient starts fully transparent at the tail, so the flame fades out; the hull is
    // painted over its front end.
    k.fill(fire, linear({-15, 0}, {-4, 0}, rgb(255, 90, 20, 0), body(rgb(255, 170, 60))));
    Shape hull = Shape::capsule({-5, 0}, {9, 0}, 2.8f, 2.2f) | Shape::polygon({{-6, -5}, {-2, -2}, {-2, 2}, {-6, 5}});
    k.fillOutlined(hull, linear({0, -3}, {0, 3}, body(lighten(c, 0.5f)), darken(c, 0.3f)), darken(c, 0.5f), 1.0f);
    k.fill(Shape::capsule({-2, 0}, {8, 0}, 1.1f, 0.9f), kCore);
    return k;
}

Canvas bolt(RGBA c, float pulse) {
    Canvas k(42, 18);
    k.centreView(18);
    Shape streak = Shape::capsule({-16, 0}, {12, 0}, 2.0f, 5.5f);
    // The strength goes up to 0.7, far beyond kGlowMax. That limit exists for the enemy bullets'
    // hit test, and this painter is not used for them.
    k.glow(streak, c, 3.5f, 0.5f + 0.2f * pulse);
    k.fill(streak, linear({-16, 0}, {16, 0}, withAlpha(c, 0.3f), lighten(c, 0.3f)));
    k.fill(Shape::capsule({-10, 0}, {13, 0}, 1.0f, 3.0f), linear({-10, 0}, {14, 0}, lighten(c, 0.6f), kWhite));
    return k;
}

Canvas arrow(RGBA c, float pulse) {
    Canvas k(38, 12);
    k.centreView(12);
    Shape shaft = Shape::capsule({-17, 0}, {10, 0}, 0.8f, 1.8f);
    // Shaft and head are joined before glowing; two separate glows would add up where the parts
    // overlap.
    Shape head = Shape::polygon({{18, 0}, {8, -4.5f}, {10, 0}, {8, 4.5f}});
    k.glow(shaft | head, c, 3, 0.45f + 0.2f * pulse);
    k.fill(shaft | head, lighten(c, 0.25f));
    k.fill(Shape::capsule({-12, 0}, {15, 0}, 0.5f, 1.0f), kCore);
    return k;
}

Canvas wave(RGBA c, float pulse) {
    Canvas k(24, 40);
    k.centreView(24);
    // A crescent opening backwards, as wide as the flight is long.
    Shape cres = Shape::circle({-4, 0}, 16) - Shape::circle({-9, 0}, 16);
    // The two circles end at x = 12 and x = 7, so the crescent is 5 thick in the middle. The box,
    // from x = -1 to 13, cuts off the long thin horns behind it.
    cres = cres & Shape::roundRect({6, 0}, {7, 18}, 1);
    k.glow(cres, c, 4, 0.45f + 0.2f * pulse);
    k.fill(cres, linear({2, 0}, {12, 0}, c, lighten(c, 0.5f)));
    // The core is a second, thinner crescent between x = 8.5 and 10.5, set inside the first.
    k.fill((Shape::circle({-4.5f, 0}, 15) - Shape::circle({-7, 0}, 15.5f)) & Shape::roundRect({6, 0}, {7, 15}, 1),
           kCore);
    return k;
}

Canvas laser(RGBA c, float pulse) {
    Canvas k(64, 16);
    k.centreView(16);
    // The beam spans 62 of the 64 pixels and the pulse changes just its half height, from 3.5 to
    // 4, so the length is the same in both frames.
    Shape beam = Shape::roundRect({0, 0}, {31, 3.5f + pulse * 0.5f}, 3);
    k.glow(beam, c, 4, 0.45f);
    k.fill(beam, linear({0, -4}, {0, 4}, c, c));
    k.fill(Shape::roundRect({0, 0}, {30, 1.6f}, 1.5f), kCore);
    return k;
}

Canvas feather(RGBA c, float pulse) {
    Canvas k(34, 14);
    k.centreView(14);
    Shape vane = Shape::ellipse({1, 0}, 13, 4.5f);
    k.glow(vane, c, 3, 0.4f + 0.2f * pulse);
    k.fill(vane, linear({-12, 0}, {14, 0}, withAlpha(c, 0.6f), lighten(c, 0.4f)));
    // Seven barbs stand 3 apart and lean backwards. Odd i puts one on the positive y side and even
    // i on the other; the test also works for negative i, as -3 % 2 is -1 and counts as true.
    for (int i = -3; i <= 3; ++i)
        k.fill(Shape::capsule({i * 3.0f, 0}, {i * 3.0f - 3, (i % 2 ? 3.5f : -3.5f)}, 0.4f), withAlpha(darken(c, 0.2f), 0.6f));
    // The quill covers the roots of the barbs, so it has to follow them.
    k.fill(Shape::capsule({-14, 0}, {13, 0}, 0.6f, 1.1f), kCore);
    return k;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. The names become part of the frame names: renaming a colour renames its pictures.
const std::vector<NamedColour>& BulletArt::enemyColours() {
    static const std::vector<NamedColour> c{
        {"red", rgb(255, 55, 60)},      {"orange", rgb(255, 140, 30)}, {"yellow", rgb(255, 220, 40)},
        {"green", rgb(70, 235, 90)},    {"cyan", rgb(40, 220, 255)},   {"blue", rgb(60, 110, 255)},
        {"purple", rgb(175, 80, 255)},  {"pink", rgb(255, 90, 200)},   {"white", rgb(215, 220, 255)},
    };
    return c;
}

// A name shared with the enemy table does not mean the same colour: red is 255, 80, 40 here and
// 255, 55, 60 there.
const std::vector<NamedColour>& BulletArt::playerColours() {
    static const std::vector<NamedColour> c{
        {"red", rgb(255, 80, 40)},    {"blue", rgb(60, 140, 255)}, {"green", rgb(80, 240, 110)},
        {"purple", rgb(190, 90, 255)}, {"gold", rgb(255, 200, 60)}, {"cyan", rgb(60, 230, 255)},
        {"white", rgb(220, 225, 255)},
    };
    return c;
}

Canvas BulletArt::round(RGBA c, int size, float pulse) {
    Canvas k(size, size);
    k.centreView(size);
    float r = size / 2.0f;
    // All measures are fractions of the half size. Disc 0.62 and glow 0.38 add up to 1, so the
    // glow fades out exactly at the canvas edge at any size.
    Shape disc = Shape::circle({0, 0}, r * 0.62f);
    k.glow(disc, halo(c), r * 0.38f, kGlowMax - 0.08f + 0.08f * pulse);
    k.fill(disc, radial({0, 0}, r * 0.62f, body(lighten(c, 0.35f)), body(c)));
    k.fill(Shape::circle({0, 0}, r * 0.40f), radial({-r * 0.1f, -r * 0.1f}, r * 0.42f, kWhite, lighten(c, 0.7f)));
    return k;
}

Canvas BulletArt::flash(int size) {
    Canvas k(size, size);
    k.centreView(size);
    float r = size / 2.0f;
    // Circle and glow again reach the edge together, 0.2 + 0.8 of the half size. The two crossed
    // stars over it are translucent and let the glow shine through.
    k.glow(Shape::circle({0, 0}, r * 0.2f), rgb(255, 240, 200), r * 0.8f, 0.8f);
    k.fill(Shape::star({0, 0}, 4, r * 0.95f, r * 0.16f, -90), withAlpha(kWhite, 0.9f));
    k.fill(Shape::star({0, 0}, 4, r * 0.5f, r * 0.12f, -45), withAlpha(kWhite, 0.7f));
    k.fill(Shape::circle({0, 0}, r * 0.22f), kWhite);
    return k;
}

// Adds 177 frames: 18 for each of the 9 colours, 12 for snowflake, poison and thunder, 2 missiles
// and the flash.
void BulletArt::addEnemyBullets(Sheet& s) {
    for (const NamedColour& nc : enemyColours()) {
        for (int f = 1; f <= 2; ++f) {
            float pulse = f == 2 ? 1.0f : 0.0f;
            s.add(frameName("bullet_round_small", nc.name, f), round(nc.colour, 14, pulse));
            s.add(frameName("bullet_round", nc.name, f), round(nc.colour, 22, pulse));
            s.add(frameName("bullet_round_big", nc.name, f), round(nc.colour, 34, pulse));
            s.add(frameName("bullet_rice", nc.name, f), rice(nc.colour, pulse));
            s.add(frameName("bullet_needle", nc.name, f), needle(nc.colour, pulse));
        }
        for (int f = 1; f <= 4; ++f) {
            // Four steps of 18 degrees make 72, the angle after which a five-pointed star looks
            // the same, so the last frame runs smoothly into the first.
            s.add(frameName("bullet_star", nc.name, f), starBullet(nc.colour, (f - 1) * 18.0f));
            // The pulse goes 0, 0.5, 1, 0.5, which loops without a jump.
            s.add(frameName("bullet_orb", nc.name, f), orb(nc.colour, f == 2 || f == 4 ? 0.5f : (f == 3 ? 1.0f : 0.0f)));
        }
    }
    for (int f = 1; f <= 4; ++f) {
        // Likewise 4 * 15 = 60 degrees, the symmetry of six arms.
        s.add(frameName("bullet_snowflake", "", f), snowflake((f - 1) * 15.0f));
        s.add(frameName("bullet_poison", "", f), poison(f % 2 ? -1.0f : 1.0f));
        s.add(frameName("bullet_thunder", "", f), thunder(30, f));
    }
    for (int f = 1; f <= 2; ++f) s.add(frameName("bullet_missile", "", f), missile(rgb(200, 200, 215), f));
    s.add("emit_effect.png", flash(32));
}

void BulletArt::addPlayerBullets(Sheet& s) {
    for (const NamedColour& nc : playerColours()) {
        for (int f = 1; f <= 2; ++f) {
            float pulse = f == 2 ? 1.0f : 0.0f;
            s.add(frameName("player_bolt", nc.name, f), bolt(nc.colour, pulse));
            s.add(frameName("player_arrow", nc.name, f), arrow(nc.colour, pulse));
            s.add(frameName("player_orb", nc.name, f), round(nc.colour, 24, pulse));
            s.add(frameName("player_wave", nc.name, f), wave(nc.colour, pulse));
            s.add(frameName("player_laser", nc.name, f), laser(nc.colour, pulse));
            s.add(frameName("player_feather", nc.name, f), feather(nc.colour, pulse));
            s.add(frameName("player_missile", nc.name, f), missile(nc.colour, f));
        }
    }
    for (int f = 1; f <= 4; ++f) {
        // Adding 10 to the frame gives other seeds and angles than the enemy's thunder, so the
        // arcs differ in more than size.
        s.add(frameName("player_thunder", "", f), thunder(40, f + 10));
        s.add(frameName("player_poison", "", f), poison(f % 2 ? -1.0f : 1.0f));
        s.add(frameName("player_snowflake", "", f), snowflake((f - 1) * 15.0f));
    }
    // The enemy set adds the same name, so the two sets belong in separate sheets.
    s.add("emit_effect.png", flash(32));
}

}  // namespace skyjoust
