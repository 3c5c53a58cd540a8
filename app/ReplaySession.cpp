/*
 * Records a run into a replay file, or drives a run from one and, on request, checks it against
 * the recorded state hashes. start() picks the mode and, for a replay, overwrites the options, so
 * it has to come before they are used; scriptOptions() follows, then beforeFrame() and
 * afterFrame() around the frames, and finish() settles the exit status. While recording, the input
 * and answer observers turn events into lines stamped with frame_. The flag inFrame_ separates
 * what comes from outside, which a replay must supply, from what the game does by itself within a
 * frame.
 */
#include "app/ReplaySession.h"

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "app/ContentHash.h"
#include "app/FightStateHash.h"
#include "app/Program.h"
#include "engine/crypto/Xxtea.h"
#include "engine/events/EventDispatcher.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/battle/FightLayer.h"
#include "src/data/BagInfoLogic.h"
#include "src/data/FileKeys.h"
#include "src/shell/CppToLua.h"

namespace skyjoust {

namespace {

// The files of the writable folder a fight reads: the bag of characters and the scripts' player record.
const char* const kSaveFiles[] = {BagInfoLogic::SAVE_FILE, "PlayerUserInfo.json"};
// Differences named at the first divergence; the rest are counted.
constexpr size_t kMaxDifferences = 12;

// Sixteen digits and the terminating zero fill the 17 characters.
std::string hex(uint64_t value) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016" PRIx64, value);
    return buffer;
}

// "KIND ID field=value ..." as the object's name and its fields in order.
struct StateObject {
    // A vector rather than a map, so differences are listed in the order of the kept line.
    std::vector<std::pair<std::string, std::string>> fields;
    const std::string* find(const std::string& name) const {
        for (const auto& [key, value] : fields)
            if (key == name) return &value;
        return nullptr;
    }
};
using State = std::vector<std::pair<std::string, StateObject>>;

// The first two words name the object, and each later word is split at its first '=': "bullet 9
// side=1 model=3" becomes "bullet 9" with side 1 and model 3. Words without '=' are dropped.
State parseState(const std::vector<std::string>& lines) {
    State state;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string kind, id, field;
        words >> kind >> id;
        StateObject object;
        while (words >> field) {
            size_t eq = field.find('=');
            if (eq != std::string::npos) object.fields.emplace_back(field.substr(0, eq), field.substr(eq + 1));
        }
        state.emplace_back(kind + " " + id, std::move(object));
    }
    return state;
}

// An object's name with what tells it apart at a glance: "bullet 9 [side=1 model=3]".
std::string describe(const std::string& name, const StateObject& object) {
    std::string out = name, context;
    for (const char* field : {"side", "model", "monster"})
        if (const std::string* value = object.find(field))
            context += (context.empty() ? "" : " ") + std::string(field) + "=" + *value;
    return context.empty() ? out : out + " [" + context + "]";
}

// The differences between two states, the recorded one first, in its order.
std::vector<std::string> differences(const State& recorded, const State& replayed) {
    // Holds pointers into the replayed state, which outlives this map. Matched names are erased
    // below, so what remains at the end is only in the replay.
    std::map<std::string, const StateObject*> byName;
    for (const auto& [name, object] : replayed) byName.emplace(name, &object);
    std::vector<std::string> out;
    for (const auto& [name, object] : recorded) {
        auto it = byName.find(name);
        if (it == byName.end()) {
            out.push_back(describe(name, object) + ": recorded, not in the replay");
            continue;
        }
        for (const auto& [field, value] : object.fields) {
            const std::string* other = it->second->find(field);
            if (!other || *other != value)
                out.push_back(describe(name, object) + " " + field + ": recorded " + value + ", replayed " +
                              (other ? *other : "none"));
        }
        byName.erase(it);
    }
    for (const auto& [name, object] : replayed)
        if (byName.count(name)) out.push_back(describe(name, object) + ": in the replay, not recorded");
    return out;
}

}  // namespace

