/*
 * Makes the numbers behind the random tip choice: the clock gives a 32-bit seed, and each draw
 * steps that seed and reduces its high word to the bound.
 */
#include "random_draw.h"

#include <ctime>

namespace tipview {

std::uint32_t SeedFromTimeOfDay(int hour, int minute, int second, int hundredths) {
  // Each field takes one byte, so 13:45:30.50 gives 0x1E320D2D.
  return static_cast<std::uint32_t>(second * 256 + hundredths) * 65536u +
         static_cast<std::uint32_t>(hour * 256 + minute);
}

void SeedRandom(std::uint32_t& random_seed) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // A leap second (60) is folded into 59 so the seed keeps its range.
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  random_seed = SeedFromTimeOfDay(local.tm_hour, local.tm_min, second,
                                  static_cast<int>(now.tv_nsec / 10'000'000));
}

std::uint16_t RandomBelow(std::uint32_t& random_seed, std::uint16_t bound) {
  random_seed = random_seed * 134775813u + 1u;
  // Tested after the step, so a zero bound still advances the seed.
  if (bound == 0) return 0;
  return static_cast<std::uint16_t>((random_seed >> 16) % bound);
}

}  // namespace tipview
