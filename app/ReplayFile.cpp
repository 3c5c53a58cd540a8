/*
 * Writes a recorded run as lines of text and reads such text back into the struct. The static
 * writers put out body lines one event at a time, so a run can be written while it goes; read()
 * takes the whole text and gathers it into the vectors and maps. writeHeader() has to come before
 * them, since read() wants the format on the first line. Both directions share the name tables and
 * keyName(), so a word changed there makes earlier recordings that use it unreadable.
 */
#include "app/ReplayFile.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace skyjoust {

namespace {

using Input = ReplayFile::Input;
using TouchCode = eng::EventTouch::EventCode;

// The position of a name is the value of its enum constant: the writers index these tables with
// the constant and read() casts the index back. A new constant needs its name at the same place.
const char* const kTouchNames[] = {"began", "moved", "ended", "cancelled"};
const char* const kAnswerNames[] = {"feedback", "continue", "buy-life"};
const char* const kOriginNames[] = {"by-input", "by-game", "by-host"};
const char* const kLifecycleNames[] = {"focus-lost", "background", "foreground"};

// The keys read() tries when it looks up a name; a key that is missing here can be written but not
// read back.
constexpr eng::KeyCode kKeys[] = {eng::KeyCode::BACK,  eng::KeyCode::MENU,  eng::KeyCode::SPACE,
                                  eng::KeyCode::ENTER, eng::KeyCode::LEFT,  eng::KeyCode::RIGHT,
                                  eng::KeyCode::UP,    eng::KeyCode::DOWN,  eng::KeyCode::SHIELD,
                                  eng::KeyCode::TRICK, eng::KeyCode::OTHER, eng::KeyCode::NONE};

// The position of the word in the table, or -1 when it is not there; callers test for -1 before
// they cast the result to an enum.
template <size_t N>
int indexOf(const char* const (&names)[N], const std::string& word) {
    for (size_t i = 0; i < N; ++i)
        if (word == names[i]) return static_cast<int>(i);
    return -1;
}

// Nine significant digits: a float reads back as exactly itself.
std::string number(float value) {
    // For example 0.1f is written as 0.100000001, which strtof turns back into the same bits.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

// Takes the next word and wants all of it to be a number: "1.5" reads, "1.5x" and a missing word
// do not.
bool readFloat(std::istream& in, float& value) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    value = std::strtof(word.c_str(), &end);
    return end && *end == '\0' && end != word.c_str();
}

// With at most 16 characters the value cannot overflow its 64 bits.
bool readHex(const std::string& word, uint64_t& value) {
    if (word.empty() || word.size() > 16) return false;
    char* end = nullptr;
    value = std::strtoull(word.c_str(), &end, 16);
    return end && *end == '\0';
}

// A text kept on one line: a file's line breaks become spaces (JSON reads the same).
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

}  // namespace

const char* ReplayFile::keyName(eng::KeyCode key) {
    switch (key) {
    case eng::KeyCode::BACK: return "BACK";
    case eng::KeyCode::MENU: return "MENU";
    case eng::KeyCode::SPACE: return "SPACE";
    case eng::KeyCode::ENTER: return "ENTER";
    case eng::KeyCode::LEFT: return "LEFT";
    case eng::KeyCode::RIGHT: return "RIGHT";
    case eng::KeyCode::UP: return "UP";
    case eng::KeyCode::DOWN: return "DOWN";
    case eng::KeyCode::SHIELD: return "SHIELD";
    case eng::KeyCode::TRICK: return "TRICK";
    case eng::KeyCode::OTHER: return "OTHER";
    case eng::KeyCode::NONE: break;
    }
    return "NONE";
}

// Values that are absent or empty get no line, and read() then leaves the member at its default.
void ReplayFile::writeHeader(std::ostream& out) const {
    out << "skyjoust-replay " << kFormat << "\n";
    out << "version " << version << "\n";
    out << "content " << content << "\n";
    out << "seed " << seed << "\n";
    if (stage) out << "stage " << *stage << "\n";
    if (prefight) out << "prefight " << *prefight << "\n";
    if (!craft.empty()) out << "craft " << craft << "\n";
    if (!fromWave.empty()) out << "from-wave " << fromWave << "\n";
    if (!onlyWave.empty()) out << "wave " << onlyWave << "\n";
    if (!window.empty()) out << "window " << window << "\n";
    out << "scripts headless=" << (scriptsHeadless ? 1 : 0) << " autoplay=" << (scriptsAutoplay ? 1 : 0);
    if (scriptsFrames) out << " frames=" << *scriptsFrames;
    out << "\n";
    out << "hash-every " << hashEvery << "\n";
    out << "state-every " << stateEvery << "\n";
    // The text comes last because it may hold spaces: read() takes everything after the name.
    for (const auto& [name, text] : saves) out << "save " << name << " " << oneLine(text) << "\n";
}

