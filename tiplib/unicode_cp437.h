#pragma once

#include <cstdint>
#include <optional>

namespace tipview {

// The code page 437 byte for a Unicode character, if it has one. Control characters have
// none: in a tip source they would be invisible.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point);

}  // namespace tipview
