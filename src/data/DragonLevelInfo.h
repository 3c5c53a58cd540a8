#pragma once

#include <string>

namespace skyjoust {

// One row of "res/table/DragonLevelInfoTable.json": a dragon at one level.
struct DragonLevelInfo {
    int id = 0;
    int level = 0;
    int hp = 0;
    int atk = 0;
    int mp = 0;
    int growPoint = 0;
    int upgradeGold = 0;  // gold to reach the next level; 0 at the highest
    std::string bullet;   // the player barrage file name at this level
};

}  // namespace skyjoust
