#pragma once

#include <string>
#include <vector>

#include "engine/base/Rect.h"

namespace skyjoust {

// One row of "res/table/MonsterInfoTable.json": an enemy kind. Monsters have no level column.
struct MonsterInfo {
    int id = 0;
    int type = 0;
    int hp = 0;
    int level = 0;
    float bulletDelay = 0;  // seconds
    std::string planeName;
    std::string bullet;
    std::string armatureFile;
    std::vector<eng::Rect> collideRects;
};

}  // namespace skyjoust
