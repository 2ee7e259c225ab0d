#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "byte_reader.h"
#include "failure.h"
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

// How a settings file was read, beside what it holds: what is to be told of it.
struct SettingsReading {
  // Its line ends are not CR LF throughout (LF alone, or CR LF mixed with LF or CR alone):
  // the viewer, which ends lines at CR only, reads other numbers than a person sees, and
  // saving what it read would lose what the person wrote.
  bool odd_line_ends = false;
  Settings read;           // what the viewer read
  Settings meant;          // what its lines say to a person (the standard for what they lack)
  std::string first_line;  // the first line as read (at most 255 bytes)
  bool unlocked = false;   // read without a lock: the file system takes none
};

// The number the first line `first_line` was meant to hold where it reads as 0 only for the
// blanks or tabs around that number ("3 " is 0 to the viewer); nothing otherwise.
std::optional<std::int32_t> IndexMeantByFirstLine(std::string_view first_line);

// Reads the four lines into `settings`. Fails with 106 for a colour that is not a number,
// or with the error number of a failed read; `where` names the file in the words, and the
// step is the location code the run stops with. `reading`, where given, tells how the file
// was read and what its lines say to a person.
Failure ReadSettings(ByteReader& reader, Settings& settings,
                     const std::string& where = kSettingsFileName,
                     SettingsReading* reading = nullptr);
// Reads "tipparam" from `directory` (the current one when empty), found without regard to
// case; `found` is set to the name it has there, which the save writes again.
// Where another program holds the file's lock, waits at most kLockWait, with `pause`
// between tries, then fails.
// Where the file system takes no locks, the file is read without one (`reading->unlocked`).
Failure LoadSettings(const std::string& directory, std::string& found, Settings& settings,
                     const LockPause& pause = {}, SettingsReading* reading = nullptr);

// The settings `tiplib init` writes: tip 0, bright white on blue with yellow highlights.
inline constexpr Settings kStandardSettings{0, ColourSet{15, 14, 1}};

// The command that writes a file of odd line ends again with CR LF, keeping what its lines
// say (each value its line gives, the standard for what is missing or out of range); the
// directory as it is to be shown, quoted for the shell.
std::string LineEndMend(const std::string& directory_shown, const SettingsReading& reading);
// What is to be said of a file of odd line ends, after "NAME ": the line ends, and what the
// viewer reads of it.
std::string OddLineEndsInWords(const SettingsReading& reading);
// The whole warning of a settings file the viewer misread and so never saved over: the file
// as shown, what it was read as, and the command that mends it.
std::string LineEndsWarning(const std::string& file_shown, const std::string& directory_shown,
                            const SettingsReading& reading);

// The file's text: each value in decimal, each line ended by CR LF.
std::string SettingsText(const Settings& settings);
// Writes the settings as the file `name` in `directory`: the file that was read, whatever
// other letter cases stand beside it ("TipParam" when none was found). A failure at any
// step leaves the old settings as they were; a read-only file is refused with 5.
// `pause` as for LoadSettings, for the lock of a rewrite in place; `unlocked`, where given,
// is set to whether the file system took no locks, so that it was written without them.
Failure SaveSettings(const Settings& settings, const std::string& directory,
                     const std::string& name, const FileCalls& calls = {},
                     const LockPause& pause = {}, bool* unlocked = nullptr);

}  // namespace tipview
