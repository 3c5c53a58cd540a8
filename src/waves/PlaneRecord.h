#pragma once

#include <map>
#include <utility>
#include <vector>

#include "engine/base/Vec2.h"

namespace skyjoust {

// One unit of a plane record ("palneInfo" element).
struct UnitRecord {
    int index = 0;        // position in "palneInfo": the unit's number inside its plane
    int dataIndex = 0;    // monster id
    bool hasScale = false;  // "palneScale" written with a fraction or exponent
    float scale = 1;
    eng::Vec2 position;   // where the unit's "bip" bone sits inside the plane, unscaled
    bool hasDropID = false, hasGold = false, hasPoint = false;
    int dropID = -1;
    int gold = 0;
    int point = 0;
};

// A plane record of a wave file, read each time a plane with its id is spawned.
struct PlaneRecord {
    int planeID = 0;
    int pathIndex = 0;
    std::vector<UnitRecord> units;
    std::vector<int> eventIndex;
    std::vector<std::pair<int, int>> optionalPath;
    std::map<int, int> optionalEvent;  // HP percentage threshold -> event id; a repeated threshold keeps the last
    std::vector<std::pair<int, float>> nextAppear;
    std::vector<std::pair<int, float>> nextDead;
};

}  // namespace skyjoust
