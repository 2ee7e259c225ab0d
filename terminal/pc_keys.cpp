#include "pc_keys.h"

#include <array>
#include <cctype>
#include <cstring>

namespace tipview {

namespace {

constexpr std::array kScanCodeKeys = {
    ScanCodeKey{"kcuu1", 72},
    ScanCodeKey{"kcud1", 80},
    ScanCodeKey{"kcub1", 75},
    ScanCodeKey{"kcuf1", 77},
    ScanCodeKey{"khome", 71},
    ScanCodeKey{"kend", 79},
    ScanCodeKey{"kpp", 73},
    ScanCodeKey{"knp", 81},
    ScanCodeKey{"kich1", 82},
    ScanCodeKey{"kdch1", 83},
    ScanCodeKey{"kb2", 76},
    ScanCodeKey{"kbeg", 76},
    ScanCodeKey{"kcbt", 15},
    // The keypad's corners, where the terminal tells them apart from Home, End and the pages.
    ScanCodeKey{"ka1", 71},
    ScanCodeKey{"ka3", 73},
    ScanCodeKey{"kc1", 79},
    ScanCodeKey{"kc3", 81},
    // F1-F10, F11, F12.
    ScanCodeKey{"kf1", 59},
    ScanCodeKey{"kf2", 60},
    ScanCodeKey{"kf3", 61},
    ScanCodeKey{"kf4", 62},
    ScanCodeKey{"kf5", 63},
    ScanCodeKey{"kf6", 64},
    ScanCodeKey{"kf7", 65},
    ScanCodeKey{"kf8", 66},
    ScanCodeKey{"kf9", 67},
    ScanCodeKey{"kf10", 68},
    ScanCodeKey{"kf11", 133},
    ScanCodeKey{"kf12", 134},
    // Shift+F1-F12: terminals number them F13-F24.
    ScanCodeKey{"kf13", 84},
    ScanCodeKey{"kf14", 85},
    ScanCodeKey{"kf15", 86},
    ScanCodeKey{"kf16", 87},
    ScanCodeKey{"kf17", 88},
    ScanCodeKey{"kf18", 89},
    ScanCodeKey{"kf19", 90},
    ScanCodeKey{"kf20", 91},
    ScanCodeKey{"kf21", 92},
    ScanCodeKey{"kf22", 93},
    ScanCodeKey{"kf23", 135},
    ScanCodeKey{"kf24", 136},
    // Ctrl+F1-F12: F25-F36.
    ScanCodeKey{"kf25", 94},
    ScanCodeKey{"kf26", 95},
    ScanCodeKey{"kf27", 96},
    ScanCodeKey{"kf28", 97},
    ScanCodeKey{"kf29", 98},
    ScanCodeKey{"kf30", 99},
    ScanCodeKey{"kf31", 100},
    ScanCodeKey{"kf32", 101},
    ScanCodeKey{"kf33", 102},
    ScanCodeKey{"kf34", 103},
    ScanCodeKey{"kf35", 137},
    ScanCodeKey{"kf36", 138},
    // Alt+F1-F12: F49-F60.
    ScanCodeKey{"kf49", 104},
    ScanCodeKey{"kf50", 105},
    ScanCodeKey{"kf51", 106},
    ScanCodeKey{"kf52", 107},
    ScanCodeKey{"kf53", 108},
    ScanCodeKey{"kf54", 109},
    ScanCodeKey{"kf55", 110},
    ScanCodeKey{"kf56", 111},
    ScanCodeKey{"kf57", 112},
    ScanCodeKey{"kf58", 113},
    ScanCodeKey{"kf59", 139},
    ScanCodeKey{"kf60", 140},
    // Ctrl with the cursor keys, where the terminal defines them (extended capabilities).
    ScanCodeKey{"kLFT5", 115},
    ScanCodeKey{"kRIT5", 116},
    ScanCodeKey{"kHOM5", 119},
    ScanCodeKey{"kEND5", 117},
    ScanCodeKey{"kPRV5", 132},
    ScanCodeKey{"kNXT5", 118},
    ScanCodeKey{"kUP5", 141},
    ScanCodeKey{"kDN5", 145},
};

constexpr NormalModeKey kNormalModeKeys[] = {
    {"\033[A", "kcuu1"},  {"\033[B", "kcud1"}, {"\033[C", "kcuf1"}, {"\033[D", "kcub1"},
    {"\033[H", "khome"},  {"\033[F", "kend"},  {"\033OA", "kcuu1"}, {"\033OB", "kcud1"},
    {"\033OC", "kcuf1"},  {"\033OD", "kcub1"}, {"\033OH", "khome"}, {"\033OF", "kend"},
    {"\033[1~", "khome"}, {"\033[4~", "kend"}, {"\033[E", "kb2"},   {"\033OE", "kb2"}};

// Scan codes of the letter keys, in the order of the alphabet.
constexpr std::uint8_t kLetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                               49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

std::span<const ScanCodeKey> ScanCodeKeys() {
  return kScanCodeKeys;
}

std::span<const NormalModeKey> NormalModeKeys() {
  return kNormalModeKeys;
}

std::optional<std::uint8_t> ScanCodeOf(std::string_view capability) {
  for (const ScanCodeKey& key : kScanCodeKeys)
    if (capability == key.capability) return key.scan_code;
  return std::nullopt;
}

std::optional<std::uint8_t> AltKeyScanCode(char key) {
  const auto ch = static_cast<unsigned char>(key);
  if (std::isalpha(ch)) return kLetterScanCodes[std::tolower(ch) - 'a'];
  // Alt+1 ... Alt+9, Alt+0.
  if (ch >= '1' && ch <= '9') return static_cast<std::uint8_t>(120 + (ch - '1'));
  if (ch == '0') return 129;
  return std::nullopt;
}

}  // namespace tipview
