#include "src/waves/FightWave.h"

#include "src/data/JsonCell.h"

namespace skyjoust {

FightWave FightWave::read(const rapidjson::Value& row) {
    FightWave wave;
    if (!row.IsArray()) return wave;
    wave.id = jsoncell::toInt(jsoncell::at(row, 0));
    wave.name = jsoncell::toString(jsoncell::at(row, 1));
    wave.afterId = jsoncell::toInt(jsoncell::at(row, 2));
    wave.startType = static_cast<WaveStartType>(jsoncell::toInt(jsoncell::at(row, 3)));
    wave.delay = jsoncell::toFloat(jsoncell::at(row, 4));
    return wave;
}

}  // namespace skyjoust
