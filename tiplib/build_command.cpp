// tiplib build: a source streamed in, a tip at a time, into a library written in one piece.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "ascii.h"
#include "commands.h"
#include "counted.h"
#include "error_words.h"
#include "interruption.h"
#include "library_file.h"
#include "page_geometry.h"
#include "safe_text.h"
#include "safe_write.h"
#include "scratch_file.h"
#include "source_encoding.h"
#include "source_lines.h"
#include "tip_library.h"
#include "tip_source.h"
#include "tip_types.h"
#include "wording.h"
#include "write_all.h"

namespace tipview {

namespace {

// Problems reported before the rest are only counted.
constexpr std::size_t kMostProblemsShown = 20;
// Records gathered before they are written.
constexpr std::size_t kRecordsPerWrite = 100;

// Problems as they are found, in line order, the first 20 shown.
class ProblemReport {
 public:
  ProblemReport(TextOut& err, std::string source, bool all)
      : err_(err), source_(std::move(source)), all_(all) {}
  // A tip's warnings and errors, in line and column order. A tip left out by --skip says
  // only the first of its errors, as the reason.
  void AddTip(const ReadTip& tip, bool skipped = false) {
    const std::size_t errors =
        skipped ? std::min<std::size_t>(tip.errors.size(), 1) : tip.errors.size();
    std::size_t w = 0, e = 0;
    while (w < tip.warnings.size() || e < errors) {
      const bool warning_first =
          e == errors ||
          (w < tip.warnings.size() && (tip.warnings[w].line != tip.errors[e].line
                                           ? tip.warnings[w].line < tip.errors[e].line
                                           : tip.warnings[w].column <= tip.errors[e].column));
      if (warning_first) Add(tip.warnings[w++], "warning: ");
      // A skipped tip is named where its reason is shown.
      else if (Add(tip.errors[e++], skipped ? "skipped: " : "") && skipped)
        ++skipped_named_;
    }
    if (!skipped) more_ += tip.more_errors;
  }
  // Shows a problem, or counts it past the first 20; whether it was shown.
  bool Add(const SourceError& problem, const char* kind = "") {
    if (shown_ == kMostProblemsShown && !all_) {
      ++more_;
      return false;
    }
    ++shown_;
    err_ << source_ << ":" << problem.line;
    if (problem.column > 0) err_ << ":" << problem.column;
    err_ << ": " << kind << problem.message << "\n";
    return true;
  }
  // The source whose problems come next.
  void SetSource(std::string source) { source_ = std::move(source); }
  // How many of the skipped tips have had their reason shown.
  std::size_t SkippedNamed() const { return skipped_named_; }
  void Finish() {
    if (more_ == 0) return;
    err_ << "... and " << Counted(more_, "more problem", "more problems")
         << (all_ ? " on the lines above, past the first 20 of each tip"
                  : " (--all-problems shows them)")
         << "\n";
  }

 private:
  TextOut& err_;
  std::string source_;
  bool all_;  // every problem shown, not the first 20
  std::size_t shown_ = 0;
  std::size_t more_ = 0;
  std::size_t skipped_named_ = 0;
};

// Where the records go: a file put in place whole once all is well; or a device or pipe
// named as the output, or standard output, for which they wait in a scratch file so that a
// failed build writes nothing there either.
class LibraryOutput {
 public:
  explicit LibraryOutput(std::string path) : path_(std::move(path)) {
    // Standard output by its name is standard output, never a file to put in its place.
    if (path_ == "/dev/stdout" || path_ == "/dev/fd/1" || path_ == "/proc/self/fd/1")
      path_ = std::string("-");  // not a bare literal, which GCC 12 at -O3 warns of
  }
  ~LibraryOutput() {
    if (scratch_) std::fclose(scratch_);
    if (device_fd_ >= 0) close(device_fd_);
  }

