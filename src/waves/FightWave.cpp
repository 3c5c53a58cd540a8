#include "src/waves/FightWave.h"

#include "engine/base/JsonFields.h"

namespace skyjoust {

FightWave FightWave::read(const rapidjson::Value& row) {
    FightWave wave;
    if (!row.IsArray()) return wave;
    wave.id = eng::json::toInt(eng::json::at(row, 0));
    wave.name = eng::json::toString(eng::json::at(row, 1));
    wave.afterId = eng::json::toInt(eng::json::at(row, 2));
    wave.startType = static_cast<WaveStartType>(eng::json::toInt(eng::json::at(row, 3)));
    wave.delay = eng::json::toFloat(eng::json::at(row, 4));
    return wave;
}

}  // namespace skyjoust
