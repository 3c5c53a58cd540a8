#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Where sound actually goes. The AudioEngine facade finds the files and hands over their bytes; a backend
// decodes, caches effects by path and plays. Ids are chosen by the facade.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Decodes and keeps an effect; false when the bytes are not a sound this backend plays.
    virtual bool loadEffect(const std::string& path, const std::vector<uint8_t>& data) = 0;
    virtual bool hasEffect(const std::string& path) const = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    // pitch 1 is unchanged; pan -1 (left) .. 1 (right); gain 0 .. 1.
    virtual bool playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;

    virtual bool playMusic(const std::string& path, const std::vector<uint8_t>& data, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    // 0 (silent) .. 1 (full), for the music now playing and the music to come.
    virtual void setMusicVolume(float volume) = 0;

    // Stops everything and lets go of the device.
    virtual void shutdown() = 0;
};

}  // namespace eng