// Both observers lead back to this object, so they are detached here as well as in finish(): a run
// may end without reaching that.
ReplaySession::~ReplaySession() {
    CppToLua::setAnswerObserver(nullptr);
    if (eng::Director::hasInstance()) eng::Director::getInstance().getEventDispatcher().setInputObserver(nullptr);
    // Only a replay sets this path, to the temporary folder made for it; after a recording it is
    // empty and nothing is removed.
    if (!writable_.empty()) {
        // The run's last saves may still be on their way into the folder: they land before it goes.
        eng::FileUtils::getInstance().flushWrites();
        // With an error code the removal reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code error;
        std::filesystem::remove_all(writable_, error);
    }
}

// Returns kGoOn when the run may proceed, otherwise the exit status. Recording is tested first, so
// it wins when both options are set.
int ReplaySession::start(ProgramOptions& options) {
    eng::FileUtils& files = eng::FileUtils::getInstance();
    if (!options.record.empty()) {
        file_.version = kProgramVersion;
        file_.content = contentHash(files.getAssetRoot());
        file_.stage = options.stage;
        file_.prefight = options.prefight;
        file_.craft = options.craft;
        file_.fromWave = options.fromWave;
        file_.onlyWave = options.wave;
        file_.window = options.window;
        file_.hashEvery = options.hashEvery;
        file_.stateEvery = options.stateEvery;
        for (const char* name : kSaveFiles) {
            std::string path = files.getWritablePath() + name;
            if (!files.isFileExist(path)) continue;
            // The saves go into the recording as decrypted text; a replay encrypts them again with
            // the device key in force there.
            eng::Bytes bytes = FileKeys::readDecrypted(path);
            // One that does not read is set aside by the game, which then starts afresh, as the replay does.
            if (!bytes.empty()) file_.saves[name] = std::string(bytes.begin(), bytes.end());
        }
        out_.open(options.record, std::ios::binary | std::ios::trunc);
        if (!out_) {
            std::fprintf(stderr, "skyjoust: could not create the recording %s\n", options.record.c_str());
            return 1;
        }
        outPath_ = options.record;
        // Set only once the output is open, so a failed start leaves no observer behind. The
        // header is not written yet, because the seed is known only in scriptOptions(); that call
        // has to come before any input, or its line would land ahead of the format line.
        eng::Director::getInstance().getEventDispatcher().setInputObserver(this);
        CppToLua::setAnswerObserver([this](CppToLua::Answer answer, int value) { onAnswer(answer, value); });
        return kGoOn;
    }
    if (options.replay.empty()) return kGoOn;

    std::ifstream in(options.replay, std::ios::binary);
    std::string error;
    if (!in) {
        std::fprintf(stderr, "skyjoust: cannot read the replay %s\n", options.replay.c_str());
        return 1;
    }
    if (!file_.read(in, error)) {
        std::fprintf(stderr, "skyjoust: %s: %s\n", options.replay.c_str(), error.c_str());
        return 1;
    }
    // Version and content are both checked before the decision, so one run names both differences.
    bool differs = false;
    if (file_.version != kProgramVersion) {
        std::fprintf(stderr, "skyjoust: %s was recorded by version %s; this is version %s\n", options.replay.c_str(),
                     file_.version.c_str(), kProgramVersion);
        differs = true;
    }
    std::string content = contentHash(files.getAssetRoot());
    if (file_.content != content) {
        std::fprintf(stderr, "skyjoust: %s was recorded with content %s; the asset folder %s holds content %s\n",
                     options.replay.c_str(), file_.content.c_str(), files.getAssetRoot().c_str(), content.c_str());
        differs = true;
    }
    if (differs && !options.force) {
        std::fprintf(stderr, "skyjoust: not replayed (--force replays it all the same)\n");
        return kUsageError;
    }

    options.seed = file_.seed;
    options.stage = file_.stage;
    options.prefight = file_.prefight;
    options.craft = file_.craft;
    options.fromWave = file_.fromWave;
    options.wave = file_.onlyWave;
    // The scene keeps its design size in any window: a replay may be watched in a window of another size.
    if (options.window.empty()) options.window = file_.window;
    options.autoplay = false;  // the recorded input flies the fight
    // Without an "end" line the last hash tells how far the recording got, since the map is
    // ordered by frame: hashes up to 840 give 840 frames. With neither, the length is 0.
    uint64_t recorded = file_.frames ? *file_.frames : file_.hashes.empty() ? 0 : file_.hashes.rbegin()->first;
    // With 3600 recorded frames, a request for 600 replays only that prefix; 0, 5000 or no request
    // gives 3600.
    if (options.frames && *options.frames != 0 && *options.frames < recorded) prefixOnly_ = true;
    else options.frames = recorded;

    // The run starts from the recorded saves, in a folder of its own: the player's own saves stay as they are.
    std::error_code fsError;
    std::string pattern = (std::filesystem::temp_directory_path(fsError) / "skyjoust-replay-XXXXXX").string();
    // mkdtemp writes the folder's real name over the six X's, so it needs a modifiable buffer that
    // ends in a zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        std::fprintf(stderr, "skyjoust: cannot make a writable folder for the replay in %s\n", pattern.c_str());
        return 1;
    }
    // Kept before any save is written, so the destructor removes the folder even when a write
    // below fails.
    writable_ = name.data();
    files.setWritablePath(writable_);
    for (const auto& [saveName, text] : file_.saves) {
        eng::Bytes data =
            eng::xxteaEncrypt(reinterpret_cast<const uint8_t*>(text.data()), text.size(), FileKeys::deviceKey());
        if (!eng::FileUtils::writeFile(files.getWritablePath() + saveName, data)) return 1;
    }
    // Set last: after a failed start the object does not act as a replay.
    replaying_ = true;
    verify_ = options.verify;
    return kGoOn;
}

