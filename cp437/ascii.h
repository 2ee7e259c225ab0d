#pragma once

#include <optional>
#include <string_view>

// Letter case of ASCII alone, whatever the locale: under a Turkish locale, say, the C
// library folds 'I' to a dotless i that is no ASCII letter, and file names and keys must
// not change with it.
namespace tipview {

constexpr bool AsciiIsUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool AsciiIsLower(char c) {
  return c >= 'a' && c <= 'z';
}
constexpr bool AsciiIsLetter(char c) {
  return AsciiIsUpper(c) || AsciiIsLower(c);
}
constexpr bool AsciiIsAlphanumeric(char c) {
  return AsciiIsLetter(c) || (c >= '0' && c <= '9');
}
constexpr char AsciiLower(char c) {
  return AsciiIsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

// Printable ASCII: the space to the tilde, the same in code page 437 and Unicode.
constexpr bool AsciiIsPrintable(char32_t c) {
  return c >= 0x20 && c < 0x7F;
}

// Whether two names are the same, letter case aside.
constexpr bool AsciiEqualIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
  return *a == *b;
}

// The number that `text` writes in decimal digits alone (no sign, blank or other byte),
// where it lies within `least` and `most`; nothing otherwise. Never overflows, however many
// digits there are. The one rule for numbers that people type, in arguments and settings of
// the environment alike.
constexpr std::optional<long> DecimalNumber(std::string_view text, long least, long most) {
  if (text.empty()) return std::nullopt;
  long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // Past the largest allowed, more digits cannot bring it back.
    if (value > (most - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value < least || value > most) return std::nullopt;
  return value;
}

}  // namespace tipview
