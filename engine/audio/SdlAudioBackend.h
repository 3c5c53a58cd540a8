#pragma once

#include <map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace eng {

// Sound through SDL_mixer: effects on mixing channels, one music stream. SDL_mixer cannot change pitch,
// so pitch is ignored; pan and gain are applied per channel.
class SdlAudioBackend : public AudioBackend {
public:
    static constexpr int kChannels = 32;

    SdlAudioBackend() = default;
    ~SdlAudioBackend() override { shutdown(); }

    // Opens the audio device; false (and nothing opened) when there is none.
    bool open();
    bool isOpen() const { return open_; }

    bool loadEffect(const std::string& path, const std::vector<uint8_t>& data) override;
    bool hasEffect(const std::string& path) const override { return chunks_.count(path) != 0; }
    void unloadEffect(const std::string& path) override;
    bool playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    bool playMusic(const std::string& path, const std::vector<uint8_t>& data, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override;

    void shutdown() override;

private:
    // The channel still playing the effect with this id, or -1.
    int channelOf(unsigned id) const;

    bool open_ = false;
    float musicVolume_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<unsigned> channelIds_ = std::vector<unsigned>(kChannels, 0);
    _Mix_Music* music_ = nullptr;
    std::vector<uint8_t> musicData_;  // SDL_mixer streams the music from these bytes
};

}  // namespace eng