  // Decides where the records go and makes ready to write there. A failure's words do not
  // name the output: name() does.
  Failure Begin() {
    if (path_ == "-") {
      kind_ = Kind::kStandardOutput;
      return BeginScratch();
    }
    // A device, a pipe or a socket by name is written to as it is, never replaced.
    struct stat target;
    if (stat(path_.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
      if (S_ISDIR(target.st_mode)) return FailedCall(EISDIR, 0, "a directory, not a file to write");
      kind_ = Kind::kDevice;
      device_fd_ = open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (device_fd_ < 0) return FailedNow();
      return BeginScratch();
    }
    kind_ = Kind::kFile;
    // Kept where a rename would break its links or is refused, as the viewer keeps its
    // settings.
    return file_.Begin(path_, ReplaceOptions{.rewrite_in_place = true});
  }
  Failure Write(std::string_view bytes) {
    if (kind_ == Kind::kFile) return file_.Write(bytes);
    if (std::fwrite(bytes.data(), 1, bytes.size(), scratch_) == bytes.size()) return {};
    return ScratchFailure(errno);
  }
  // Puts the records where they go, whole.
  Failure Commit(TextOut& out) {
    if (kind_ != Kind::kFile) return HandOnScratch(out);
    Failure failure = file_.Commit();
    unlocked_ = file_.unlocked();
    return failure;
  }
  // Written without locks: the file system takes none.
  bool unlocked() const { return unlocked_; }
  // The output's name as a message shows it.
  std::string name() const { return path_ == "-" ? kStandardOutput : SafeText(path_); }

 private:
  enum class Kind { kFile, kDevice, kStandardOutput };
  bool unlocked_ = false;

  Failure BeginScratch() {
    const int fd = OpenScratchFile();
    scratch_ = fd >= 0 ? fdopen(fd, "w+") : nullptr;
    if (scratch_ == nullptr && fd >= 0) close(fd);
    if (scratch_) return {};
    return ScratchFailure(errno);
  }
  // The scratch copy, handed on to the device or to standard output.
  Failure HandOnScratch(TextOut& out) {
    std::rewind(scratch_);
    char buffer[65536];
    errno = 0;
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, scratch_)) > 0;) {
      if (kind_ == Kind::kStandardOutput) {
        out.Write(buffer, n);
      } else if (const int error =
                     WriteAll(std::string_view(buffer, n),
                              [this](const char* data, std::size_t size, std::size_t) {
                                return write(device_fd_, data, size);
                              })) {
        return FailedCall(error, 0, SystemErrorInWords(error));
      }
    }
    if (std::ferror(scratch_)) return ScratchFailure(errno);
    // Only what arrived counts: a closed or full standard output is a failed build.
    if (kind_ == Kind::kStandardOutput && !out.Flush())
      return out.Error() ? FailedCall(out.Error(), 0, SystemErrorInWords(out.Error()))
                         : Failure{EIO, 0, 0, "cannot write"};
    return {};
  }

  inline static const std::string kStandardOutput = "standard output";
  std::string path_;
  Kind kind_ = Kind::kFile;
  FileReplacement file_;          // kFile
  std::FILE* scratch_ = nullptr;  // kDevice and kStandardOutput
  int device_fd_ = -1;            // kDevice
};

// What a build found, for its summary.
struct BuildCounts {
  std::size_t tips = 0;
  std::size_t replaced = 0;
  std::size_t questioned = 0;     // characters with no form at all, written as ? (--replace)
  std::size_t past_the_most = 0;  // whole tips past the 32767 a library holds, left out
  std::size_t empty = 0;
  std::size_t skipped = 0;
  std::size_t failed = 0;         // tips with errors, not skipped
  std::size_t unconvertible = 0;  // tips with errors other than their size
  bool too_big = false;           // a tip failed on its lines' length or count
  bool wrap_may_help = false;     // one of them holds no word longer than a line
};

void Summarise(const BuildCounts& counts, std::size_t skipped_named, bool wrap, TextOut& err) {
  if (counts.replaced > 0)
    err << "tiplib: " << Counted(counts.replaced, "character", "characters")
        << " given the nearest form code page 437 has\n";
  if (counts.questioned > 0)
    err << "tiplib: " << Counted(counts.questioned, "character", "characters")
        << " with no form at all written as ?\n";
  if (counts.empty > 0)
    err << "tiplib: " << Counted(counts.empty, "empty tip", "empty tips") << " left out\n";
  if (counts.past_the_most > 0)
    err << "tiplib: " << Counted(counts.past_the_most, "tip", "tips") << " past the " << kMostTips
        << " a library holds left out (--skip)\n";
  if (counts.skipped > 0 && skipped_named == counts.skipped)
    err << "tiplib: skipped " << Counted(counts.skipped, "tip", "tips") << ", each named above\n";
  else if (counts.skipped > 0)
    err << "tiplib: skipped " << Counted(counts.skipped, "tip", "tips") << ", the first "
        << skipped_named << " named above (--all-problems names each)\n";
  if (counts.wrap_may_help && !wrap)
    err << "tiplib: --wrap re-flows each paragraph to lines of 80 characters, which may make "
           "the longer tips fit\n";
}

