#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "colour_map.h"
#include "cp437.h"
#include "text_screen.h"

namespace tipview {

// The control strings of a terminal, with their parameters filled in on demand. Rows and
// columns count from 0. A function left empty is a control the terminal lacks.
struct TerminalControls {
  std::function<std::string(int row, int column)> move_to;  // required
  std::function<std::string(int column)> to_column;
  std::function<std::string(int row)> to_row;
  std::function<std::string(int count)> erase_characters;  // only where erasing keeps colours
  std::function<std::string(int colour)> foreground;
  std::function<std::string(int colour)> background;
  std::string default_colours;  // the terminal's own foreground and background
  std::string reset;            // all attributes off
  std::string bold, blink, underline, reverse;
  std::string enter_line_drawing, exit_line_drawing;
  std::array<char, 12> line_drawing{};  // the line-drawing character of each BoxPiece
  bool utf8 = true;
  bool last_column_wraps_late = true;  // writing the last column leaves the cursor there
};

// Turns what the terminal shows into what the model holds with as few bytes as it can: only
// changed cells, the shortest cursor moves, blanks erased in runs, colours set only when they
// change. The caller writes the result in one go, so each frame arrives whole.
class FrameWriter {
 public:
  FrameWriter(TerminalControls controls, ColourDepth depth);

  // The terminal's screen is blank in its own colours, the cursor at its top-left, all
  // attributes off, and `row_count` by `column_count` large. On a larger terminal than the
  // model, the model is shown centred.
  void Cleared(int row_count, int column_count);
  // Appends the bytes that show `screen`, the cursor where the model has it.
  void Write(const TextScreen& screen, std::string& out);

 private:
  struct Shown {
    std::uint8_t ch = ' ';
    std::uint8_t attribute = TextScreen::kBlankAttribute;
    bool operator==(const Shown&) const = default;
  };
  void MoveTo(int row, int column, std::string& out);
  void SetStyle(std::uint8_t attribute, std::string& out);
  void PutGlyph(std::uint8_t ch, std::string& out);

  TerminalControls controls_;
  ColourDepth depth_;
  int rows_ = 0, columns_ = 0;                    // of the model that the terminal shows
  int top_ = 0, left_ = 0;                        // where the model's top-left cell stands
  int terminal_rows_ = 0, terminal_columns_ = 0;  // of the terminal
  std::array<std::array<Shown, TextScreen::kColumns>, TextScreen::kRows> shown_{};
  int cursor_row_ = 0, cursor_column_ = 0;  // in the model's cells, counted from 0
  bool cursor_known_ = false;
  CellStyle style_;  // what the terminal draws with now
  bool style_known_ = false;
  bool line_drawing_ = false;
};

}  // namespace tipview
