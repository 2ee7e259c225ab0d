#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tipview {

// A key without a character, named by its terminfo capability, and the BIOS scan code a PC
// keyboard gives for it.
struct ScanCodeKey {
  const char* capability;
  std::uint8_t scan_code;
};

// Every key without a character that a terminal can describe in terminfo.
std::span<const ScanCodeKey> ScanCodeKeys();

// A sequence that terminals send for a key in normal cursor mode, which many terminfo
// entries leave out because they list only the application-mode one; named by the
// capability of the key it stands for.
struct NormalModeKey {
  const char* sequence;
  const char* capability;
};
std::span<const NormalModeKey> NormalModeKeys();

// The scan code of the key a capability names, if the table has it.
std::optional<std::uint8_t> ScanCodeOf(std::string_view capability);

// The scan code of Alt and a letter or digit (case does not matter), if it has one.
std::optional<std::uint8_t> AltKeyScanCode(char key);

}  // namespace tipview
