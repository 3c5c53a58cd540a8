// The heads-up display and menu pieces: the sheet "res/ui/resources00.png" with "res/ui/resources.plist",
// the digit strips and label atlas, the gauges and bars that are loaded as separate pictures.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Sheet.h"

namespace skyjoust {

class HudArt {
public:
    // Fills `sheet` with the HUD frames and writes it with the separate pictures.
    static bool writeAll(Sheet& sheet);
    // A strip of the given characters, one cell each (digit strips and label atlases).
    static Canvas digitStrip(const std::string& chars, int cellW, int cellH, RGBA top, RGBA bottom, RGBA rim);
    // The item pick-up icons by frame name ("item_<name>.png").
    static const std::vector<std::string>& itemNames();
};

}  // namespace skyjoust
