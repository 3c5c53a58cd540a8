#pragma once

#include <string>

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
};

}  // namespace skyjoust
