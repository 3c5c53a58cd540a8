/*
 * Checks effects, music, preloading and missing files through the audio engine. Each test gets a
 * temporary asset folder with small generated sounds and a log sink that collects messages. Most
 * tests use the null backend, which records state that can be inspected; one opens SDL's dummy
 * driver to go through real decoding. The engine and file singletons are recreated around each
 * test, so counts and remembered names start empty.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace {

namespace fs = std::filesystem;
using eng::AudioEngine;
using eng::FileUtils;

// A tenth of a second of 16-bit mono silence at 22050 Hz.
std::vector<uint8_t> tinyWav() {
    // 2205 samples at 22050 Hz last 0.1 s, and two bytes each make 4410 bytes of data.
    const uint32_t samples = 2205, dataSize = samples * 2;
    std::vector<uint8_t> out;
    out.reserve(44 + dataSize);
    // Copies exactly four bytes, which is why the "fmt " tag needs its trailing space.
    auto text = [&](const char* s) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(s[i])); };
    // WAV numbers are stored low byte first, whatever the byte order of the machine.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
    // The RIFF size leaves out its own first eight bytes: 36 + 4410 = 4446 for a file of 4454.
    text("RIFF"); u32(36 + dataSize); text("WAVE");
    // Format 1 is plain PCM with one channel. The byte rate is 22050 * 2 = 44100, followed by two
    // bytes per sample frame and 16 bits per sample.
    text("fmt "); u32(16); u16(1); u16(1); u32(22050); u32(44100); u16(2); u16(16);
    text("data"); u32(dataSize);
    out.resize(out.size() + dataSize, 0);
    return out;
}

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioEngine::destroyInstance();
        FileUtils::destroyInstance();
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/skyjoust-audio-XXXXXX";
        root = fs::path(mkdtemp(pattern));
        FileUtils::getInstance().setAssetRoot(root);
        fs::create_directories(root / "res/sound/android");
        // The content is WAV despite the .ogg name, so a decoder has to go by the bytes and not by
        // the extension.
        ASSERT_TRUE(FileUtils::writeFile(root / "res/sound/android/click.ogg", tinyWav()));
        ASSERT_TRUE(FileUtils::writeFile(root / "res/sound/android/bgm.ogg", tinyWav()));
        std::string junk = "not a sound at all";
        ASSERT_TRUE(FileUtils::writeFile(root / "res/sound/android/junk.ogg", {junk.begin(), junk.end()}));
        eng::setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    // The engine goes first, while its sink and files still exist. The sink captures this fixture
    // and must not outlive it.
    void TearDown() override {
        AudioEngine::destroyInstance();
        eng::setLogSink({});
        FileUtils::destroyInstance();
        fs::remove_all(root);
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }
    // Casting to a reference throws if another backend is active, so this only works while no real
    // device is open.
    static eng::NullAudioBackend& null() { return dynamic_cast<eng::NullAudioBackend&>(audio().getBackend()); }

    fs::path root;
    std::vector<std::string> logged;
};

TEST_F(AudioEngineTest, HeadlessEffectsAndMusicKeepTheirState) {
    unsigned a = audio().playEffect("res/sound/android/click.ogg", true);
    unsigned b = audio().playEffect("res/sound/android/click.ogg", false, 1.2f, -0.5f, 0.3f);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(null().playingEffects().at(a).loop);
    EXPECT_FALSE(null().playingEffects().at(b).loop);

    audio().pauseEffect(a);
    EXPECT_TRUE(null().playingEffects().at(a).paused);
    EXPECT_FALSE(null().playingEffects().at(b).paused);
    audio().pauseAllEffects();
    EXPECT_TRUE(null().playingEffects().at(b).paused);
    audio().resumeAllEffects();
    // Resuming all effects also releases the one that was paused on its own earlier.
    EXPECT_FALSE(null().playingEffects().at(a).paused);
    audio().stopEffect(a);
    EXPECT_EQ(null().playingEffects().count(a), 0u);

    audio().playBackgroundMusic("res/sound/android/bgm.ogg", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(null().isMusicLooping());
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // The record of what was played, stopped or not.
    const std::map<std::string, int> played{{"res/sound/android/bgm.ogg", 1}, {"res/sound/android/click.ogg", 2}};
    EXPECT_EQ(null().playCounts(), played);

    audio().shutdown();
    // The second effect was never stopped by hand, so shutdown has to clear it.
    EXPECT_TRUE(null().playingEffects().empty());
    EXPECT_TRUE(logged.empty());
}

TEST_F(AudioEngineTest, MissingSoundIsSilentAndLoggedOncePerName) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(audio().playEffect("res/sound/android/missing.ogg"), 0u);
        audio().preloadEffect("res/sound/android/missing.ogg");
        audio().playBackgroundMusic("res/sound/android/missing_bgm.ogg", true);
    }
    EXPECT_EQ(audio().playEffect("res/sound/android/missing.ogg.ogg"), 0u);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // Three names are missing: missing.ogg, missing_bgm.ogg and missing.ogg.ogg. Playing and
    // preloading share one record, so repeats in either way add no line.
    EXPECT_EQ(logged.size(), 3u);
}

// Music read ahead plays from memory, so changing to it reads no file; a missing file is not kept and its
// music stays silent.
TEST_F(AudioEngineTest, PreloadedMusicPlaysWithoutReadingItsFile) {
    audio().preloadBackgroundMusic("res/sound/android/bgm.ogg");
    audio().preloadBackgroundMusic("res/sound/android/missing_bgm.ogg");
    EXPECT_TRUE(audio().isBackgroundMusicPreloaded("res/sound/android/bgm.ogg"));
    EXPECT_FALSE(audio().isBackgroundMusicPreloaded("res/sound/android/missing_bgm.ogg"));
    std::vector<std::string> reads;
    // Installed after the preloads, so it sees only reads caused by playing.
    FileUtils::getInstance().setReadObserver([&reads](const std::string& name, const std::string&) { reads.push_back(name); });
    audio().playBackgroundMusic("res/sound/android/bgm.ogg", true);
    EXPECT_EQ(null().musicPath(), "res/sound/android/bgm.ogg");
    EXPECT_TRUE(reads.empty());
    audio().playBackgroundMusic("res/sound/android/missing_bgm.ogg", true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, SdlMixerPlaysOnADeviceWithoutSpeakers) {
    // SDL reads this variable when it opens audio, so it must be set before openDevice.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!audio().openDevice()) GTEST_SKIP() << "no SDL audio driver";
    unsigned id = audio().playEffect("res/sound/android/click.ogg", true, 1.0f, 0.5f, 0.5f);
    EXPECT_NE(id, 0u);
    audio().pauseEffect(id);
    audio().resumeEffect(id);
    audio().stopEffect(id);
    // The file exists but can't be decoded, so the failure comes later than for a missing one; the
    // result is still 0.
    EXPECT_EQ(audio().playEffect("res/sound/android/junk.ogg"), 0u);
    EXPECT_EQ(audio().playEffect("res/sound/android/junk.ogg"), 0u);
    EXPECT_EQ(logged.size(), 1u) << "an undecodable file is reported once";
    audio().playBackgroundMusic("res/sound/android/bgm.ogg", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // Music read ahead opens from the kept bytes.
    audio().preloadBackgroundMusic("res/sound/android/bgm.ogg");
    // The music was paused just before; a new play must start it regardless.
    audio().playBackgroundMusic("res/sound/android/bgm.ogg", false);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().shutdown();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
