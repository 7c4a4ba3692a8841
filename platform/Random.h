// The program's pseudo-random generator: seeded once from the clock, uniform draws.
#pragma once

#include <cstdint>

// Seeds the generator from the clock.
void Randomize();
// Seeds the generator with a fixed value (tests replay a shuffle this way).
void RandSeed(std::uint32_t ASeed);
// A uniform integer from 0 to ARange - 1.
int Random(int ARange);
