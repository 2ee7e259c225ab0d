#pragma once

#include <cstdint>
#include <memory>

#include "explode_frame.h"
#include "settings_file.h"
#include "text_screen.h"
#include "tip_library.h"
#include "tip_types.h"

namespace tipview {

// Everything the run keeps from start-up to the end of the process.
struct RunState {
  std::uint8_t RandomMode = 0;  // set: a random tip on every page, no settings written
  std::int16_t TipIndex = 0;    // zero-based number of the next tip
  ColourSet colours;
  TipLibraryState library;  // TipFileName, RandomSeed and the record buffer
  TipLines tip_lines;
  PageLines page_lines;
  FrameChars frame_chars;
  std::unique_ptr<TextScreen::Cells> ScreenSave;  // the screen as it was at start-up
  std::uint8_t StartRow = 1;                      // the cursor's row at start-up, 1-25
  std::uint8_t last_key = 0;
};

}  // namespace tipview
