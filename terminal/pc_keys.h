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

// What a key without a character gives where the PC has no scan code for it: a key all the
// same, never 27, which would read as ESC.
inline constexpr std::uint8_t kUnknownKeyScanCode = 0xFF;

// The scan code of Alt and a key (letters in either case): the PC's own, or
// kUnknownKeyScanCode where it has none.
std::uint8_t AltKeyScanCode(char key);

// The scan code of a key without a character with Alt held as well: the PC's own, the
// same code where Alt gives no other, or kUnknownKeyScanCode for an unknown key.
std::uint8_t AltScanCode(std::uint8_t scan_code);

// The scan code of a key in the form most terminals send with Shift, Alt or Ctrl held:
// `ESC [ number ; modifier final` (number 1 and modifier 1 where left out) or
// `ESC O final`. The modifier is 1 plus the sum of Shift 1, Alt 2 and Ctrl 4.
// kUnknownKeyScanCode for a sequence that names no PC key.
std::uint8_t SequenceScanCode(char final_byte, int number, int modifier);

}  // namespace tipview
