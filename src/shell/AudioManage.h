#pragma once

#include <string>
#include <vector>

namespace skyjoust {

// Every sound the core plays is named by a bare name; this is the one rule that turns it into a file.
class AudioManage {
public:
    // "audio_boss_bgm" -> "res/sound/android/audio_boss_bgm.ogg". The name is used as it stands, so a name
    // that already ends in ".ogg" gets a second extension: callers pass bare names.
    static std::string getAudioFilePath(const std::string& name);
    // Every name the core plays (effects, then the three music loops): the content must have a file for each,
    // and skyjoust-lint checks that it does. A new sound in the code is added here.
    static const std::vector<std::string>& soundNames();
    // Plays the effect of that name once, at pitch 1, pan 0 and full gain.
    static void playEffect(const std::string& name);
};

}  // namespace skyjoust
