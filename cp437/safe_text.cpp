#include "safe_text.h"

#include "ascii.h"
#include "cp437.h"

namespace tipview {

namespace {

// Characters beyond ASCII that do not print as themselves: C1 controls, and the marks that
// change how the text around them shows (zero-width ones, direction overrides, the BOM).
bool Prints(char32_t c) {
  if (c < 0xA0) return false;
  if (c == 0xAD || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E)) return false;
  if ((c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB)) return false;
  return true;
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
