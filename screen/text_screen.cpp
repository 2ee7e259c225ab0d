/*
 * Turns text and window commands into changes of a cell array, two bytes a cell: character, then
 * attribute. The cursor is window-relative and becomes an array offset only when cells are
 * touched. Printable text passes through PutChar, which wraps by NextRow, which scrolls by
 * MoveRows. Blanked cells take the current attribute, so colours must be set before clearing.
 */
#include "text_screen.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "cp437.h"

namespace tipview {

TextScreen::TextScreen() {
  for (std::size_t i = 0; i < kCellBytes; i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = kBlankAttribute;
  }
}

void TextScreen::SetWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
  // A window off the screen or with crossed edges is ignored whole, cursor included, which keeps
  // later offsets inside the cells.
  if (x1 < 1 || x1 > x2 || x2 > kColumns || y1 < 1 || y1 > y2 || y2 > kRows) return;
  window_ = {x1, y1, x2, y2};
  cursor_column_ = 1;
  cursor_row_ = 1;
}

void TextScreen::BlankRow(int row, int from_column) {
  const int screen_row = window_.top + row - 1;
  for (int column = window_.left + from_column - 1; column <= window_.right; ++column) {
    const std::size_t at = Offset(column, screen_row);
    cells_[at] = ' ';
    cells_[at + 1] = attribute_;
  }
}

void TextScreen::ClearWindow() {
  for (int row = 1; row <= window_.Height(); ++row) BlankRow(row, 1);
  cursor_column_ = 1;
  cursor_row_ = 1;
}

void TextScreen::ClearToLineEnd() {
  BlankRow(cursor_row_, cursor_column_);
}

void TextScreen::MoveRows(int first, int last, int direction) {
  const std::size_t width_bytes = static_cast<std::size_t>(window_.Width()) * 2;
  auto row_start = [&](int row) { return &cells_[Offset(window_.left, window_.top + row - 1)]; };
  // Copying starts at the end the rows move towards, so none is overwritten before it is copied:
  // moving 2 to 4 down copies 3 to 4, then 2 to 3, and blanks 2.
  if (direction > 0) {
    for (int row = last; row > first; --row)
      std::memcpy(row_start(row), row_start(row - 1), width_bytes);
    BlankRow(first, 1);
  } else {
    for (int row = first; row < last; ++row)
      std::memcpy(row_start(row), row_start(row + 1), width_bytes);
    BlankRow(last, 1);
  }
}

void TextScreen::InsertLine() {
  MoveRows(cursor_row_, window_.Height(), +1);
}

void TextScreen::MoveCursor(std::uint8_t column, std::uint8_t row) {
  if (column < 1 || column > window_.Width() || row < 1 || row > window_.Height()) return;
  cursor_column_ = column;
  cursor_row_ = row;
}

void TextScreen::SetForeground(std::uint8_t colour) {
  // Colours above 15 select the blinking form of the low four bits, as the PC console does.
  if (colour & 0xF0) colour = static_cast<std::uint8_t>((colour & 0x0F) | 0x80);
  // Only the background bits survive, so a colour below 16 also ends blinking. Colour 0x14 over
  // attribute 0x17 gives 0x94.
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | colour);
}

void TextScreen::SetBackground(std::uint8_t colour) {
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | ((colour & 7) << 4));
}

void TextScreen::NextRow() {
  if (cursor_row_ < window_.Height()) {
    ++cursor_row_;
  } else {
    MoveRows(1, window_.Height(), -1);
  }
}

void TextScreen::PutChar(std::uint8_t ch) {
  const std::size_t at = Offset(CursorScreenColumn(), CursorScreenRow());
  cells_[at] = ch;
  cells_[at + 1] = attribute_;
  // Filling the last column wraps at once, so a character in the window's bottom right cell
  // scrolls it immediately.
  if (cursor_column_ < window_.Width()) {
    ++cursor_column_;
  } else {
    cursor_column_ = 1;
    NextRow();
  }
}

void TextScreen::WriteText(std::string_view text) {
  for (const char c : text) {
    const auto ch = static_cast<std::uint8_t>(c);
    switch (ch) {
      case kBell:
        ++beeps_;
        break;
      case kBackspace:
        if (cursor_column_ > 1) --cursor_column_;
        break;
      case kLineFeed:
        // The column stays; only a carriage return or WriteLineEnd resets it.
        NextRow();
        break;
      case kCarriageReturn:
        cursor_column_ = 1;
        break;
      default:
        PutChar(ch);
    }
  }
}

void TextScreen::WriteLineEnd() {
  cursor_column_ = 1;
  NextRow();
}

int TextScreen::TakeBeeps() {
  return std::exchange(beeps_, 0);
}

}  // namespace tipview
