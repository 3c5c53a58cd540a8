/*
 * Turns a stage's JSON rows into pending wave records and can trim such a list to begin at a
 * chosen wave. Reading goes row by row through read(). Trimming edits the caller's list in place
 * and redirects waits on removed rows.
 */
#include "src/waves/FightWave.h"

#include <algorithm>
#include <set>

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

std::vector<FightWave> FightWave::readList(const rapidjson::Value& rows) {
    std::vector<FightWave> waves;
    if (!rows.IsArray()) return waves;
    for (const rapidjson::Value& row : rows.GetArray())
        if (row.IsArray()) waves.push_back(read(row));
    return waves;
}

bool FightWave::startFrom(std::vector<FightWave>& waves, const std::string& first) {
    // An id is looked for before a file name, so a wave file called "2" cannot hide wave 2.
    auto start = std::find_if(waves.begin(), waves.end(), [&](const FightWave& w) { return std::to_string(w.id) == first; });
    if (start == waves.end())
        start = std::find_if(waves.begin(), waves.end(), [&](const FightWave& w) { return w.name == first; });
    if (start == waves.end()) return false;
    std::set<int> gone;
    for (auto it = waves.begin(); it != start; ++it) gone.insert(it->id);
    gone.erase(start->id);
    // Erasing moves the remaining rows, so start is taken again from erase(), which returns the
    // chosen row's new place.
    start = waves.erase(waves.begin(), start);
    start->startType = WAVE_START_AT_BEGIN;
    start->afterId = 0;
    start->delay = 0;
    // Cutting rows 1, 2, 3 at 2 leaves gone as {1}, so a later row that waited for 1 now waits for
    // 2; begin rows wait for nothing.
    for (auto it = start + 1; it != waves.end(); ++it)
        if (it->startType != WAVE_START_AT_BEGIN && gone.count(it->afterId) > 0) it->afterId = start->id;
    return true;
}

}  // namespace skyjoust