void ReplayFile::writeInput(std::ostream& out, const Input& input) {
    switch (input.kind) {
    case Input::TOUCH:
        out << "touch " << input.frame << " " << kTouchNames[static_cast<int>(input.touch)] << " " << input.id << " "
            << number(input.location.x) << " " << number(input.location.y) << "\n";
        break;
    case Input::KEY:
        out << "key " << input.frame << " " << keyName(input.key) << " " << (input.pressed ? "down" : "up") << "\n";
        break;
    case Input::FOCUS_LOST:
    case Input::BACKGROUND:
    case Input::FOREGROUND:
        // The three lifecycle kinds follow one another in Kind, so the difference is the index of
        // the name: BACKGROUND is 3 and FOCUS_LOST 2, which gives 1, "background".
        out << kLifecycleNames[input.kind - Input::FOCUS_LOST] << " " << input.frame << "\n";
        break;
    case Input::ANSWER:
        out << "answer " << input.frame << " " << kAnswerNames[static_cast<int>(input.answer)] << " "
            << input.value << " " << kOriginNames[input.origin] << "\n";
        break;
    }
}

void ReplayFile::writeHash(std::ostream& out, uint64_t frame, uint64_t hash) {
    char buffer[64];
    // The hash is padded with zeros to 16 digits: frame 60 with hash 255 becomes "hash 60
    // 00000000000000ff".
    std::snprintf(buffer, sizeof buffer, "hash %" PRIu64 " %016" PRIx64 "\n", frame, hash);
    out << buffer;
}

void ReplayFile::writeState(std::ostream& out, uint64_t frame, const std::vector<std::string>& lines) {
    // The frame is repeated on each line, so read() can collect the lines of one state under one
    // key.
    for (const std::string& line : lines) out << "state " << frame << " " << line << "\n";
}

void ReplayFile::writeEnd(std::ostream& out, uint64_t frames) { out << "end " << frames << "\n"; }

