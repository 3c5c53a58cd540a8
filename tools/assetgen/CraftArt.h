// The player's side: five dragons (101-105), their riders (201-205) and five wing-men (301-305), as
// animation sheets, pre-fight pictures and icons.
#pragma once

#include "tools/assetgen/Canvas.h"

namespace skyjoust {

class CraftArt {
public:
    // Writes every sheet, picture and icon of the player's characters. Returns false when a file failed.
    static bool writeAll();

    // Single renders, also used by the contact sheet.
    static Canvas dragon(int id, int size, float phase, bool withRider);
    // sway -1..1 moves the cape (two frames: -1 and 1).
    static Canvas rider(int id, int size, float sway = 0);
    static Canvas wingman(int id, int size, float phase);
};

}  // namespace skyjoust
