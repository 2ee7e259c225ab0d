// tiplib settings: shows the settings file as the viewer reads it, and writes new values
// through the one safe write.
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "command_support.h"
#include "file_layer.h"
#include "held_signals.h"
#include "safe_text.h"
#include "settings_file.h"
#include "stop_with_error.h"
#include "tip_types.h"

namespace tipview {

namespace {

std::optional<long> Number(const std::string& text, long lowest, long highest) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || value < lowest || value > highest)
    return std::nullopt;
  return value;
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

}  // namespace

int SettingsCommand(const CommandLine& line, TextOut& out, TextOut& err) {
  if (line.positional.size() > 1) {
    err << "usage: tiplib settings [DIR] [--next N] [--colours TEXT HIGH BACK]\n";
    return tiplib_exit::kUsage;
  }
  std::optional<std::string> directory;
  if (!line.positional.empty()) directory = line.positional[0];
  std::optional<long> next;
  std::optional<ColourSet> colours;
  if (const std::vector<std::string>* given = line.Values("--next")) {
    next = Number(given->front(), 1, static_cast<long>(kMostTips));
    if (!next) {
      err << "tiplib: --next takes the tip number to show next, 1 to " << kMostTips << "\n";
      return tiplib_exit::kUsage;
    }
  }
  if (const std::vector<std::string>* given = line.Values("--colours")) {
    std::optional<long> values[3];
    for (std::size_t i = 0; i < 3; ++i) values[i] = Number((*given)[i], 0, 255);
    if (!values[0] || !values[1] || !values[2]) {
      err << "tiplib: --colours takes three colours from 0 to 255\n";
      return tiplib_exit::kUsage;
    }
    colours =
        ColourSet{static_cast<std::int16_t>(*values[0]), static_cast<std::int16_t>(*values[1]),
                  static_cast<std::int16_t>(*values[2])};
  }
  std::string where = directory.value_or(DefaultDirectory());
  if (where == ".") where.clear();  // the current directory, as the data files name it
  const std::string shown_dir = where.empty() ? "" : SafeText(where) + "/";
  // A directory named here that is not there is the user's word, not TIPVIEW_DIR's.
  if (struct stat info;
      directory && stat(where.empty() ? "." : where.c_str(), &info) != 0 && errno == ENOENT) {
    err << "tiplib: no directory " << SafeText(where) << "\n";
    return tiplib_exit::kBadInput;
  }
  try {
    std::string found;
    LineFeedEnds line_feeds;
    const Settings read = LoadSettings(where, found, {}, &line_feeds);
    // What the lines of an LF file say, so that a repair keeps them; the settings `init`
    // writes where they are not four numbers.
    Settings wanted = line_feeds.found ? line_feeds.written.value_or(kStandardSettings) : read;
    if (!next && !colours) {
      out << shown_dir << found << ", as the viewer reads it";
      out << (line_feeds.found ? " (one line: its line ends are LF alone):\n" : ":\n");
      Print(read, out, !line_feeds.found);
      if (line_feeds.written) {
        out << "what its lines say:\n";
        Print(*line_feeds.written, out);
      }
    }
    if (line_feeds.found) {
      err << "tiplib: " << shown_dir << found
          << " ends its lines with LF alone; the viewer ends lines at CR, so it reads tip 1 "
             "and colours 0, 0, 0 (black on black)";
      if (next || colours)
        err << "; written again with CR LF\n";
      else
        err << "; mend it with: " << SafeText(LineFeedMend(where.empty() ? "." : where, line_feeds))
            << "\n";
    }
    if (!next && !colours) return line_feeds.found ? tiplib_exit::kBadInput : tiplib_exit::kDone;
    if (next) wanted.tip_index = static_cast<std::int16_t>(*next - 1);
    if (colours) wanted.colours = *colours;
    {
      const SignalsHeld held;  // the write finishes or fails whole
      SaveSettings(wanted, where, found, {}, held.Pause());
    }
    out << "wrote " << shown_dir << found << ":\n";
    Print(wanted, out);
    return tiplib_exit::kDone;
  } catch (const RunStopped& stop) {
    err << "tiplib: " << stop.explanation << "\n";
    return tiplib_exit::kBadInput;
  }
}

}  // namespace tipview
