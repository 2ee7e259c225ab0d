// tiplib settings: shows the settings file as the viewer reads it, and writes new values
// through the one safe write.
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "commands.h"
#include "counted.h"
#include "data_file.h"
#include "number_syntax.h"
#include "paths.h"
#include "safe_text.h"
#include "settings_file.h"
#include "signals_held.h"
#include "tip_library.h"
#include "tip_types.h"
#include "wording.h"

namespace tipview {

namespace {

struct SettingsOptions {
  std::optional<std::string> next;                  // the tip to show next, from 1
  std::optional<std::vector<std::string>> colours;  // text, highlight, background
};

// What the command line asks for: the directory (empty for the current one), and the values
// to write, where any are given.
struct SettingsWanted {
  std::optional<std::string> directory;  // as given
  std::string where;                     // as the data files name it
  std::optional<long> next;
  std::optional<ColourSet> colours;
};

// Reads the command line; the exit code of a refusal, or 0.
int ReadWanted(const SettingsOptions& options, const Call& call, SettingsWanted& wanted) {
  if (call.positional.size() > 1) return call.Refuse(TooMany(call.positional, 1));
  if (!call.positional.empty()) wanted.directory = call.positional[0];
  if (options.next) {
    wanted.next = NumberArgument(*options.next, 1, static_cast<long>(kMostTips));
    if (!wanted.next)
      return call.Refuse("--next takes the tip number to show next, 1 to " +
                         std::to_string(kMostTips) + ", not " + GivenWord(*options.next));
  }
  if (options.colours) {
    std::int16_t values[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
      const std::string& given = (*options.colours)[i];
      const std::optional<long> value = NumberArgument(given, 0, 255);
      if (!value)
        return call.Refuse("--colours takes three colours from 0 to 255, not " + GivenWord(given));
      values[i] = static_cast<std::int16_t>(*value);
    }
    wanted.colours = ColourSet{values[0], values[1], values[2]};
  }
  wanted.where = wanted.directory.value_or(DataDirectoryOrCurrent());
  if (wanted.where == ".")
    wanted.where.clear();  // the current directory, as the data files name it
  return 0;
}

// `first_line`: the file has a first line of its own, which holds the tip's index.
void Print(const Settings& settings, TextOut& out, bool first_line = true) {
  out << "next tip: " << settings.tip_index + 1;
  if (first_line) out << " (the file's first line: " << settings.tip_index << ")";
  out << "\n"
      << "text colour: " << settings.colours.text_colour << "\n"
      << "highlight colour: " << settings.colours.high_colour << "\n"
      << "background: " << settings.colours.back_colour << "\n";
}

// The settings as the viewer reads them, and what the lines of a file of odd line ends say.
void Show(const std::string& shown_file, const Settings& read, const SettingsReading& reading,
          TextOut& out) {
  out << shown_file << ", as the viewer reads it";
  out << (reading.odd_line_ends ? " (its line ends are not CR LF throughout):\n" : ":\n");
  Print(read, out, !reading.odd_line_ends);
  if (reading.odd_line_ends) {
    out << "what its lines say:\n";
    Print(reading.meant, out);
  }
}

// What is wrong with a file of odd line ends, and what mends it.
void AdviseOnLineEnds(const std::string& shown_file, const SettingsWanted& wanted,
                      const SettingsReading& reading, TextOut& err) {
  err << "tiplib: " << shown_file << " " << OddLineEndsInWords(reading);
  if (wanted.next || wanted.colours)
    err << "; written again with CR LF\n";
  else
    err << "; mend it with: "
        << SafeText(LineEndMend(wanted.where.empty() ? "." : wanted.where, reading)) << "\n";
}

// Where the file system takes no locks: said once.
void TellUnlocked(const std::string& shown_file, TextOut& err) {
  err << NoLocksNote(shown_file);
}

// Where the first line reads as 0 only for a blank or tab around its number: says so, with
// what mends it. Whether it did.
bool AdviseOnFirstLine(const std::string& shown_file, const SettingsWanted& wanted,
                       const SettingsReading& reading, TextOut& err) {
  const std::optional<std::int32_t> meant = IndexMeantByFirstLine(reading.first_line);
  if (!meant) return false;
  err << "tiplib: " << shown_file << ": its first line \"" << SafeText(reading.first_line)
      << "\" reads as 0, for the blank or tab around its number, so the viewer starts at tip "
         "1; mend it with: tiplib settings "
      << SafeText(ShellWord(wanted.where.empty() ? "." : wanted.where)) << " --next "
      << static_cast<long>(Low16Bits(*meant)) + 1 << "\n";
  return true;
}

// Where the next tip set is past the library beside the settings: says that the viewer will
// start again at the first, as it does.
void TellPastTheLibrary(const std::string& where, long next, TextOut& err) {
  DataFile library;
  struct stat info;
  if (DataFile::Open(where, kTipFileName, DataFile::Access::kRead, library) ||
      fstat(library.fd(), &info) != 0)
    return;
  const long tips = static_cast<long>(TipCountForLength(info.st_size));
  if (next <= tips) return;
  err << "tiplib: " << (where.empty() ? "" : SafeText(where) + "/") << kTipFileName << " holds "
      << Counted(static_cast<std::size_t>(tips), "tip", "tips") << ", so the viewer will start "
      << "again at tip 1\n";
}

// Writes `settings` through the one safe write, whole or not at all; `unlocked` set where it
// went without locks.
Failure Write(const Settings& settings, const SettingsWanted& wanted, const std::string& found,
              bool& unlocked) {
  const SignalsHeld held;  // the write finishes or fails whole
  return SaveSettings(settings, wanted.where, found, {}, held.Pause(), &unlocked);
}

int ShowOrSet(const SettingsOptions& options, const Call& call) {
  SettingsWanted wanted;
  if (const int status = ReadWanted(options, call, wanted)) return status;
  const std::string& where = wanted.where;
  // A directory named here that is not there is the user's word, not TIPVIEW_DIR's.
  if (struct stat info; wanted.directory && stat(where.empty() ? "." : where.c_str(), &info) != 0 &&
                        errno == ENOENT) {
    call.err << "tiplib: no directory " << SafeText(where) << "\n";
    return tiplib_exit::kBadInput;
  }
  const bool writing = wanted.next || wanted.colours;
  std::string found;
  SettingsReading reading;
  Settings read;
  if (Failure failure = LoadSettings(where, found, read, {}, &reading)) return call.Fail(failure);
  const std::string shown_file = (where.empty() ? "" : SafeText(where) + "/") + SafeText(found);
  if (!writing) Show(shown_file, read, reading, call.out);
  if (reading.odd_line_ends) AdviseOnLineEnds(shown_file, wanted, reading, call.err);
  if (!writing) {
    if (reading.unlocked) TellUnlocked(shown_file, call.err);
    const bool advised =
        reading.odd_line_ends || AdviseOnFirstLine(shown_file, wanted, reading, call.err);
    return advised ? tiplib_exit::kBadInput : tiplib_exit::kDone;
  }
  // What the lines of a file of odd line ends say, so that a repair keeps them.
  Settings written = reading.meant;
  if (wanted.next) written.tip_index = static_cast<std::int16_t>(*wanted.next - 1);
  if (wanted.colours) written.colours = *wanted.colours;
  bool unlocked = false;
  if (Failure failure = Write(written, wanted, found, unlocked)) return call.Fail(failure);
  if (unlocked || reading.unlocked) TellUnlocked(shown_file, call.err);
  call.out << "wrote " << shown_file << ":\n";
  Print(written, call.out);
  if (wanted.next) TellPastTheLibrary(where, *wanted.next, call.err);
  return tiplib_exit::kDone;
}

}  // namespace

const Command& SettingsCommand() {
  static const Command command = DeclareCommand<SettingsOptions>(
      "settings",
      {"[DIR]",
       std::string("Shows the settings file of DIR ") + kDirDefault +
           "\n"
           "as the viewer reads it, and warns of line ends the viewer does not take.\n",
       "The file is written whole or not at all, in CR LF.\n"},
      {Value("--next", &SettingsOptions::next, "N",
             "show tip N (as its banner numbers it) on the next page"),
       Values("--colours", 3, &SettingsOptions::colours, "TEXT HIGH BACK",
              "the text, highlight and background colours, 0-255")},
      ShowOrSet);
  return command;
}

}  // namespace tipview
