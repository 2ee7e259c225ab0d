/*
 * Answers an unset variable itself, so the digit parser is never handed getenv's null pointer.
 */
#include "environment_number.h"

#include <cstdlib>

#include "ascii.h"

namespace tipview {

std::optional<long> EnvironmentNumber(const char* name, long least, long most) {
  const char* text = std::getenv(name);
  if (text == nullptr) return std::nullopt;
  return DecimalNumber(text, least, most);
}

}  // namespace tipview
