#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

// The game's sound service. Paths are file names as FileUtils reads them (archive first for "res/").
// Without a device (headless, tests) it runs on the null backend, which plays nothing. A sound file
// that is missing or cannot be decoded stays silent and is logged once per name.
class AudioEngine {
public:
    static AudioEngine& getInstance();
    // Shuts down and forgets the instance; the next getInstance() starts on the null backend.
    static void destroyInstance();

    // Opens the sound device through SDL_mixer; false (staying on the null backend) when there is none.
    bool openDevice();
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& getBackend() { return *backend_; }

    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    // The id of the playing effect, or 0 when nothing plays. pitch 1 is unchanged, pan -1 .. 1, gain 0 .. 1.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id) { backend_->stopEffect(id); }
    void pauseEffect(unsigned id) { backend_->pauseEffect(id); }
    void resumeEffect(unsigned id) { backend_->resumeEffect(id); }
    void stopAllEffects() { backend_->stopAllEffects(); }
    void pauseAllEffects() { backend_->pauseAllEffects(); }
    void resumeAllEffects() { backend_->resumeAllEffects(); }

    // Reads a music file ahead and keeps its bytes, so that changing to it reads no file (a missing file
    // is logged once and not kept).
    void preloadBackgroundMusic(const std::string& path);
    bool isBackgroundMusicPreloaded(const std::string& path) const { return keptMusic_.count(path) != 0; }
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void pauseBackgroundMusic() { backend_->pauseMusic(); }
    void resumeBackgroundMusic() { backend_->resumeMusic(); }
    void stopBackgroundMusic() { backend_->stopMusic(); }
    bool isBackgroundMusicPlaying() const { return backend_->isMusicPlaying(); }

    // The player's volumes, 0 (silent) .. 1 (full): effects play at their gain times the effect volume.
    void setMusicVolume(float volume);
    void setEffectVolume(float volume);
    float getMusicVolume() const { return musicVolume_; }
    float getEffectVolume() const { return effectVolume_; }

    // Stops all sound and closes the device; later calls play on the null backend.
    void shutdown();

private:
    AudioEngine();
    // The bytes of a sound file; false (logged once) when it is missing.
    bool readSound(const std::string& path, std::vector<uint8_t>& data);
    bool ensureEffect(const std::string& path);

    std::unique_ptr<AudioBackend> backend_;
    std::map<std::string, std::vector<uint8_t>> keptMusic_;  // music files read ahead, by path
    unsigned nextId_ = 1;
    float musicVolume_ = 1;
    float effectVolume_ = 1;
};

}  // namespace eng
