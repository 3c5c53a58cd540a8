/*
 * Times the work between frameStarts() and frameEnded() and, while a file is open, writes it out
 * with the fight's counters. good_ gathers failures from open() on, so close() answers for the
 * whole file.
 */
#include "app/FrameStats.h"

#include "engine/base/Clock.h"
#include "src/battle/FightCounters.h"

namespace skyjoust {

FrameStats::~FrameStats() { close(); }

bool FrameStats::open(const std::string& path) {
    close();
    file_ = std::fopen(path.c_str(), "w");
    good_ = file_ != nullptr;
    return good_;
}

void FrameStats::frameStarts() { startedAt_ = eng::Clock::monotonicSeconds(); }

void FrameStats::frameEnded(uint64_t frame, const FightCounters& counters) {
    const double milliseconds = (eng::Clock::monotonicSeconds() - startedAt_) * 1000.0;
    // Kept even with no file open, as the getter does not depend on one.
    lastMilliseconds_ = milliseconds;
    if (!file_) return;
    if (std::fprintf(file_,
                     "{\"frame\":%llu,\"ms\":%.3f,\"enemyBullets\":%zu,\"playerBullets\":%zu,\"enemies\":%zu,"
                     "\"drawCalls\":%zu}\n",
                     static_cast<unsigned long long>(frame), milliseconds, counters.enemyBullets,
                     counters.playerBullets, counters.enemies, counters.drawCalls) < 0)
        good_ = false;
}

bool FrameStats::close() {
    if (!file_) return good_;
    // Lines may still sit in the stdio buffer, so a full disk can show up only here.
    if (std::fflush(file_) != 0) good_ = false;
    if (std::fclose(file_) != 0) good_ = false;
    file_ = nullptr;
    return good_;
}

}  // namespace skyjoust
