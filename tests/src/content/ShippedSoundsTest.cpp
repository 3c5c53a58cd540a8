// The shipped sounds: a decodable file for every name the core plays, and music that loops cleanly.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "src/shell/AudioManage.h"
#include "tests/src/content/ShippedAssetsFixture.h"

namespace {

// A rate of 0 means the file could not be opened as Ogg Vorbis; callers check it before they use
// the samples.
struct Decoded {
    int rate = 0;
    std::vector<float> samples;  // the first channel
};

Decoded decode(const std::string& path) {
    Decoded d;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return d;
    d.rate = static_cast<int>(ov_info(&file, -1)->rate);
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Returns the number of samples per channel, 0 at the end and a negative value on an
        // error; either of the last two ends the loop. The buffer belongs to the decoder, so its
        // samples are copied out before the next read.
        long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n <= 0) break;
        d.samples.insert(d.samples.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&file);
    return d;
}

std::string fileOf(const std::string& name) { return std::string(SKYJOUST_ASSETS) + "/" + skyjoust::AudioManage::getAudioFilePath(name); }

}  // namespace

using ShippedSoundsTest = ShippedAssetsTest;

TEST_F(ShippedSoundsTest, EverySoundTheCorePlaysDecodesAndIsHeard) {
    for (const std::string& name : skyjoust::AudioManage::soundNames()) {
        Decoded d = decode(fileOf(name));
        ASSERT_GT(d.rate, 0) << name << " is missing or not Ogg Vorbis";
        float peak = 0;
        for (float v : d.samples) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.2f) << name << " is nearly silent";
        // Lossy coding can push a decoded peak slightly past 1, hence the small margin.
        EXPECT_LE(peak, 1.05f) << name << " clips";
    }
}

TEST_F(ShippedSoundsTest, MusicLoopsLastHalfAMinuteAndJoinWithoutAClick) {
    for (const char* name : {"audio_ui_bgm", "audio_battle_bgm", "audio_boss_bgm"}) {
        Decoded d = decode(fileOf(name));
        ASSERT_GT(d.rate, 0) << name;
        // One channel is stored, so the sample count divided by the rate is the length in seconds:
        // at 44100 Hz, 30 seconds are 1323000 samples.
        EXPECT_GE(d.samples.size(), static_cast<size_t>(d.rate) * 30) << name;
        // Where the loop joins, the wave moves no more than it does from sample to sample anywhere near there.
        const size_t n = d.samples.size();
        // Keeps n - 1000 from wrapping below zero and the two windows of 1000 samples from
        // overlapping.
        ASSERT_GT(n, 2000u);
        float steepest = 0;
        for (size_t i = n - 1000; i + 1 < n; ++i) steepest = std::max(steepest, std::fabs(d.samples[i + 1] - d.samples[i]));
        for (size_t i = 0; i + 1 < 1000; ++i) steepest = std::max(steepest, std::fabs(d.samples[i + 1] - d.samples[i]));
        // If the steepest nearby step is 0.05, the jump from the last sample back to the first may
        // be at most 0.06.
        EXPECT_LE(std::fabs(d.samples.front() - d.samples.back()), steepest * 1.2f) << name;
    }
}
