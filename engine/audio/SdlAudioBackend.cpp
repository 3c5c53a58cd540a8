/*
 * Plays effects and music through SDL_mixer. Loading and playing fail until open() has succeeded,
 * and again after shutdown(). Decoded effects are held by path, and a playing one takes a mixer
 * channel, with channelIds_ linking that channel back to the facade's id. Music is a single
 * separate stream whose file bytes are held along with it.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

bool SdlAudioBackend::open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio device (%s); sound is off", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: cannot open the mixer (%s); sound is off", Mix_GetError());
        // Undoes the earlier steps, so a failed open can be tried again from the start.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    std::fill(channelIds_.begin(), channelIds_.end(), 0u);
    open_ = true;
    // A volume set while the device was closed was only stored, so it reaches the mixer here.
    Mix_VolumeMusic(static_cast<int>(musicVolume_ * MIX_MAX_VOLUME));
    return true;
}

bool SdlAudioBackend::loadEffect(const std::string& path, const std::vector<uint8_t>& data) {
    if (!open_ || data.empty()) return false;
    if (hasEffect(path)) return true;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data.data(), int(data.size())), 1);
    if (!chunk) return false;
    chunks_[path] = chunk;
    return true;
}

void SdlAudioBackend::unloadEffect(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (Mix_GetChunk(channel) == it->second) Mix_HaltChannel(channel);
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

bool SdlAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float /*pitch*/, float pan,
                                 float gain) {
    auto it = chunks_.find(path);
    if (!open_ || it == chunks_.end()) return false;
    // Channel -1 asks for any free one; when all are busy the call fails and the effect is
    // dropped, not queued.
    int channel = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return false;
    channelIds_[size_t(channel)] = id;
    Mix_Volume(channel, int(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Only the far side is turned down: pan 0.5 gives left 127 and right 255, and pan 0 leaves
    // both at 255.
    Mix_SetPanning(channel, uint8_t(255 * std::min(1.0f, 1 - pan)), uint8_t(255 * std::min(1.0f, 1 + pan)));
    return true;
}

// An id stays in channelIds_ after its effect ends, so the channel must also still be playing; a
// paused one counts as playing. The result -1 turns a stop, pause or resume of a finished effect
// into a no-op.
int SdlAudioBackend::channelOf(unsigned id) const {
    if (!open_ || id == 0) return -1;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (channelIds_[size_t(channel)] == id && Mix_Playing(channel)) return channel;
    }
    return -1;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    if (int channel = channelOf(id); channel >= 0) Mix_HaltChannel(channel);
}

void SdlAudioBackend::pauseEffect(unsigned id) {
    if (int channel = channelOf(id); channel >= 0) Mix_Pause(channel);
}

void SdlAudioBackend::resumeEffect(unsigned id) {
    if (int channel = channelOf(id); channel >= 0) Mix_Resume(channel);
}

void SdlAudioBackend::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void SdlAudioBackend::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void SdlAudioBackend::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

bool SdlAudioBackend::playMusic(const std::string& /*path*/, const std::vector<uint8_t>& data, bool loop) {
    if (!open_ || data.empty()) return false;
    stopMusic();
    // SDL_RWFromConstMem does not copy and the mixer reads music while it plays, so the bytes need
    // a copy that outlives the caller's buffer. The old track, which reads from the same member,
    // has to be freed before this.
    musicData_ = data;
    music_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(musicData_.data(), int(musicData_.size())), 1);
    if (!music_) {
        musicData_.clear();
        return false;
    }
    // Here 1 means play once, whereas Mix_PlayChannel counts extra repeats and takes 0 for that.
    return Mix_PlayMusic(music_, loop ? -1 : 1) == 0;
}

void SdlAudioBackend::pauseMusic() {
    if (open_) Mix_PauseMusic();
}

void SdlAudioBackend::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}

void SdlAudioBackend::stopMusic() {
    if (!open_) return;
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicData_.clear();
}

void SdlAudioBackend::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) Mix_VolumeMusic(static_cast<int>(musicVolume_ * MIX_MAX_VOLUME));
}

bool SdlAudioBackend::isMusicPlaying() const { return open_ && music_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlAudioBackend::shutdown() {
    if (!open_) return;
    // Music and chunks are freed while the mixer is still open.
    stopMusic();
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

}  // namespace eng
