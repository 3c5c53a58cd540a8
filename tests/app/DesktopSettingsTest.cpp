/*
 * Checks how the desktop settings survive missing, damaged and partly wrong files, and how the
 * volumes reach the audio engine. The file tests share one temporary folder: write() puts a
 * settings file there, load() reads it the way the application would, and read() compares what is
 * on disk afterwards. The volume test skips the files and inspects a null audio backend instead.
 */
#include "app/DesktopSettings.h"

#include <SDL.h>

#include <filesystem>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "tests/HeadlessFixture.h"

namespace skyjoust {

namespace {

namespace fs = std::filesystem;

class DesktopSettingsTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        folder = fs::temp_directory_path() / ("skyjoust-settings-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        fs::remove_all(folder);
        // The base fixture does not reset the audio engine, so it is dropped here; otherwise the
        // backend and volumes of one test would carry over to the next.
        eng::AudioEngine::destroyInstance();
        HeadlessTest::TearDown();
    }
    // Opening truncates the file, so the text replaces whatever an earlier load() left, and the
    // temporary stream is closed before the caller goes on.
    void write(const std::string& text) { std::ofstream(folder / DesktopSettings::kFileName) << text; }
    std::string read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    DesktopSettings load() { return DesktopSettings::load(folder.string()); }

    fs::path folder;
};

}  // namespace

TEST_F(DesktopSettingsTest, AMissingFileIsWrittenWithTheDefaultsAndADamagedOneIsKeptAside) {
    DesktopSettings fresh = load();
    EXPECT_EQ(fresh.musicVolume, 100);
    EXPECT_EQ(fresh.bindings.keys, eng::InputBindings::defaults().keys);
    EXPECT_EQ(read(folder / DesktopSettings::kFileName), fresh.toJson());

    // Each damaged file is kept, none overwrites the one before.
    const std::vector<std::pair<std::string, std::string>> damaged{
        {"{\"music_volume\": 40", "settings.json.damaged"}, {"[1, 2]", "settings.json.damaged.2"}, {"", "settings.json.damaged.3"}};
    // The three texts are a cut-off object, valid JSON whose root is an array, and an empty file.
    // Their order matters, since the suffix counts the files already set aside: none, then .2,
    // then .3.
    for (const auto& [text, aside] : damaged) {
        write(text);
        DesktopSettings settings = load();
        // The first text does contain a volume of 40, but nothing is salvaged from a file that
        // does not parse.
        EXPECT_EQ(settings.musicVolume, 100) << text;
        EXPECT_EQ(read(folder / aside), text);
        EXPECT_EQ(read(folder / DesktopSettings::kFileName), DesktopSettings().toJson());
    }
}

TEST_F(DesktopSettingsTest, ValuesOfAGoodFileAreTakenOneByOne) {
    write(R"({"music_volume": 250, "effect_volume": "loud",
              "keys": {"shield": ["K", "No Such Key"], "trick": [], "skill": "Return", "pause": ["Nope"],
                       "up": 3}})");
    DesktopSettings settings = load();
    EXPECT_EQ(settings.musicVolume, 100);   // clamped
    EXPECT_EQ(settings.effectVolume, 100);  // not a number: the default
    eng::InputBindings defaults = eng::InputBindings::defaults();
    // The unknown name is dropped and the known one beside it stays.
    EXPECT_EQ(settings.bindings.keys[eng::InputBindings::SHIELD], std::vector<int>{SDLK_k});
    EXPECT_TRUE(settings.bindings.keys[eng::InputBindings::TRICK].empty());  // unbound on purpose
    // A plain string is accepted as a list of one key.
    EXPECT_EQ(settings.bindings.keys[eng::InputBindings::SKILL], std::vector<int>{SDLK_RETURN});
    // A list whose names are all unknown falls back to the default, unlike the empty list above,
    // which unbinds the action.
    EXPECT_EQ(settings.bindings.keys[eng::InputBindings::PAUSE], defaults.keys[eng::InputBindings::PAUSE]);
    EXPECT_EQ(settings.bindings.keys[eng::InputBindings::UP], defaults.keys[eng::InputBindings::UP]);
    // Wrong values alone do not make a file damaged, so it is not set aside.
    EXPECT_FALSE(fs::exists(folder / "settings.json.damaged"));

    // What is saved reads back the same.
    settings.musicVolume = 35;
    ASSERT_TRUE(settings.save(folder.string()));
    DesktopSettings again = load();
    EXPECT_EQ(again.musicVolume, 35);
    EXPECT_EQ(again.bindings.keys, settings.bindings.keys);
}

TEST_F(DesktopSettingsTest, TheVolumesReachTheMusicAndEveryEffect) {
    auto backend = std::make_unique<eng::NullAudioBackend>();
    // The engine takes ownership below, so the plain pointer is kept for inspection. It is not
    // used after the second setBackend(), which replaces this backend.
    eng::NullAudioBackend* null = backend.get();
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    audio.setBackend(std::move(backend));
    ASSERT_TRUE(null->loadEffect("beep", {}));
    DesktopSettings settings;
    settings.musicVolume = 40;
    settings.effectVolume = 50;
    settings.applyVolumes();
    EXPECT_FLOAT_EQ(null->getMusicVolume(), 0.4f);
    unsigned id = audio.playEffect("beep", false, 1, 0, 0.8f);
    ASSERT_NE(id, 0u);
    // The effect's own gain is scaled by the player's volume: 0.8 * 50 / 100 = 0.4.
    EXPECT_FLOAT_EQ(null->playingEffects().at(id).gain, 0.4f);
    // A device opened later starts at the player's volume.
    audio.setBackend(std::make_unique<eng::NullAudioBackend>());
    EXPECT_FLOAT_EQ(static_cast<eng::NullAudioBackend&>(audio.getBackend()).getMusicVolume(), 0.4f);
}

}  // namespace skyjoust
