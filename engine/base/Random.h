#pragma once

#include <cstdint>

namespace eng {

// The one source of chance in the engine and the core. Deterministic for a given seed.
void seedRandom(uint64_t seed);
// A non-negative 31-bit number: 0 .. 2^31 - 1.
int32_t random31();
// Uniform in [0, 1).
float random01();
// The generator's whole state, for a hash of the game's state (reading it draws nothing).
uint64_t randomState();

}  // namespace eng
