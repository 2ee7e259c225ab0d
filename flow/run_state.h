#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "explode_frame.h"
#include "settings_file.h"
#include "text_screen.h"
#include "tip_library.h"
#include "tip_types.h"

namespace tipview {

// Everything the run keeps from start-up to the end of the process.
struct RunState {
  bool RandomMode = false;    // set: a random tip on every page, no settings written
  Settings settings;          // TipIndex and the ColourSet as loaded; TipIndex moves on per page
  std::string directory;      // where the data files are; the current one when empty
  std::string settings_file;  // the settings file's name as found, written back at the end
  LineFeedEnds settings_line_feeds;  // the file was written with LF line ends, and says what
  TipLibraryState library;           // TipFileName, RandomSeed and the record buffer
  TipLines tip_lines;
  PageLines page_lines;
  FrameChars frame_chars;
  std::unique_ptr<TextScreen::Cells> ScreenSave;  // the screen as it was at start-up
  std::uint8_t StartRow = 1;                      // the cursor's row at start-up, 1-25
};

}  // namespace tipview