// Works in two directions: a replay puts the recorded values into the map, while a recording takes
// them from it and then writes the header.
void ReplaySession::scriptOptions(eng::ValueMap& values) {
    if (replaying_) {
        values["headless"] = file_.scriptsHeadless;
        values["autoplay"] = file_.scriptsAutoplay;
        // A recording without a frames value has to be replayed without one, so a value already in
        // the map is erased.
        if (file_.scriptsFrames) values["frames"] = *file_.scriptsFrames;
        else values.erase("frames");
        return;
    }
    if (!isRecording()) return;
    file_.scriptsHeadless = values["headless"].asBool();
    file_.scriptsAutoplay = values["autoplay"].asBool();
    // Taken from the map and not from the program's options, where the seed may be absent.
    file_.seed = static_cast<uint32_t>(values["seed"].asInt64());
    if (auto it = values.find("frames"); it != values.end()) file_.scriptsFrames = it->second.asInt64();
    file_.writeHeader(out_);
}

void ReplaySession::setLifecycle(Lifecycle kind, std::function<void()> action) { lifecycle_[kind] = std::move(action); }

// The event is recorded before its action runs, so its line comes ahead of anything the action
// itself causes to be recorded.
void ReplaySession::onLifecycle(Lifecycle kind) {
    if (replaying_) return;  // the window's own lifecycle does not reach a replay
    if (isRecording()) {
        Input input;
        input.kind = static_cast<Input::Kind>(Input::FOCUS_LOST + static_cast<int>(kind));
        record(input);
    }
    if (lifecycle_[kind]) lifecycle_[kind]();
}

// The frame of the given input is ignored: the current frame_ is stamped on it, which keeps the
// body lines in the order read() demands.
void ReplaySession::record(const Input& input) {
    Input stamped = input;
    stamped.frame = frame_;
    ReplayFile::writeInput(out_, stamped);
}

void ReplaySession::onTouch(eng::EventTouch::EventCode code, int id, eng::Vec2 location) {
    if (inFrame_) return;  // the game's own, which a replay makes again
    Input input;
    input.kind = Input::TOUCH;
    input.touch = code;
    input.id = id;
    input.location = location;
    record(input);
}

