#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace CLI { class App; }

namespace skyjoust {

// What the skyjoust program is asked to do: the options of its command line.
struct ProgramOptions {
    bool headless = false;
    std::optional<int> stage;
    std::optional<int> prefight;
    bool autoplay = false;
    std::optional<uint32_t> seed;
    // Absent: headless runs 3600 frames, a window until it is closed; 0: until the game quits.
    std::optional<uint64_t> frames;
    std::string screenshot;
    std::optional<uint64_t> screenshotAt;
    std::string video;     // a YUV4MPEG2 stream of the run's frames
    uint32_t videoEvery = 1;  // every Nth frame goes into the video
    std::string stats;     // one JSON line per frame: its time and the fight's counters
    std::string assets;
    std::string writable;
    std::string deviceId;
    std::string scriptKey;
    std::string window;  // "WxH"
    std::string craft;   // "DRAGON[,WINGMAN[,WINGMAN]]": the characters every fight flies
    std::string fromWave;  // the stage's fight starts at this wave (its id or wave file name)
    // Recording and replay (ReplaySession).
    std::string record;
    std::string replay;
    bool verify = false;
    bool force = false;
    uint32_t hashEvery = 1;
    uint32_t stateEvery = 60;
    double speed = 1.0;  // a replay in a window
    bool overlay = false;  // the designer's overlay over every fight (F3 in a window)
    bool designer = false;  // in a fight's window, the designer's time keys
    std::string wave;       // `skyjoust wave`: the wave file every fight plays alone
    std::string trace;      // one JSON line a frame with the fight's enemies and bullets

    // Declares the options on the program's command line.
    void addTo(CLI::App& app);
};

// The program's version, kept in every recording: a replay made by another version says so.
constexpr const char* kProgramVersion = "0.1.0";

// The exit status of a command line that asks for something impossible (an unknown stage, a negative frame
// count, a screenshot past the last frame).
constexpr int kUsageError = 2;
// False, with a message on standard error, when a screenshot frame lies past a bounded run's last frame.
bool screenshotFrameInRange(const std::optional<uint64_t>& at, uint64_t frames, const char* program);

// Launches the game with the options, runs its frames, and returns the exit status.
int runProgram(const ProgramOptions& options);
// Points the file services at the asset and writable folders and sets the file keys of the options; false
// (with a message on standard error) when the asset folder does not exist.
bool applyFileOptions(const ProgramOptions& options);

}  // namespace skyjoust
