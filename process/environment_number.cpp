#include "environment_number.h"

#include <cstdlib>

namespace tipview {

std::optional<long> EnvironmentNumber(const char* name, long least, long most) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return std::nullopt;
  long value = 0;
  for (const char* at = text; *at != '\0'; ++at) {
    if (*at < '0' || *at > '9') return std::nullopt;
    const int digit = *at - '0';
    // Past the largest allowed, more digits cannot bring it back: never an overflow.
    if (value > (most - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value < least || value > most) return std::nullopt;
  return value;
}

}  // namespace tipview
