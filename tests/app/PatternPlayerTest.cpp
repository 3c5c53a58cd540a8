/*
 * Runs the pattern command on fixture patterns and reads back the trace it writes, one JSON object
 * per frame. The checks cover the content of a trace, its repeatability for a fixed seed, and the
 * exit code, which is 0 on success and 1 on failure. The last test also builds a player directly,
 * so that it can spoil a bullet before asking for a trace line.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "app/PatternCommand.h"
#include "tests/src/barrage/BarrageFixture.h"

using namespace skyjoust;

using PatternPlayerTest = BarrageTest;

namespace {
std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    // A newline at the end of the file yields no extra empty entry, so the size equals the number
    // of lines written.
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}
}  // namespace

TEST_F(PatternPlayerTest, TraceHasOneLinePerFrameWithEveryLiveBullet) {
    const std::string path = (std::filesystem::temp_directory_path() / ("skyjoust_pattern_trace_" + std::to_string(::getpid()) + ".jsonl")).string();
    PatternOptions options;
    options.name = "ring";
    options.frames = 25;
    options.trace = path;
    ASSERT_EQ(runPatternCommand(options), 0);
    const std::vector<std::string> trace = lines(path);
    ASSERT_EQ(trace.size(), 25u);
    rapidjson::Document last;
    last.Parse(trace.back().c_str());
    ASSERT_TRUE(last.IsObject());
    // Frames are numbered from 1, so the last of 25 lines carries 25.
    EXPECT_EQ(last["frame"].GetInt(), 25);
    // The ring of 12 leaves on tick 20, 10 from the enemy shooter; each flies at speed 2 a quarter turn
    // from its point's angle (offset 0, rotation 90), so after 5 ticks it is 10 along and 10 out.
    const auto& bullets = last["bullets"];
    ASSERT_EQ(bullets.Size(), 12u);
    for (const auto& b : bullets.GetArray()) {
        const float dx = b["x"].GetFloat() - PatternPlayer::kEnemyShooter.x;
        const float dy = b["y"].GetFloat() - PatternPlayer::kEnemyShooter.y;
        // Measuring only the distance lets one check fit all 12 directions: the two offsets of 10
        // are at right angles, giving sqrt(100 + 100), about 14.14.
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), std::sqrt(200.0f), 1e-3);
        EXPECT_EQ(b["kind"].GetInt(), 0);
        // Fired on tick 20 and seen on frame 25.
        EXPECT_EQ(b["age"].GetFloat(), 5);
        EXPECT_EQ(b["speed"].GetFloat(), 2);
    }
    std::filesystem::remove(path);
}

TEST_F(PatternPlayerTest, SameSeedSameTrace) {
    const std::string a = (std::filesystem::temp_directory_path() / ("skyjoust_pattern_a_" + std::to_string(::getpid()) + ".jsonl")).string();
    const std::string b = (std::filesystem::temp_directory_path() / ("skyjoust_pattern_b_" + std::to_string(::getpid()) + ".jsonl")).string();
    PatternOptions options;
    options.name = "spray";
    options.frames = 60;
    options.seed = 9;
    options.target = eng::Vec2{100, 100};
    options.trace = a;
    ASSERT_EQ(runPatternCommand(options), 0);
    // Only the output path changes between the runs; seed, target and frame count stay the same.
    options.trace = b;
    ASSERT_EQ(runPatternCommand(options), 0);
    const auto first = lines(a), second = lines(b);
    ASSERT_EQ(first.size(), 60u);
    // Bullet ids count on from run to run; everything else repeats exactly.
    auto strip = [](std::string s) {
        // Cuts from the key through the next comma, so "id":7,"x":1 becomes "x":1. Each pass
        // removes one id, and the loop ends when none is left.
        for (size_t p; (p = s.find("\"id\":")) != std::string::npos;) s.erase(p, s.find(',', p) - p + 1);
        return s;
    };
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(strip(first[i]), strip(second[i])) << i;
    // Makes sure the compared traces include a bullet of kind 1, which the ring pattern's trace
    // does not show.
    EXPECT_NE(first.back().find("\"kind\":1"), std::string::npos);
    std::filesystem::remove(a);
    std::filesystem::remove(b);
}

TEST_F(PatternPlayerTest, MissingPatternIsAnError) {
    PatternOptions options;
    options.name = "no_such_pattern";
    EXPECT_EQ(runPatternCommand(options), 1);
}

// A trace that cannot be written whole fails the command; a value driven past every number is written as
// null, so every line stays JSON.
TEST_F(PatternPlayerTest, TheTraceIsValidJsonOrTheCommandFails) {
    PatternOptions options;
    options.name = "ring";
    options.frames = 25;
    PatternPlayer* player = PatternPlayer::create(options);
    scene->addChild(player);
    // The ring leaves on tick 20, so bullets are in flight by now.
    frames(25);
    auto bullets = player->getBulletTextureCache()->getAllBullets();
    ASSERT_FALSE(bullets.empty());
    // Set after the last frame, so no further update touches the position before traceLine() reads
    // it. JSON has no notation for NaN or infinity.
    bullets.front()->setPosition(std::nanf(""), INFINITY);
    rapidjson::Document line;
    line.Parse(player->traceLine(25).c_str());
    ASSERT_FALSE(line.HasParseError()) << player->traceLine(25);
    EXPECT_TRUE(line["bullets"][0]["x"].IsNull());
    EXPECT_TRUE(line["bullets"][0]["y"].IsNull());

    // On Linux this device can be opened, but writes to it fail with "no space left", so the error
    // appears only once data is really written out. The same pattern and frame count succeed with
    // an ordinary file in the first test.
    options.trace = "/dev/full";
    EXPECT_EQ(runPatternCommand(options), 1);
}
