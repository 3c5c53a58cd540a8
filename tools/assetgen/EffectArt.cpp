/*
 * Draws coins, gems, explosions, particle textures, a shield and magic circles from vector shapes,
 * and saves them as sheets and single PNG files. Each drawing function returns a fresh canvas;
 * writeAll calls most of them, packs the animation frames into two sheets and writes the still
 * pictures one by one, while burst and textBanner only hand their canvas to a caller. Later shapes
 * cover earlier ones, so the order of the glow and fill calls matters. The random shapes start
 * from fixed seeds, which keeps a picture the same from run to run.
 */
#include "tools/assetgen/EffectArt.h"

#include <cmath>
#include <cstdio>

#include "tools/assetgen/BulletArt.h"
#include "tools/assetgen/Glyphs.h"
#include "tools/assetgen/ImageFile.h"
#include "tools/assetgen/Sheet.h"

namespace skyjoust {

namespace {

const RGBA kWhite{1, 1, 1, 1};

}  // namespace


// The solid radius and the glow's reach add up to half the size, so the light fades out at the
// picture's edge. Size 64 with core 0.06 gives 3.84 + 28.16 = 32. Keep `core` below 0.5, or no
// reach is left for the glow.
Canvas EffectArt::softDot(int size, RGBA c, float core) {
    Canvas k(size, size);
    k.centreView(size);
    k.glow(Shape::circle({0, 0}, size * core), c, size * (0.5f - core), 1.0f);
    return k;
}

Canvas EffectArt::magicCircle(int size, RGBA c, int points) {
    Canvas k(size, size);
    k.centreView(100);
    k.glow(Shape::ring({0, 0}, 44, 2), c, 5, 0.5f);
    k.fill(Shape::ring({0, 0}, 46, 2.5f), lighten(c, 0.4f));
    k.fill(Shape::ring({0, 0}, 40, 1.2f), c);
    k.fill(Shape::ring({0, 0}, 24, 1.5f), c);
    // This inner radius puts the star's edges on straight lines from tip to tip, as in a drawn
    // pentagram or hexagram. For 6 points it is 40 * 0.5 / 0.866 = 23.1, for 5 points 15.3. It
    // falls to zero at 4 points and below zero at 3, so `points` must be at least 5.
    Shape star = Shape::star({0, 0}, points, 40, 40 * std::cos(kPi * 2 / points) / std::cos(kPi / points), -90);
    k.fill(star.outline(1.4f), lighten(c, 0.3f));
    // Two dots per star point, between the rings at 40 and 46. They start at -90 degrees like the
    // star, so every second dot sits beyond a tip.
    for (int i = 0; i < points * 2; ++i) {
        V2 p = polar(i * 180.0f / points - 90, 43);
        k.fill(Shape::circle(p, 1.6f), lighten(c, 0.5f));
    }
    k.glow(Shape::circle({0, 0}, 6), c, 16, 0.35f);
    return k;
}

Canvas EffectArt::burst(int size, RGBA c, float t) {
    Canvas k(size, size);
    k.centreView(100);
    // Growth is fast at first and then slows: r is 10 at t = 0, already 37 at t = 0.5, and 46 at t
    // = 1, inside the half view of 50. The alpha falls evenly meanwhile and reaches 0 at t = 1.
    float r = 10 + 36 * (1 - (1 - t) * (1 - t));
    float a = 1 - t;
    k.glow(Shape::ring({0, 0}, r, 3), c, 10, 0.6f * a);
    k.fill(Shape::ring({0, 0}, r, 4 * a + 1), withAlpha(lighten(c, 0.5f), a));
    for (int i = 0; i < 8; ++i) {
        V2 d = polar(i * 45.0f + 22.5f, 1);
        k.fill(Shape::capsule(d * (r * 0.6f), d * (r * 0.95f), 1.5f * a + 0.2f), withAlpha(lighten(c, 0.7f), a));
    }
    // The white core shrinks and fades together, both reaching zero at t = 0.3. Without the test
    // the radius would turn negative after that.
    if (t < 0.3f) k.fill(Shape::circle({0, 0}, 14 * (1 - t / 0.3f)), withAlpha(kWhite, 1 - t / 0.3f));
    return k;
}

Canvas EffectArt::textBanner(const std::string& text, int h, RGBA top, RGBA bottom, RGBA glowColour) {
    float th = h * 0.6f;
    // The extra 0.6 h leaves 0.3 h on either side of the text, enough for the glow's reach of 0.2
    // h. For h = 50 the letters are 30 tall, with 15 pixels at the sides and 10 above and below.
    // The spacing passed here must match the one used to place and build the text, or it sits off
    // centre.
    int w = static_cast<int>(std::ceil(Glyphs::textWidth(text, th, th * 0.16f) + h * 0.6f));
    Canvas k(w, h);
    k.setView(1, {0, 0});
    Shape t = Glyphs::text(text, {(w - Glyphs::textWidth(text, th, th * 0.16f)) / 2, (h - th) / 2}, th, th * 0.16f);
    k.glow(t, glowColour, h * 0.2f, 0.6f);
    // The dark, slightly grown copy goes under the face, so only its rim shows as an outline.
    k.fill(t.grown(th * 0.07f), rgb(20, 10, 10));
    k.fill(t, linear({0, (h - th) / 2}, {0, (h + th) / 2}, top, bottom));
    return k;
}

Canvas EffectArt::coin(int frame, int frames, int size) {
    Canvas k(size, size);
    k.centreView(32);
    // A turn of the coin about its vertical axis: the face narrows to its rim and widens again.
    float a = 2 * kPi * frame / frames;
    // The lower limit keeps the coin visible when it is edge on. In a 16-frame turn, frame 0 has
    // width 12 and frame 4 would have 0, but gets 2.5.
    float w = std::max(std::fabs(std::cos(a)) * 12.0f, 2.5f);
    RGBA deep = rgb(180, 110, 10), edge = rgb(110, 60, 5);
    k.glow(Shape::ellipse({0, 0}, w, 12), rgb(255, 220, 100), 3, 0.35f);
    k.fill(Shape::ellipse({0, 0}, w + 0.5f, 12.5f), edge);
    k.fill(Shape::ellipse({0, 0}, w, 12), linear({-w, -12}, {w, 12}, rgb(255, 245, 170), deep));
    // Near edge on, the inner rim and star are left out; with 16 frames this drops them at frame 3
    // (width 4.6) as well as frame 4. Otherwise the star is squeezed by the same factor as the
    // face.
    if (w > 5) {
        k.fill(Shape::ellipse({0, 0}, w * 0.72f, 8.6f).outline(1.2f), withAlpha(deep, 0.8f));
        float sx = w / 12.0f;
        std::vector<V2> st;
        for (int i = 0; i < 10; ++i) {
            V2 p = polar(-90 + i * 36.0f, i % 2 ? 2.6f : 5.6f);
            st.push_back({p.x * sx, p.y});
        }
        k.fill(Shape::polygon(st), rgb(255, 250, 200));
    }
    if (frame % 4 == 0) k.fill(Shape::star({-w * 0.4f, -6}, 4, 4, 0.8f, -90), withAlpha(kWhite, 0.9f));
    return k;
}

Canvas EffectArt::pointGem(int frame, int frames, int size) {
    Canvas k(size, size);
    k.centreView(32);
    float a = 2 * kPi * frame / frames;
    // Turns like the coin, with a minimum half width of 3; only x values depend on w, so the
    // height stays fixed.
    float w = std::max(std::fabs(std::cos(a)) * 11.0f, 3.0f);
    RGBA c = rgb(80, 200, 255);
    k.glow(Shape::circle({0, 0}, 8), c, 6, 0.4f);
    std::vector<V2> gem{{0, -13}, {w, -4}, {w * 0.6f, 10}, {0, 13}, {-w * 0.6f, 10}, {-w, -4}};
    k.fillOutlined(Shape::polygon(gem), linear({-w, -13}, {w, 13}, rgb(220, 250, 255), rgb(30, 90, 200)), rgb(10, 40, 100), 1.2f);
    k.fill(Shape::polygon({{0, -13}, {w, -4}, {0, -1}, {-w, -4}}), withAlpha(rgb(255, 255, 255), 0.55f));
    k.fill(Shape::star({w * 0.3f, -6}, 4, 3.5f, 0.7f, -90 + frame * 10.0f), kWhite);
    return k;
}

Canvas EffectArt::explosion(float t, int size, unsigned seed) {
    Canvas k(size, size);
    k.centreView(100);
    // The same seed gives the same random numbers for every t, so a puff keeps its angle from
    // frame to frame and only moves outward and changes colour. Keep the number and order of the
    // draws independent of t, or the puffs would jump between frames.
    Lcg rnd{seed};
    // t runs 0..1: a white flash grows into an orange fireball, breaks into puffs and fades as smoke.
    float grow = 1 - (1 - t) * (1 - t);
    // Everything painted below is multiplied by this fade or gone by t = 0.5, so the picture is
    // empty at t = 1.
    float fade = 1 - smoothstep(0.55f, 1.0f, t);
    RGBA hot = mix(rgb(255, 255, 220), rgb(255, 140, 30), smoothstep(0.0f, 0.4f, t));
    RGBA outer = mix(rgb(255, 120, 20), rgb(90, 70, 70), smoothstep(0.3f, 0.9f, t));
    k.glow(Shape::circle({0, 0}, 10 + 30 * grow), rgb(255, 160, 60), 16, 0.5f * fade);
    for (int i = 0; i < 9; ++i) {
        float a = rnd.next() * 360, d = (8 + rnd.next() * 22) * grow, r = (10 + rnd.next() * 12) * (0.5f + grow);
        V2 c = polar(a, d);
        k.fill(Shape::circle(c, r), radial(c, r, withAlpha(hot, fade), withAlpha(outer, 0.85f * fade)));
    }
    if (t < 0.5f) k.fill(Shape::circle({0, 0}, 18 * (1 - t * 2) + 4), withAlpha(rgb(255, 255, 235), 1 - t * 2));
    for (int i = 0; i < 10; ++i) {
        float a = rnd.next() * 360, d = 20 + 28 * grow + rnd.next() * 6;
        V2 p = polar(a, d);
        k.fill(Shape::capsule(p * 0.8f, p, 1.4f * fade + 0.1f), withAlpha(rgb(255, 230, 140), fade));
    }
    return k;
}

bool EffectArt::writeAll() {
    // Results are gathered with &=, so a failed write does not stop the later ones but still makes
    // the function return false.
    bool ok = true;
    char buf[96];

    Sheet coins(512);
    // File names count from 1 while the drawing counts from 0; frame 16 would equal frame 0, so
    // the loop closes without a repeated picture.
    for (int f = 1; f <= 16; ++f) {
        std::snprintf(buf, sizeof buf, "glod_%d.png", f);
        coins.add(buf, coin(f - 1, 16, 32));
    }
    for (int f = 1; f <= 8; ++f) {
        std::snprintf(buf, sizeof buf, "battle_point_score_%d.png", f);
        coins.add(buf, pointGem(f - 1, 8, 32));
    }
    ok &= coins.write("res/ui", "battle_golden_coin");

    Sheet bomb(1024);
    for (int f = 1; f <= 8; ++f) {
        // Dividing by 7 makes the eight frames run over the full range, from t = 0 to t = 1.
        std::snprintf(buf, sizeof buf, "explosion_%d.png", f);
        bomb.add(buf, explosion((f - 1) / 7.0f, 96, 7u));
    }
    for (int f = 1; f <= 8; ++f) {
        std::snprintf(buf, sizeof buf, "explosion_big_%d.png", f);
        bomb.add(buf, explosion((f - 1) / 7.0f, 192, 31u));
    }
    for (int f = 1; f <= 4; ++f) {
        std::snprintf(buf, sizeof buf, "hit_spark_%d.png", f);
        // The requested sizes shrink through 34, 28, 22 and 16. Centring each flash on a 40 by 40
        // canvas gives the frames one size, so the spark does not shift as it shrinks.
        Canvas s = BulletArt::flash(40 - f * 6);
        Canvas framed(40, 40);
        framed.draw(s, (40 - s.width()) / 2, (40 - s.height()) / 2);
        bomb.add(buf, framed);
    }
    ok &= bomb.write("res/animation/effect/bomb", "explosion");

    ok &= ImageFile::writePng("res/explode_point.png", BulletArt::flash(32));

    // Particle textures.
    ok &= ImageFile::writePng("res/particle/particle_glow.png", softDot(64, {1, 1, 1, 1}, 0.06f));
    ok &= ImageFile::writePng("res/particle/particle_spark.png", BulletArt::flash(32));
    {
        Canvas star(32, 32);
        star.centreView(32);
        star.glow(Shape::star({0, 0}, 5, 13, 5.5f, -90), {1, 1, 1, 1}, 3, 0.5f);
        star.fill(Shape::star({0, 0}, 5, 13, 5.5f, -90), {1, 1, 1, 1});
        ok &= ImageFile::writePng("res/particle/particle_star.png", star);
    }
    {
        Canvas smoke(64, 64);
        smoke.centreView(64);
        Lcg rnd{99u};
        for (int i = 0; i < 7; ++i) {
            // Braces evaluate x before y, which keeps the random sequence fixed. Centres lie
            // within 11 of the middle, and 11 + 11 + 10 = 32 keeps each glow inside the picture
            // along both axes.
            V2 c{(rnd.next() - 0.5f) * 22, (rnd.next() - 0.5f) * 22};
            smoke.glow(Shape::circle(c, 6 + rnd.next() * 5), rgb(200, 200, 205), 10, 0.3f);
        }
        ok &= ImageFile::writePng("res/particle/particle_smoke.png", smoke);
    }
    {
        Canvas ring(64, 64);
        ring.centreView(64);
        ring.glow(Shape::ring({0, 0}, 24, 2), rgb(160, 230, 255), 5, 0.6f);
        ring.fill(Shape::ring({0, 0}, 24, 2.4f), rgb(230, 250, 255));
        ok &= ImageFile::writePng("res/particle/A0005_0201.png", ring);
    }
    ok &= ImageFile::writePng("res/particle/A0005_0203.png", magicCircle(64, rgb(120, 220, 255), 6));
    ok &= ImageFile::writePng("res/particle/A0005_0802.png", softDot(32, rgb(255, 230, 160), 0.08f));
    ok &= ImageFile::writePng("res/particle/duqou1_02.png", softDot(32, rgb(120, 255, 90), 0.12f));
    ok &= ImageFile::writePng("res/particle/yuhuadian.png", softDot(32, rgb(255, 220, 250), 0.1f));
    {
        Canvas shock(64, 64);
        shock.centreView(64);
        Lcg rnd{5u};
        for (int arm = 0; arm < 6; ++arm) {
            std::vector<V2> pts{{0, 0}};
            float a = arm * 60.0f;
            // Each arm steps outward through radii 7, 14, 21 and 28, bent by up to 25 degrees
            // either way. With arms 60 degrees apart, neighbours cannot cross.
            for (int s = 1; s <= 4; ++s) pts.push_back(polar(a + (rnd.next() - 0.5f) * 50, 28.0f * s / 4));
            shock.glow(Shape::polyline(pts, 1.5f), rgb(140, 190, 255), 4, 0.5f);
            shock.fill(Shape::polyline(pts, 1.6f), rgb(240, 250, 255));
        }
        ok &= ImageFile::writePng("res/particle/bingbao1_04.png", shock);
    }
    {
        Canvas shield(128, 128);
        shield.centreView(128);
        RGBA c = rgb(110, 210, 255);
        shield.fill(Shape::circle({0, 0}, 58), radial({0, 0}, 58, withAlpha(c, 0.05f), withAlpha(c, 0.35f)));
        shield.glow(Shape::ring({0, 0}, 58, 2), c, 5, 0.6f);
        shield.fill(Shape::ring({0, 0}, 58, 2.5f), lighten(c, 0.5f));
        // Six cells surround an empty middle. Centres are 30 apart and a cell is about 27.7 across
        // its flat sides, so a narrow gap stays between neighbours.
        for (int i = 0; i < 6; ++i) {
            std::vector<V2> hex;
            V2 o = polar(i * 60.0f, 30);
            for (int j = 0; j < 6; ++j) hex.push_back(o + polar(j * 60.0f + 30, 16));
            shield.fill(Shape::polygon(hex).outline(1.2f), withAlpha(lighten(c, 0.3f), 0.45f));
        }
        shield.fill(Shape::ellipse({-22, -30}, 14, 6, -35), withAlpha(kWhite, 0.45f));
        ok &= ImageFile::writePng("res/particle/UI/hudun.png", shield);
    }
    ok &= ImageFile::writePng("res/particle/UI/shikong.png", magicCircle(200, rgb(190, 140, 255), 8));
    ok &= ImageFile::writePng("res/particle/baozou/baozoubianshenfazhen0.png", magicCircle(256, rgb(255, 70, 50), 5));
    ok &= ImageFile::writePng("res/particle/baozou/baozoubianshenfazhenblue0.png", magicCircle(256, rgb(70, 160, 255), 5));
    ok &= ImageFile::writePng("res/particle/baozou/baozoubianshenfazhenyellow0.png", magicCircle(256, rgb(255, 210, 60), 5));
    return ok;
}

}  // namespace skyjoust
