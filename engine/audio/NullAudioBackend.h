#pragma once

#include <map>
#include <set>

#include "engine/audio/AudioBackend.h"

namespace eng {

// Plays nothing, but keeps the state a real device would have, so headless runs and tests can see what
// the game asked for. Effects never end by themselves. It also counts every effect and piece of music
// started, by file, as the record of what a run played.
class NullAudioBackend : public AudioBackend {
public:
    struct Effect {
        std::string path;
        bool loop = false;
        bool paused = false;
        float gain = 1;
    };

    bool loadEffect(const std::string& path, const std::vector<uint8_t>& data) override;
    bool hasEffect(const std::string& path) const override { return loaded_.count(path) != 0; }
    void unloadEffect(const std::string& path) override { loaded_.erase(path); }
    bool playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override { playing_.erase(id); }
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopAllEffects() override { playing_.clear(); }
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    bool playMusic(const std::string& path, const std::vector<uint8_t>& data, bool loop) override;
    void pauseMusic() override { musicPaused_ = !music_.empty(); }
    void resumeMusic() override { musicPaused_ = false; }
    void stopMusic() override;
    bool isMusicPlaying() const override { return !music_.empty() && !musicPaused_; }
    void setMusicVolume(float volume) override { musicVolume_ = volume; }
    float getMusicVolume() const { return musicVolume_; }

    void shutdown() override;

    const std::map<unsigned, Effect>& playingEffects() const { return playing_; }
    const std::string& musicPath() const { return music_; }
    bool isMusicLooping() const { return musicLoop_; }
    bool isMusicPaused() const { return musicPaused_; }
    // How often each file was started (effects and music) since this backend was made.
    const std::map<std::string, int>& playCounts() const { return playCounts_; }

private:
    std::set<std::string> loaded_;
    std::map<unsigned, Effect> playing_;
    std::map<std::string, int> playCounts_;
    std::string music_;
    bool musicLoop_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1;
};

}  // namespace eng
