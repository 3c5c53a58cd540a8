#include "tools/assetgen/SoundArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/assetgen/ImageFile.h"
#include "tools/assetgen/MusicArt.h"
#include "tools/assetgen/OggVorbis.h"

namespace skyjoust {

namespace {

using Samples = Synth::Samples;
using Wave = Synth::Wave;
using Env = Synth::Envelope;

Env env(float attack, float hold, float halfLife, float length) { return {attack, hold, halfLife, length}; }

Samples silence(float seconds) { return Samples(Synth::samples(seconds)); }

// ---- effects ----

Samples buttonClick() {
    Samples s = Synth::tone(Wave::Sine, 1900, 1200, env(0.001f, 0, 0.012f, 0.06f));
    Samples tick = Synth::noise(env(0.0005f, 0, 0.004f, 0.02f), 1);
    Synth::highpass(tick, 3000);
    Synth::mix(s, tick, 0, 0.4f);
    return s;
}

// A bright two-note coin: it is played over and over while coins are counted, so it is short.
Samples coin() {
    Samples s = silence(0.14f);
    Synth::mix(s, Synth::tone(Wave::Square, Synth::note(83), Synth::note(83), env(0.002f, 0.02f, 0.02f, 0.05f)), 0, 0.5f);
    Synth::mix(s, Synth::tone(Wave::Square, Synth::note(88), Synth::note(88), env(0.002f, 0.01f, 0.03f, 0.09f)),
               Synth::samples(0.045f), 0.5f);
    Synth::lowpass(s, 7000, 5000);
    return s;
}

// The last coin: a chime running up a major chord.
Samples coinTail() {
    Samples s = silence(0.7f);
    const int notes[] = {88, 92, 95, 100};
    for (int i = 0; i < 4; ++i) {
        Samples n = Synth::tone(Wave::Triangle, Synth::note(notes[i]), Synth::note(notes[i]), env(0.002f, 0, 0.09f, 0.5f));
        Synth::mix(s, n, Synth::samples(0.05f * i), 0.5f);
        Synth::mix(s, Synth::tone(Wave::Sine, Synth::note(notes[i] + 12), Synth::note(notes[i] + 12), env(0.002f, 0, 0.05f, 0.3f)),
                   Synth::samples(0.05f * i), 0.2f);
    }
    return s;
}

Samples point() {
    Samples s = Synth::tone(Wave::Triangle, 1100, 1700, env(0.002f, 0.01f, 0.025f, 0.09f));
    Synth::mix(s, Synth::tone(Wave::Sine, 2200, 3400, env(0.002f, 0, 0.015f, 0.06f)), 0, 0.3f);
    return s;
}

Samples pointTail() {
    Samples s = silence(0.8f);
    const int notes[] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i)
        Synth::mix(s, Synth::tone(Wave::Sine, Synth::note(notes[i]), Synth::note(notes[i]), env(0.002f, 0, 0.08f, 0.45f), 6, 0.004f),
                   Synth::samples(0.06f * i), 0.45f);
    Samples sparkle = Synth::noise(env(0.01f, 0.1f, 0.15f, 0.6f), 7);
    Synth::highpass(sparkle, 6000);
    Synth::mix(s, sparkle, 0, 0.12f);
    return s;
}

// An enemy blows up: a low thump under a burst of noise whose brightness falls away.
Samples explosion(float seconds, unsigned seed, float thumpHz) {
    Samples s = Synth::noise(env(0.002f, 0.03f, seconds * 0.22f, seconds), seed);
    Synth::lowpass(s, 5000, 200);
    Samples thump = Synth::tone(Wave::Sine, thumpHz * 2, thumpHz * 0.6f, env(0.002f, 0.02f, seconds * 0.15f, seconds * 0.8f));
    Synth::mix(s, thump, 0, 0.9f);
    Synth::saturate(s, 1.6f);
    return s;
}

Samples item() {
    Samples s = silence(0.42f);
    const int notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i)
        Synth::mix(s, Synth::tone(Wave::Square, Synth::note(notes[i]), Synth::note(notes[i]), env(0.002f, 0.03f, 0.04f, 0.12f)),
                   Synth::samples(0.05f * i), 0.35f);
    Synth::lowpass(s, 6000, 3000);
    return s;
}

