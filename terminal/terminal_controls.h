#pragma once

#include <string>

#include "colour_map.h"
#include "frame_writer.h"
#include "utf8_locale.h"

namespace tipview {

// How many colours the terminal in use can show; none under NO_COLOR.
ColourDepth DetectDepth();

// The controls of the terminal in use, as the frame writer needs them.
TerminalControls ControlsOfTerminal(bool utf8);

// The fixed control strings that start and end a run on the terminal in use.
struct LifecycleControls {
  std::string enter;                // to the alternate screen; empty where there is none
  std::string enable_line_drawing;  // what the terminal needs before it draws lines
  std::string attributes_off;       // all attributes off, the terminal's own colours
  std::string wipe_screen;          // attributes off, then the screen cleared
  std::string clear_to_end;         // from the cursor to the line's end
  std::string hand_back;            // attributes off and the alternate screen left
  std::string bell;
};
LifecycleControls LifecycleControlsOfTerminal();

}  // namespace tipview
