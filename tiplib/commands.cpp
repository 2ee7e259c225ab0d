#include "commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <span>

#include "cp437.h"
#include "file_layer.h"
#include "library_file.h"
#include "safe_write.h"
#include "sample_library.h"
#include "tip_layout.h"
#include "tip_library.h"
#include "tip_source.h"
#include "tip_types.h"

namespace tipview {

namespace {

constexpr const char* kVersionText = "tiplib 1.4";
constexpr const char* kStandardSettings = "0\r\n15\r\n14\r\n1\r\n";

struct Command {
  const char* usage;
  const char* help;
  std::function<int(const std::vector<std::string>&, std::ostream&, std::ostream&)> run;
};

// A library's bytes split into whole records and what is left over.
struct Library {
  std::string bytes;
  std::size_t records = 0;
  std::size_t trailing = 0;  // bytes of a partial record at the end
  std::span<const std::uint8_t, kTipRecordBytes> Record(std::size_t index) const {
    return std::span<const std::uint8_t, kTipRecordBytes>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()) + index * kTipRecordBytes,
        kTipRecordBytes);
  }
};

std::optional<Library> LoadLibrary(const std::string& path, std::ostream& err) {
  std::string error;
  Library library;
  library.bytes = ReadWholeFile(path, error);
  if (!error.empty()) {
    err << "tiplib: " << path << ": " << error << "\n";
    return std::nullopt;
  }
  library.records = library.bytes.size() / kTipRecordBytes;
  library.trailing = library.bytes.size() % kTipRecordBytes;
  return library;
}

// A record's lines, trailing empty lines left out.
SourceTip RecordLines(const Library& library, std::size_t index) {
  TipLines lines;
  DecodeTipRecord(library.Record(index), lines);
  SourceTip tip;
  for (const TipLine& line : lines) tip.emplace_back(line.View());
  while (!tip.empty() && tip.back().empty()) tip.pop_back();
  return tip;
}

// Splits arguments into positional ones and the flags given; an unknown flag is an error.
bool SplitArguments(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& flags, const std::vector<std::string>& valued,
                    std::vector<std::string>& positional, std::map<std::string, std::string>& given,
                    std::ostream& err) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.size() > 1 && argument[0] == '-') {
      if (std::find(flags.begin(), flags.end(), argument) != flags.end()) {
        given[argument] = "";
      } else if (std::find(valued.begin(), valued.end(), argument) != valued.end()) {
        if (i + 1 == arguments.size()) {
          err << "tiplib: " << argument << " needs a value\n";
          return false;
        }
        given[argument] = arguments[++i];
      } else {
        err << "tiplib: unknown option " << argument << "\n";
        return false;
      }
    } else {
      positional.push_back(argument);
    }
  }
  return true;
}

int Build(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  std::map<std::string, std::string> given;
  if (!SplitArguments(arguments, {"--wrap", "--skip"}, {"-o"}, positional, given, err) ||
      positional.size() != 1) {
    err << "usage: tiplib build SOURCE [-o FILE] [--wrap] [--skip]\n";
    return tiplib_exit::kUsage;
  }
  const std::string& source = positional[0];
  const std::string output = given.count("-o") ? given["-o"] : "tips.ran";
  std::string error;
  const std::string text = ReadWholeFile(source, error);
  if (!error.empty()) {
    err << "tiplib: " << source << ": " << error << "\n";
    return tiplib_exit::kBadInput;
  }
  const ParseResult parsed = ParseTipSource(
      text, ParseOptions{.wrap = given.count("--wrap") > 0, .skip = given.count("--skip") > 0});
  for (const SourceError& e : parsed.errors)
    err << source << ":" << e.line << ":" << e.column << ": " << e.message << "\n";
  if (!parsed.errors.empty()) return tiplib_exit::kBadInput;
  std::string bytes;
  for (const SourceTip& tip : parsed.tips) bytes += EncodeTipRecord(tip);
  if (const WriteFailure failure = ReplaceFile(output, bytes)) {
    err << "tiplib: " << output << ": " << DescribeFailure(failure) << "\n";
    return tiplib_exit::kBadInput;
  }
  if (parsed.skipped > 0) err << "tiplib: skipped " << parsed.skipped << " tips that do not fit\n";
  out << "tiplib: wrote " << parsed.tips.size() << " tips to " << output << "\n";
  return tiplib_exit::kDone;
}

