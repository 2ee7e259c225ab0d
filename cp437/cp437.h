#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tipview {

// The line-drawing piece a box character stands for, for terminals that draw boxes from
// their own line-drawing set.
enum class BoxPiece {
  kNone,
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,
  kHorizontal,
  kVertical,
  kCross,
  kTeeRight,
  kTeeLeft,
  kTeeDown,
  kTeeUp,
};

// The bytes the text console acts on instead of showing their glyphs: it beeps, moves back
// a column, down a row, to column 1. No tip may hold them.
inline constexpr std::uint8_t kBell = 7;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kLineFeed = 10;
inline constexpr std::uint8_t kCarriageReturn = 13;
constexpr bool IsScreenControl(std::uint8_t byte) {
  return byte == kBell || byte == kBackspace || byte == kLineFeed || byte == kCarriageReturn;
}

char32_t Cp437ToUnicode(std::uint8_t byte);
char Cp437ToAscii(std::uint8_t byte);
BoxPiece Cp437BoxPiece(std::uint8_t byte);
// The code page 437 byte for a Unicode character, if it has one. Control characters have
// none: written to the screen they would not show as themselves.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point);

void AppendUtf8(std::string& out, char32_t code_point);
// How many bytes the UTF-8 character led by `lead` takes: 1 to 4, or 0 for a byte that
// cannot lead one.
int Utf8Length(std::uint8_t lead);
// Decodes the UTF-8 character at `at`, advancing past it; nothing for an invalid or cut-off
// sequence (over-long forms, surrogates and values past U+10FFFF included).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at);
// Code page 437 text as UTF-8: each byte the character the PC's screen shows for it.
std::string Cp437ToUtf8(std::string_view bytes);
// The same, appended to `out`.
void AppendCp437AsUtf8(std::string& out, std::string_view bytes);
std::string Cp437ToPlainAscii(std::string_view bytes);

}  // namespace tipview
