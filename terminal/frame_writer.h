#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "colour_map.h"
#include "cp437.h"
#include "terminal_controls.h"
#include "terminal_interface.h"
#include "text_screen.h"

namespace tipview {

// Makes the terminal show what the model holds, with as few bytes as it can: only changed
// cells, the shortest cursor moves, blanks erased in runs, colours set only when they change. The
// caller writes the result in one go, so each frame arrives whole.
class FrameWriter {
 public:
  FrameWriter(TerminalControls controls, ColourDepth depth);

  // The terminal's screen is blank in its own colours, the cursor at its top-left, all
  // attributes off, and `row_count` by `column_count` large. On a larger terminal than the
  // model, the model is placed so that the part given to CentreOn stands at the terminal's
  // centre (rounded down, as dialog centres its box), in each dimension where the terminal
  // is larger; the model's cells beyond that part may then fall outside the terminal.
  void Cleared(int row_count, int column_count);
  // The part of the model to centre on, from the next Cleared on: the whole model unless
  // said otherwise.
  void CentreOn(const ScreenRect& part) { centre_on_ = part; }
  // Where the model's top-left cell stands on the terminal, counted from 0.
  int Top() const { return top_; }
  int Left() const { return left_; }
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
  ScreenRect centre_on_;                          // what stands at the terminal's centre
  int top_ = 0, left_ = 0;                        // where the model's top-left cell stands
  int terminal_rows_ = 0, terminal_columns_ = 0;  // of the terminal
  std::array<std::array<Shown, TextScreen::kColumns>, TextScreen::kRows> shown_{};
  int cursor_row_ = 0, cursor_column_ = 0;  // in the model's cells, counted from 0
  bool cursor_known_ = false;
  std::array<CellStyle, 256> styles_;  // how each attribute shows at this depth
  CellStyle style_;                    // what the terminal draws with now
  bool style_known_ = false;
  bool line_drawing_ = false;
};

}  // namespace tipview
