#include "tools/assetgen/MusicArt.h"

#include <cmath>
#include <vector>

namespace skyjoust {

namespace {

using Samples = Synth::Samples;
using Wave = Synth::Wave;
using Env = Synth::Envelope;

struct Chord {
    int root;    // MIDI note of the root
    bool minor;
    int tone(int i) const {  // i-th chord tone upwards (0 root, 1 third, 2 fifth, 3 octave, ...)
        static const int major[] = {0, 4, 7}, minorTones[] = {0, 3, 7};
        int octave = i / 3, k = i % 3;
        return root + 12 * octave + (minor ? minorTones[k] : major[k]);
    }
};

// A loop being written: beats of `beatSamples` samples, four to a bar.
// Every note is mixed with wrap-around: what rings past the last bar sounds at the start.
class Score {
public:
    Score(int bars, int beatSamples) : beat_(beatSamples), out_(static_cast<size_t>(bars) * 4 * beatSamples) {}

    float beatSeconds() const { return static_cast<float>(beat_) / Synth::kRate; }
    void add(const Samples& s, float beat, float gain) {
        Synth::mix(out_, s, static_cast<size_t>(std::lround(beat * beat_)), gain, true);
    }
    Samples take() { return std::move(out_); }

    // ---- instruments ----
    void kick(float beat, float g) {
        Samples s = Synth::tone(Wave::Sine, 160, 42, {0.001f, 0.01f, 0.06f, 0.35f});
        Samples click = Synth::noise({0.0005f, 0, 0.003f, 0.015f}, 5);
        Synth::mix(s, click, 0, 0.3f);
        add(s, beat, g);
    }
    void snare(float beat, float g, unsigned seed) {
        Samples s = Synth::noise({0.001f, 0.01f, 0.05f, 0.25f}, seed);
        Synth::lowpass(s, 7000, 3000);
        Synth::highpass(s, 400);
        Synth::mix(s, Synth::tone(Wave::Triangle, 200, 160, {0.001f, 0.01f, 0.03f, 0.12f}), 0, 0.5f);
        add(s, beat, g);
    }
    void hat(float beat, float g, unsigned seed, bool open = false) {
        Samples s = Synth::noise({0.0005f, 0, open ? 0.06f : 0.015f, open ? 0.25f : 0.06f}, seed);
        Synth::highpass(s, 7000);
        add(s, beat, g);
    }
    void bass(int midi, float beat, float beats, float g, float brightness) {
        float len = beats * beatSeconds();
        Samples s = Synth::tone(Wave::Saw, Synth::note(midi), Synth::note(midi), {0.004f, len * 0.6f, 0.08f, len});
        Synth::lowpass(s, brightness, brightness * 0.5f);
        add(s, beat, g);
    }
    void pad(const Chord& c, float beat, float beats, float g, float cutoff) {
        float len = beats * beatSeconds() + 0.4f;
        for (int i = 0; i < 3; ++i) {
            Samples s = Synth::chorus(Wave::Saw, Synth::note(c.tone(i) + 12), {0.25f, len - 0.6f, 0.2f, len}, 3, 9);
            Synth::lowpass(s, cutoff, cutoff);
            add(s, beat, g / 3);
        }
    }
    void bell(int midi, float beat, float g) {
        Samples s = Synth::tone(Wave::Sine, Synth::note(midi), Synth::note(midi), {0.002f, 0, 0.25f, 1.2f});
        Synth::mix(s, Synth::tone(Wave::Sine, Synth::note(midi) * 2.76f, Synth::note(midi) * 2.76f, {0.001f, 0, 0.06f, 0.4f}), 0, 0.25f);
        add(s, beat, g);
    }
    void lead(Wave w, int midi, float beat, float beats, float g, float cutoff) {
        float len = beats * beatSeconds();
        Samples s = Synth::tone(w, Synth::note(midi), Synth::note(midi), {0.01f, len * 0.7f, 0.08f, len + 0.15f}, 5.5f, 0.006f);
        Synth::lowpass(s, cutoff, cutoff * 0.7f);
        add(s, beat, g);
    }

private:
    int beat_;
    Samples out_;
};

}  // namespace

// Calm and open: C, A minor, F, G; a pad, soft bass, a bell arpeggio, and a tune over the last eight bars.
Samples MusicArt::menu() {
    const int bars = 12;
    Score score(bars, Synth::kRate * 60 / 90);  // 90 beats a minute: 32 s
    const Chord chords[] = {{48, false}, {45, true}, {41, false}, {43, false}};
    const int arp[] = {0, 1, 2, 3, 4, 3, 2, 1};
    const int tune[8][4] = {{76, 74, 72, 74}, {76, 76, 76, -1}, {77, 76, 74, 72}, {74, -1, 71, -1},
                            {76, 79, 81, 79}, {76, 74, 72, -1}, {74, 76, 77, 74}, {72, -1, -1, -1}};
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& c = chords[bar % 4];
        float b = bar * 4.0f;
        score.pad(c, b, 4, 0.35f, 1400);
        score.bass(c.root - 12, b, 1.8f, 0.35f, 500);
        score.bass(c.tone(2) - 12, b + 2, 1.8f, 0.3f, 500);
        for (int i = 0; i < 8; ++i) score.bell(c.tone(arp[i]) + 24, b + i * 0.5f, 0.12f);
        if (bar >= 4) {
            for (int i = 0; i < 4; ++i) score.hat(b + i + 0.5f, 0.05f, 100u + bar * 4 + i);
            for (int i = 0; i < 4; ++i)
                if (int n = tune[bar - 4][i]; n > 0) score.lead(Wave::Triangle, n, b + i, 0.9f, 0.22f, 3000);
        }
    }
    Samples s = score.take();
    Synth::saturate(s, 1.2f);
    return s;
}

