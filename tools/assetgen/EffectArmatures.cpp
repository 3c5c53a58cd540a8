/*
 * Paints the pictures of the game's effects in code and assembles them into animated armatures for
 * explosions, warnings, auras, power-ups and button shines. The first group of functions returns
 * finished Canvas pictures; the second group hands them to an ArmatureJson and keeps the frame
 * names it returns. Those names go to the bones, then the movement "play" is declared, the tracks
 * are filled by lambdas that turn a frame number into a Pose, and write comes last with the target
 * folder. Bones and tracks are tied together by name alone, so both must be spelled alike. No
 * state is shared between effects, and writeAll runs them one after another.
 */
#include "tools/assetgen/EffectArmatures.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/assetgen/ArmatureJson.h"
#include "tools/assetgen/EffectArt.h"
#include "tools/assetgen/Glyphs.h"

namespace skyjoust {

namespace {

using Pose = ArmatureJson::Pose;

const RGBA kWhite{1, 1, 1, 1};

// Time shapes for the tracks: u runs 0..1.
float easeOut(float u) { return 1 - (1 - u) * (1 - u); }
// Progress of a frame through a time window, clamped to 0 before it and 1 after it: part(12, 10,
// 15) is 0.4. The two bounds must differ, as their distance is the divisor. Multiplying part(f, 0,
// 6) by 1 - part(f, 40, 54) gives a fade in, a plateau and a fade out.
float part(int frame, int from, int to) { return clamp01(static_cast<float>(frame - from) / static_cast<float>(to - from)); }

// Builds both picture names and bone names, such as ring_1. Pictures count from 1 while most bone
// groups count from 0, so a track has to use the same index as the bone call it belongs to.
std::string numbered(const char* base, int i) { return std::string(base) + "_" + std::to_string(i); }

// ---- drawing pieces ----

Canvas ring(int size, RGBA c, float width) {
    Canvas k(size, size);
    k.centreView(100);
    // The glow goes down first so that the lighter, sharp ring lies on top of it; most pictures
    // below are layered in this order.
    k.glow(Shape::ring({0, 0}, 44, width), c, 5, 0.7f);
    k.fill(Shape::ring({0, 0}, 44, width), lighten(c, 0.6f));
    return k;
}

// Diagonal hazard stripes of the boss warning, with a bright rim.
Canvas hazardBand(int w, int h) {
    Canvas k(w, h);
    k.setView(1, {0, 0});
    k.fill(Shape::roundRect({w / 2.0f, h / 2.0f}, {w / 2.0f, h / 2.0f - 3}, 0), rgb(25, 5, 5, 0.85f));
    // The stripes lean sideways by h - 8 on their way across the band, so the loop starts at -h to
    // cover the left end too. For h = 30 the first stripe runs from x = -30 at y = 26 to x = -8 at
    // y = 4, and its 16 wide tip reaches into the picture. A step of 36 leaves gaps of 20.
    for (int x = -h; x < w + h; x += 36)
        k.fill(Shape::polygon({{x + 0.0f, h - 4.0f}, {x + 16.0f, h - 4.0f}, {x + 16.0f + h - 8, 4}, {x + h - 8.0f, 4}}),
               rgb(255, 50, 30, 0.95f));
    // Drawn after the stripes. This rim covers y = 1 to 4 and so meets the stripe ends at y = 4;
    // the next line mirrors it at the other edge.
    k.fill(Shape::roundRect({w / 2.0f, 2.5f}, {w / 2.0f, 1.5f}, 0), rgb(255, 200, 120));
    k.fill(Shape::roundRect({w / 2.0f, h - 2.5f}, {w / 2.0f, 1.5f}, 0), rgb(255, 200, 120));
    return k;
}

// Builds the sign in layers: the triangle's glow, its outlined gradient fill, then an exclamation
// mark made of a capsule narrowing from 2.2 to 1.5 and a round dot below it.
Canvas warningSign(int size) {
    Canvas k(size, size);
    k.centreView(40);
    Shape tri = Shape::polygon({{0, -17}, {17, 13}, {-17, 13}});
    k.glow(tri, rgb(255, 60, 30), 4, 0.7f);
    k.fillOutlined(tri, linear({0, -17}, {0, 13}, rgb(255, 230, 80), rgb(255, 120, 20)), rgb(60, 10, 0), 2);
    k.fill(Shape::capsule({0, -6}, {0, 3}, 2.2f, 1.5f), rgb(40, 5, 0));
    k.fill(Shape::circle({0, 8}, 2), rgb(40, 5, 0));
    return k;
}

// A flat red glow behind the warning.
Canvas redGlow(int w, int h) {
    Canvas k(w, h);
    k.setView(1, {w / 2.0f, h / 2.0f});
    k.glow(Shape::ellipse({0, 0}, w * 0.3f, h * 0.12f), rgb(255, 30, 20), h * 0.35f, 0.45f);
    return k;
}

Canvas text(const std::string& s, int h, RGBA top, RGBA bottom, RGBA glow) {
    return EffectArt::textBanner(s, h, top, bottom, glow);
}

// A broken piece of the shield.
Canvas shard(int size, unsigned seed) {
    Canvas k(size, size);
    k.centreView(20);
    Lcg rnd{seed};
    std::vector<V2> pts;
    // The corners sit 90 degrees apart and are shifted by less than 50, given next() in 0..1, so
    // they stay in order around the centre and the outline cannot cross itself. A shift above 90
    // could swap neighbours.
    for (int i = 0; i < 4; ++i) pts.push_back(polar(i * 90.0f + rnd.next() * 50, 5 + rnd.next() * 4));
    Shape s = Shape::polygon(pts);
    k.glow(s, rgb(110, 210, 255), 2.5f, 0.6f);
    k.fill(s, linear({-6, -6}, {6, 6}, rgb(230, 250, 255, 0.95f), rgb(90, 180, 255, 0.7f)));
    return k;
}

// A streak that fades at both ends: the speed lines of the sprint.
Canvas streak(int w, int h, RGBA c) {
    Canvas k(w, h);
    k.setView(1, {w / 2.0f, 0});
    // The capsule tapers from 18 percent of the width to a radius of 1, while the gradient goes
    // from nearly opaque white to a faint tint of the colour.
    Shape s = Shape::capsule({0, 4}, {0, h - 4.0f}, w * 0.18f, 1);
    k.glow(s, c, w * 0.3f, 0.35f);
    k.fill(s, linear({0, 4}, {0, h - 4.0f}, withAlpha(kWhite, 0.9f), withAlpha(c, 0.1f)));
    return k;
}

// The bow wave in front of a sprinting craft.
Canvas bowShock(int w, int h) {
    Canvas k(w, h);
    k.setView(1, {w / 2.0f, h * 0.9f});
    std::vector<V2> arc;
    // Seventeen points trace a parabola, with a running from -1 to 1. The middle lies at -0.75 h
    // and the two ends at 0; with the origin at 0.9 h, a 60 high picture has its crest 9 units
    // from the edge.
    for (int i = -8; i <= 8; ++i) {
        float a = i / 8.0f;
        arc.push_back({a * w * 0.45f, -(1 - a * a) * h * 0.75f});
    }
    k.glow(Shape::polyline(arc, 3), rgb(120, 200, 255), 10, 0.5f);
    k.fill(Shape::polyline(arc, 2.5f), rgb(230, 250, 255, 0.9f));
    return k;
}

// A crown of flame tongues around a centre: the furious aura and the bosses' rage.
Canvas flameCrown(int size, RGBA c, int tongues, unsigned seed) {
    Canvas k(size, size);
    k.centreView(100);
    Lcg rnd{seed};
    k.glow(Shape::ring({0, 0}, 30, 4), c, 12, 0.5f);
    for (int i = 0; i < tongues; ++i) {
        // Tongues are spread evenly and then nudged by up to 10 degrees. With 14 tongues the
        // spacing is about 25.7 degrees, so they look irregular but keep their order. A count of 0
        // simply leaves the ring glow.
        float a = i * 360.0f / tongues + rnd.next() * 10;
        float len = 12 + rnd.next() * 14;
        // The roots sit at radius 28, just inside the glowing ring at 30, so the flames appear to
        // grow out of it.
        V2 base = polar(a, 28), tip = polar(a + (rnd.next() - 0.5f) * 14, 28 + len);
        Shape t = Shape::capsule(base, tip, 5.5f, 0.8f);
        // The gradient is centred on the root rather than on the picture, which keeps the tongue
        // brightest where it starts and lets it thin out towards its own tip, whatever its length.
        k.fill(t, radial(base, len + 6, withAlpha(lighten(c, 0.7f), 0.95f), withAlpha(c, 0.4f)));
    }
    return k;
}

// Jagged bolts from the centre outwards.
Canvas boltStar(int size, RGBA c, int arms, unsigned seed) {
    Canvas k(size, size);
    k.centreView(100);
    Lcg rnd{seed};
    for (int arm = 0; arm < arms; ++arm) {
        std::vector<V2> pts{{0, 0}};
        float a = arm * 360.0f / arms;
        // Six steps lead out to radius 47, and the angle strays by up to 12 degrees either way.
        // With 10 arms the spacing is 36 degrees, so the points of neighbouring arms stay at least
        // 12 degrees apart. The jags grow with the radius because the deviation is an angle.
        for (int s = 1; s <= 6; ++s) pts.push_back(polar(a + (rnd.next() - 0.5f) * 24, 47.0f * s / 6));
        k.glow(Shape::polyline(pts, 1.5f), c, 4, 0.6f);
        k.fill(Shape::polyline(pts, 1.4f), lighten(c, 0.8f));
    }
    return k;
}

// A vertical bolt (the thunder warning's strike).
Canvas boltColumn(int w, int h, unsigned seed) {
    Canvas k(w, h);
    k.setView(1, {w / 2.0f, 0});
    Lcg rnd{seed};
    std::vector<V2> pts;
    // Thirteen points divide the full height into twelve equal steps, so the bolt touches both
    // ends of the picture. The sideways deviation stays within a quarter of the width, which is 15
    // for a width of 60, and leaves room for the glow.
    for (int s = 0; s <= 12; ++s) pts.push_back({(rnd.next() - 0.5f) * w * 0.5f, h * s / 12.0f});
    k.glow(Shape::polyline(pts, 2), rgb(150, 190, 255), 8, 0.6f);
    k.fill(Shape::polyline(pts, 2.2f), rgb(245, 250, 255));
    return k;
}

// A soft upright beam made of a glow alone, with no filled core, so that the bolt or sign placed
// over it stays readable.
Canvas column(int w, int h, RGBA c) {
    Canvas k(w, h);
    k.setView(1, {w / 2.0f, h / 2.0f});
    k.glow(Shape::roundRect({0, 0}, {w * 0.12f, h * 0.45f}, w * 0.1f), c, w * 0.35f, 0.45f);
    return k;
}

Canvas upArrow(int size, RGBA c) {
    Canvas k(size, size);
    k.centreView(40);
    Shape a = Shape::polygon({{0, -17}, {14, 0}, {5, 0}, {5, 16}, {-5, 16}, {-5, 0}, {-14, 0}});
    k.glow(a, c, 5, 0.6f);
    k.fillOutlined(a, linear({0, -17}, {0, 16}, lighten(c, 0.7f), c), darken(c, 0.6f), 1.5f);
    return k;
}

// A four-pointed glint.
Canvas glint(int size, RGBA c) {
    Canvas k(size, size);
    k.centreView(40);
    k.glow(Shape::circle({0, 0}, 3), c, 8, 0.6f);
    k.fill(Shape::star({0, 0}, 4, 18, 2.5f, -90), lighten(c, 0.7f));
    return k;
}

// The light bar that sweeps over a button.
Canvas sweep(int w, int h) {
    Canvas k(w, h);
    k.setView(1, {w / 2.0f, h / 2.0f});
    Shape bar = Shape::polygon({{-w * 0.15f, -h / 2.0f}, {w * 0.35f, -h / 2.0f}, {w * 0.15f, h / 2.0f}, {-w * 0.35f, h / 2.0f}});
    // The gradient rises from clear on the left to its strongest on the right. The bar travels to
    // the right in buttonShine, so the bright edge leads and the clear side trails behind.
    k.fill(bar, linear({-w * 0.35f, 0}, {w * 0.35f, 0}, withAlpha(kWhite, 0), withAlpha(kWhite, 0.55f)));
    return k;
}

// Angel wings behind the craft while it is blessed.
Canvas wings(int size) {
    Canvas k(size, size);
    k.centreView(100);
    for (int side : {-1, 1}) {
        for (int f = 0; f < 4; ++f) {
            float s = static_cast<float>(side);
            V2 root{s * 8, -4.0f + f * 6};
            // Lower feathers are shorter: the tips go from 46 out and 30 up for the first to 28
            // out and 12 down for the fourth. The factor s mirrors the same set to the other side.
            V2 tip{s * (46 - f * 6.0f), -30.0f + f * 14};
            Shape feather = Shape::capsule(root, tip, 6 - f * 0.6f, 2.5f);
            k.glow(feather, rgb(255, 240, 170), 4, 0.35f);
            k.fill(feather, withAlpha(rgb(255, 252, 235), 0.75f));
        }
    }
    return k;
}

// One of four pictures of a turning, breathing ray wreath. The pulse p takes 0.5, 1, 0.5 and 0 for
// frames 0 to 3. The rays are 30 degrees apart and turn 7.5 per frame, so after four frames one
// ray has moved into the place of the next and the cycle closes without a jump. Changing the
// number of rays or frames means adjusting the turn as well.
Canvas halo(int size, int frame) {
    Canvas k(size, size);
    k.centreView(100);
    float p = 0.5f + 0.5f * std::sin(frame * kPi / 2);
    k.glow(Shape::ring({0, 0}, 38, 2), rgb(255, 240, 170), 8 + 4 * p, 0.45f);
    for (int i = 0; i < 12; ++i) {
        V2 d = polar(i * 30.0f + frame * 7.5f, 1);
        k.fill(Shape::capsule(d * 30, d * (44 + 4 * p), 1.2f), withAlpha(rgb(255, 250, 210), 0.7f));
    }
    return k;
}

// Three spiral arms, 120 degrees apart. Sixteen steps of 16 degrees wind an arm through 256
// degrees while its radius grows from 6 to 47.6. A glow over the middle hides the inner ends.
Canvas swirl(int size, RGBA c) {
    Canvas k(size, size);
    k.centreView(100);
    for (int arm = 0; arm < 3; ++arm) {
        std::vector<V2> pts;
        for (int s = 0; s <= 16; ++s) pts.push_back(polar(arm * 120.0f + s * 16.0f, 6 + s * 2.6f));
        k.glow(Shape::polyline(pts, 2), c, 5, 0.45f);
        k.fill(Shape::polyline(pts, 1.6f), lighten(c, 0.6f));
    }
    k.glow(Shape::circle({0, 0}, 8), c, 14, 0.5f);
    return k;
}

// ---- the armatures ----

bool explosion(const char* name, int size, int frames, int every, unsigned seed, bool debris) {
    // The fire pictures share one seed and differ in progress from 0 to 1, so they show stages of
    // a single explosion. Progress is divided by frames - 1, so frames must be at least 2. The
    // parameter every is how many animation frames a picture stays up: 8 pictures at 4 give a
    // length of 32.
    ArmatureJson a(name, size, size);
    std::vector<std::string> fire;
    for (int f = 0; f < frames; ++f)
        fire.push_back(a.frame(numbered("fire", f + 1), EffectArt::explosion(f / (frames - 1.0f), size, seed)));
    std::string wave = a.frame("ring", ring(size, rgb(255, 200, 120), 2));
    std::string flash = a.frame("flash", EffectArt::softDot(size / 2, rgb(255, 250, 220), 0.2f));
    std::string ember = a.frame("ember", EffectArt::softDot(16, rgb(255, 170, 60), 0.2f));
    // The last number is the layer: the shock ring lies at the back, then the fire, the flash and
    // the embers.
    a.bone("ring", {wave}, 0, 0, 0);
    a.bone("fire", fire, 0, 0, 1);
    a.bone("flash", {flash}, 0, 0, 2);
    // With a count of 0 both ember loops are skipped, so bones and tracks stay in step. The two
    // loops must use the same count.
    const int embers = debris ? 8 : 0;
    for (int i = 0; i < embers; ++i) a.bone(numbered("ember", i), {ember}, 0, 0, 3);
    int length = frames * every;
    a.movement("play", length, false);
    a.track("fire", 0, length, every, [&](int f) {
        Pose p;
        // At f = length the division yields frames, one past the last picture (32 / 4 = 8 with
        // indices 0 to 7), so the index is capped.
        p.display = std::min(f / every, frames - 1);
        p.hold = true;
        return p;
    });
    a.track("ring", 0, length, 2, [&](int f) {
        // The wave is finished after two thirds of the movement, at frame 21 of 32, and leaves the
        // end to the dying fire.
        float u = part(f, 0, length * 2 / 3);
        Pose p;
        p.scale = 0.3f + 1.3f * easeOut(u);
        p.opacity = 255 * (1 - u);
        return p;
    });
    a.track("flash", 0, length, 2, [&](int f) {
        float u = part(f, 0, 10);
        Pose p;
        p.scale = 1.4f - u;
        p.opacity = 255 * (1 - u);
        return p;
    });
    for (int i = 0; i < embers; ++i)
        a.track(numbered("ember", i), 0, length, 3, [&, i](int f) {
            float u = easeOut(part(f, 0, length));
            // Eight embers leave 45 degrees apart and travel 0.55 of the size, which is 110 units
            // for a size of 200. The squared term on y below is tiny at first and reaches 20 at
            // the end, so the paths bend downwards like a fall.
            V2 d = polar(i * 45.0f + 20, size * 0.55f * u);
            Pose p;
            p.x = d.x;
            p.y = d.y - 20 * u * u;
            p.opacity = 255 * (1 - part(f, length / 2, length));
            return p;
        });
    return a.write("res/animation/effect/bomb");
}

// The boss announcement: bands slide in from opposite sides, the banner slams down, and the
// subtitle follows once the banner has settled at frame 12. All tracks share one fade-out, so the
// whole sign vanishes together by the last frame.
bool bossWarning() {
    ArmatureJson a("boss_come", 480, 300);
    std::string glow = a.frame("glow", redGlow(480, 300));
    std::string band = a.frame("band", hazardBand(480, 30));
    // The two banners carry the same text and height and differ just in colour, so swapping them
    // makes the word flash without shifting it.
    std::string b1 = a.frame("banner_1", text("WARNING", 84, rgb(255, 245, 210), rgb(255, 60, 40), rgb(255, 40, 30)));
    std::string b2 = a.frame("banner_2", text("WARNING", 84, rgb(255, 255, 255), rgb(255, 140, 60), rgb(255, 160, 60)));
    std::string sub = a.frame("sub", text("A BOSS IS COMING", 30, rgb(255, 230, 200), rgb(255, 150, 90), rgb(200, 30, 20)));
    std::string sign = a.frame("sign", warningSign(64));
    a.bone("glow", {glow}, 0, 0, 0);
    // Bone positions count upwards, so +78 is the upper band. The drawing functions above work the
    // other way round, with negative y towards the top of the picture.
    a.bone("band_top", {band}, 0, 78, 1);
    a.bone("band_bottom", {band}, 0, -78, 1);
    a.bone("banner", {b1, b2}, 0, 8, 3);
    a.bone("sub", {sub}, 0, -44, 3);
    a.bone("sign_left", {sign}, -196, 8, 2);
    a.bone("sign_right", {sign}, 196, 8, 2);
    const int length = 180;  // the fight hides the warning after 3 s
    a.movement("play", length, false);
    // Returns an opacity of 0 to 255, not a factor. Tracks multiply it by values in 0..1; a second
    // opacity on the 255 scale has to be divided out again, as the signs do.
    auto fadeOut = [&](int f) { return 255 * (1 - part(f, length - 14, length)); };
    a.track("glow", 0, length, 6, [&](int f) {
        Pose p;
        // The pulse swings between 0.1 and 1 once in 30 frames, so the glow dims without going out
        // until the common fade takes over.
        p.opacity = (0.55f + 0.45f * std::cos(f * 2 * kPi / 30)) * fadeOut(f) * part(f, 0, 8);
        p.scale = 1 + 0.05f * std::sin(f * 2 * kPi / 30);
        return p;
    });
    for (int side : {1, -1})
        a.track(side > 0 ? "band_top" : "band_bottom", 0, length, 3, [&, side](int f) {
            Pose p;
            // Both bands start a full band width of 480 away, the upper one on the left and the
            // lower one on the right, and come to rest at offset 0 by frame 15.
            p.x = side * -480 * (1 - easeOut(part(f, 0, 15)));
            p.opacity = fadeOut(f);
            return p;
        });
    a.track("banner", 0, length, 2, [&](int f) {
        Pose p;
        // The picture changes after 8 frames, a multiple of the track's step of 2, so the swaps
        // fall on sampled frames.
        p.display = (f / 8) % 2;
        p.scale = 1 + 1.5f * (1 - easeOut(part(f, 0, 12)));
        p.opacity = part(f, 0, 6) * fadeOut(f);
        return p;
    });
    a.track("sub", 0, length, 3, [&](int f) {
        Pose p;
        p.opacity = part(f, 12, 24) * fadeOut(f);
        p.y = -12 * (1 - easeOut(part(f, 12, 24)));
        return p;
    });
    for (const char* s : {"sign_left", "sign_right"})
        a.track(s, 0, length, 5, [&](int f) {
            Pose p;
            // Blinks between 255 and 120 in turns of 15 frames, which the step of 5 divides
            // evenly. The division by 255 is needed because both the blink value and fadeOut are
            // on the 255 scale.
            p.opacity = ((f / 15) % 2 ? 120 : 255) * part(f, 10, 15) * fadeOut(f) / 255;
            p.hold = true;
            return p;
        });
    return a.write("res/particle/boss_come");
}

// A bursting shield: six ring pictures play through at 5 frames apiece while ten fragments fly
// outwards under a brief flash. The fragments' four shapes come from the seeds 17, 30, 43 and 56.
bool shieldBreak() {
    ArmatureJson a("hudunbaozha", 200, 200);
    std::vector<std::string> ringFrames;
    for (int f = 0; f < 6; ++f)
        ringFrames.push_back(a.frame(numbered("ring", f + 1), EffectArt::burst(180, rgb(110, 210, 255), f / 5.0f)));
    std::vector<std::string> shards;
    for (int i = 0; i < 4; ++i) shards.push_back(a.frame(numbered("shard", i + 1), shard(28, 17u + i * 13u)));
    std::string flash = a.frame("flash", EffectArt::softDot(120, rgb(220, 245, 255), 0.15f));
    a.bone("flash", {flash}, 0, 0, 0);
    a.bone("ring", ringFrames, 0, 0, 1);
    for (int i = 0; i < 10; ++i) a.bone(numbered("shard", i), shards, 0, 0, 2, i % 4);
    const int length = 30;  // removed after 0.5 s
    a.movement("play", length, false);
    a.track("ring", 0, length, 5, [&](int f) {
        Pose p;
        p.display = std::min(f / 5, 5);
        p.hold = true;
        return p;
    });
    a.track("flash", 0, length, 2, [&](int f) {
        Pose p;
        p.opacity = 230 * (1 - part(f, 0, 12));
        p.scale = 0.8f + 0.6f * part(f, 0, 12);
        return p;
    });
    for (int i = 0; i < 10; ++i)
        a.track(numbered("shard", i), 0, length, 2, [&, i](int f) {
            float u = easeOut(part(f, 0, length));
            // Fragments start on a circle of radius 40, not in the centre, as if they broke off
            // the shield's rim, and end at 100. They are 36 degrees apart, so ten of them fill the
            // circle; another count needs another angle.
            V2 d = polar(i * 36.0f + 10, 40 + 60 * u);
            Pose p;
            p.x = d.x;
            p.y = d.y;
            // Odd and even fragments spin in opposite directions, 200 degrees by the end, so that
            // neighbours do not turn in unison.
            p.rotation = (i % 2 ? 1 : -1) * 200 * u;
            p.opacity = 255 * (1 - part(f, length / 2, length));
            return p;
        });
    return a.write("res/particle");
}

// The rage announcement around a craft: a burst, a slowly turning flame crown, and a word that
// shrinks into place within 10 frames while it drifts up. The crown and the word reach zero
// opacity at the last frame, so removing the effect then causes no visible cut.
bool furious() {
    ArmatureJson a("baozoutexiao", 240, 240);
    std::vector<std::string> ringFrames;
    for (int f = 0; f < 6; ++f)
        ringFrames.push_back(a.frame(numbered("ring", f + 1), EffectArt::burst(220, rgb(255, 80, 40), f / 5.0f)));
    std::string crown = a.frame("crown", flameCrown(200, rgb(255, 110, 30), 14, 3u));
    std::string word = a.frame("text", text("FURIOUS!", 44, rgb(255, 255, 210), rgb(255, 90, 30), rgb(255, 60, 20)));
    a.bone("crown", {crown}, 0, 0, 0);
    a.bone("ring", ringFrames, 0, 0, 1);
    a.bone("text", {word}, 0, 70, 2);
    const int length = 54;  // removed after 0.9 s
    a.movement("play", length, false);
    a.track("ring", 0, length, 6, [&](int f) {
        Pose p;
        // The last picture is reached at frame 30 and stays up until frame 54, where the plain
        // division would give 9.
        p.display = std::min(f / 6, 5);
        p.hold = true;
        return p;
    });
    a.track("crown", 0, length, 3, [&](int f) {
        Pose p;
        p.scale = 0.6f + 0.7f * easeOut(part(f, 0, length));
        p.rotation = 40 * part(f, 0, length);
        p.opacity = 255 * (1 - part(f, length / 2, length));
        return p;
    });
    a.track("text", 0, length, 3, [&](int f) {
        Pose p;
        p.y = 30 * easeOut(part(f, 0, length));
        p.scale = 1.6f - 0.6f * easeOut(part(f, 0, 10));
        p.opacity = 255 * part(f, 0, 6) * (1 - part(f, 40, length));
        return p;
    });
    return a.write("res/particle/baozou");
}

// A loop of streaks running past the craft, with a pulsing bow wave ahead and a trail behind. As
// it repeats without a break, the motion has to match at frame 0 and frame 24: the waves complete
// whole periods, and the streaks wrap around while they are faint.
bool sprint() {
    ArmatureJson a("chongcipart", 240, 320);
    std::string line = a.frame("line", streak(20, 150, rgb(120, 200, 255)));
    std::string bow = a.frame("bow", bowShock(150, 60));
    std::string trail = a.frame("trail", streak(60, 200, rgb(90, 170, 255)));
    a.bone("trail", {trail}, 0, -110, 0);
    a.bone("bow", {bow}, 0, 62, 2);
    // The middle between -38 and 38 is left free of streaks, so they pass beside the craft and its
    // trail.
    const float xs[] = {-96, -64, -38, 38, 64, 96, -80, 80};
    for (int i = 0; i < 8; ++i) a.bone(numbered("line", i), {line}, xs[i], 0, 1);
    const int length = 24;  // loops while the sprint lasts
    a.movement("play", length, true);
    for (int i = 0; i < 8; ++i) {
        // Since 7 and 24 have no common factor, the eight streaks get eight different starting
        // points: 0, 7, 14, 21, 4, 11, 18 and 1.
        int phase = (i * 7) % length;
        a.track(numbered("line", i), 0, length, 2, [&, phase](int f) {
            float u = static_cast<float>((f + phase) % length) / length;
            Pose p;
            p.y = 150 - 320 * u;
            // The sine brings the opacity close to 0 at both ends of the run, which hides the jump
            // from y = -170 back to 150.
            p.opacity = 220 * std::sin(u * kPi);
            return p;
        });
    }
    a.track("bow", 0, length, 3, [&](int f) {
        Pose p;
        p.scale = 1 + 0.06f * std::sin(f * 2 * kPi / length);
        p.opacity = 200 + 55 * std::sin(f * 2 * kPi / length);
        return p;
    });
    a.track("trail", 0, length, 3, [&](int f) {
        Pose p;
        // Two full periods fit into the loop, twice the rate of the bow wave, and both return to
        // their starting value at the loop's end.
        p.scale = 1 + 0.08f * std::sin(f * 4 * kPi / length);
        return p;
    });
    return a.write("res/particle");
}

// The big finishing effect, staged in time: the flash is gone by frame 30, two shock rings follow
// each other by 12 frames, the bolts fade by 60, and the word stays readable until it fades from
// 150 to 180.
bool trick() {
    ArmatureJson a("zhongjibisha", 480, 800);
    std::string flash = a.frame("flash", EffectArt::softDot(160, rgb(255, 250, 230), 0.2f));
    std::string wave = a.frame("ring", ring(200, rgb(255, 220, 120), 2.5f));
    std::string bolts = a.frame("bolts", boltStar(320, rgb(160, 200, 255), 10, 41u));
    std::string word = a.frame("text", text("SKY CLEAR!", 60, rgb(255, 255, 230), rgb(255, 170, 40), rgb(255, 110, 30)));
    a.bone("flash", {flash}, 0, 0, 0);
    a.bone("ring_1", {wave}, 0, 0, 1);
    a.bone("ring_2", {wave}, 0, 0, 1);
    a.bone("bolts", {bolts}, 0, 0, 2);
    a.bone("text", {word}, 0, 150, 3);
    const int length = 180;  // the fight removes it after 3 s
    a.movement("play", length, false);
    a.track("flash", 0, length, 3, [&](int f) {
        Pose p;
        p.scale = 0.5f + 7 * easeOut(part(f, 0, 24));
        p.opacity = 255 * (1 - part(f, 6, 30));
        return p;
    });
    for (int r = 0; r < 2; ++r)
        a.track(numbered("ring", r + 1), 0, length, 3, [&, r](int f) {
            int start = r * 12;
            Pose p;
            p.scale = 0.2f + 5.5f * easeOut(part(f, start, start + 45));
            // The check before the start is needed because part returns 0 there, and the formula
            // alone would show the waiting ring at full opacity.
            p.opacity = f < start ? 0 : 255 * (1 - part(f, start, start + 45));
            return p;
        });
    a.track("bolts", 0, length, 3, [&](int f) {
        Pose p;
        p.scale = 0.6f + 1.6f * easeOut(part(f, 0, 30));
        p.rotation = 30 * part(f, 0, 60);
        // The track's step is 3 as well, so successive keys alternate between 255 and 160 and the
        // bolts flicker. The next line fades this from frame 30 on.
        p.opacity = (f / 3) % 2 ? 160 : 255;
        p.opacity *= 1 - part(f, 30, 60);
        return p;
    });
    a.track("text", 0, length, 3, [&](int f) {
        Pose p;
        p.scale = 1 + 2 * (1 - easeOut(part(f, 6, 18)));
        p.opacity = 255 * part(f, 6, 10) * (1 - part(f, 150, length));
        return p;
    });
    return a.write("res/particle");
}

// A looping blessing: gently beating wings, a turning halo and four rising motes. The length of 48
// is four halo pictures of 12 frames, and at frame 48 the index is back at 0, so changing the
// length or the number of halos must keep this product.
bool blessing() {
    ArmatureJson a("zuoqi_01", 200, 200);
    std::vector<std::string> halos;
    for (int f = 0; f < 4; ++f) halos.push_back(a.frame(numbered("halo", f + 1), halo(150, f)));
    std::string wing = a.frame("wings", wings(180));
    std::string mote = a.frame("mote", glint(20, rgb(255, 240, 170)));
    a.bone("wings", {wing}, 0, 10, 0);
    a.bone("halo", halos, 0, 0, 1);
    for (int i = 0; i < 4; ++i) a.bone(numbered("mote", i), {mote}, -45.0f + i * 30, 0, 2);
    const int length = 48;  // loops while the blessing lasts
    a.movement("play", length, true);
    a.track("halo", 0, length, 12, [&](int f) {
        Pose p;
        p.display = (f / 12) % 4;
        p.hold = true;
        return p;
    });
    a.track("wings", 0, length, 4, [&](int f) {
        Pose p;
        p.scale = 1 + 0.06f * std::sin(f * 2 * kPi / length);
        p.y = 3 * std::sin(f * 2 * kPi / length);
        return p;
    });
    for (int i = 0; i < 4; ++i)
        a.track(numbered("mote", i), 0, length, 4, [&, i](int f) {
            // The motes are shifted by 12 frames, a quarter of the loop, so they rise evenly one
            // after another. They are invisible when u wraps, as the sine is 0 there.
            float u = static_cast<float>((f + i * 12) % length) / length;
            Pose p;
            p.y = -40 + 100 * u;
            p.opacity = 255 * std::sin(u * kPi);
            return p;
        });
    return a.write("res/particle/zhufu");
}

// The power-up notice: a short burst, three arrows shooting up and a word that outlasts them. The
// arrows end by frame 58, whereas the word starts fading at 80.
bool attackUp() {
    ArmatureJson a("gongjijiaqiang", 200, 240);
    std::vector<std::string> bursts;
    for (int f = 0; f < 6; ++f)
        bursts.push_back(a.frame(numbered("burst", f + 1), EffectArt::burst(160, rgb(255, 200, 70), f / 5.0f)));
    std::string arrow = a.frame("arrow", upArrow(40, rgb(255, 170, 40)));
    std::string word = a.frame("text", text("POWER UP", 40, rgb(255, 255, 220), rgb(255, 140, 40), rgb(255, 100, 30)));
    a.bone("burst", bursts, 0, 0, 0);
    for (int i = 0; i < 3; ++i) a.bone(numbered("arrow", i), {arrow}, -40.0f + i * 40, -10, 1);
    a.bone("text", {word}, 0, 60, 2);
    const int length = 120;  // removed after 2 s
    a.movement("play", length, false);
    a.track("burst", 0, length, 5, [&](int f) {
        Pose p;
        p.display = std::min(f / 5, 5);
        // Six pictures of 5 frames are through at frame 30, after which the burst is hidden while
        // the rest of the movement goes on.
        p.opacity = f < 30 ? 255 : 0;
        p.hold = true;
        return p;
    });
    for (int i = 0; i < 3; ++i)
        a.track(numbered("arrow", i), 0, length, 3, [&, i](int f) {
            // The middle arrow leads and the outer two follow 8 frames later, which makes the
            // group rise as a wedge.
            int start = i == 1 ? 0 : 8;
            float u = part(f, start, start + 50);
            Pose p;
            p.y = 70 * easeOut(u);
            p.opacity = f < start ? 0 : 255 * (1 - u);
            return p;
        });
    a.track("text", 0, length, 3, [&](int f) {
        Pose p;
        p.y = 30 * easeOut(part(f, 0, length));
        p.scale = 1.5f - 0.5f * easeOut(part(f, 0, 10));
        p.opacity = 255 * part(f, 0, 6) * (1 - part(f, 80, length));
        return p;
    });
    return a.write("res/particle");
}

// The template for the rage circles; colour and seed are what tells its variants apart, and the
// timing is common to them.
bool rageCircle(const char* name, RGBA c, unsigned seed) {
    ArmatureJson a(name, 320, 320);
    std::string crown = a.frame("crown", flameCrown(300, c, 18, seed));
    std::vector<std::string> bursts;
    for (int f = 0; f < 6; ++f) bursts.push_back(a.frame(numbered("burst", f + 1), EffectArt::burst(300, c, f / 5.0f)));
    std::string spark = a.frame("spark", EffectArt::softDot(24, lighten(c, 0.4f), 0.15f));
    a.bone("crown", {crown}, 0, 0, 0);
    a.bone("burst", bursts, 0, 0, 1);
    for (int i = 0; i < 6; ++i) a.bone(numbered("spark", i), {spark}, -100.0f + i * 40, -60, 2);
    const int length = 150;  // removed after 2.5 s
    a.movement("play", length, false);
    a.track("crown", 0, length, 5, [&](int f) {
        Pose p;
        // Grows from 0.5 to 1.1 within 30 frames, with a small throb on top. The throb's period of
        // 20 is sampled in steps of 5, so the keys hit its zero points and both extremes; a step
        // of 10 would lose it entirely.
        p.scale = 0.5f + 0.6f * easeOut(part(f, 0, 30)) + 0.05f * std::sin(f * 2 * kPi / 20);
        p.rotation = -60 * part(f, 0, length);
        p.opacity = 255 * part(f, 0, 10) * (1 - part(f, 120, length));
        return p;
    });
    a.track("burst", 0, length, 6, [&](int f) {
        Pose p;
        p.display = (f / 6) % 6;
        // One run of the burst takes 36 frames, so cutting it at 72 ends it after exactly two
        // runs.
        p.opacity = f < 72 ? 255 : 0;
        p.hold = true;
        return p;
    });
    for (int i = 0; i < 6; ++i)
        a.track(numbered("spark", i), 0, length, 5, [&, i](int f) {
            // The sparks rise in cycles of 50 frames, three in the whole movement, and the shift
            // of 17 frames keeps neighbours out of step.
            float u = static_cast<float>((f + i * 17) % 50) / 50;
            Pose p;
            p.y = 160 * u;
            p.opacity = 255 * std::sin(u * kPi) * (1 - part(f, 120, length));
            return p;
        });
    return a.write("res/particle/baozou");
}

// Coins circling a golden vortex, as a loop. The vortex and the coins make one full turn in 60
// frames and therefore end where they began.
bool goldShower() {
    ArmatureJson a("xiaomonvtexiao", 200, 200);
    std::string vortex = a.frame("swirl", swirl(180, rgb(255, 210, 80)));
    std::vector<std::string> coins;
    for (int f = 0; f < 4; ++f) coins.push_back(a.frame(numbered("coin", f + 1), EffectArt::coin(f * 2, 16, 28)));
    std::string spark = a.frame("spark", glint(24, rgb(255, 240, 150)));
    a.bone("swirl", {vortex}, 0, 0, 0);
    for (int i = 0; i < 6; ++i) {
        V2 d = polar(i * 60.0f, 62);
        a.bone(numbered("coin", i), coins, d.x, d.y, 2, i % 4);
    }
    for (int i = 0; i < 3; ++i) a.bone(numbered("spark", i), {spark}, -40.0f + i * 40, 30.0f - i * 25, 3);
    // Coins circle the vortex.
    const int length = 60;  // loops while the shower lasts
    a.movement("play", length, true);
    a.track("swirl", 0, length, 5, [&](int f) {
        Pose p;
        p.rotation = 360 * part(f, 0, length);
        return p;
    });
    for (int i = 0; i < 6; ++i)
        a.track(numbered("coin", i), 0, length, 5, [&, i](int f) {
            float ang = i * 60.0f + 360 * part(f, 0, length);
            // A pose is an offset from the bone's own place, so the home position on the circle is
            // subtracted from the current one. Setting the current point directly would add the
            // radius twice. The home here must match the one used when the bones were made. The
            // orbit also breathes by 8 units, twice per loop.
            V2 home = polar(i * 60.0f, 62), now = polar(ang, 62 + 8 * std::sin(f * 4 * kPi / length));
            Pose p;
            p.x = now.x - home.x;
            p.y = now.y - home.y;
            // Five frames per picture give 12 changes in a loop, a multiple of the 4 pictures, so
            // the sequence closes; adding i makes neighbouring coins show different pictures.
            p.display = (f / 5 + i) % 4;
            return p;
        });
    for (int i = 0; i < 3; ++i)
        a.track(numbered("spark", i), 0, length, 4, [&, i](int f) {
            float u = static_cast<float>((f + i * 20) % length) / length;
            Pose p;
            p.scale = 0.4f + std::sin(u * kPi);
            p.opacity = 255 * std::sin(u * kPi);
            return p;
        });
    return a.write("res/particle");
}

// A looping strip that warns first and strikes after: up to frame 60 the column flickers dimly and
// the sign blinks, then the sign goes dark, the column turns full and the bolt flashes until frame
// 90. The three tracks share the limit of 60 and must be changed together.
bool thunderWarning() {
    ArmatureJson a("thunder_warning", 120, 800);
    std::string glow = a.frame("column", column(120, 800, rgb(120, 160, 255)));
    std::string bolt = a.frame("bolt", boltColumn(60, 800, 7u));
    std::string sign = a.frame("sign", warningSign(56));
    a.bone("column", {glow}, 0, 0, 0);
    a.bone("bolt", {bolt}, 0, 0, 1);
    a.bone("sign", {sign}, 0, 0, 2);
    const int length = 90;
    a.movement("play", length, true);
    a.track("column", 0, length, 5, [&](int f) {
        Pose p;
        p.opacity = f < 60 ? 80 + 60 * ((f / 10) % 2) : 255;
        return p;
    });
    a.track("bolt", 0, length, 3, [&](int f) {
        Pose p;
        // From frame 60 on the bolt switches with each key of the 3 frame step, starting lit
        // because 60 / 3 is even.
        p.opacity = f >= 60 && (f / 3) % 2 == 0 ? 255 : 0;
        p.hold = true;
        return p;
    });
    a.track("sign", 0, length, 5, [&](int f) {
        Pose p;
        p.opacity = f < 60 && (f / 10) % 2 == 0 ? 255 : 0;
        p.hold = true;
        return p;
    });
    return a.write("res/particle");
}

// The pre-fight scene's buttons: a light sweeps over them and glints pop, once per 1.75 s.
bool buttonShine(const char* name, RGBA c, int glints, int w, int h) {
    ArmatureJson a(name, w, h);
    std::string bar = a.frame("sweep", sweep(w / 2, h));
    std::string star = a.frame("glint", glint(36, c));
    std::string aura = a.frame("aura", EffectArt::softDot(std::max(w, h), c, 0.15f));
    a.bone("aura", {aura}, 0, 0, 0);
    a.bone("sweep", {bar}, 0, 0, 1);
    for (int i = 0; i < glints; ++i) {
        // Places the glints on a circle fitted to the shorter side, so they stay within buttons
        // that are not square.
        V2 d = polar(i * 360.0f / glints + 30, std::min(w, h) * 0.38f);
        a.bone(numbered("glint", i), {star}, d.x, d.y, 2);
    }
    const int length = 105;
    a.movement("play", length, false);
    a.track("aura", 0, length, 5, [&](int f) {
        Pose p;
        p.opacity = 90 + 70 * std::sin(f * 2 * kPi / length);
        return p;
    });
    a.track("sweep", 0, length, 3, [&](int f) {
        Pose p;
        p.x = -w * 0.6f + w * 1.2f * part(f, 0, 30);
        // The sine is 0 at both ends of the sweep, so the bar fades in and out instead of popping
        // up at the edge. It rests unseen for the remaining frames.
        p.opacity = f <= 30 ? 255 * std::sin(part(f, 0, 30) * kPi) : 0;
        return p;
    });
    for (int i = 0; i < glints; ++i)
        a.track(numbered("glint", i), 0, length, 3, [&, i](int f) {
            // Glints follow 12 frames apart and last 24 frames. The fifth ends at 24 + 48 + 24 =
            // 96, within the length of 105; a sixth would end at 108 and be cut off.
            int start = 24 + i * 12;
            float u = part(f, start, start + 24);
            Pose p;
            p.scale = std::sin(u * kPi);
            p.rotation = 90 * u;
            p.opacity = f < start ? 0 : 255 * std::sin(u * kPi);
            return p;
        });
    return a.write("res/animation/effect/ui_main");
}

}  // namespace

// Writes the whole set and reports whether all of it succeeded. The &= evaluates its right side
// even after a failure, so one effect that cannot be written does not keep the later ones from
// being produced; a chain of && would stop there.
bool EffectArmatures::writeAll() {
    bool ok = true;
    // The small blast lasts 32 frames without embers, the large one 40 frames with them.
    ok &= explosion("baozha", 120, 8, 4, 7u, false);
    ok &= explosion("baozha2", 200, 8, 5, 31u, true);
    ok &= bossWarning();
    ok &= shieldBreak();
    ok &= furious();
    ok &= sprint();
    ok &= trick();
    ok &= blessing();
    ok &= attackUp();
    ok &= rageCircle("baozoubianshen", rgb(255, 70, 40), 5u);
    ok &= rageCircle("baozoubianshenblue", rgb(70, 150, 255), 9u);
    ok &= rageCircle("baozoubianshenfazhenyellow", rgb(255, 200, 50), 13u);
    ok &= goldShower();
    ok &= thunderWarning();
    ok &= buttonShine("shop", rgb(120, 220, 255), 3, 120, 120);
    ok &= buttonShine("tuhaodalibaoshouye", rgb(255, 210, 80), 5, 140, 140);
    ok &= buttonShine("yimaoqianlibaoshouye", rgb(255, 120, 200), 4, 130, 130);
    ok &= buttonShine("yiyuanqianlibaoshouye", rgb(255, 160, 70), 4, 130, 130);
    return ok;
}

}  // namespace skyjoust
