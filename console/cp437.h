#pragma once

#include <cstdint>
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

char32_t Cp437ToUnicode(std::uint8_t byte);
char Cp437ToAscii(std::uint8_t byte);
BoxPiece Cp437BoxPiece(std::uint8_t byte);
void AppendUtf8(std::string& out, char32_t code_point);
std::string Cp437ToUtf8(std::string_view bytes);
std::string Cp437ToPlainAscii(std::string_view bytes);

}  // namespace tipview
