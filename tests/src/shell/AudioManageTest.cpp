/*
 * Checks how a sound name becomes a file path, and that the particle switch in Global starts on
 * and keeps what is set.
 */
#include <gtest/gtest.h>

#include "src/shell/AudioManage.h"
#include "src/shell/Global.h"

namespace skyjoust {

TEST(AudioManage, SoundNamesBecomeOggFilesUnderTheSoundFolder) {
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        {"audio_boss_bgm", "res/sound/android/audio_boss_bgm.ogg"},
        {"shot.ogg", "res/sound/android/shot.ogg.ogg"},  // callers pass bare names
        {"", "res/sound/android/.ogg"},
    };
    for (const Case& c : cases) EXPECT_EQ(AudioManage::getAudioFilePath(c.name), c.path) << c.name;
}

TEST(Global, StartsWithParticlesOn) {
    // A switch turned off by an earlier test would hide the default.
    Global::destroyInstance();
    EXPECT_TRUE(Global::getInstance()->getShowParticles());
    Global::getInstance()->setShowParticles(false);
    EXPECT_EQ(Global::getInstance(), Global::getInstance());
    EXPECT_FALSE(Global::getInstance()->getShowParticles());
    // Drops the switched-off state so later tests start fresh.
    Global::destroyInstance();
}

}  // namespace skyjoust
