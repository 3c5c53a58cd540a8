/*
 * Models a sound device with plain containers: a set of loaded paths, a map from id to playing
 * effect, and the current music path, where an empty path means no music. An effect has to be
 * loaded before it can play, and starting one under an id already in the map replaces that entry.
 */
#include "engine/audio/NullAudioBackend.h"

namespace eng {

bool NullAudioBackend::loadEffect(const std::string& path, const std::vector<uint8_t>& /*data*/) {
    loaded_.insert(path);
    return true;
}

bool NullAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float /*pitch*/, float /*pan*/,
                                  float gain) {
    if (!hasEffect(path)) return false;
    playing_[id] = Effect{path, loop, false, gain};
    ++playCounts_[path];
    return true;
}

void NullAudioBackend::pauseEffect(unsigned id) {
    if (auto it = playing_.find(id); it != playing_.end()) it->second.paused = true;
}

void NullAudioBackend::resumeEffect(unsigned id) {
    if (auto it = playing_.find(id); it != playing_.end()) it->second.paused = false;
}

void NullAudioBackend::pauseAllEffects() {
    for (auto& [id, effect] : playing_) effect.paused = true;
}

void NullAudioBackend::resumeAllEffects() {
    for (auto& [id, effect] : playing_) effect.paused = false;
}

bool NullAudioBackend::playMusic(const std::string& path, const std::vector<uint8_t>& /*data*/, bool loop) {
    music_ = path;
    ++playCounts_[path];
    musicLoop_ = loop;
    musicPaused_ = false;
    return true;
}

void NullAudioBackend::stopMusic() {
    music_.clear();
    musicPaused_ = false;
}

// The play counts and the music volume stay, so the record can still be read afterwards.
void NullAudioBackend::shutdown() {
    playing_.clear();
    loaded_.clear();
    stopMusic();
}

}  // namespace eng
