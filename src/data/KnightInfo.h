#pragma once

#include <string>

namespace skyjoust {

// One row of "res/table/KnightInfoTable.json": a rider (id = its dragon's id + 100).
struct KnightInfo {
    int id = 0;
    int levelMax = 0;
    int originPoint = 0;
    int atkDouble = 0;
    float probability = 0;
    float atkIncrement = 0;
    float furiousTime = 0;
    std::string planeName;
    std::string armatureFile;
};

}  // namespace skyjoust
