// A small synthesiser for the game's sounds: oscillators with pitch glides, noise, envelopes, one-pole
// filters and a mixing buffer that can wrap around (so that music loops without a seam). Mono, kRate Hz.
// Every sound is computed from its parameters alone: the same bytes on every run.
#pragma once

#include <cstddef>
#include <vector>

namespace skyjoust {

class Synth {
public:
    static constexpr int kRate = 22050;

    enum class Wave { Sine, Square, Saw, Triangle };

    // Attack to full level, hold, then an exponential decay with the given half-life; 0 after `length` s.
    struct Envelope {
        float attack = 0.005f, hold = 0, halfLife = 0.1f, length = 0.3f;
        float at(float t) const;
    };

    using Samples = std::vector<float>;

    static size_t samples(double seconds) { return static_cast<size_t>(seconds * kRate + 0.5); }

    // A tone gliding exponentially from f0 to f1 Hz over its envelope's length, with optional vibrato.
    static Samples tone(Wave wave, float f0, float f1, const Envelope& env, float vibratoHz = 0, float vibratoDepth = 0);
    // Several detuned copies of a tone (thicker pads and leads).
    static Samples chorus(Wave wave, float f, const Envelope& env, int voices, float detuneCents);
    // White noise under an envelope, from a fixed seed.
    static Samples noise(const Envelope& env, unsigned seed);

    // One-pole filters; the cutoff may glide from c0 to c1 Hz across the sound.
    static void lowpass(Samples& s, float c0, float c1);
    static void highpass(Samples& s, float cutoff);
    static void gain(Samples& s, float g);
    // Scales the sound so that its loudest sample is `peak`.
    static void normalise(Samples& s, float peak);
    // Soft saturation, keeping the mix inside -1..1.
    static void saturate(Samples& s, float drive);

    // Adds `s` times `g` into `into` from sample `at`; with `wrap`, what runs past the end continues at the start.
    static void mix(Samples& into, const Samples& s, size_t at, float g, bool wrap = false);

    // Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
    static float note(int midi);
};

}  // namespace skyjoust