// A skill starts: a rising sweep with a rush of air.
Samples skillStart() {
    Samples s = Synth::tone(Wave::Saw, 180, 900, env(0.02f, 0.25f, 0.12f, 0.6f), 9, 0.01f);
    Synth::lowpass(s, 800, 6000);
    Samples air = Synth::noise(env(0.1f, 0.2f, 0.1f, 0.6f), 3);
    Synth::lowpass(air, 1000, 8000);
    Synth::mix(s, air, 0, 0.4f);
    Synth::mix(s, Synth::tone(Wave::Sine, Synth::note(84), Synth::note(96), env(0.01f, 0.1f, 0.1f, 0.5f)), Synth::samples(0.1f), 0.25f);
    return s;
}

// The dash: a short falling whoosh of air as the craft jumps, with a bright ping where it lands.
Samples dashThrough() {
    Samples s = Synth::noise(env(0.005f, 0.05f, 0.07f, 0.35f), 6);
    Synth::lowpass(s, 7000, 900);
    Synth::mix(s, Synth::tone(Wave::Sine, Synth::note(91), Synth::note(96), env(0.002f, 0.03f, 0.06f, 0.25f)), Synth::samples(0.12f), 0.35f);
    return s;
}

Samples skillEnd() {
    Samples s = Synth::tone(Wave::Triangle, 900, 220, env(0.005f, 0.1f, 0.1f, 0.45f));
    Samples air = Synth::noise(env(0.005f, 0.05f, 0.08f, 0.4f), 4);
    Synth::lowpass(air, 6000, 500);
    Synth::mix(s, air, 0, 0.3f);
    return s;
}

// The black hole hums for as long as it lasts: a loop of exactly 2 s whose every partial and wobble
// completes whole cycles, so it repeats without a seam.
Samples blackHole() {
    const float seconds = 2.0f;
    Samples s = silence(seconds);
    const size_t n = s.size();
    double phase[3] = {0, 0, 0};
    const float freqs[3] = {55, 82.5f, 110.5f};
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / Synth::kRate;
        float wobble = 0.5f + 0.5f * std::sin(2 * 3.14159265f * 2 * t / seconds * 2);
        float v = 0;
        for (int k = 0; k < 3; ++k) {
            double p = phase[k] - std::floor(phase[k]);
            v += static_cast<float>(2 * p - 1) * (k == 0 ? 0.5f : 0.25f);
            phase[k] += freqs[k] / Synth::kRate;
        }
        s[i] = v * (0.55f + 0.45f * wobble);
    }
    // The filter starts from silence: filter the loop twice over and keep the second pass, whose start
    // follows on from its end.
    Samples twice(s);
    twice.insert(twice.end(), s.begin(), s.end());
    Synth::lowpass(twice, 800, 800);
    std::copy(twice.begin() + static_cast<long>(n), twice.end(), s.begin());
    return s;
}

// The screen-clearing trick: a huge boom with a shimmer over it.
Samples killAll() {
    Samples s = explosion(1.6f, 11, 45);
    Samples shimmer = silence(1.6f);
    const int notes[] = {79, 83, 86, 91};
    for (int i = 0; i < 4; ++i)
        Synth::mix(shimmer, Synth::chorus(Wave::Saw, Synth::note(notes[i]), env(0.05f, 0.3f, 0.3f, 1.4f), 3, 12), Synth::samples(0.03f * i), 0.2f);
    Synth::lowpass(shimmer, 6000, 1500);
    Synth::mix(s, shimmer, 0, 0.5f);
    return s;
}

Samples shieldBreak() {
    Samples s = Synth::noise(env(0.001f, 0.01f, 0.06f, 0.5f), 21);
    Synth::highpass(s, 2500);
    const float partials[] = {1870, 2630, 3410, 4790};
    for (float f : partials) Synth::mix(s, Synth::tone(Wave::Sine, f, f * 0.97f, env(0.001f, 0, 0.08f, 0.45f)), 0, 0.25f);
    return s;
}

