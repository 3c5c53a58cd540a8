#pragma once

#include <array>
#include <string>

#include "engine/base/Color.h"

namespace skyjoust {

// One row of "res/table/DragonInfoTable.json": what a dragon is, whatever its level.
struct DragonInfo {
    int id = 0;
    int levelMax = 0;
    float unlockPrice = 0;  // -1: not for gold; 0: sold through the script shop
    int stars = 0;
    float furiousTime = 0;
    std::string planeName;
    std::string furious;
    std::string iconFile;
    std::string pictureFile;
    std::string armatureFile;
    float collisonX = 0;
    float collisonY = 0;
    float collisonScale = 0;  // percent
    float mpRecover = 0;      // per second while no skill runs
    float mpDrain = 0;        // per second while the skill runs
    eng::Color3B nameColor{0, 0, 0};
    float skillMP = 0;
    // Always three names, so the hit code may pick any of them.
    std::array<std::string, 3> hitEffects;
};

}  // namespace skyjoust
