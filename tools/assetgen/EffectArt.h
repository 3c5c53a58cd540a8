// Effects: gold coins and point gems (spinning frames), explosions, the hit spark and particle textures.
#pragma once

#include "tools/assetgen/Canvas.h"

namespace assetgen {

class EffectArt {
public:
    static bool writeAll();
    static Canvas coin(int frame, int frames, int size);
    static Canvas pointGem(int frame, int frames, int size);
    static Canvas explosion(float t, int size, unsigned seed);
};

}  // namespace assetgen
