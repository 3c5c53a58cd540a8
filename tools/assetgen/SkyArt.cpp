#include "tools/assetgen/SkyArt.h"

#include <cmath>

#include "tools/assetgen/ImageFile.h"

namespace skyjoust {

Canvas SkyArt::sky() {
    const int W = kWidth, H = kPeriod;
    Canvas c(W, H);
    // Base: deep blue, lighter towards the middle of the screen, with slow bands that repeat with the picture.
    for (int y = 0; y < H; ++y) {
        float band = 0.5f + 0.5f * std::cos(2 * kPi * y / H) * 0.6f + 0.2f * std::cos(2 * kPi * 3 * y / H);
        for (int x = 0; x < W; ++x) {
            float cx = 1 - std::pow(std::fabs(x - W / 2.0f) / (W / 2.0f), 2.0f);
            RGBA base = mix(rgb(8, 12, 34), rgb(26, 34, 78), 0.35f * cx + 0.25f * band);
            float* p = c.at(x, y);
            p[0] = base.r;
            p[1] = base.g;
            p[2] = base.b;
            p[3] = 1;
        }
    }
    c.setView(1, {0, 0});
    Lcg rnd{2024u};
    // Every feature is drawn three times, a period apart, so that whatever crosses the top or bottom edge
    // continues on the other side.
    auto wrapped = [&](auto&& drawAt) {
        for (int k = -1; k <= 1; ++k) drawAt(static_cast<float>(k * H));
    };
    // Nebula haze.
    for (int i = 0; i < 10; ++i) {
        V2 p{rnd.next() * W, rnd.next() * H};
        float r = 40 + rnd.next() * 70;
        RGBA col = i % 3 == 0 ? rgb(90, 50, 140) : (i % 3 == 1 ? rgb(40, 80, 150) : rgb(30, 110, 140));
        wrapped([&](float dy) { c.glow(Shape::circle(p + V2{0, dy}, r * 0.3f), col, r, 0.12f); });
    }
    // Stars of three sizes.
    for (int i = 0; i < 260; ++i) {
        V2 p{rnd.next() * W, rnd.next() * H};
        float b = rnd.next();
        float r = b < 0.8f ? 0.6f : (b < 0.96f ? 1.0f : 1.5f);
        RGBA col = mix(rgb(180, 200, 255), rgb(255, 240, 220), rnd.next());
        float a = 0.35f + 0.6f * rnd.next();
        wrapped([&](float dy) {
            if (r > 1.2f) c.glow(Shape::circle(p + V2{0, dy}, r), col, 4, 0.25f * a);
            c.fill(Shape::circle(p + V2{0, dy}, r), withAlpha(col, a));
        });
    }
    // Banks of cloud along both edges frame the play field and give the scroll something to move against.
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 14; ++i) {
            float y = (i + rnd.next() * 0.8f) * H / 14.0f;
            float reach = rnd.next() < 0.3f ? 90.0f : 35.0f;
            float x = side == 0 ? rnd.next() * reach - 15 : W + 15 - rnd.next() * reach;
            float r = 18 + rnd.next() * 40;
            V2 p{x, y};
            wrapped([&](float dy) {
                c.glow(Shape::circle(p + V2{0, dy}, r * 0.6f), rgb(40, 50, 95), r * 0.8f, 0.4f);
                c.glow(Shape::circle(p + V2{side == 0 ? r * 0.2f : -r * 0.2f, dy - r * 0.25f}, r * 0.35f), rgb(85, 100, 150),
                       r * 0.5f, 0.18f);
            });
        }
    }
    // Drifting clouds: clusters of soft puffs, dark blue-grey so that bullets stay readable over them.
    for (int i = 0; i < 7; ++i) {
        V2 centre{rnd.next() * W, rnd.next() * H};
        float spread = 50 + rnd.next() * 60;
        int puffs = 8 + static_cast<int>(rnd.next() * 8);
        for (int j = 0; j < puffs; ++j) {
            V2 p = centre + V2{(rnd.next() - 0.5f) * spread * 2.2f, (rnd.next() - 0.5f) * spread * 0.6f};
            float r = 14 + rnd.next() * 26;
            wrapped([&](float dy) {
                c.glow(Shape::circle(p + V2{0, dy}, r * 0.5f), rgb(70, 85, 130), r, 0.16f);
                c.glow(Shape::circle(p + V2{0, dy - r * 0.2f}, r * 0.3f), rgb(120, 135, 180), r * 0.6f, 0.08f);
            });
        }
    }
    return c;
}

bool SkyArt::writeAll() { return ImageFile::writeJpg("res/bg.jpg", sky(), 90); }

}  // namespace skyjoust
