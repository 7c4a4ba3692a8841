// The program's pseudo-random generator.
#include "platform/Random.h"

#include <chrono>
#include <random>

namespace {
std::mt19937 &Generator() {
  // Until Randomize or RandSeed is called, every run draws the same sequence.
  static std::mt19937 generator(5489u);
  return generator;
}
} // namespace

void Randomize() {
  const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  std::seed_seq seq{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32),
                    std::random_device{}()};
  Generator().seed(seq);
}

void RandSeed(std::uint32_t ASeed) { Generator().seed(ASeed); }

int Random(int ARange) {
  // Returns without a draw, so the sequence does not advance.
  if (ARange <= 0)
    return 0;
  // mt19937 yields 32 uniform bits; rejection keeps every residue equally likely.
  const std::uint32_t range = static_cast<std::uint32_t>(ARange);
  // Highest value that leaves a whole number of ranges: for 10, the top 6 values are rejected and
  // the limit is 4294967289; for 8, the outer remainder gives 0 and nothing is rejected.
  const std::uint32_t limit = std::uint32_t(0xFFFFFFFFu) - (std::uint32_t(0xFFFFFFFFu) % range + 1) % range;
  std::uint32_t value;
  do {
    value = Generator()();
  } while (value > limit);
  return static_cast<int>(value % range);
}
