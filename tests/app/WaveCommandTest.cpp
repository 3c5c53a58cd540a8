// `skyjoust wave FILE`: one wave file played alone in a fight, traced frame by frame.
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "app/Program.h"
#include "src/battle/FightLayer.h"
#include "src/data/TableManager.h"
#include "tests/src/shell/ShellTestSupport.h"

namespace skyjoust {

namespace {

class WaveCommandTest : public ShellTest {
protected:
    void TearDown() override {
        FightLayer::setOnlyWave("");
        TableManager::destroyInstance();
        ShellTest::TearDown();
    }
    // The trace of the wave played headless for `frames` frames, one document a line.
    std::vector<rapidjson::Document> play(const std::string& wave, uint64_t frames) {
        const std::string writable = writable_ + "/run";
        std::filesystem::create_directories(writable);
        ProgramOptions options;
        options.headless = true;
        options.assets = SKYJOUST_ASSETS;
        options.writable = writable;
        options.wave = wave;
        options.stage = 1;
        options.frames = frames;
        options.trace = writable + "/trace.jsonl";
        EXPECT_EQ(runProgram(options), 0) << logged_;
        std::vector<rapidjson::Document> lines;
        std::ifstream in(options.trace);
        for (std::string line; std::getline(in, line);) {
            lines.emplace_back();
            lines.back().Parse(line.c_str());
            EXPECT_TRUE(lines.back().IsObject()) << line;
        }
        return lines;
    }
};

}  // namespace

TEST_F(WaveCommandTest, TheTraceHasEveryFrameWithTheWavesEnemiesAndTheirBulletsOnly) {
    const std::vector<rapidjson::Document> trace = play("stage1_1", 900);
    ASSERT_EQ(trace.size(), 900u);
    std::set<int> waves, monsters;
    size_t enemyFrames = 0, bulletFrames = 0;
    for (size_t i = 0; i < trace.size(); ++i) {
        const rapidjson::Document& line = trace[i];
        ASSERT_EQ(line["frame"].GetUint64(), i + 1);
        const auto& enemies = line["enemies"];
        const auto& bullets = line["bullets"];
        enemyFrames += enemies.Empty() ? 0 : 1;
        bulletFrames += bullets.Empty() ? 0 : 1;
        for (const auto& enemy : enemies.GetArray()) {
            waves.insert(enemy["wave"].GetInt());
            monsters.insert(enemy["monster"].GetInt());
            EXPECT_LE(enemy["hp"].GetInt(), enemy["maxHp"].GetInt());
        }
        for (const auto& bullet : bullets.GetArray()) EXPECT_TRUE(bullet["x"].IsNumber() && bullet["kind"].IsInt());
    }
    // The stage's own first wave starts with other planes: only the one wave played, as wave 0.
    EXPECT_EQ(waves, std::set<int>{0});
    EXPECT_GT(enemyFrames, 300u);
    EXPECT_GT(bulletFrames, 100u);
    // Its units are the wave file's monsters.
    std::ifstream in(std::string(SKYJOUST_ASSETS) + "/res/table/wave/stage1_1.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int monster : monsters)
        EXPECT_NE(text.find("\"dataIndex\": " + std::to_string(monster)), std::string::npos) << monster;
}

}  // namespace skyjoust
