/*
 * Checks the replay text format in both directions. One test writes a header, inputs, a hash, a
 * state and an end line to a string stream, reads the text into a second ReplayFile and compares
 * the two field by field. The other feeds damaged texts to read, which must return false and say
 * on which line it stopped and why. The write calls append to the stream they are given, so their
 * order is the order of the file: header first, then a body whose frames do not go backwards, then
 * the end line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/ReplayFile.h"

namespace skyjoust {

namespace {

using Input = ReplayFile::Input;

// Leaves key, pressed, answer, value and origin as Input initialises them. The round-trip loop
// compares those fields too, so read has to leave the same defaults when it parses a touch line.
Input touch(uint64_t frame, eng::EventTouch::EventCode code, float x, float y) {
    Input input;
    input.frame = frame;
    input.kind = Input::TOUCH;
    input.touch = code;
    input.location = {x, y};
    return input;
}

}  // namespace

TEST(ReplayFileTest, WhatIsWrittenReadsBackExactly) {
    ReplayFile file;
    file.version = "0.1.0";
    file.content = "0123456789abcdef";
    file.seed = 77;
    file.stage = 3;
    file.craft = "104,301";
    file.onlyWave = "stage3_2";
    file.window = "600x800";
    // The two flags get opposite values, and the two intervals below differ as well, so a reader
    // that mixes up neighbouring options is caught.
    file.scriptsHeadless = false;
    file.scriptsAutoplay = true;
    file.scriptsFrames = 900;
    file.hashEvery = 2;
    file.stateEvery = 10;
    // A save written with line breaks keeps them as spaces, which JSON reads the same.
    file.saves["PlayerUserInfo.json"] = "{\"m_nGold\":1000,\n\"m_nShield\":3}";

    std::ostringstream out;
    file.writeHeader(out);
    // Locations that only nine digits tell apart must come back bit for bit.
    std::vector<Input> inputs = {touch(0, eng::EventTouch::EventCode::BEGAN, 240.000015f, 1.0f / 3),
                                 touch(0, eng::EventTouch::EventCode::MOVED, -0.1f, 799.99994f)};
    Input key;
    key.frame = 5;
    key.kind = Input::KEY;
    key.key = eng::KeyCode::SHIELD;
    key.pressed = true;
    inputs.push_back(key);
    Input focus;
    // The focus loss and the answer below share frame 6: equal frame numbers are allowed in the
    // body, and their order must survive the trip.
    focus.frame = 6;
    focus.kind = Input::FOCUS_LOST;
    inputs.push_back(focus);
    Input answer;
    answer.frame = 6;
    answer.kind = Input::ANSWER;
    answer.answer = CppToLua::Answer::CONTINUE_FIGHT;
    answer.value = -1;
    answer.origin = Input::BY_INPUT;
    inputs.push_back(answer);
    for (const Input& input : inputs) ReplayFile::writeInput(out, input);
    // The top bit of this hash is set, so it does not fit a signed 64-bit integer; the reader has
    // to parse it as unsigned.
    ReplayFile::writeHash(out, 10, 0xFEDCBA9876543210ull);
    ReplayFile::writeState(out, 10, {"random 0 state=00000000000000ff", "craft 0 x=1.5 y=2"});
    ReplayFile::writeEnd(out, 11);

    ReplayFile back;
    std::istringstream in(out.str());
    std::string error;
    ASSERT_TRUE(back.read(in, error)) << error << "\n" << out.str();
    EXPECT_EQ(back.version, "0.1.0");
    EXPECT_EQ(back.content, file.content);
    EXPECT_EQ(back.seed, 77u);
    EXPECT_EQ(back.stage, 3);
    // The test does not set prefight, so this checks that the flag stays false when nothing asked
    // for it.
    EXPECT_FALSE(back.prefight);
    EXPECT_EQ(back.craft, "104,301");
    EXPECT_EQ(back.onlyWave, "stage3_2");
    EXPECT_EQ(back.window, "600x800");
    EXPECT_FALSE(back.scriptsHeadless);
    EXPECT_TRUE(back.scriptsAutoplay);
    EXPECT_EQ(back.scriptsFrames, 900);
    EXPECT_EQ(back.hashEvery, 2u);
    EXPECT_EQ(back.stateEvery, 10u);
    EXPECT_EQ(back.saves["PlayerUserInfo.json"], "{\"m_nGold\":1000, \"m_nShield\":3}");
    ASSERT_EQ(back.inputs.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.inputs[i].frame, inputs[i].frame);
        EXPECT_EQ(back.inputs[i].kind, inputs[i].kind);
        EXPECT_EQ(back.inputs[i].touch, inputs[i].touch);
        // EXPECT_EQ compares the floats exactly; EXPECT_FLOAT_EQ would forgive a few units in the
        // last place and hide lost digits.
        EXPECT_EQ(back.inputs[i].location.x, inputs[i].location.x);
        EXPECT_EQ(back.inputs[i].location.y, inputs[i].location.y);
        EXPECT_EQ(back.inputs[i].key, inputs[i].key);
        EXPECT_EQ(back.inputs[i].pressed, inputs[i].pressed);
        EXPECT_EQ(back.inputs[i].answer, inputs[i].answer);
        EXPECT_EQ(back.inputs[i].value, inputs[i].value);
        EXPECT_EQ(back.inputs[i].origin, inputs[i].origin);
    }
    EXPECT_EQ(back.hashes.at(10), 0xFEDCBA9876543210ull);
    EXPECT_EQ(back.states.at(10), (std::vector<std::string>{"random 0 state=00000000000000ff", "craft 0 x=1.5 y=2"}));
    EXPECT_EQ(back.frames, 11u);
}

TEST(ReplayFileTest, AFaultyFileNamesTheLineAndWhatIsWrong) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "line 1: not a replay of format 1"},
        {"skyjoust-replay 2\n", "line 1: not a replay of format 1"},
        {"skyjoust-replay 1\nseed x\n", "line 2: seed wants a number"},
        {"skyjoust-replay 1\nhash-every 0\n", "line 2: hash-every wants a positive number"},
        {"skyjoust-replay 1\n\n# a note\ntouch 3 pressed 0 1 2\n", "line 4: touch wants"},
        {"skyjoust-replay 1\ntouch 3 began 0 1 2z\n", "line 2: touch wants"},
        {"skyjoust-replay 1\nkey 1 F1 down\n", "line 2: key: unknown key F1"},
        {"skyjoust-replay 1\nanswer 1 feedback 1 by-chance\n", "line 2: answer wants"},
        {"skyjoust-replay 1\nhash 1 0123456789abcdef0\n", "line 2: hash wants"},
        // The body runs forward in time: a frame earlier than the one before is a damaged file.
        {"skyjoust-replay 1\nhash 5 00000000000000aa\ntouch 4 began 0 1 2\n", "line 3: touch wants"},
        // A save names a file of the writable folder only.
        {"skyjoust-replay 1\nsave ../../etc/passwd x\n", "line 2: save wants a file name"},
        {"skyjoust-replay 1\nsave sub/PlayerUserInfo.json {}\n", "line 2: save wants a file name"},
        {"skyjoust-replay 1\nscripts headless=2\n", "line 2: scripts: unknown option headless=2"},
        {"skyjoust-replay 1\nwarp 3\n", "line 2: unknown line \"warp\""},
    };
    for (const auto& c : cases) {
        ReplayFile file;
        std::istringstream in(c.text);
        std::string error;
        EXPECT_FALSE(file.read(in, error)) << c.text;
        // rfind with position 0 can match only at the start, so this is a prefix test: the table
        // may give just the beginning of a message, while the line number in front must be exact.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    }
}

}  // namespace skyjoust
