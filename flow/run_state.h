#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "explode_frame.h"
#include "page_geometry.h"
#include "settings_file.h"
#include "text_screen.h"
#include "tip_library.h"
#include "tip_types.h"

namespace tipview {

// Everything the run keeps from start-up to the end of the process.
struct RunState {
  bool random_mode = false;   // set: a random tip on every page, no settings written
  Settings settings;          // tip_index and the ColourSet as loaded; tip_index moves on per page
  std::string directory;      // where the data files are; the current one when empty
  std::string settings_file;  // the settings file's name as found, written back at the end
  SettingsReading settings_reading;  // how the file was read: its line ends, its lock
  TipLibraryState library;           // tip_file_name, random_seed and the record buffer
  TipLines tip_lines;
  PageLines page_lines;
  FrameChars frame_chars;
  std::unique_ptr<TextScreen::Cells> screen_save;  // the screen as it was at start-up
  std::uint8_t start_row = 1;                      // the cursor's row at start-up, 1-25
};

}  // namespace tipview
