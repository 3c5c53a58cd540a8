#pragma once

namespace skyjoust {

// One row of "res/table/KnightLevelInfoTable.json": a rider at one level. A rider has no attack column.
struct KnightLevelInfo {
    int id = 0;
    int level = 0;
    int hp = 0;
    int atk = 0;
    int growPoint = 0;
};

}  // namespace skyjoust
