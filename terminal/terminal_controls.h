#pragma once

#include <array>
#include <string>

#include "colour_map.h"
#include "numeric_control.h"
#include "utf8_locale.h"

namespace tipview {

// The control strings of a terminal, as the frame writer needs them. Rows and columns count
// from 0 (the controls add what the terminal counts from). A control left empty is one the
// terminal lacks.
struct TerminalControls {
  NumericControl move_to;  // row, column; required
  NumericControl to_column;
  NumericControl to_row;
  NumericControl erase_characters;  // a count; only where erasing keeps colours
  NumericControl foreground;        // a colour
  NumericControl background;
  std::string default_colours;  // the terminal's own foreground and background
  std::string reset;            // all attributes off
  std::string bold, blink, underline, reverse;
  std::string enter_line_drawing, exit_line_drawing;
  std::array<char, 12> line_drawing{};  // the line-drawing character of each BoxPiece
  bool utf8 = true;
  bool last_column_wraps_late = true;  // writing the last column leaves the cursor there
};

// How many colours the terminal in use can show; none under NO_COLOR.
ColourDepth DetectDepth();

// The controls of the terminal in use, as the frame writer needs them.
TerminalControls ControlsOfTerminal(bool utf8);

// The fixed control strings that start and end a run on the terminal in use.
struct LifecycleControls {
  std::string enter;                // to the alternate screen; empty where there is none
  std::string enable_line_drawing;  // what the terminal needs before it draws lines
  std::string mark_pastes;          // asks for pastes marked (bracketed), where understood
  std::string attributes_off;       // all attributes off, the terminal's own colours
  std::string wipe_screen;          // attributes off, then the screen cleared
  std::string clear_to_end;         // from the cursor to the line's end
  std::string hand_back;            // attributes off, pastes unmarked, the alternate screen left
  std::string bell;
};
LifecycleControls LifecycleControlsOfTerminal();

}  // namespace tipview
