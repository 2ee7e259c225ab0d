#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "byte_reader.h"
#include "file_calls.h"
#include "locks.h"
#include "tip_types.h"

namespace tipview {

// What the settings file carries across runs.
struct Settings {
  std::int16_t tip_index = 0;  // zero-based number of the next tip
  ColourSet colours;
  bool operator==(const Settings&) const = default;
};

// The settings file's name as the program looks for it, letter case aside.
inline constexpr const char* kSettingsFileName = "tipparam";

// A settings file written with LF line ends: its lines end at CR only, so it reads as one
// long first line, tip 0 and colours 0 (black on black), while a person reads four numbers.
struct LineFeedEnds {
  bool found = false;               // the first line ran on over line feeds to the end
  std::optional<Settings> written;  // what its lines say, where they are four numbers
  std::string first_line;           // the first line as read (at most 255 bytes)
};

// The number the first line `first_line` was meant to hold where it reads as 0 only for the
// blanks or tabs around that number ("3 " is 0 to the viewer); nothing otherwise.
std::optional<std::int32_t> IndexMeantByFirstLine(std::string_view first_line);

// Reads the four lines. Stops the run with 106 for a colour that is not a number, or with
// the error number of a failed read; `where` names the file in the explanation.
// `line_feeds`, where given, tells whether the file was written with LF line ends, and
// what its lines then say.
Settings ReadSettings(ByteReader& reader, const std::string& where = kSettingsFileName,
                      LineFeedEnds* line_feeds = nullptr);
// Reads "tipparam" from `directory` (the current one when empty), found without regard to
// case; `found` is set to the name it has there, which the save writes again.
// Where another program holds the file's lock, waits at most kLockWait, with `pause`
// between tries, then stops the run.
Settings LoadSettings(const std::string& directory, std::string& found, const LockPause& pause = {},
                      LineFeedEnds* line_feeds = nullptr);

// The settings `tiplib init` writes: tip 0, bright white on blue with yellow highlights.
inline constexpr Settings kStandardSettings{0, ColourSet{15, 14, 1}};

// The command that writes a file with LF line ends again with CR LF, keeping what its lines
// say (the settings `tiplib init` writes, where they are not four numbers); the directory
// as it is to be shown, quoted for the shell.
std::string LineFeedMend(const std::string& directory_shown, const LineFeedEnds& line_feeds);

// The file's text: each value in decimal, each line ended by CR LF.
std::string SettingsText(const Settings& settings);
// Writes the settings as the file `name` in `directory`: the file that was read, whatever
// other letter cases stand beside it ("TipParam" when none was found). A failure at any
// step stops the run and leaves the old settings as they were; a read-only file is
// refused with 5.
// `pause` as for LoadSettings, for the lock of a rewrite in place.
void SaveSettings(const Settings& settings, const std::string& directory, const std::string& name,
                  const FileCalls& calls = {}, const LockPause& pause = {});

}  // namespace tipview
