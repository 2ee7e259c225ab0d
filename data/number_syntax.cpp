/*
 * Turns a settings number into 32 bits by taking off the sign, gathering the digits in 64 bits and
 * applying the sign at the end; text that breaks the syntax gives nothing.
 */
#include "number_syntax.h"

namespace tipview {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<std::int32_t> ParseNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::uint64_t magnitude = 0;
  if (!text.empty() && text[0] == '$') {
    text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    for (const char c : text) {
      const int digit = HexDigit(c);
      if (digit < 0) return std::nullopt;
      magnitude = magnitude * 16 + static_cast<std::uint64_t>(digit);
      // Checked after each digit, so magnitude is at most 0xFFFFFFFF before the next
      // multiplication and 64 bits cannot overflow, however long the text.
      if (magnitude > 0xFFFFFFFFu) return std::nullopt;
    }
  } else {
    if (text.empty()) return std::nullopt;
    for (const char c : text) {
      if (c < '0' || c > '9') return std::nullopt;
      magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
      // The sign plays no part in this limit, so -2147483648 is refused in decimal, while
      // -$80000000 gives that very value.
      if (magnitude > 2147483647u) return std::nullopt;
    }
  }
  // In 32 bits, so that $FFFFFFFF is -1 and -$FFFFFFFF is 1.
  auto value = static_cast<std::uint32_t>(magnitude);
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace tipview
