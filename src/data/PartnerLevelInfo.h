#pragma once

#include <string>

namespace skyjoust {

// One row of "res/table/PartnerLevelInfoTable.json": a wing-man at one level.
struct PartnerLevelInfo {
    int id = 0;
    int level = 0;
    int hp = 0;
    int atk = 0;          // attack bonus in percent
    int upgradeGold = 0;  // gold to reach the next level; 0 at the highest
    std::string bullet;
};

}  // namespace skyjoust