void ReplaySession::onKey(eng::KeyCode key, bool pressed) {
    if (inFrame_) return;
    Input input;
    input.kind = Input::KEY;
    input.key = key;
    input.pressed = pressed;
    record(input);
}

// Unlike touches and keys, answers within a frame are recorded too, marked with their origin.
// inFrame_ is tested first, so an answer to input the game dispatches within its own frame counts
// as BY_GAME; give() then leaves it to the game.
void ReplaySession::onAnswer(CppToLua::Answer answer, int value) {
    Input input;
    input.kind = Input::ANSWER;
    input.answer = answer;
    input.value = value;
    input.origin = inFrame_ ? Input::BY_GAME
                   : eng::Director::getInstance().getEventDispatcher().isDispatching() ? Input::BY_INPUT
                                                                                        : Input::BY_HOST;
    record(input);
}

// Touches and keys go in through the event dispatcher, so the answers they lead to arise again
// from the same handling.
void ReplaySession::give(const Input& input) {
    eng::EventDispatcher& events = eng::Director::getInstance().getEventDispatcher();
    using Code = eng::EventTouch::EventCode;
    switch (input.kind) {
    case Input::TOUCH:
        switch (input.touch) {
        case Code::BEGAN: events.handleTouchBegan(input.id, input.location); break;
        case Code::MOVED: events.handleTouchMoved(input.id, input.location); break;
        case Code::ENDED: events.handleTouchEnded(input.id, input.location); break;
        case Code::CANCELLED: events.handleTouchCancelled(input.id, input.location); break;
        }
        break;
    case Input::KEY: events.handleKey(input.key, input.pressed); break;
    case Input::FOCUS_LOST:
    case Input::BACKGROUND:
    case Input::FOREGROUND:
        // Undoes the offset added in onLifecycle(), so the action found is the one set for that
        // kind; a kind without an action is passed over.
        if (auto& action = lifecycle_[input.kind - Input::FOCUS_LOST]) action();
        break;
    case Input::ANSWER:
        // Answers that came from a recorded input or from the game's own frame come again by themselves.
        if (input.origin != Input::BY_HOST) break;
        switch (input.answer) {
        case CppToLua::Answer::FEEDBACK: CppToLua::notifyFeedback(nullptr, input.value != 0, 0); break;
        // The running fight is looked up when the answer is given, because a recording can hold no
        // pointer to it.
        case CppToLua::Answer::CONTINUE_FIGHT: CppToLua::continueFight(FightLayer::getRunningFight(), input.value); break;
        case CppToLua::Answer::BUY_LIFE: CppToLua::onBtnBuyLife(input.value); break;
        }
        break;
    }
}

// Gives the inputs that are due, in recorded order. With inputs at frames 10, 10 and 12, the call
// for 10 gives two, the call for 11 none and the call for 12 the last.
void ReplaySession::beforeFrame(uint64_t frame) {
    frame_ = frame;
    if (replaying_)
        while (nextInput_ < file_.inputs.size() && file_.inputs[nextInput_].frame <= frame)
            give(file_.inputs[nextInput_++]);
    // Raised only after the inputs are given, since they belong between frames, as they did in the
    // recorded run.
    inFrame_ = true;
}

// Lowered first, so that input arriving before the next frame counts as coming from outside and is
// stamped with this frame. With hashEvery 1 and stateEvery 60, each frame gets a hash, and frames
// 60, 120 and so on also a state.
void ReplaySession::afterFrame(uint64_t frame) {
    inFrame_ = false;
    frame_ = frame;
    if (isRecording()) {
        FightLayer* fight = FightLayer::getRunningFight();
        if (frame % file_.hashEvery == 0) ReplayFile::writeHash(out_, frame, FightStateHash::hash(fight));
        if (file_.stateEvery && frame % file_.stateEvery == 0)
            ReplayFile::writeState(out_, frame, FightStateHash::dump(fight));
    } else if (replaying_ && verify_) {
        compare(frame);
    }
}

