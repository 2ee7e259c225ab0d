// tiplib settings: shows the settings file as the viewer reads it, and writes new values
// through the one safe write.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "byte_reader.h"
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

// The file's first 64 KiB, or nothing where it cannot be read.
std::optional<std::string> RawText(const std::string& directory, std::string& found) {
  DataFile file;
  if (DataFile::Open(directory, kSettingsFileName, DataFile::Access::kRead, file, &found) != 0)
    return std::nullopt;
  std::string text;
  ByteReader reader(file.fd(), std::size_t{64} * 1024);
  for (int byte; (byte = reader.Peek()) != ByteReader::kEnd; reader.Advance())
    text += static_cast<char>(byte);
  return text;
}

void Print(const Settings& settings, std::ostream& out) {
  out << "next tip: " << settings.TipIndex + 1 << " (the file's first line: " << settings.TipIndex
      << ")\n"
      << "text colour: " << settings.colours.TextColour << "\n"
      << "highlight colour: " << settings.colours.HighColour << "\n"
      << "background: " << settings.colours.BackColour << "\n";
}

}  // namespace

int SettingsCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
  const char* usage = "usage: tiplib settings [DIR] [--next N] [--colours TEXT HIGH BACK]\n";
  std::optional<std::string> directory;
  std::optional<long> next;
  std::optional<ColourSet> colours;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--next" && i + 1 < arguments.size()) {
      next = Number(arguments[++i], 1, static_cast<long>(kMostTips));
      if (!next) {
        err << "tiplib: --next takes the tip number to show next, 1 to " << kMostTips << "\n";
        return tiplib_exit::kUsage;
      }
    } else if (arguments[i] == "--colours" && i + 3 < arguments.size()) {
      std::optional<long> values[3];
      for (auto& value : values) value = Number(arguments[++i], 0, 255);
      if (!values[0] || !values[1] || !values[2]) {
        err << "tiplib: --colours takes three colours from 0 to 255\n";
        return tiplib_exit::kUsage;
      }
      colours =
          ColourSet{static_cast<std::int16_t>(*values[0]), static_cast<std::int16_t>(*values[1]),
                    static_cast<std::int16_t>(*values[2])};
    } else if (!directory && (arguments[i].empty() || arguments[i][0] != '-')) {
      directory = arguments[i];
    } else {
      err << usage;
      return tiplib_exit::kUsage;
    }
  }
  std::string where = directory.value_or(DefaultDirectory());
  if (where == ".") where.clear();  // the current directory, as the data files name it
  const std::string shown_dir = where.empty() ? "" : SafeText(where) + "/";
  try {
    std::string found;
    // Line ends of LF alone, as the viewer tells them: it ends lines at CR only, so it
    // reads such a file as one line, tip 0 and colours 0, 0, 0, black on black.
    bool lf_alone = false;
    const Settings read = LoadSettings(where, found, {}, &lf_alone);
    const std::optional<std::string> raw =
        lf_alone ? RawText(where, found) : std::optional<std::string>();
    lf_alone = lf_alone && raw;
    if (!next && !colours) {
      out << shown_dir << found << ", as the viewer reads it:\n";
      Print(read, out);
    }
    Settings wanted = read;
    if (lf_alone) {
      err << "tiplib: " << shown_dir << found
          << " ends its lines with LF alone; the viewer ends lines at CR, so it reads tip 1 "
             "and colours 0, 0, 0 (black on black)"
          << (next || colours ? "; written again with CR LF"
                              : "; set the settings to write it again with CR LF")
          << "\n";
      // What the lines say, read as a person reads them, so that a repair keeps them.
      std::string mended;
      for (const char c : *raw) mended += c == '\n' ? std::string("\r\n") : std::string(1, c);
      ByteReader reader(mended);
      wanted = ReadSettings(reader, found);
    }
    if (!next && !colours) return lf_alone ? tiplib_exit::kBadInput : tiplib_exit::kDone;
    if (next) wanted.TipIndex = static_cast<std::int16_t>(*next - 1);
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
