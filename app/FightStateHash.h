#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skyjoust {

class FightLayer;

// What a replay compares frame by frame: the random source and, while a fight runs, its counters (score,
// gold, kills, waves), the craft (position, lives, shields, MP, attack level), every enemy unit (monster,
// position, health) and every live bullet of both sides (serial, model, position, speed, direction).
// hash() folds all of it into 64 bits and allocates nothing; dump() writes the same walk as text, one line
// per object ("KIND ID field=value ..."), so two states can be told apart field by field.
class FightStateHash {
public:
    // fight: the running fight, or null (the menus: the random source alone).
    static uint64_t hash(FightLayer* fight);
    static std::vector<std::string> dump(FightLayer* fight);
};

}  // namespace skyjoust