Samples craftHit() {
    Samples s = Synth::tone(Wave::Square, 320, 90, env(0.002f, 0.02f, 0.06f, 0.3f));
    Synth::lowpass(s, 3000, 600);
    Samples crunch = Synth::noise(env(0.001f, 0.02f, 0.04f, 0.2f), 23);
    Synth::lowpass(crunch, 4000, 1000);
    Synth::mix(s, crunch, 0, 0.6f);
    return s;
}

// The boss warning's siren: two tones rising and falling, twice.
Samples warning() {
    Samples s = silence(2.0f);
    for (int i = 0; i < 2; ++i) {
        Synth::mix(s, Synth::tone(Wave::Square, 440, 880, env(0.02f, 0.4f, 0.1f, 0.5f)), Synth::samples(i * 1.0f), 0.4f);
        Synth::mix(s, Synth::tone(Wave::Square, 880, 440, env(0.01f, 0.35f, 0.1f, 0.5f)), Synth::samples(i * 1.0f + 0.5f), 0.4f);
    }
    Synth::lowpass(s, 2500, 2500);
    return s;
}

bool writeSound(const std::string& name, Samples s, float peak, float quality) {
    Synth::normalise(s, peak);
    std::vector<unsigned char> bytes = OggVorbis::encode(s, Synth::kRate, quality, name);
    if (bytes.empty()) {
        std::fprintf(stderr, "assetgen: cannot encode %s\n", name.c_str());
        return false;
    }
    return ImageFile::writeBytes("res/sound/android/" + name + ".ogg", bytes);
}

}  // namespace

bool SoundArt::writeAll() {
    bool ok = true;
    const float fx = 0.5f;  // effects are short: a good quality costs little, and noise bursts overshoot less
    ok &= writeSound("button_click", buttonClick(), 0.7f, fx);
    ok &= writeSound("get_gold_coin", coin(), 0.5f, fx);
    ok &= writeSound("get_gold_coin_tail", coinTail(), 0.6f, fx);
    ok &= writeSound("get_socre", point(), 0.5f, fx);
    ok &= writeSound("get_socre_tail", pointTail(), 0.6f, fx);
    ok &= writeSound("normal_explode", explosion(0.8f, 5, 60), 0.7f, fx);
    ok &= writeSound("get_item", item(), 0.7f, fx);
    ok &= writeSound("plane_skill_start", skillStart(), 0.8f, fx);
    ok &= writeSound("plane_skill_end", skillEnd(), 0.7f, fx);
    ok &= writeSound("plane_ through_success", dashThrough(), 0.7f, fx);  // the space is part of the name
    ok &= writeSound("plane_black_hole_start", blackHole(), 0.6f, fx);
    ok &= writeSound("skill_kill_all", killAll(), 0.65f, fx);
    ok &= writeSound("shield_break", shieldBreak(), 0.7f, fx);
    ok &= writeSound("plane_hit", craftHit(), 0.8f, fx);
    ok &= writeSound("boss_warning", warning(), 0.6f, fx);
    const float music = 0.2f;
    ok &= writeSound("audio_ui_bgm", MusicArt::menu(), 0.7f, music);
    ok &= writeSound("audio_battle_bgm", MusicArt::battle(), 0.75f, music);
    ok &= writeSound("audio_boss_bgm", MusicArt::boss(), 0.75f, music);
    // The sounds are built, not committed: their folder's own ignore list names them.
    std::string ignore = "# Written by skyjoust-assetgen --sounds (tools/assetgen): the synthesised sounds.\n";
    for (const std::string& f : ImageFile::written())
        if (f.rfind("res/sound/", 0) == 0) ignore += "/" + f.substr(10) + "\n";
    ok &= ImageFile::writeText("res/sound/.gitignore", ignore);
    return ok;
}

}  // namespace skyjoust
