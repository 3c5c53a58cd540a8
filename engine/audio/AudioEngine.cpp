/*
 * Turns requests by file name into backend calls. Effects are read through FileUtils and loaded
 * into the backend the first time they are needed; music bytes come from the preloaded set or
 * straight from the file. The engine owns its backend and replaces it rather than leaving it null,
 * so calls go through without a check. Volumes, preloaded music and the id counter live here and
 * outlast a change of backend, while loaded effects do not.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace eng {

namespace {
AudioEngine* instance = nullptr;
}

AudioEngine& AudioEngine::getInstance() {
    if (!instance) instance = new AudioEngine();
    return *instance;
}

void AudioEngine::destroyInstance() {
    if (instance) instance->shutdown();
    delete instance;
    instance = nullptr;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<NullAudioBackend>()) {}

bool AudioEngine::openDevice() {
    auto sdl = std::make_unique<SdlAudioBackend>();
    if (!sdl->open()) return false;
    setBackend(std::move(sdl));
    return true;
}

// Null selects the null backend. A new backend does not know the player's music volume, so it is
// handed over here.
void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (backend_) backend_->shutdown();
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    backend_->setMusicVolume(musicVolume_);
}

bool AudioEngine::readSound(const std::string& path, std::vector<uint8_t>& data) {
    data = FileUtils::getInstance().getDataFromFile(path);
    if (!data.empty()) return true;
    logOnce("audio: sound file not found: " + path);
    return false;
}

bool AudioEngine::ensureEffect(const std::string& path) {
    if (backend_->hasEffect(path)) return true;
    std::vector<uint8_t> data;
    if (!readSound(path, data)) return false;
    if (backend_->loadEffect(path, data)) return true;
    logOnce("audio: cannot decode sound file: " + path);
    return false;
}

void AudioEngine::preloadEffect(const std::string& path) { ensureEffect(path); }

void AudioEngine::unloadEffect(const std::string& path) { backend_->unloadEffect(path); }

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    if (!ensureEffect(path)) return 0;
    unsigned id = nextId_++;
    // Id 0 means that nothing plays, so a counter that wraps round goes on from 1.
    if (nextId_ == 0) nextId_ = 1;
    // The effect volume is applied once, at the start: gain 0.5 at volume 0.5 plays at 0.25, and a
    // later setEffectVolume() leaves this effect as it is.
    return backend_->playEffect(id, path, loop, pitch, pan, gain * effectVolume_) ? id : 0;
}

void AudioEngine::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::setEffectVolume(float volume) { effectVolume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    if (keptMusic_.count(path)) return;
    std::vector<uint8_t> data;
    if (readSound(path, data)) keptMusic_.emplace(path, std::move(data));
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    std::vector<uint8_t> read;
    auto kept = keptMusic_.find(path);
    if (kept == keptMusic_.end() && !readSound(path, read)) {
        // A missing file ends the earlier track too, so the result is silence.
        backend_->stopMusic();
        return;
    }
    const std::vector<uint8_t>& data = kept == keptMusic_.end() ? read : kept->second;
    if (!backend_->playMusic(path, data, loop)) logOnce("audio: cannot decode sound file: " + path);
}

void AudioEngine::shutdown() {
    backend_->shutdown();
    backend_ = std::make_unique<NullAudioBackend>();
    backend_->setMusicVolume(musicVolume_);
}

}  // namespace eng