// A command of one library argument, given the library read.
using LibraryCommand = int (*)(const std::string& path, const Library& library, std::ostream& out);

// Checks the one argument, reads the library it names and runs the command on it.
std::function<int(const std::vector<std::string>&, std::ostream&, std::ostream&)> OnOneLibrary(
    const char* usage, LibraryCommand command) {
  return [usage, command](const std::vector<std::string>& arguments, std::ostream& out,
                          std::ostream& err) {
    if (arguments.size() != 1) {
      err << "usage: " << usage << "\n";
      return tiplib_exit::kUsage;
    }
    const std::optional<Library> library = LoadLibrary(arguments[0], err);
    if (!library) return tiplib_exit::kBadInput;
    return command(arguments[0], *library, out);
  };
}

int List(const std::string&, const Library& library, std::ostream& out) {
  for (std::size_t i = 0; i < library.records; ++i) {
    const SourceTip tip = RecordLines(library, i);
    out << (i + 1) << "\t" << (tip.empty() ? "" : Cp437ToUtf8(tip.front())) << "\n";
  }
  return tiplib_exit::kDone;
}

int Show(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  std::map<std::string, std::string> given;
  if (!SplitArguments(arguments, {"--page"}, {}, positional, given, err) ||
      positional.size() != 2) {
    err << "usage: tiplib show LIB N [--page]\n";
    return tiplib_exit::kUsage;
  }
  const std::optional<Library> library = LoadLibrary(positional[0], err);
  if (!library) return tiplib_exit::kBadInput;
  char* end = nullptr;
  errno = 0;
  const unsigned long number = std::strtoul(positional[1].c_str(), &end, 10);
  if (positional[1].empty() || *end != '\0' || errno != 0 || number < 1 ||
      number > library->records) {
    err << "tiplib: " << positional[0] << ": no tip " << positional[1] << " (it holds "
        << library->records << ")\n";
    return tiplib_exit::kBadInput;
  }
  if (given.count("--page")) {
    TipLines lines;
    DecodeTipRecord(library->Record(number - 1), lines);
    PageLines page;
    LayoutTip(lines, page);
    std::size_t used = page.size();
    while (used > 0 && page[used - 1].empty()) --used;
    for (std::size_t k = 0; k < used; ++k) out << Cp437ToUtf8(page[k]) << "\n";
  } else {
    for (const std::string& line : RecordLines(*library, number - 1))
      out << Cp437ToUtf8(line) << "\n";
  }
  return tiplib_exit::kDone;
}

int Check(const std::string& path, const Library& library, std::ostream& out) {
  int findings = 0;
  out << path << ": " << library.records << " records\n";
  if (library.records == 0) {
    out << path << ": no whole record; the viewer stops with error 100\n";
    ++findings;
  }
  if (library.trailing > 0) {
    out << path << ": trailing partial record of " << library.trailing << " bytes, never shown\n";
    ++findings;
  }
  for (std::size_t i = 0; i < library.records; ++i) {
    const auto record = library.Record(i);
    bool empty = true;
    for (std::size_t line = 0; line < kTipLineCount; ++line) {
      const std::uint8_t length = record[line * kStoredLineBytes];
      if (length > kTipLineCapacity) {
        out << path << ": record " << (i + 1) << " line " << (line + 1) << ": length byte "
            << int{length} << " over 80\n";
        ++findings;
      }
      if (length > 0) empty = false;
    }
    if (empty) {
      out << path << ": record " << (i + 1) << " is empty\n";
      ++findings;
    }
  }
  return findings == 0 ? tiplib_exit::kDone : tiplib_exit::kBadInput;
}

int Extract(const std::string&, const Library& library, std::ostream& out) {
  std::vector<SourceTip> tips;
  for (std::size_t i = 0; i < library.records; ++i) tips.push_back(RecordLines(library, i));
  out << FormatTipSource(tips);
  return tiplib_exit::kDone;
}

