#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace skyjoust {

struct FightCounters;

// The --stats file: one JSON line per frame with the frame's number (1 is the first), the real time its work
// took in milliseconds, and the fight's counters after it:
//   {"frame":1,"ms":0.412,"enemyBullets":0,"playerBullets":0,"enemies":0,"drawCalls":0}
// The time is read on the monotonic clock around the Director's frame alone; it is only written down, never
// fed back into the game, so a run with stats plays exactly as one without.
class FrameStats {
public:
    FrameStats() = default;
    ~FrameStats();
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    // False when the file cannot be created.
    bool open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    // Just before the Director's frame.
    void frameStarts();
    // Just after it: measures the frame's time and, when the file is open, writes the frame's line.
    void frameEnded(uint64_t frame, const FightCounters& counters);
    // The time the last frame's work took (negative before the first), which the overlay shows.
    double getLastMilliseconds() const { return lastMilliseconds_; }
    // Flushes and closes; false when any write failed.
    bool close();

private:
    std::FILE* file_ = nullptr;
    double startedAt_ = 0;
    double lastMilliseconds_ = -1;
    bool good_ = false;
};

}  // namespace skyjoust
