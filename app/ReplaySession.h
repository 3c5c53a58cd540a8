#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "engine/base/Value.h"
#include "engine/events/InputObserver.h"

namespace skyjoust {

struct ProgramOptions;

// The recording and the replay of a run (--record FILE, --replay FILE [--verify] [--force]).
// Recording: the input as it reaches the game between frames (touches and keys after the desktop's
// mapping, the window's lifecycle, the answers given to the script bridge) and a hash of the game's state
// every hash-every frames, written to the file as the run goes. Replay: the recorded options, saves and
// input, given at the same frames with no pilot and no live input; --verify compares the hashes and, at the
// first that differs, the objects and fields of the first state kept from there on.
class ReplaySession : public eng::InputObserver {
public:
    static constexpr int kGoOn = -1;
    enum Lifecycle { FOCUS_LOST, BACKGROUND, FOREGROUND };

    ReplaySession() = default;
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;
    ~ReplaySession() override;

    // After the file options are applied. A recording notes the content and the saves the run starts from; a
    // replay reads its file, stops when its content or version differ (status 2, unless --force), takes the
    // recorded seed, stage, craft, window and frame count into the options and starts from the recorded saves
    // in a fresh writable folder. Returns kGoOn, or the exit status to stop with.
    int start(ProgramOptions& options);
    bool isRecording() const { return out_.is_open(); }
    bool isReplaying() const { return replaying_; }
    // The options the scripts see: a recording notes them, a replay gives the recorded ones.
    void scriptOptions(eng::ValueMap& values);

    // What the window's lifecycle does; onLifecycle records it and does it (a replay does the recorded ones
    // instead of the window's).
    void setLifecycle(Lifecycle kind, std::function<void()> action);
    void onLifecycle(Lifecycle kind);

    void beforeFrame(uint64_t frame);
    void afterFrame(uint64_t frame);
    // After the run: ends the recording, or reports the verification. Returns the exit status.
    int finish(uint64_t framesRun, int status);

    void onTouch(eng::EventTouch::EventCode code, int id, eng::Vec2 location) override;
    void onKey(eng::KeyCode key, bool pressed) override;

private:
    using Input = ReplayFile::Input;
    void record(const Input& input);
    void onAnswer(CppToLua::Answer answer, int value);
    void give(const Input& input);
    void compare(uint64_t frame);
    void report(uint64_t frame);

    ReplayFile file_;
    std::ofstream out_;
    std::string outPath_;
    bool replaying_ = false;
    bool verify_ = false;
    bool prefixOnly_ = false;  // --frames cut the replay short
    std::string writable_;     // the replay's own writable folder, removed at the end
    std::function<void()> lifecycle_[3];

    uint64_t frame_ = 0;  // frames run so far
    bool inFrame_ = false;
    size_t nextInput_ = 0;

    uint64_t hashesCompared_ = 0;
    std::optional<uint64_t> divergedAt_;
    uint64_t recordedHash_ = 0, replayedHash_ = 0;
    std::vector<std::string> differences_;
    std::optional<uint64_t> comparedStateAt_;
};

}  // namespace skyjoust
