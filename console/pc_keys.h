#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tipview {

// A key without a character, named by its terminfo capability, and the BIOS scan code a PC
// keyboard gives for it.
struct ScanCodeKey {
  const char* capability;
  std::uint8_t scan_code;
};

// Every key without a character that a terminal can describe in terminfo.
std::span<const ScanCodeKey> ScanCodeKeys();

// The scan code of Alt and a letter or digit (case does not matter), if it has one.
std::optional<std::uint8_t> AltKeyScanCode(char key);

}  // namespace tipview
