// The craft's hit area: per dragon a small opaque picture read by the pixel collision test
// ("res/collison/collison_<id>_0.png") and the three animated frames of the visible marker.
#pragma once

#include "tools/assetgen/Sheet.h"

namespace skyjoust {

class CollisionArt {
public:
    static bool writeImages();
    // Adds "collison_<id>_1.png" .. "collison_<id>_3.png" for dragons 101-105 to the enemy bullet sheet.
    static void addMarkers(Sheet& enemyBullets);
    static Canvas hitArea(int dragonId);
};

}  // namespace skyjoust