// What the command line asks of a build.
struct BuildOptions {
  std::optional<std::string> output;  // tips.ran where none is named
  // Each --from with the count of sources before it: it names the encoding of the sources
  // after it; one after the last source, of every source no other names.
  std::vector<std::pair<std::size_t, std::string>> from;
  bool wrap = false, skip = false, replace = false, all_problems = false;
};

// The encoding --from names for the source `index` (from 0) of `sources`: the last --from
// before it, else the last one after every source (which names them all, as a single --from
// has always done); empty where none does.
std::string EncodingOf(const BuildOptions& options, std::size_t index, std::size_t sources) {
  std::optional<std::string> before_it, after_all;
  for (const auto& [before, name] : options.from) {
    if (before <= index) before_it = name;
    if (before >= sources) after_all = name;
  }
  return before_it.value_or(after_all.value_or(""));
}

// One source opened: its name as a message shows it, and what it is read from.
struct OpenSource {
  std::size_t index = 0;  // among the sources given, from 0
  std::size_t of = 1;     // the sources given
  std::string path;
  std::string name;
  int fd = -1;
  struct stat info {};
  ~OpenSource() {
    if (fd >= 0 && fd != STDIN_FILENO) close(fd);
  }
};

// Opens a source and checks that it may be read into `output`; what is wrong, where
// something is.
Failure Open(const std::string& path, const std::string& output, OpenSource& source) {
  source.path = path;
  // Names from the command line are shown safely: a newline or an escape in one acts as none.
  source.name = path == "-" ? "standard input" : SafeText(path);
  source.fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (source.fd < 0) return FailedNow(source.name);
  if (fstat(source.fd, &source.info) != 0 || S_ISDIR(source.info.st_mode))
    return {error_number::kAccessDenied, 0, 0, source.name + ": not a file to read"};
  struct stat output_info;
  if (output != "-" && stat(output.c_str(), &output_info) == 0 &&
      output_info.st_dev == source.info.st_dev && output_info.st_ino == source.info.st_ino)
    return {error_number::kAccessDenied, 0, 0,
            SafeText(output) + " is the source itself; name another file with -o"};
  return {};
}

// Everything a build gathers across its sources until the library is written.
struct BuildState {
  BuildCounts counts;
  std::string records;    // waiting to be written, kRecordsPerWrite at a time
  Failure write_failure;  // the first failed write, after which nothing more is written
};

// Reads the tips of a source into the library, as far as its text goes.
void ReadTips(TipReader& reader, const BuildOptions& options, LibraryOutput& library,
              ProblemReport& report, BuildState& state) {
  BuildCounts& counts = state.counts;
  ReadTip tip;
  // A tip cut short by a signal is no tip: nothing of it is reported.
  while (!Interruption::Pending() && reader.Next(tip) && !Interruption::Pending()) {
    counts.replaced += tip.replaced;
    counts.questioned += tip.questioned;
    if (tip.empty) {
      ++counts.empty;
      continue;
    }
    if (!tip.errors.empty()) {
      counts.too_big = counts.too_big || tip.too_big;
      counts.wrap_may_help = counts.wrap_may_help || (tip.too_big && !tip.unbreakable);
      if (!tip.too_big) ++counts.unconvertible;
      if (options.skip) {
        ++counts.skipped;
        report.AddTip(tip, true);
      } else {
        ++counts.failed;
        report.AddTip(tip);
      }
      continue;
    }
    report.AddTip(tip);
    // Past the tips a library holds, --skip keeps the first and counts the rest.
    if (counts.tips == kMostTips && options.skip) {
      ++counts.past_the_most;
      continue;
    }
    ++counts.tips;
    // Once anything is wrong, tips are still read and checked, but no longer written.
    if (counts.failed > 0 || counts.tips > kMostTips || state.write_failure) continue;
    AppendTipRecord(tip.lines, state.records);
    if (state.records.size() >= kRecordsPerWrite * kTipRecordBytes) {
      state.write_failure = library.Write(state.records);
      state.records.clear();
    }
  }
}