// Fills this object over what it already holds, and on a fault keeps what was read up to there;
// start from a fresh object and drop it when this returns false.
bool ReplayFile::read(std::istream& in, std::string& error) {
    std::string line;
    int number = 0;
    // Captures the line number by reference, so the message names the line being read when it is
    // called.
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    if (!std::getline(in, line) || line != "skyjoust-replay " + std::to_string(kFormat)) {
        // Set by hand, as the counting loop has not begun; an empty file ends here too.
        number = 1;
        return fail("not a replay of format " + std::to_string(kFormat) + " (\"skyjoust-replay " +
                    std::to_string(kFormat) + "\")");
    }
    number = 1;
    uint64_t lastFrame = 0;
    while (std::getline(in, line)) {
        ++number;
        // Skipped lines are still counted, so the numbers in messages match the file.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        // The kinds of body line share one lastFrame, so their order is checked across kinds:
        // after "hash 60" a touch at 60 is accepted and one at 59 refused.
        auto frameOf = [&](uint64_t& frame) {
            if (!(words >> frame)) return false;
            if (frame < lastFrame) return false;  // the body runs forward in time
            lastFrame = frame;
            return true;
        };
        if (tag == "version") {
            words >> version;
        } else if (tag == "content") {
            words >> content;
        } else if (tag == "seed") {
            if (!(words >> seed)) return fail("seed wants a number");
        } else if (tag == "stage" || tag == "prefight") {
            int n = 0;
            if (!(words >> n)) return fail(tag + " wants a number");
            (tag == "stage" ? stage : prefight) = n;
        } else if (tag == "craft") {
            words >> craft;
        } else if (tag == "from-wave") {
            words >> fromWave;
        } else if (tag == "wave") {
            words >> onlyWave;
        } else if (tag == "window") {
            words >> window;
        } else if (tag == "scripts") {
            std::string word;
            while (words >> word) {
                if (word == "headless=0" || word == "headless=1") scriptsHeadless = word.back() == '1';
                else if (word == "autoplay=0" || word == "autoplay=1") scriptsAutoplay = word.back() == '1';
                else if (word.rfind("frames=", 0) == 0) scriptsFrames = std::atoll(word.c_str() + 7);
                else return fail("scripts: unknown option " + word);
            }
        } else if (tag == "hash-every" || tag == "state-every") {
            uint32_t n = 0;
            // Zero is refused only for hashes, where it would be no interval; for states it means
            // that none are kept.
            if (!(words >> n) || (tag == "hash-every" && n == 0)) return fail(tag + " wants a positive number");
            (tag == "hash-every" ? hashEvery : stateEvery) = n;
        } else if (tag == "save") {
            std::string name;
            // The name is later joined to the path of the writable folder, so one that could lead
            // out of it, such as "../x", is refused.
            if (!(words >> name) || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
                return fail("save wants a file name of the writable folder");
            std::string text;
            // Skips the gap after the name and takes the rest of the line with its inner spaces; a
            // save without text is kept as an empty one.
            std::getline(words >> std::ws, text);
            saves[name] = text;
        } else if (tag == "touch") {
            Input input;
            input.kind = Input::TOUCH;
            std::string code;
            // The tests run from left to right and each takes its words from the same stream, so
            // their order is the order of the fields on the line.
            if (!frameOf(input.frame) || !(words >> code) || indexOf(kTouchNames, code) < 0 || !(words >> input.id) ||
                !readFloat(words, input.location.x) || !readFloat(words, input.location.y))
                return fail("touch wants FRAME began|moved|ended|cancelled ID X Y, in frame order");
            input.touch = static_cast<TouchCode>(indexOf(kTouchNames, code));
            inputs.push_back(input);
        } else if (tag == "key") {
            Input input;
            input.kind = Input::KEY;
            std::string name, state;
            if (!frameOf(input.frame) || !(words >> name >> state) || (state != "down" && state != "up"))
                return fail("key wants FRAME NAME down|up, in frame order");
            // NONE stands for "no match yet" while the list is searched, so it is not accepted as
            // a recorded key.
            input.key = eng::KeyCode::NONE;
            for (eng::KeyCode key : kKeys)
                if (name == keyName(key)) input.key = key;
            if (input.key == eng::KeyCode::NONE) return fail("key: unknown key " + name);
            input.pressed = state == "down";
            // The index is kept from the condition; -1 lets the tag fall through to the branches
            // below.
            inputs.push_back(input);
        } else if (int lifecycle = indexOf(kLifecycleNames, tag); lifecycle >= 0) {
            Input input;
            input.kind = static_cast<Input::Kind>(Input::FOCUS_LOST + lifecycle);
            if (!frameOf(input.frame)) return fail(tag + " wants FRAME, in frame order");
            inputs.push_back(input);
        } else if (tag == "answer") {
            Input input;
            input.kind = Input::ANSWER;
            std::string answer, origin;
            if (!frameOf(input.frame) || !(words >> answer >> input.value >> origin) ||
                indexOf(kAnswerNames, answer) < 0 || indexOf(kOriginNames, origin) < 0)
                return fail("answer wants FRAME feedback|continue|buy-life VALUE by-input|by-game|by-host");
            input.answer = static_cast<CppToLua::Answer>(indexOf(kAnswerNames, answer));
            input.origin = static_cast<Input::Origin>(indexOf(kOriginNames, origin));
            inputs.push_back(input);
        } else if (tag == "hash") {
            uint64_t frame = 0, hash = 0;
            std::string hex;
            if (!frameOf(frame) || !(words >> hex) || !readHex(hex, hash))
                return fail("hash wants FRAME and 16 hex digits, in frame order");
            // A second hash for the same frame replaces the first.
            hashes[frame] = hash;
        } else if (tag == "state") {
            uint64_t frame = 0;
            std::string rest;
            if (!frameOf(frame) || !std::getline(words >> std::ws, rest) || rest.empty())
                return fail("state wants FRAME KIND ID field=value ...");
            // Lines of the same frame add up in file order, the order in which writeState() wrote
            // them.
            states[frame].push_back(rest);
        } else if (tag == "end") {
            uint64_t n = 0;
            if (!frameOf(n)) return fail("end wants the number of frames run");
            // A recording that was cut short has no such line: it still reads, and frames stays
            // absent.
            frames = n;
        } else {
            return fail("unknown line \"" + tag + "\"");
        }
    }
    return true;
}

}  // namespace skyjoust
