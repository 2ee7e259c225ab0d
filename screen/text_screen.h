#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tipview {

// The 80x25 PC text screen as a model: cell memory, current attribute, current window and
// cursor. No operation here does any I/O; a Terminal shows the cells.
class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kRowBytes = kColumns * 2;
  // 25 rows of 160 bytes and the two cells that follow them in the adapter's memory.
  static constexpr std::size_t kCellBytes = 4004;
  static constexpr std::uint8_t kBlankAttribute = 7;  // light grey on black

  using Cells = std::array<std::uint8_t, kCellBytes>;

  struct Window {
    int left = 1, top = 1, right = kColumns, bottom = kRows;  // screen coordinates, inclusive
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    bool operator==(const Window&) const = default;
  };

  TextScreen();

  void SetWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);
  void ClearWindow();
  void ClearToLineEnd();
  void InsertLine();
  void MoveCursor(std::uint8_t column, std::uint8_t row);
  int CursorRow() const { return cursor_row_; }
  int CursorColumn() const { return cursor_column_; }
  void SetForeground(std::uint8_t colour);
  void SetBackground(std::uint8_t colour);
  void WriteText(std::string_view text);
  void WriteLineEnd();

  std::uint8_t Attribute() const { return attribute_; }
  const Window& CurrentWindow() const { return window_; }
  Cells& ScreenCells() { return cells_; }
  const Cells& ScreenCells() const { return cells_; }

  // Character and attribute of the cell at a screen position (1-based).
  std::uint8_t CharAt(int column, int row) const { return cells_[Offset(column, row)]; }
  std::uint8_t AttributeAt(int column, int row) const { return cells_[Offset(column, row) + 1]; }
  // The cursor in screen coordinates.
  int CursorScreenColumn() const { return window_.left + cursor_column_ - 1; }
  int CursorScreenRow() const { return window_.top + cursor_row_ - 1; }

  // Beeps requested by character 7 since the last call; the console plays them.
  int TakeBeeps();

 private:
  static std::size_t Offset(int column, int row) {
    return static_cast<std::size_t>(row - 1) * kRowBytes + static_cast<std::size_t>(column - 1) * 2;
  }
  // Moves window rows first..last (window-relative) by one row down (+1) or up (-1) within
  // the window; the row left behind becomes blank. Insert-line and scroll are both this.
  void MoveRows(int first, int last, int direction);
  void BlankRow(int row, int from_column);
  void PutChar(std::uint8_t ch);
  void NextRow();

  Cells cells_;
  std::uint8_t attribute_ = kBlankAttribute;
  Window window_;
  int cursor_column_ = 1;  // window-relative, 1-based
  int cursor_row_ = 1;
  int beeps_ = 0;
};

}  // namespace tipview