// Why a source is no text, in one line: a binary file, a UTF-16 or UTF-32 text without its
// byte order mark, or one in an 8-bit encoding, each with what reads it.
void SayNotText(const OpenSource& source, const SourceDecoder& decoder, const TipReader& reader,
                TextOut& err) {
  err << "tiplib: " << source.name;
  if (reader.SawNul()) {
    if (const char* unmarked = decoder.Unmarked())
      err << ": not UTF-8 text: its NUL bytes are those of " << unmarked
          << " with no byte order mark; build it with --from " << unmarked;
    else
      err << ": not text (it holds a NUL byte: a binary file?)";
    err << "; nothing written\n";
    return;
  }
  const char* guess = reader.LooksLikeWindows1252() ? "cp1252" : "latin1";
  const char* name = reader.LooksLikeWindows1252() ? "Windows-1252" : "Latin-1";
  err << ":" << reader.NotTextLine() << ": not UTF-8 text; if it is " << name
      << ", convert it first: iconv -f " << guess << " -t utf-8 "
      << (source.path == "-" ? std::string("FILE") : SafeText(ShellWord(source.path)))
      << " > tips.txt, or build it as it is with --from " << guess << "; nothing written\n";
}

// What is said once a source is read: 0, or the exit code where it could not be read as
// text (said in one line).
int ReportSourceEnd(const OpenSource& source, const SourceDecoder& decoder,
                    const SourceLines& lines, const TipReader& reader, ProblemReport& report,
                    TextOut& err) {
  if (reader.NotText()) {
    report.Finish();
    SayNotText(source, decoder, reader, err);
    return tiplib_exit::kBadInput;
  }
  if (const int error = lines.Error()) {
    report.Finish();
    err << "tiplib: " << source.name << ": "
        << (error == EILSEQ && !decoder.ReadFailure().empty() ? decoder.ReadFailure()
                                                              : SystemErrorInWords(error))
        << "; nothing written\n";
    return tiplib_exit::kBadInput;
  }
  if (lines.CrLineEnds())
    err << "tiplib: " << source.name
        << ": its lines end with CR alone (an old Mac file); those are taken as line ends\n";
  return tiplib_exit::kDone;
}

// Reads one source's tips into the library, its encoding decided first: 0, or the exit
// code where the source cannot be read as text (said in one line). The end of the file ends
// its last tip.
int ReadSource(const OpenSource& source, const BuildOptions& options, LibraryOutput& library,
               ProblemReport& report, BuildState& state, TextOut& err) {
  SourceDecoder decoder(source.fd);
  const std::string from = EncodingOf(options, source.index, source.of);
  if (Failure failure = decoder.Start(from)) {
    if (Interruption::Pending()) return tiplib_exit::kBadInput;
    failure.what = source.name + ": " + failure.what + "; nothing written";
    return TellFailure(failure, err);
  }
  SourceLines lines([&decoder](char* data, std::size_t size) { return decoder.Read(data, size); });
  TipReader reader(lines, ParseOptions{.wrap = options.wrap,
                                       .replace = options.replace,
                                       .all_problems = options.all_problems});
  report.SetSource(source.name);
  ReadTips(reader, options, library, report, state);
  if (Interruption::Pending()) return tiplib_exit::kBadInput;  // nothing written, nothing left
  if (decoder.TurnedUtf8BeyondAscii())
    err << "tiplib: " << source.name << ": read as " << SafeText(from)
        << ", but it is UTF-8 with characters beyond ASCII; --from names the encoding of the "
           "sources after it, so to build this one as UTF-8 name it first: tiplib build "
        << source.name << " --from " << SafeText(from) << " OTHER-SOURCES...\n";
  return ReportSourceEnd(source, decoder, lines, reader, report, err);
}

// The sources as a message names them: each of a few, else the first few and how many more.
std::string SourcesNamed(const std::vector<OpenSource>& sources) {
  constexpr std::size_t kNamed = 3;
  std::string names;
  for (std::size_t i = 0; i < sources.size() && i < kNamed; ++i)
    names += (i ? ", " : "") + sources[i].name;
  if (sources.size() > kNamed) names += " and " + std::to_string(sources.size() - kNamed) + " more";
  return names;
}

// Why nothing is written, where something stops the build once every source is read: 0
// where all is well, else the exit code, said in one line.
int Refusal(const BuildCounts& counts, const std::vector<OpenSource>& read, TextOut& err) {
  const std::string sources = SourcesNamed(read);
  if (counts.tips > kMostTips) {
    err << "tiplib: "
        << (read.size() > 1 ? Counted(read.size(), "source", "sources") + " (" + sources + ")"
                            : sources)
        << " hold" << (read.size() == 1 ? "s " : " ") << counts.tips
        << " tips, and a library holds at most " << kMostTips
        << " (the viewer's tip number is 16-bit); nothing written (--skip keeps the first "
        << kMostTips << " and leaves out the other " << counts.tips - kMostTips << ")\n";
    return tiplib_exit::kBadInput;
  }
  if (counts.failed > 0) {
    // The reason as it was: too big for a record or a page, or characters with no form.
    const bool only_size = counts.unconvertible == 0;
    err << "tiplib: "
        << Counted(counts.failed, only_size ? "tip does" : "tip has",
                   only_size ? "tips do" : "tips have")
        << (only_size ? " not fit" : " errors") << "; nothing written (--skip leaves "
        << (counts.failed == 1 ? "it" : "them") << " out"
        << (only_size ? "" : ", --replace puts ? for a character with no form") << ")\n";
    return tiplib_exit::kBadInput;
  }
  if (counts.tips == 0) {
    if (counts.skipped == 1)
      err << "tiplib: the one tip was skipped; nothing written\n";
    else if (counts.skipped > 0)
      err << "tiplib: all " << counts.skipped << " tips were skipped; nothing written\n";
    else
      err << "tiplib: " << sources << ": no tip in the source; nothing written\n";
    return tiplib_exit::kBadInput;
  }
  return tiplib_exit::kDone;
}

