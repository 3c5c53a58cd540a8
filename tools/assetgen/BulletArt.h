// The bullet sheets: enemy bullets on transparency (bright opaque cores for the pixel collision test) and the
// player's bullets on black (the player's batch blends additively).
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Sheet.h"

namespace skyjoust {

struct NamedColour {
    std::string name;
    RGBA colour;
};

class BulletArt {
public:
    // Colours of the enemy bullets, by name, in the order the frames are listed.
    static const std::vector<NamedColour>& enemyColours();
    static const std::vector<NamedColour>& playerColours();

    // Every enemy bullet frame (the collision markers are added by CollisionArt before the sheet is written).
    static void addEnemyBullets(Sheet& sheet);
    static void addPlayerBullets(Sheet& sheet);

    // Single pictures, also used by other families (coins sparkle, the contact sheet).
    static Canvas round(RGBA c, int size, float pulse);
    static Canvas flash(int size);
};

}  // namespace skyjoust
