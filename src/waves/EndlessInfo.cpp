/*
 * Loads wave records into band, level and row tables, then hands them out one at a time.
 * takeNextWave asks generateWaveID for an id, which builds a new sequence through createNextInfo
 * whenever the last one is used up. Rest and bonus waves come from level 0, ordinary and boss
 * waves from the current level_. Since level_ changes only when a sequence is built, the ids of a
 * sequence are looked up at the level they were drawn for.
 */
#include "src/waves/EndlessInfo.h"

#include <utility>

#include "engine/base/JsonFields.h"
#include "engine/base/Random.h"
#include "src/data/TableManager.h"

namespace skyjoust {

namespace {
const char* const BAND_KEYS[EndlessInfo::BAND_COUNT] = {"stop", "dodge", "boss", "award"};
constexpr int ENDLESS_STAGE = 100;
}  // namespace

EndlessInfo::EndlessInfo(const rapidjson::Value& waves) {
    tables_.resize(BAND_COUNT);
    for (int band = 0; band < BAND_COUNT; ++band) {
        const auto& levels = eng::json::member(waves, BAND_KEYS[band]);
        if (!levels.IsArray()) continue;
        for (const auto& rows : levels.GetArray()) {
            Level wavesOfLevel;
            // A level that is not an array is still added, empty, so that the levels after it keep
            // their index.
            if (rows.IsArray()) {
                for (const auto& row : rows.GetArray()) {
                    if (!row.IsArray()) continue;
                    FightWave wave = FightWave::read(row);
                    // A later row with the same id replaces the earlier one.
                    wavesOfLevel[wave.id] = wave;
                }
            }
            tables_[band].push_back(std::move(wavesOfLevel));
        }
    }
}

EndlessInfo EndlessInfo::fromStageTable() {
    return EndlessInfo(TableManager::getInstance().getStageTableValue(ENDLESS_STAGE, "Waves"));
}

int EndlessInfo::rowCount(int band, int atLevel) const {
    if (band < 0 || band >= BAND_COUNT || atLevel < 0) return 0;
    const auto& levels = tables_[band];
    return atLevel < static_cast<int>(levels.size()) ? static_cast<int>(levels[atLevel].size()) : 0;
}

void EndlessInfo::createNextInfo() {
    int old = sequenceCount_;
    sequenceCount_ = old + 1;
    // Sequences 1 to 9 use level 0, 10 to 19 level 1, and those from 20 on level 2.
    int newLevel = (old >= 9 && old <= 18) ? 1 : (old >= 19 ? 2 : 0);

    // The shuffled order is used up before it is dealt again, so no boss returns within a level
    // until the others have appeared.
    if (newLevel != level_ || bossOrder_.empty()) {
        level_ = newLevel;
        bossOrder_.clear();
        int bosses = rowCount(BOSS, level_);
        for (int i = 0; i < bosses; ++i) bossOrder_.push_back(i);
        for (int i = 1; i < bosses; ++i) std::swap(bossOrder_[i], bossOrder_[eng::random31() % (i + 1)]);
    }

    // Gives 10 to 16 places, the boss included; the bonus comes in 24 of 100 cases (76 to 99).
    int length = 10 + eng::random31() % 7;
    bonus_ = eng::random31() % 100 > 75;

    // Runs of ordinary waves, each closed by one rest wave. A band without rows at the level drawn from
    // adds nothing for its draw; the draw still takes its place, so the filling always ends.
    sequence_.clear();
    int dodges = rowCount(DODGE, level_);
    int stops = rowCount(STOP, 0);
    // One place is kept for the boss. With length 12 there are 11 slots: a run of 4 and a rest
    // leave 6, and a following run of 7 is cut to 6 with no rest after it.
    int slots = length - 1;
    while (slots > 0) {
        int run = 4 + eng::random31() % 4;
        for (int i = 0; i < run && slots > 0; ++i, --slots) {
            int r = eng::random31();
            if (dodges > 0) sequence_.push_back(1000 + r % dodges);
        }
        if (slots <= 0) break;
        int r = eng::random31();
        if (stops > 0) sequence_.push_back(r % stops);
        --slots;
    }

    if (!bossOrder_.empty()) {
        sequence_.push_back(2000 + bossOrder_.back());
        bossOrder_.pop_back();
    }
    if (bonus_) {
        int awards = rowCount(AWARD, 0);
        for (int k = 0; k < awards; ++k) sequence_.push_back(3000 + k);
    }
    position_ = 0;
}

int EndlessInfo::generateWaveID() {
    if (position_ >= sequence_.size()) createNextInfo();
    // Every band empty: nothing can be drawn, and the rest wave id 0 reads as a default record.
    if (position_ >= sequence_.size()) return 0;
    return sequence_[position_++];
}

FightWave EndlessInfo::takeNextWave() {
    int id = generateWaveID();
    int band = id / 1000;
    if (band < 0 || band >= BAND_COUNT) band = STOP;
    // Id 2003 is band 2, row 4. Row ids must run from 1 without gaps for each drawn id to find its
    // record.
    int row = id % 1000 + 1;
    int atLevel = (band == DODGE || band == BOSS) ? level_ : 0;
    FightWave wave;
    if (atLevel < static_cast<int>(tables_[band].size())) {
        const auto& rows = tables_[band][atLevel];
        auto it = rows.find(row);
        if (it != rows.end()) wave = it->second;
    }
    wave.id = 0;  // the only pending wave, kept under id 0
    currentBand_ = band;
    bandCounts_[band] += 1;
    return wave;
}

}  // namespace skyjoust
