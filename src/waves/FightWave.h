#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace skyjoust {

// When a pending wave is released.
enum WaveStartType {
    WAVE_START_AT_BEGIN = 0,     // when the fight's waves begin
    WAVE_START_AFTER_START = 1,  // when wave afterId starts
    WAVE_START_AFTER_END = 2,    // when wave afterId ends
};

// One pending wave of a fight: a row [id, wave file name, afterId, start type, delay] of a stage's list.
struct FightWave {
    int id = 0;
    std::string name;  // wave file name, "res/table/wave/<name>.json"
    int afterId = 0;
    WaveStartType startType = WAVE_START_AT_BEGIN;
    float delay = 0;  // seconds; any JSON number
    bool counting = false;

    // A row that is not an array reads as the default record.
    static FightWave read(const rapidjson::Value& row);
    // A stage's list of waves in its order; elements that are not arrays are skipped, anything else but an
    // array is an empty list.
    static std::vector<FightWave> readList(const rapidjson::Value& rows);
    // Cuts the list so that it starts at the wave `first` (its id, or its wave file name): the rows before
    // it go, it starts as soon as the fight's waves begin, and a later wave that waited for one of the rows
    // that went waits for it instead, with its own start type and delay. False, and the list untouched,
    // when no row is `first`.
    static bool startFrom(std::vector<FightWave>& waves, const std::string& first);
};

}  // namespace skyjoust
