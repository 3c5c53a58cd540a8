#include "src/shell/AudioManage.h"

std::string AudioManage::getAudioFilePath(const std::string& name) { return "res/sound/android/" + name + ".ogg"; }
