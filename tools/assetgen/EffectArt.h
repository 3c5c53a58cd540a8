// Effects: gold coins and point gems (spinning frames), explosions, the hit spark, the shield and magic-circle
// pictures, and the drawing pieces the effect animations are made of.
#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"

namespace skyjoust {

class EffectArt {
public:
    static bool writeAll();
    static Canvas coin(int frame, int frames, int size);
    static Canvas pointGem(int frame, int frames, int size);
    static Canvas explosion(float t, int size, unsigned seed);
    // A round soft light; `core` is the solid centre's radius as a part of the size.
    static Canvas softDot(int size, RGBA c, float core);
    // A glowing circle of runes around a star of `points` points.
    static Canvas magicCircle(int size, RGBA c, int points);
    // An expanding ring burst: t 0..1 grows the ring and fades it.
    static Canvas burst(int size, RGBA c, float t);
    // A glowing caption as wide as its text needs, `h` pixels tall.
    static Canvas textBanner(const std::string& text, int h, RGBA top, RGBA bottom, RGBA glowColour);
};

}  // namespace skyjoust
