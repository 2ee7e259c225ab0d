#include "pc_keys.h"

#include <array>

#include "ascii.h"

namespace tipview {

namespace {

// Keys with a scan code of their own under Shift, Ctrl and Alt.
struct ModifiedKey {
  std::uint8_t plain, shift, ctrl, alt;
};
enum Key : std::uint8_t {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kKeypad5,
  kBackTab,
  kF1
};
constexpr ModifiedKey kModifiedKeys[] = {
    {72, 72, 141, 152}, {80, 80, 145, 160}, {75, 75, 115, 155},   {77, 77, 116, 157},
    {71, 71, 119, 151}, {79, 79, 117, 159}, {73, 73, 132, 153},   {81, 81, 118, 161},
    {82, 82, 146, 162}, {83, 83, 147, 163}, {76, 76, 143, 76},    {15, 15, 148, 165},
    {59, 84, 94, 104},  {60, 85, 95, 105},  {61, 86, 96, 106},    {62, 87, 97, 107},
    {63, 88, 98, 108},  {64, 89, 99, 109},  {65, 90, 100, 110},   {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140}};
constexpr std::uint8_t F(int n) {
  return static_cast<std::uint8_t>(kF1 + n - 1);
}

// A key's code, plain or with a modifier, from the table of modified keys.
constexpr std::uint8_t Plain(Key key) {
  return kModifiedKeys[key].plain;
}
constexpr std::uint8_t WithCtrl(Key key) {
  return kModifiedKeys[key].ctrl;
}

constexpr ScanCodeKey kNamedKeys[] = {
    {"kcuu1", Plain(kUp)},
    {"kcud1", Plain(kDown)},
    {"kcub1", Plain(kLeft)},
    {"kcuf1", Plain(kRight)},
    {"khome", Plain(kHome)},
    {"kend", Plain(kEnd)},
    {"kpp", Plain(kPageUp)},
    {"knp", Plain(kPageDown)},
    {"kich1", Plain(kInsert)},
    {"kdch1", Plain(kDelete)},
    {"kb2", Plain(kKeypad5)},
    {"kbeg", Plain(kKeypad5)},
    {"kcbt", Plain(kBackTab)},
    // The keypad's corners, where the terminal tells them apart from Home, End and the pages.
    {"ka1", Plain(kHome)},
    {"ka3", Plain(kPageUp)},
    {"kc1", Plain(kEnd)},
    {"kc3", Plain(kPageDown)},
    // Ctrl with the cursor keys, where the terminal defines them (extended capabilities).
    {"kLFT5", WithCtrl(kLeft)},
    {"kRIT5", WithCtrl(kRight)},
    {"kHOM5", WithCtrl(kHome)},
    {"kEND5", WithCtrl(kEnd)},
    {"kPRV5", WithCtrl(kPageUp)},
    {"kNXT5", WithCtrl(kPageDown)},
    {"kUP5", WithCtrl(kUp)},
    {"kDN5", WithCtrl(kDown)},
};

// The function keys as terminfo names them, F1 to F60: terminals number F1-F12 with Shift
// as F13-F24, with Ctrl as F25-F36 and with Alt as F49-F60.
constexpr const char* kFunctionKeyNames[] = {
    "kf1",  "kf2",  "kf3",  "kf4",  "kf5",  "kf6",  "kf7",  "kf8",  "kf9",  "kf10", "kf11", "kf12",
    "kf13", "kf14", "kf15", "kf16", "kf17", "kf18", "kf19", "kf20", "kf21", "kf22", "kf23", "kf24",
    "kf25", "kf26", "kf27", "kf28", "kf29", "kf30", "kf31", "kf32", "kf33", "kf34", "kf35", "kf36",
    "kf37", "kf38", "kf39", "kf40", "kf41", "kf42", "kf43", "kf44", "kf45", "kf46", "kf47", "kf48",
    "kf49", "kf50", "kf51", "kf52", "kf53", "kf54", "kf55", "kf56", "kf57", "kf58", "kf59", "kf60"};
constexpr int kFunctionKeys = 12;
// The banks of twelve of them with a code of their own: none, Shift, Ctrl, Alt, each with
// where it starts among the names (Ctrl and Shift together, F37-F48, has none on the PC).
constexpr struct {
  int first_name;
  std::uint8_t ModifiedKey::*code;
} kFunctionKeyBanks[] = {{0, &ModifiedKey::plain},
                         {12, &ModifiedKey::shift},
                         {24, &ModifiedKey::ctrl},
                         {48, &ModifiedKey::alt}};

// Every key the table knows: the named ones, then the function keys, their codes from the
// table of modified keys.
constexpr auto kScanCodeKeys = [] {
  std::array<ScanCodeKey, std::size(kNamedKeys) + std::size(kFunctionKeyBanks) * kFunctionKeys>
      keys{};
  std::size_t at = 0;
  for (const ScanCodeKey& key : kNamedKeys) keys[at++] = key;
  for (const auto& bank : kFunctionKeyBanks)
    for (int n = 1; n <= kFunctionKeys; ++n)
      keys[at++] = {kFunctionKeyNames[bank.first_name + n - 1], kModifiedKeys[F(n)].*bank.code};
  return keys;
}();

constexpr NormalModeKey kNormalModeKeys[] = {
    {"\033[A", "kcuu1"},  {"\033[B", "kcud1"}, {"\033[C", "kcuf1"}, {"\033[D", "kcub1"},
    {"\033[H", "khome"},  {"\033[F", "kend"},  {"\033OA", "kcuu1"}, {"\033OB", "kcud1"},
    {"\033OC", "kcuf1"},  {"\033OD", "kcub1"}, {"\033OH", "khome"}, {"\033OF", "kend"},
    {"\033[1~", "khome"}, {"\033[4~", "kend"}, {"\033[E", "kb2"},   {"\033OE", "kb2"}};

// Alt with a key other than a letter or digit, where the PC gives it a code of its own.
// (Alt+] gives 27 on a PC, which would read as ESC here: it takes the unknown key's code.)
struct AltKey {
  char key;
  std::uint8_t scan_code;
};
constexpr AltKey kAltKeys[] = {{'0', 129}, {'-', 130}, {'=', 131},  {'[', 26},    {';', 39},
                               {'\'', 40}, {'`', 41},  {'\\', 43},  {',', 51},    {'.', 52},
                               {'/', 53},  {'\r', 28}, {'\t', 165}, {'\x7f', 14}, {'\b', 14}};

// `ESC [ 1 ; m X` and `ESC O X`: the key of each final byte.
struct FinalByteKey {
  char final_byte;
  std::uint8_t key;
};
constexpr FinalByteKey kFinalByteKeys[] = {
    {'A', kUp},      {'B', kDown},    {'C', kRight}, {'D', kLeft}, {'H', kHome}, {'F', kEnd},
    {'E', kKeypad5}, {'Z', kBackTab}, {'P', F(1)},   {'Q', F(2)},  {'R', F(3)},  {'S', F(4)}};

// `ESC [ n ; m ~`: the key of each number (VT220 and xterm, and rxvt's Home and End).
struct TildeKey {
  int number;
  std::uint8_t key;
};
constexpr TildeKey kTildeKeys[] = {
    {1, kHome}, {2, kInsert}, {3, kDelete}, {4, kEnd},   {5, kPageUp}, {6, kPageDown}, {7, kHome},
    {8, kEnd},  {11, F(1)},   {12, F(2)},   {13, F(3)},  {14, F(4)},   {15, F(5)},     {17, F(6)},
    {18, F(7)}, {19, F(8)},   {20, F(9)},   {21, F(10)}, {23, F(11)},  {24, F(12)}};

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

std::uint8_t AltKeyScanCode(char key) {
  if (AsciiIsLetter(key)) return kLetterScanCodes[AsciiLower(key) - 'a'];
  // Alt+1 ... Alt+9, Alt+0.
  if (key >= '1' && key <= '9') return static_cast<std::uint8_t>(120 + (key - '1'));
  for (const AltKey& alt : kAltKeys)
    if (alt.key == key) return alt.scan_code;
  return kUnknownKeyScanCode;
}

std::uint8_t AltScanCode(std::uint8_t scan_code) {
  for (const ModifiedKey& key : kModifiedKeys)
    if (scan_code == key.plain || scan_code == key.shift || scan_code == key.ctrl ||
        scan_code == key.alt)
      return key.alt;
  return scan_code;
}

std::uint8_t SequenceScanCode(char final_byte, int number, int modifier) {
  const ModifiedKey* found = nullptr;
  if (final_byte == '~') {
    for (const TildeKey& key : kTildeKeys)
      if (key.number == number) found = &kModifiedKeys[key.key];
  } else if (number == 1) {
    for (const FinalByteKey& key : kFinalByteKeys)
      if (key.final_byte == final_byte) found = &kModifiedKeys[key.key];
  }
  if (found == nullptr) return kUnknownKeyScanCode;
  const int held = modifier > 1 ? modifier - 1 : 0;
  // One code a key: Alt outweighs Ctrl, Ctrl outweighs Shift, as on the PC.
  if (held & 2) return found->alt;
  if (held & 4) return found->ctrl;
  if (held & 1) return found->shift;
  return found->plain;
}

}  // namespace tipview