// Driving: A minor, F, C, G at 120 beats a minute; kick, snare and hats, a running bass, a lead from bar 5.
Samples MusicArt::battle() {
    const int bars = 16;
    Score score(bars, Synth::kRate * 60 / 120);  // 32 s
    const Chord chords[] = {{45, true}, {41, false}, {48, false}, {43, false}};
    const int riff[16] = {0, 2, 3, 2, 4, 3, 2, 1, 0, 2, 3, 5, 4, 3, 2, 3};
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& c = chords[bar % 4];
        float b = bar * 4.0f;
        score.pad(c, b, 4, 0.22f, 1100);
        for (int e = 0; e < 8; ++e) {
            int n = e % 2 ? c.root : c.root - 12;
            score.bass(n, b + e * 0.5f, 0.45f, 0.4f, 900);
            score.hat(b + e * 0.5f, e % 2 ? 0.09f : 0.05f, 200u + bar * 8 + e, e == 7);
        }
        score.kick(b, 0.8f);
        score.kick(b + 1.5f, 0.55f);
        score.kick(b + 2, 0.8f);
        score.snare(b + 1, 0.45f, 300u + bar);
        score.snare(b + 3, 0.45f, 400u + bar);
        if (bar % 4 == 3) score.snare(b + 3.75f, 0.25f, 500u + bar);
        if (bar >= 4) {
            // Sixteenths through the chord, an octave up every other bar.
            int lift = bar % 8 >= 4 ? 12 : 0;
            for (int i = 0; i < 16; ++i) {
                if (bar % 2 == 1 && i >= 12) break;  // room to breathe at the end of each pair of bars
                score.lead(Wave::Square, c.tone(riff[i]) + 24 + lift, b + i * 0.25f, 0.22f, 0.13f, 2600);
            }
            if (bar % 2 == 1) score.lead(Wave::Saw, c.tone(4) + 24, b + 3, 1, 0.16f, 2200);
        }
    }
    Samples s = score.take();
    Synth::saturate(s, 1.3f);
    return s;
}

// Menacing: D minor, B flat, G minor, A (the raised seventh) at 150 beats a minute; four on the floor,
// a distorted bass in eighths, stabs and a minor riff.
Samples MusicArt::boss() {
    const int bars = 20;
    Score score(bars, Synth::kRate * 60 / 150);  // 32 s
    const Chord chords[] = {{50, true}, {46, false}, {43, true}, {45, false}};
    const int riff[8] = {62, 65, 64, 62, 61, 62, 65, 69};
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& c = chords[bar % 4];
        float b = bar * 4.0f;
        score.pad(c, b, 4, 0.2f, 900);
        for (int q = 0; q < 4; ++q) score.kick(b + q, 0.75f);
        score.snare(b + 1, 0.5f, 600u + bar);
        score.snare(b + 3, 0.5f, 700u + bar);
        for (int s = 0; s < 16; ++s) score.hat(b + s * 0.25f, s % 4 == 2 ? 0.08f : 0.035f, 800u + bar * 16 + s);
        for (int e = 0; e < 8; ++e) score.bass(e == 6 ? c.root - 10 : c.root - 12, b + e * 0.5f, 0.42f, 0.45f, 1300);
        score.lead(Wave::Saw, c.tone(3) + 12, b, 0.3f, 0.12f, 2400);
        score.lead(Wave::Saw, c.tone(4) + 12, b + 1.5f, 0.3f, 0.12f, 2400);
        if (bar >= 4) {
            int shift = bar % 4 == 3 ? 7 : (bar % 4 == 1 ? -4 : (bar % 4 == 2 ? -7 : 0));
            for (int i = 0; i < 8; ++i) score.lead(Wave::Square, riff[i] + 12 + shift, b + i * 0.5f, 0.4f, 0.14f, 3000);
        }
    }
    Samples s = score.take();
    Synth::saturate(s, 1.5f);
    return s;
}

}  // namespace skyjoust
