#pragma once

#include <array>
#include <map>
#include <vector>

#include <rapidjson/document.h>

#include "src/waves/FightWave.h"

namespace skyjoust {

// The endless-mode wave generator: sequences of ordinary and rest waves ending in a boss wave, sometimes
// followed by every bonus wave, drawn from the four bands of stage 100's "Waves" object. The difficulty
// level rises with the number of sequences; the band counts set the health of endless enemies.
// A wave id is band * 1000 + k, where k + 1 is the row id inside the band's level.
class EndlessInfo {
public:
    enum Band { STOP = 0, DODGE = 1, BOSS = 2, AWARD = 3, BAND_COUNT = 4 };
    using Level = std::map<int, FightWave>;

    // Reads the bands from the "Waves" object (absent bands have no levels).
    explicit EndlessInfo(const rapidjson::Value& waves);
    // The same from the stage table row of stage 100.
    static EndlessInfo fromStageTable();

    void createNextInfo();
    int generateWaveID();
    // The hand-out of the next wave: the record under the id's row (a default one when absent); the
    // current band becomes the id's band and that band's count goes up by one.
    FightWave takeNextWave();

    // What an enemy created now gets as addHPBar(level, band).
    int getHealthLevel() const { return bandCounts_[currentBand_]; }
    int getCurrentBand() const { return currentBand_; }
    int getBandCount(int band) const { return band >= 0 && band < BAND_COUNT ? bandCounts_[band] : 0; }
    int getLevel() const { return level_; }
    int getSequenceCount() const { return sequenceCount_; }
    bool getBonus() const { return bonus_; }
    const std::vector<int>& getSequence() const { return sequence_; }
    const std::vector<int>& getBossOrder() const { return bossOrder_; }
    // Rows of a band at a level; 0 when the band or level is absent.
    int rowCount(int band, int level) const;
    const std::vector<std::vector<Level>>& getTables() const { return tables_; }

private:
    std::vector<std::vector<Level>> tables_;  // band -> level -> row id -> wave
    int sequenceCount_ = 0;
    int level_ = 0;
    int currentBand_ = 0;
    std::array<int, BAND_COUNT> bandCounts_{};
    std::vector<int> bossOrder_;
    std::vector<int> sequence_;
    size_t position_ = 0;
    bool bonus_ = false;
};

}  // namespace skyjoust
