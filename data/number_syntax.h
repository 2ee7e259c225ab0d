#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tipview {

// A number as the settings file writes it: an optional sign, then decimal digits (magnitude
// up to 2147483647) or '$' and hexadecimal digits (up to 32 bits), the sign applied last.
// Nothing else may stand in the text.
std::optional<std::int32_t> ParseNumber(std::string_view text);

// The low 16 bits of a number, as a signed 16-bit value.
inline std::int16_t Low16Bits(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

}  // namespace tipview
