#include "unicode_cp437.h"

#include <unordered_map>

#include "cp437.h"

namespace tipview {

std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point) {
  if (code_point >= 0x20 && code_point < 0x7F) return static_cast<std::uint8_t>(code_point);
  static const std::unordered_map<char32_t, std::uint8_t> kBytes = [] {
    std::unordered_map<char32_t, std::uint8_t> bytes;
    // Byte 0 shows as a blank but is no character of its own, so it is left out.
    for (int byte = 1; byte < 256; ++byte)
      if (byte < 0x20 || byte >= 0x7F)
        bytes.emplace(Cp437ToUnicode(static_cast<std::uint8_t>(byte)),
                      static_cast<std::uint8_t>(byte));
    return bytes;
  }();
  const auto found = kBytes.find(code_point);
  if (found == kBytes.end()) return std::nullopt;
  return found->second;
}

}  // namespace tipview
