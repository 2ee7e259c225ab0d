#pragma once

#include <cstdint>

namespace tipview {

// The random draw's seed from a time of day: hour 0-23, minute, second, hundredths 0-99.
std::uint32_t SeedFromTimeOfDay(int hour, int minute, int second, int hundredths);
// Seeds the draw from the local time of day.
void SeedRandom(std::uint32_t& random_seed);
// Advances the seed one step and returns a number from 0 to bound - 1 (0 for a bound of 0).
std::uint16_t RandomBelow(std::uint32_t& random_seed, std::uint16_t bound);

}  // namespace tipview
