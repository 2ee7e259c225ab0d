#include "safe_text.h"

#include <algorithm>
#include <iterator>

#include "ascii.h"
#include "cp437.h"
#include "non_printing_table.h"

namespace tipview {

namespace {

// Whether a character beyond ASCII prints as itself: not a control (C1), a format
// character (zero-width ones, direction marks and overrides, the BOM, tags), a line or
// paragraph separator, private use or unassigned, by Unicode's own categories.
bool Prints(char32_t c) {
  const auto* ranges = std::begin(kNonPrintingRanges);
  const auto* end = std::end(kNonPrintingRanges);
  // The first range that ends at or after `c`.
  const auto* at = std::lower_bound(
      ranges, end, c, [](const auto& range, char32_t value) { return range[1] < value; });
  return at == end || c < (*at)[0];
}

void Escape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (byte) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
  }
}

}  // namespace

std::string SafeText(std::string_view text, bool utf8) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (AsciiIsPrintable(byte)) {
      out += static_cast<char>(byte);
      ++at;
      continue;
    }
    if (utf8 && byte >= 0x80) {
      std::size_t next = at;
      const std::optional<char32_t> c = NextCodePoint(text, next);
      if (c && Prints(*c)) {
        out.append(text.substr(at, next - at));
        at = next;
        continue;
      }
    }
    Escape(out, byte);
    ++at;
  }
  return out;
}

std::string ShellWord(std::string_view word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789_./-+,:@%") == std::string_view::npos;
  if (plain) return std::string(word);
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace tipview
