#pragma once

#include <string>

// Every sound the core plays is named by a bare name; this is the one rule that turns it into a file.
class AudioManage {
public:
    // "audio_boss_bgm" -> "res/sound/android/audio_boss_bgm.ogg". The name is used as it stands, so a name
    // that already ends in ".ogg" gets a second extension: callers pass bare names.
    static std::string getAudioFilePath(const std::string& name);
};
