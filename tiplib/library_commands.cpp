// The commands that read a library, and init.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "command_support.h"
#include "cp437.h"
#include "file_layer.h"
#include "held_signals.h"
#include "library_file.h"
#include "safe_text.h"
#include "safe_write.h"
#include "sample_library.h"
#include "settings_file.h"
#include "tip_layout.h"
#include "tip_library.h"
#include "tip_source.h"
#include "tip_types.h"
#include "version.h"
#include "wording.h"

namespace tipview {

namespace {

// Columns of the sixteenth page line that the version line covers.
// The columns of page line 16 that the version line stands over.
constexpr std::size_t kCoveredColumns = kVersionLineWidth;

// A name for the library built from the text file `path` that names no file there now, so
// that the command suggested works as given: tips.ran, else one made from its own name.
std::string LibraryNameFor(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  const bool has_extension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string stem = path == "-" ? "tips" : has_extension ? path.substr(0, dot) : path;
  struct stat there;
  for (const std::string& name : {std::string("tips.ran"), stem + ".ran"})
    if (name != path && stat(name.c_str(), &there) != 0) return name;
  return stem + "-library.ran";
}

// Opens the one library argument, or says why not: 0, or the exit code (wrong usage 2, a
// file that cannot be read or is no library 1).
int OpenLibrary(const std::vector<std::string>& arguments, std::size_t count, const char* usage,
                LibraryReader& library, TextOut& err) {
  if (arguments.size() != count) {
    err << "usage: " << usage << "\n";
    return tiplib_exit::kUsage;
  }
  const std::string& path = arguments[0];
  const std::string name = path == "-" ? "standard input" : SafeText(path);
  if (const std::string error = library.Open(path); !error.empty()) {
    err << "tiplib: " << name << ": " << error << "\n";
    return tiplib_exit::kBadInput;
  }
  if (library.LooksLikeText()) {
    err << "tiplib: " << name << " is text, not a tip library; make one of it with: tiplib build "
        << (path == "-" ? "-" : SafeText(ShellWord(path))) << " -o "
        << SafeText(ShellWord(LibraryNameFor(path))) << "\n";
    return tiplib_exit::kBadInput;
  }
  return 0;
}

// Reads the next record, number `index` from 0, or says why not.
bool ReadRecord(LibraryReader& library, const std::string& path, std::size_t index,
                TipRecord& record, TextOut& err) {
  if (const std::string error = library.Next(record); !error.empty()) {
    err << "tiplib: " << path << ": record " << index + 1 << ": " << error << "\n";
    return false;
  }
  return true;
}

// Makes `directory` where it is missing, with its parents, as mkdir -p does (modes by the
// umask), and says so; an empty text, or what went wrong.
std::string MakeDirectory(const std::string& directory, TextOut& err) {
  struct stat info;
  if (stat(directory.c_str(), &info) == 0)
    return S_ISDIR(info.st_mode) ? std::string{} : "exists and is not a directory";
  for (std::size_t at = 1; at <= directory.size(); ++at) {
    if (at < directory.size() && directory[at] != '/') continue;
    const std::string part = directory.substr(0, at);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return std::strerror(errno);
  }
  err << "tiplib: made the directory " << SafeText(directory) << "\n";
  return {};
}

// Code page 437's no-break space: extract gives it as U+00A0, which build takes for a space.
constexpr std::uint8_t kNoBreakSpace = 0xFF;

std::uint64_t Block(const std::uint8_t* bytes) {
  std::uint64_t block;
  std::memcpy(&block, bytes, sizeof block);
  return block;
}

// Calls `look` with each block of eight of the `count` bytes at `bytes`, the last of them
// overlapping the one before where `count` is no multiple of eight; false where `count` is
// too short for a block.
template <typename Look>
bool ForEachBlock(const std::uint8_t* bytes, std::size_t count, Look look) {
  if (count < 8) return false;
  std::size_t at = 0;
  for (; at + 8 <= count; at += 8) look(Block(bytes + at));
  if (at < count) look(Block(bytes + count - 8));
  return true;
}

// Whether the `count` bytes at `bytes` are all zero.
bool AllZero(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t any = 0;
  if (!ForEachBlock(bytes, count, [&](std::uint64_t block) { any |= block; }))
    for (std::size_t at = 0; at < count; ++at) any |= bytes[at];
  return any == 0;
}

// Whether any of the `count` bytes at `bytes` is below the space or is 255: the high bit of
// each byte of a block below 32 survives `block - 32 each` masked by `~block`, and of each
// byte that is 255, the same of `~block` below 1.
bool AnyBelowSpaceOr255(const std::uint8_t* bytes, std::size_t count) {
  constexpr std::uint64_t kEachByte = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  std::uint64_t found = 0;
  const bool blocks = ForEachBlock(bytes, count, [&](std::uint64_t block) {
    found |= ((block - kEachByte * ' ') & ~block) | ((~block - kEachByte) & block);
  });
  if (blocks) return (found & kHighBits) != 0;
  for (std::size_t at = 0; at < count; ++at)
    if (bytes[at] < ' ' || bytes[at] == kNoBreakSpace) return true;
  return false;
}

// What check finds in one record: each finding a line of its own on `out`, its place written
// only when there is something to say. Returns the number of findings.
int CheckRecord(const std::string& path, std::size_t index, const TipRecord& record, TextOut& out) {
  int findings = 0;
  auto record_place = [&]() -> TextOut& {
    ++findings;
    return out << path << ": record " << index + 1;
  };
  bool empty = true;
  for (std::size_t line = 0; line < kTipLineCount; ++line) {
    const std::uint8_t* stored = record.data() + line * kStoredLineBytes;
    auto place = [&]() -> TextOut& { return record_place() << " line " << line + 1 << ": "; };
    if (stored[0] > kTipLineCapacity) place() << "length byte " << int{stored[0]} << " over 80\n";
    const std::size_t length = std::min<std::size_t>(stored[0], kTipLineCapacity);
    if (length > 0) empty = false;
    if (length == 1 && stored[1] == '%')
      place() << "a line holding only %, which extract cannot give back\n";
    // Build writes zeros past a line's end: anything else there is lost on the way back.
    if (!AllZero(stored + 1 + length, kTipLineCapacity - length))
      place() << "bytes stored past the line's length of " << length
              << ", which extract drops (building its text gives zeros there)\n";
    // What the viewer or extract cannot take as text is below the space, and what does not
    // come back as stored is byte 255: most lines hold neither, told eight bytes at a time.
    if (!AnyBelowSpaceOr255(stored + 1, length)) continue;
    if (std::memchr(stored + 1, kNoBreakSpace, length) != nullptr)
      place() << "byte 255, a no-break space, which extract gives as U+00A0 and build stores "
                 "as a plain space (32)\n";
    std::array<bool, ' '> low_bytes{};
    for (std::size_t i = 1; i <= length; ++i)
      if (stored[i] < low_bytes.size()) low_bytes[stored[i]] = true;
    if (low_bytes[0]) place() << "a NUL byte, which extract cannot give back\n";
    for (std::size_t byte = 1; byte < low_bytes.size(); ++byte)
      if (low_bytes[byte] && IsScreenControl(static_cast<std::uint8_t>(byte)))
        place() << "byte " << byte << ", which the viewer acts on as a screen control\n";
  }
  if (empty) {
    record_place() << " is empty\n";
    return findings;
  }
  TipLines lines;
  DecodeTipRecord(record, lines);
  if (const std::size_t used = PageLinesPastWholeLines(lines); used > 0)
    record_place() << ": fills " << Counted(used, "page line", "page lines")
                   << "; the viewer shows 15 whole\n";
  return findings;
}

}  // namespace

std::string DefaultDirectory() {
  const std::string directory = DataDirectory();
  return directory.empty() ? "." : directory;
}

int List(const CommandLine& line, TextOut& out, TextOut& err) {
  const std::vector<std::string>& arguments = line.positional;
  LibraryReader library;
  if (const int status = OpenLibrary(arguments, 1, "tiplib list LIB", library, err)) return status;
  TipRecord record;
  TipLines lines;
  std::string text;
  for (std::size_t i = 0; i < library.records() && out; ++i) {
    if (!ReadRecord(library, arguments[0], i, record, err)) return tiplib_exit::kBadInput;
    text = std::to_string(i + 1);
    text += '\t';
    if (RecordLines(record, lines) > 0) AppendCp437AsUtf8(text, lines[0].View());
    text += '\n';
    out.Write(text.data(), text.size());
  }
  return tiplib_exit::kDone;
}

int Show(const CommandLine& command_line, TextOut& out, TextOut& err) {
  const std::vector<std::string>& positional = command_line.positional;
  const char* usage = "tiplib show LIB N [--page]";
  if (positional.size() != 2) {
    err << "usage: " << usage << "\n";
    return tiplib_exit::kUsage;
  }
  LibraryReader library;
  if (const int status = OpenLibrary({positional[0]}, 1, usage, library, err)) return status;
  char* end = nullptr;
  errno = 0;
  const unsigned long number = std::strtoul(positional[1].c_str(), &end, 10);
  if (positional[1].empty() || *end != '\0' || errno != 0 || number < 1 ||
      number > library.records()) {
    err << "tiplib: " << SafeText(positional[0]) << ": no tip " << positional[1] << " (it holds "
        << library.records() << ")\n";
    return tiplib_exit::kBadInput;
  }
  TipRecord record;
  library.Seek(number - 1);
  if (!ReadRecord(library, positional[0], number - 1, record, err)) return tiplib_exit::kBadInput;
  TipLines lines;
  const std::size_t tip_lines = RecordLines(record, lines);
  if (!command_line.Has("--page")) {
    for (std::size_t k = 0; k < tip_lines; ++k) out << Cp437ToUtf8(lines[k].View()) << "\n";
    return tiplib_exit::kDone;
  }
  // As the page shows it: the first 15 lines whole, of the sixteenth what the version line
  // leaves, nothing after.
  PageLines page;
  LayoutTip(lines, page);
  const std::size_t used = PageLinesUsed(page);
  for (std::size_t k = 0; k < used && k < kBodyLinesShown; ++k) {
    std::string_view line = page[k];
    if (k + 1 == kBodyLinesShown)
      out << std::string(kCoveredColumns, ' ')
          << Cp437ToUtf8(line.substr(std::min(line.size(), kCoveredColumns))) << "\n";
    else
      out << Cp437ToUtf8(line) << "\n";
  }
  if (used >= kBodyLinesShown)
    err << "tiplib: the version line covers the start of line 16"
        << (used > kBodyLinesShown ? "; lines past it are not shown" : "") << "\n";
  return tiplib_exit::kDone;
}

int Check(const CommandLine& line, TextOut& out, TextOut& err) {
  const std::vector<std::string>& arguments = line.positional;
  LibraryReader library;
  if (const int status = OpenLibrary(arguments, 1, "tiplib check LIB", library, err)) return status;
  // A name from the command line, shown as a message shows it.
  const std::string path = arguments[0] == "-" ? "standard input" : SafeText(arguments[0]);
  int findings = 0;
  out << path << ": " << Counted(library.records(), "record", "records") << "\n";
  if (library.records() == 0) {
    out << path << ": no whole record; the viewer stops with error 100\n";
    ++findings;
  }
  if (library.records() > kMostTips) {
    out << path << ": more than " << kMostTips
        << " records; the viewer's tip number is 16-bit, so its walk stops after record "
        << kMostTips << " and random draws past it fail\n";
    ++findings;
  }
  if (library.trailing() > 0) {
    out << path << ": trailing partial record of " << library.trailing() << " bytes, never shown\n";
    ++findings;
  }
  TipRecord record;
  for (std::size_t i = 0; i < library.records() && out; ++i) {
    if (!ReadRecord(library, path, i, record, err)) return tiplib_exit::kBadInput;
    findings += CheckRecord(path, i, record, out);
  }
  return findings == 0 ? tiplib_exit::kDone : tiplib_exit::kBadInput;
}

int Extract(const CommandLine& line, TextOut& out, TextOut& err) {
  const std::vector<std::string>& arguments = line.positional;
  LibraryReader library;
  if (const int status = OpenLibrary(arguments, 1, "tiplib extract LIB", library, err))
    return status;
  TipRecord record;
  TipLines lines;
  std::string text;
  TipSourceWriter writer(text);
  for (std::size_t i = 0; i < library.records() && out; ++i) {
    if (!ReadRecord(library, arguments[0], i, record, err)) return tiplib_exit::kBadInput;
    const std::size_t used = RecordLines(record, lines);
    text.clear();
    writer.StartTip(used);
    for (std::size_t k = 0; k < used; ++k) writer.AddLine(lines[k].View());
    out.Write(text.data(), text.size());
  }
  text.clear();
  writer.Finish();
  out << text;
  return tiplib_exit::kDone;
}

int Init(const CommandLine& line, TextOut&, TextOut& err) {
  const std::vector<std::string>& arguments = line.positional;
  // A directory is what is made here: standard input ("-") and options are none.
  if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0].starts_with("-"))) {
    err << "usage: tiplib init [DIR]\n";
    return tiplib_exit::kUsage;
  }
  const std::string directory = arguments.empty() ? DefaultDirectory() : arguments[0];
  if (const std::string failure = MakeDirectory(directory, err); !failure.empty()) {
    err << "tiplib: " << SafeText(directory) << ": " << failure << "\n";
    return tiplib_exit::kBadInput;
  }
  int status = tiplib_exit::kDone;
  auto create = [&](const char* name, const std::string& bytes) {
    const std::string path = directory + "/" + name;
    if (const std::optional<std::string> found = FindFileName(directory, name)) {
      const std::string shown = SafeText(directory + "/" + *found);
      struct stat there;
      if (lstat((directory + "/" + *found).c_str(), &there) == 0 && !S_ISREG(there.st_mode) &&
          !S_ISLNK(there.st_mode)) {
        err << "tiplib: " << shown << " exists and is not a file ("
            << (S_ISDIR(there.st_mode) ? "a directory" : "a device, FIFO or socket")
            << "); move it out of the way and run tiplib init again\n";
        status = tiplib_exit::kBadInput;
        return;
      }
      err << "tiplib: " << shown << " exists; left as it is\n";
      return;
    }
    // Written beside under a name of its own and linked into place, so that a file that
    // appears meanwhile is never overwritten and nothing is left half written; a signal
    // meanwhile waits for it.
    const WriteFailure failure = [&] {
      const SignalsHeld held;
      return ReplaceFile(path, bytes, ReplaceOptions{.only_if_absent = true});
    }();
    if (failure) {
      err << "tiplib: " << SafeText(path) << ": " << DescribeFailure(failure) << "\n";
      status = tiplib_exit::kBadInput;
      return;
    }
    err << "tiplib: wrote " << SafeText(path) << "\n";
  };
  create("tipparam", SettingsText(kStandardSettings));
  std::string library;
  for (const SourceTip& tip : ParseTipSource(SampleLibrarySource()).tips)
    library += EncodeTipRecord(tip);
  create("tips.ran", library);
  return status;
}

}  // namespace tipview
