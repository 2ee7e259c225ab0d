// tiplib list and tiplib show: a library's tips as text.
#include <cerrno>
#include <cstdlib>

#include "commands.h"
#include "cp437.h"
#include "library_reading.h"
#include "page_geometry.h"
#include "safe_text.h"
#include "tip_layout.h"
#include "tip_page.h"
#include "tip_types.h"

namespace tipview {

namespace {

// The columns of page line 16 that the version line stands over.
constexpr std::size_t kCoveredColumns = kVersionLineWidth;

int List(const NoOptions&, const Call& call) {
  if (call.positional.size() > 1) return call.Refuse(TooMany(call.positional, 1));
  LibraryReader library;
  if (const int status = OpenLibrary(call, library)) return status;
  TipRecord record;
  TipLines lines;
  std::string text;
  // Ends early once `out` tests false, so a long library is not read on for output that has
  // failed.
  for (std::size_t i = 0; i < library.records() && call.out; ++i) {
    if (!ReadRecord(library, call.positional[0], i, record, call.err))
      return tiplib_exit::kBadInput;
    text = std::to_string(i + 1);
    text += '\t';
    // Only trailing empty lines are left out of the count, so the first line can be empty while
    // later ones are not; such a tip, like a wholly empty one, gets its number and tab alone.
    if (RecordLines(record, lines) > 0) AppendCp437AsUtf8(text, lines[0].View());
    text += '\n';
    call.out.Write(text.data(), text.size());
  }
  return tiplib_exit::kDone;
}

struct ShowOptions {
  bool page = false;  // as the viewer shows it
};

// The tip as the page shows it: the first 15 lines whole, of the sixteenth what the version
// line leaves, nothing after.
void ShowPage(const TipLines& lines, const Call& call) {
  PageLines page;
  LayoutTip(lines, page);
  const std::size_t used = PageLinesUsed(page);
  for (std::size_t k = 0; k < used && k < kBodyLinesShown; ++k) {
    std::string_view line = page[k];
    // As the page shows it: the blanks past the text are no part of it.
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    if (k + 1 == kBodyLinesShown && line.size() > kCoveredColumns)
      call.out << std::string(kCoveredColumns, ' ') << Cp437ToUtf8(line.substr(kCoveredColumns))
               << "\n";
    else if (k + 1 == kBodyLinesShown)
      call.out << "\n";
    else
      call.out << Cp437ToUtf8(line) << "\n";
  }
  // Goes to `err`, so that `out` holds nothing but the page. A tip of 16 page lines gets the first
  // half of the note, one of 17 both halves.
  if (used >= kBodyLinesShown)
    call.err << "tiplib: the version line covers the start of line 16"
             << (used > kBodyLinesShown ? "; lines past it are not shown" : "") << "\n";
}

int Show(const ShowOptions& options, const Call& call) {
  // No word at all passes both tests and is refused by OpenLibrary, which asks for the library.
  if (call.positional.size() == 1) return call.Refuse("no tip number given");
  if (call.positional.size() > 2) return call.Refuse(TooMany(call.positional, 2));
  LibraryReader library;
  if (const int status = OpenLibrary(call, library)) return status;
  const std::string& path = call.positional[0];
  const std::string& asked = call.positional[1];
  // The upper bound is the record count, so the library has to be open by now. For a library with
  // no whole record the range is 1 to 0, which no number fits.
  const std::optional<long> number = NumberArgument(asked, 1, static_cast<long>(library.records()));
  if (!number) {
    call.err << "tiplib: " << LibraryShown(path) << ": no tip " << GivenWord(asked) << " (it holds "
             << library.records() << ")\n";
    return tiplib_exit::kBadInput;
  }
  // Tips count from 1, records from 0: tip 3 is index 2 and starts at byte 2 * 648 = 1296.
  // ReadRecord adds the 1 back when it names the record.
  const auto index = static_cast<std::size_t>(*number - 1);
  TipRecord record;
  library.Seek(index);
  if (!ReadRecord(library, path, index, record, call.err)) return tiplib_exit::kBadInput;
  TipLines lines;
  // Needed for the page too: this call fills `lines`, which ShowPage lays out, while the count
  // serves the plain listing below.
  const std::size_t tip_lines = RecordLines(record, lines);
  if (options.page) {
    ShowPage(lines, call);
    return tiplib_exit::kDone;
  }
  for (std::size_t k = 0; k < tip_lines; ++k) call.out << Cp437ToUtf8(lines[k].View()) << "\n";
  return tiplib_exit::kDone;
}

}  // namespace

const Command& ListCommand() {
  static const Command command = DeclareCommand<NoOptions>(
      "list", {"LIB", "Lists each tip's number, as the viewer shows it, and its first line.\n"}, {},
      List);
  return command;
}

const Command& ShowCommand() {
  // Static and declared ahead of the command, so the characters behind c_str() outlive the command
  // that is given them.
  static const std::string page = "as the viewer shows it: " + std::to_string(kPageWidth) +
                                  " columns, the first " + std::to_string(kWholeLinesShown) +
                                  " lines whole and of\nthe last what the version line leaves";
  static const Command command =
      DeclareCommand<ShowOptions>("show", {"LIB N", "Shows tip N (from 1) as text.\n"},
                                  {Flag("--page", &ShowOptions::page, page.c_str())}, Show);
  return command;
}

}  // namespace tipview
