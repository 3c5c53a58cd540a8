#pragma once

#include <cstdint>
#include <string>

namespace skyjoust {

class BulletTextureCache;
class FightLayer;

// The trace lines of the designer's commands: one JSON object a frame, written with RapidJSON (a value
// driven past every number is null, as JSON has no NaN or infinity).
class FrameTrace {
public:
    // {"frame":n,"bullets":[{"id","x","y","speed","direction","kind","age"}]}: every live bullet of the cache.
    static std::string bulletsLine(uint64_t frame, const BulletTextureCache* cache);
    // {"frame":n,"enemies":[{"wave","plane","unit","monster","x","y","hp","maxHp","dying"}],"bullets":[...]}:
    // every enemy unit of the fight's active waves (x, y in the scene) and every enemy bullet.
    static std::string fightLine(uint64_t frame, FightLayer* fight);
};

}  // namespace skyjoust