int Init(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.size() > 1) {
    err << "usage: tiplib init [DIR]\n";
    return tiplib_exit::kUsage;
  }
  const std::string directory = arguments.empty() ? "." : arguments[0];
  struct stat info;
  if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    err << "tiplib: " << directory << ": not a directory\n";
    return tiplib_exit::kBadInput;
  }
  int status = tiplib_exit::kDone;
  auto create = [&](const char* name, const std::string& bytes) {
    const std::string path = directory + "/" + name;
    if (FindFileName(directory, name)) {
      out << "tiplib: " << path << " exists; left as it is\n";
      return;
    }
    if (const WriteFailure failure =
            ReplaceFile(path, bytes, ReplaceOptions{.only_if_absent = true})) {
      err << "tiplib: " << path << ": " << DescribeFailure(failure) << "\n";
      status = tiplib_exit::kBadInput;
      return;
    }
    out << "tiplib: wrote " << path << "\n";
  };
  create("tipparam", kStandardSettings);
  std::string library;
  for (const SourceTip& tip : ParseTipSource(SampleLibrarySource()).tips)
    library += EncodeTipRecord(tip);
  create("tips.ran", library);
  return status;
}

const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> commands = {
      {"build",
       {"tiplib build SOURCE [-o FILE] [--wrap] [--skip]",
        "Makes a tip library (default tips.ran) from a UTF-8 text file whose tips are\n"
        "separated by lines holding only %. Each tip has at most 8 lines of at most 80\n"
        "characters in code page 437.\n"
        "  -o FILE  the library to write\n"
        "  --wrap   rewrap each paragraph of a tip to 80 columns first\n"
        "  --skip   leave out tips that still do not fit, and say how many\n",
        Build}},
      {"list",
       {"tiplib list LIB", "Lists each tip's number, as the viewer shows it, and its first line.\n",
        OnOneLibrary("tiplib list LIB", List)}},
      {"show",
       {"tiplib show LIB N [--page]",
        "Shows tip N (from 1) as text.\n"
        "  --page   as the viewer lays it out, 40 columns wide\n",
        Show}},
      {"check",
       {"tiplib check LIB",
        "Reports the record count, a trailing partial record, length bytes over 80 and\n"
        "empty records. Exits 0 when there is nothing to report, 1 otherwise.\n",
        OnOneLibrary("tiplib check LIB", Check)}},
      {"extract",
       {"tiplib extract LIB", "Writes the library's source text: the inverse of build.\n",
        OnOneLibrary("tiplib extract LIB", Extract)}},
      {"init",
       {"tiplib init [DIR]",
        "Writes a tipparam settings file (tip 0, the standard colours) and, where DIR has\n"
        "no tips.ran, the sample library. Never overwrites a file.\n",
        Init}},
  };
  return commands;
}

void WriteHelp(std::ostream& out) {
  out << "usage: tiplib COMMAND [ARGS]\n\nMakes and inspects tip libraries.\n\nCommands:\n";
  for (const auto& [name, command] : Commands()) out << "  " << command.usage << "\n";
  out << "\nRun tiplib COMMAND --help for more. tiplib --version gives the version.\n";
}

}  // namespace

int RunTiplib(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.empty()) {
    WriteHelp(err);
    return tiplib_exit::kUsage;
  }
  if (arguments[0] == "--help" || arguments[0] == "-h") {
    WriteHelp(out);
    return tiplib_exit::kDone;
  }
  if (arguments[0] == "--version") {
    out << kVersionText << "\n";
    return tiplib_exit::kDone;
  }
  const auto found = Commands().find(arguments[0]);
  if (found == Commands().end()) {
    err << "tiplib: unknown command " << arguments[0] << "\n";
    WriteHelp(err);
    return tiplib_exit::kUsage;
  }
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  for (const std::string& argument : rest) {
    if (argument == "--help" || argument == "-h") {
      out << "usage: " << found->second.usage << "\n\n" << found->second.help;
      return tiplib_exit::kDone;
    }
  }
  return found->second.run(rest, out, err);
}

}  // namespace tipview
