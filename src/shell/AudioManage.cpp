/*
 * Turns a bare sound name into an Ogg path under res/sound/android, plays that path through the
 * engine as a one-shot effect, and holds the fixed list of names.
 */
#include "src/shell/AudioManage.h"

#include "engine/audio/AudioEngine.h"

namespace skyjoust {

std::string AudioManage::getAudioFilePath(const std::string& name) { return "res/sound/android/" + name + ".ogg"; }

const std::vector<std::string>& AudioManage::soundNames() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::string> names{
        "button_click",      "get_gold_coin",          "get_gold_coin_tail", "get_socre",
        "get_socre_tail",    "get_item",               "normal_explode",     "plane_skill_start",
        "plane_skill_end",   "plane_black_hole_start", "skill_kill_all",     "audio_ui_bgm",
        "audio_battle_bgm",  "audio_boss_bgm",
    };
    return names;
}

void AudioManage::playEffect(const std::string& name) {
    eng::AudioEngine::getInstance().playEffect(getAudioFilePath(name), false, 1.0f, 0.0f, 1.0f);
}

}  // namespace skyjoust
