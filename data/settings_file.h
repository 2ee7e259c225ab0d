#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "byte_reader.h"
#include "file_calls.h"
#include "short_string.h"
#include "tip_types.h"

namespace tipview {

// What the settings file carries across runs.
struct Settings {
  std::int16_t TipIndex = 0;  // zero-based number of the next tip
  ColourSet colours;
  bool operator==(const Settings&) const = default;
};

// Reads one number, passing over blanks and control bytes across line ends. 0 at the end of
// the text; 0 and `malformed` set when the text there is not a number.
std::int32_t ReadInteger(ByteReader& reader, bool& malformed);
// Line 1's number: leading blanks passed over, anything else around the number makes it 0.
std::int32_t TextToInteger(std::string_view IndexText);

// Reads the four lines. Stops the run with 106 for a colour that is not a number, or with
// the error number of a failed read.
Settings ReadSettings(ByteReader& reader);
// Reads "tipparam" from the current directory.
Settings LoadSettings();

// The file's text: each value in decimal, each line ended by CR LF.
std::string SettingsText(const Settings& settings);
// Writes "TipParam" (under the name the file already has, letter case aside). The text goes
// to a temporary file beside it that replaces the old file only once wholly written, so a
// failure leaves the old settings as they were; only where the directory takes no new file
// is the file rewritten in place. A read-only file is refused with 5.
void SaveSettings(const Settings& settings, const FileCalls& calls = {});

}  // namespace tipview
