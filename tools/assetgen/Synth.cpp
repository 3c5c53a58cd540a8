/*
 * Builds sounds as mono buffers of floats in steps: an oscillator or noise shaped by an envelope
 * makes a buffer, filters and gain change a buffer in place, and mix adds one buffer into another.
 * Nothing is kept between calls, so a result depends on its arguments alone. A buffer's length is
 * fixed by the envelope's length when it is made, and mix never makes its target longer.
 */
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace skyjoust {

namespace {

constexpr double kTwoPi = 6.283185307179586;

float oscillator(Synth::Wave wave, double phase) {  // phase in cycles
    double p = phase - std::floor(phase);
    switch (wave) {
        case Synth::Wave::Sine: return static_cast<float>(std::sin(kTwoPi * p));
        case Synth::Wave::Square: return p < 0.5 ? 0.7f : -0.7f;
        case Synth::Wave::Saw: return static_cast<float>(2 * p - 1) * 0.8f;
        case Synth::Wave::Triangle: return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    }
    return 0;
}

}  // namespace

float Synth::Envelope::at(float t) const {
    if (t < 0 || t >= length) return 0;
    float a = attack > 0 ? std::min(t / attack, 1.0f) : 1.0f;
    // With attack 0.005, hold 0 and half-life 0.1, t = 0.105 gives exp2(-1) = 0.5; the floor under
    // the half-life keeps a zero from dividing.
    float d = t < attack + hold ? 1.0f : std::exp2(-(t - attack - hold) / std::max(halfLife, 1e-4f));
    // A short fade at the very end, so that no sound stops on a step.
    float tail = std::min((length - t) / 0.004f, 1.0f);
    return a * d * tail;
}

Synth::Samples Synth::tone(Wave wave, float f0, float f1, const Envelope& env, float vibratoHz, float vibratoDepth) {
    Samples out(samples(env.length));
    double phase = 0;
    const float ratio = f1 / f0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float u = env.length > 0 ? t / env.length : 0;
        double f = f0 * std::pow(ratio, u);
        if (vibratoHz > 0) f *= 1 + vibratoDepth * std::sin(kTwoPi * vibratoHz * t);
        out[i] = oscillator(wave, phase) * env.at(t);
        // Summing the phase step by step keeps the wave continuous while the pitch glides or
        // wavers; computing it as f * t would make it jump.
        phase += f / kRate;
    }
    return out;
}

Synth::Samples Synth::chorus(Wave wave, float f, const Envelope& env, int voices, float detuneCents) {
    Samples out(samples(env.length));
    for (int v = 0; v < voices; ++v) {
        // Spreads the voices evenly over -detuneCents..detuneCents: three voices at 10 cents get
        // -10, 0 and 10. A single voice stays in tune and avoids a division by zero.
        float cents = voices > 1 ? detuneCents * (2.0f * v / (voices - 1) - 1) : 0;
        float fv = f * std::exp2(cents / 1200);
        mix(out, tone(wave, fv, fv, env), 0, 1.0f / voices);
    }
    return out;
}

Synth::Samples Synth::noise(const Envelope& env, unsigned seed) {
    Samples out(samples(env.length));
    unsigned state = seed * 2654435761u + 1;
    for (size_t i = 0; i < out.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        float r = static_cast<float>((state >> 8) & 0xFFFF) / 32767.5f - 1;
        out[i] = r * env.at(static_cast<float>(i) / kRate);
    }
    return out;
}

void Synth::lowpass(Samples& s, float c0, float c1) {
    float y = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float u = s.size() > 1 ? static_cast<float>(i) / static_cast<float>(s.size() - 1) : 0;
        float cutoff = c0 * std::pow(c1 / c0, u);
        float a = 1 - std::exp(static_cast<float>(-kTwoPi) * cutoff / kRate);
        y += a * (s[i] - y);
        s[i] = y;
    }
}

void Synth::highpass(Samples& s, float cutoff) {
    float a = std::exp(static_cast<float>(-kTwoPi) * cutoff / kRate);
    float low = 0;
    for (float& v : s) {
        // Tracks the low part and takes it away, so what is left is the high part.
        low = (1 - a) * v + a * low;
        v -= low;
    }
}

void Synth::gain(Samples& s, float g) {
    for (float& v : s) v *= g;
}

void Synth::normalise(Samples& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m > 0) gain(s, peak / m);
}

void Synth::saturate(Samples& s, float drive) {
    float norm = std::tanh(drive);
    for (float& v : s) v = std::tanh(v * drive) / norm;
}

void Synth::mix(Samples& into, const Samples& s, size_t at, float g, bool wrap) {
    if (into.empty()) return;
    for (size_t i = 0; i < s.size(); ++i) {
        size_t k = at + i;
        if (k >= into.size()) {
            if (!wrap) return;
            // The modulo wraps a sound longer than the whole loop as often as needed: with 100
            // samples, k = 250 lands on 50.
            k %= into.size();
        }
        into[k] += s[i] * g;
    }
}

float Synth::note(int midi) { return 440.0f * std::exp2((midi - 69) / 12.0f); }

}  // namespace skyjoust