// Until the first divergence this compares hashes and skips frames that have none; afterwards it
// only waits for a kept state. A divergence falls through to the last test, so a state kept at
// that very frame is used at once. With states every 60 frames, a divergence at 130 is reported
// from the state at 180.
void ReplaySession::compare(uint64_t frame) {
    if (!divergedAt_) {
        auto it = file_.hashes.find(frame);
        if (it == file_.hashes.end()) return;
        uint64_t hash = FightStateHash::hash(FightLayer::getRunningFight());
        ++hashesCompared_;
        if (hash == it->second) return;
        divergedAt_ = frame;
        recordedHash_ = it->second;
        replayedHash_ = hash;
    }
    // From the divergence on, the first kept state names what differs; then the replay has said all it can.
    if (file_.states.count(frame)) report(frame);
}

void ReplaySession::report(uint64_t frame) {
    comparedStateAt_ = frame;
    // The caller has checked that this frame has a state, so the lookup adds no empty entry to the
    // map.
    differences_ = differences(parseState(file_.states[frame]),
                               parseState(FightStateHash::dump(FightLayer::getRunningFight())));
    eng::Director::getInstance().stopAnimation();
}

// Takes the status of the run itself and returns it unless writing the recording or the
// verification fails.
int ReplaySession::finish(uint64_t framesRun, int status) {
    if (eng::Director::hasInstance()) eng::Director::getInstance().getEventDispatcher().setInputObserver(nullptr);
    CppToLua::setAnswerObserver(nullptr);
    if (isRecording()) {
        ReplayFile::writeEnd(out_, framesRun);
        out_.close();
        // Tested after closing, because buffered text may reach the disk only then; an earlier
        // write error also still shows, as the stream keeps its failed state.
        if (!out_) {
            std::fprintf(stderr, "skyjoust: could not write the recording %s\n", outPath_.c_str());
            return status ? status : 1;
        }
        return status;
    }
    if (!replaying_ || !verify_) return status;
    // Comes before the test of the frame count: report() stops the run early, so the count may
    // differ merely because of the divergence.
    if (divergedAt_) {
        std::printf("replay: diverges at frame %" PRIu64 ": state hash recorded %s, replayed %s\n", *divergedAt_,
                    hex(recordedHash_).c_str(), hex(replayedHash_).c_str());
        if (!comparedStateAt_) {
            std::printf("replay: no state was kept from frame %" PRIu64
                        " on (record with --state-every 1 to name what differs)\n",
                        *divergedAt_);
        } else {
            std::printf("replay: at frame %" PRIu64 "%s:\n", *comparedStateAt_,
                        *comparedStateAt_ == *divergedAt_ ? "" : " (the first state kept from there on)");
            // At most kMaxDifferences lines are printed: of 15 differences, 12 are named and the
            // last line says 3 more.
            for (size_t i = 0; i < differences_.size() && i < kMaxDifferences; ++i)
                std::printf("replay:   %s\n", differences_[i].c_str());
            if (differences_.size() > kMaxDifferences)
                std::printf("replay:   ... and %zu more\n", differences_.size() - kMaxDifferences);
            if (differences_.empty()) std::printf("replay:   no field of the kept state differs there (the runs met again, or the "
                            "recording's hashes were taken by another build's hash)\n");
        }
        return 1;
    }
    // Without this test a replay that compared nothing would be reported as identical.
    if (hashesCompared_ == 0) {
        std::printf("replay: nothing verified: the recording holds no state hash up to frame %" PRIu64 "\n",
                    framesRun);
        return 1;
    }
    // A prefix is shorter on purpose, and a recording without an "end" line has no count to hold
    // the replay to.
    if (!prefixOnly_ && file_.frames && framesRun != *file_.frames) {
        std::printf("replay: the recording ran %" PRIu64 " frames, the replay %" PRIu64 "\n", *file_.frames,
                    framesRun);
        return 1;
    }
    std::printf("replay: identical: %" PRIu64 " frames, %" PRIu64 " state hashes agree\n", framesRun,
                hashesCompared_);
    return status;
}

}  // namespace skyjoust
