#pragma once

#include <string>

// When a pending wave begins counting down its delay.
enum WaveStartType {
    WAVE_START_AT_BEGIN = 0,     // when the fight's waves begin
    WAVE_START_AFTER_START = 1,  // when wave afterId starts
    WAVE_START_AFTER_END = 2,    // when wave afterId ends
};

// One wave of a stage's list that has not started yet: [id, file, afterId, start type, delay].
struct FightWave {
    int id = 0;
    std::string file;
    int afterId = 0;
    int startType = WAVE_START_AT_BEGIN;
    float delay = 0;
    bool counting = false;
};
