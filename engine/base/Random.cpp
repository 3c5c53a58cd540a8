#include "engine/base/Random.h"

namespace eng {

namespace {
// xorshift64*: small state, fast, and good enough for gameplay.
uint64_t state = 0x9E3779B97F4A7C15ull;

uint64_t next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
}
}  // namespace

void seedRandom(uint64_t seed) {
    // splitmix64 spreads small seeds over the whole state; the state must never be zero.
    uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    state = z ? z : 0x9E3779B97F4A7C15ull;
}

int32_t random31() { return static_cast<int32_t>(next() >> 33); }

uint64_t randomState() { return state; }

float random01() { return static_cast<float>(random31()) / 2147483648.0f; }

}  // namespace eng