int Build(const BuildOptions& options, const Call& call) {
  if (call.positional.empty()) return call.Refuse("no SOURCE given");
  TextOut& err = call.err;
  const std::string output = options.output.value_or(kTipFileName);
  // Every source is opened and checked before anything is made.
  std::vector<OpenSource> sources(call.positional.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    sources[i].index = i;
    sources[i].of = sources.size();
    if (const Failure failure = Open(call.positional[i], output, sources[i]))
      return call.Fail(failure);
  }

  // Made before the output, so that a signal ends the process only once the scratch file
  // is gone.
  const Interruption interruption;
  LibraryOutput library(output);
  if (Failure failure = library.Begin()) {
    failure.what = library.name() + ": " + failure.what;
    return call.Fail(failure);
  }
  ProblemReport report(err, sources.front().name, options.all_problems);
  BuildState state;
  state.records.reserve((kRecordsPerWrite + 1) * kTipRecordBytes);
  for (const OpenSource& source : sources)
    if (const int status = ReadSource(source, options, library, report, state, err)) return status;
  report.Finish();
  Summarise(state.counts, report.SkippedNamed(), options.wrap, err);
  if (const int status = Refusal(state.counts, sources, err)) return status;
  Failure& write_failure = state.write_failure;
  if (!write_failure && !state.records.empty()) write_failure = library.Write(state.records);
  if (!write_failure) write_failure = library.Commit(call.out);
  if (write_failure) {
    write_failure.what = library.name() + ": " + write_failure.what;
    return call.Fail(write_failure);
  }
  if (library.unlocked()) err << NoLocksNote(library.name());
  err << "tiplib: wrote " << Counted(state.counts.tips, "tip", "tips") << " to " << library.name()
      << "\n";
  return tiplib_exit::kDone;
}

}  // namespace

const Command& BuildCommand() {
  static const std::string all_problems =
      "show every problem, not the first " + std::to_string(kMostProblemsShown);
  static const Command command = DeclareCommand<BuildOptions>(
      "build",
      {"SOURCE...",
       "Makes a tip library (default tips.ran) from UTF-8 text files, in order, whose tips are\n"
       "separated by lines holding only %, as cookie files are. Tabs are expanded to\n"
       "8 columns, typographic quotes, dashes and the like take their nearest form.\n"
       "Each tip has at most " +
           std::to_string(kTipLineCount) + " lines of at most " + std::to_string(kTipLineCapacity) +
           " characters and must fit one page\n"
           "of the viewer (" +
           std::to_string(kWholeLinesShown) + " lines of " + std::to_string(kPageWidth) +
           " columns). SOURCE - reads standard input;\n"
           "-o - writes standard output. Nothing is written when a tip does not fit.\n"},
      {Value("--output", &BuildOptions::output, "FILE", "the library to write", 'o'),
       PlacedValues("--from", &BuildOptions::from, "ENCODING",
                    "the encoding of the sources after it where they are not UTF-8\n"
                    "(latin1, cp1252, utf-16, ...: any that iconv knows); given after\n"
                    "every source, of them all; a UTF-16 or UTF-32 byte order mark is read\n"
                    "without it. tiplib build new.txt --from latin1 old.txt reads each right"),
       Flag("--wrap", &BuildOptions::wrap, "re-flow each paragraph of a tip to 80 columns first"),
       Flag("--skip", &BuildOptions::skip, "leave out the tips that do not fit, naming each"),
       Flag("--replace", &BuildOptions::replace,
            "put ? for a character with no form at all, counted"),
       Flag("--all-problems", &BuildOptions::all_problems, all_problems.c_str())},
      Build);
  return command;
}

}  // namespace tipview
