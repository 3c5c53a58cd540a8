#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Vec2.h"
#include "engine/events/Event.h"
#include "src/shell/CppToLua.h"

namespace skyjoust {

// A recorded run as the replay file holds it: a small line-oriented text (see the README, "Replays"). The
// header fixes everything that changes a fight besides the input (seed, content, version, stage, craft,
// window, the scripts' options, the saves the run started from); then, in the order they happened, the
// input by frame, the state hashes and the kept states; last the number of frames the run ran.
struct ReplayFile {
    static constexpr int kFormat = 1;

    // One input, given to the game when `frame` frames had run.
    struct Input {
        enum Kind { TOUCH, KEY, FOCUS_LOST, BACKGROUND, FOREGROUND, ANSWER };
        // Where an answer came from: the delivery of a recorded touch or key (it comes again from that
        // input), the game's own frame (the scripts' headless policy: it comes again by itself), or the host
        // between frames (a pilot's policy: the replay gives it).
        enum Origin { BY_INPUT, BY_GAME, BY_HOST };

        uint64_t frame = 0;
        Kind kind = TOUCH;
        eng::EventTouch::EventCode touch = eng::EventTouch::EventCode::BEGAN;
        int id = 0;  // touch id
        eng::Vec2 location;
        eng::KeyCode key = eng::KeyCode::NONE;
        bool pressed = false;
        CppToLua::Answer answer = CppToLua::Answer::FEEDBACK;
        int value = 0;
        Origin origin = BY_HOST;
    };

    std::string version;
    std::string content;  // the hash of the asset folder, 16 hex digits
    uint32_t seed = 1;
    std::optional<int> stage;
    std::optional<int> prefight;
    std::string craft;
    std::string fromWave;
    std::string onlyWave;  // `skyjoust wave`: the wave its fights played alone
    std::string window;
    bool scriptsHeadless = true;
    bool scriptsAutoplay = false;
    std::optional<long long> scriptsFrames;
    uint32_t hashEvery = 1;
    uint32_t stateEvery = 0;  // 0: no states kept
    // The files of the writable folder the run read, as plain text; absent ones are not listed.
    std::map<std::string, std::string> saves;

    std::vector<Input> inputs;
    std::map<uint64_t, uint64_t> hashes;                   // by frame
    std::map<uint64_t, std::vector<std::string>> states;  // by frame, FightStateHash::dump lines
    std::optional<uint64_t> frames;                        // the "end" line

    // The header lines, then each body line as the run makes it.
    void writeHeader(std::ostream& out) const;
    static void writeInput(std::ostream& out, const Input& input);
    static void writeHash(std::ostream& out, uint64_t frame, uint64_t hash);
    static void writeState(std::ostream& out, uint64_t frame, const std::vector<std::string>& lines);
    static void writeEnd(std::ostream& out, uint64_t frames);

    // Reads a whole file; on a fault returns false with `error` naming the line and what is wrong.
    bool read(std::istream& in, std::string& error);

    static const char* keyName(eng::KeyCode key);
};

}  // namespace skyjoust
