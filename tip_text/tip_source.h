#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cp437_text.h"
#include "source_lines.h"

namespace tipview {

// One tip of a source: its lines in code page 437, at most 8 of at most 80 bytes.
using SourceTip = std::vector<std::string>;

// What is wrong with a source, and where: line and column count from 1 (column 0: the
// line as a whole).
struct SourceError {
  std::size_t line = 0;
  std::size_t column = 0;
  std::string message;
};

struct ParseOptions {
  bool wrap = false;          // re-flow each paragraph to 80 columns first
  bool replace = false;       // a character with no form at all becomes ?, counted
  bool all_problems = false;  // every problem of a tip kept, none only counted
};

// One tip as read and checked.
struct ReadTip {
  SourceTip lines;
  std::size_t first_line = 0;  // where it starts in the source
  // Kept for a tip: the rest are only counted, so that memory stays bounded; with
  // --all-problems, as many as a person reads, and then the count.
  static constexpr std::size_t kKeptProblems = 20;
  static constexpr std::size_t kKeptAllProblems = 10000;
  static constexpr std::size_t MostKept(bool all_problems) {
    return all_problems ? kKeptAllProblems : kKeptProblems;
  }
  std::vector<SourceError> errors;     // why it cannot go into a library, the first 20
  std::vector<SourceError> warnings;   // what the page will show otherwise than written
  std::size_t more_errors = 0;         // past the 20 kept
  std::size_t replaced = 0;            // characters given their nearest form
  std::size_t questioned = 0;          // characters with no form at all, written as ?
  bool empty = false;                  // nothing but blanks in the source: never written
  bool too_big = false;                // lines over 80 characters or more than 8 lines
  bool unbreakable = false;            // a word longer than a line: no re-flow makes it fit
  bool invalid_utf8 = false;           // a line of it is not UTF-8
  std::size_t first_invalid_line = 0;  // the first such, in the source
  bool non_ascii = false;              // it holds a well-formed UTF-8 character beyond ASCII

  // Empties every field for the next tip but its lines, whose room is kept for the check
  // that sets them again; the lists keep their room too.
  void ResetAllButLines() {
    first_line = 0;
    errors.clear();
    warnings.clear();
    more_errors = 0;
    replaced = questioned = 0;
    empty = too_big = unbreakable = invalid_utf8 = non_ascii = false;
    first_invalid_line = 0;
  }
};

// The tips of a source one at a time: UTF-8 text, tips separated by lines holding only "%".
// An empty part before the first "%" or after the last is no tip; trailing empty lines of a
// tip are dropped. Each tip is checked against what a record holds and what one page of the
// viewer shows whole (15 lines of its layout).
class TipReader {
 public:
  TipReader(SourceLines& lines, const ParseOptions& options) : lines_(lines), options_(options) {}

  // The next tip; false at the end of the source.
  bool Next(ReadTip& tip);
  // The source holds a NUL byte, or is not UTF-8 from its first line: it is no text.
  bool NotText() const { return not_text_; }
  // Which: a NUL byte (a binary file), else the line that is not UTF-8.
  bool SawNul() const { return saw_nul_; }
  std::size_t NotTextLine() const { return not_text_line_; }
  // Not UTF-8, and the bytes read as Windows-1252 rather than Latin-1.
  bool LooksLikeWindows1252() const { return windows_1252_; }

 private:
  // Reads into part_ the lines up to the next separator; beyond a few hundred they are only
  // counted, in `dropped`.
  bool ReadPart(bool& ended_by_separator, std::size_t& dropped);

  // Checks the tip in hand, of part_ and `dropped_lines` more after it.
  void CheckTip(std::size_t dropped_lines, ReadTip& tip);
  // Its parts: a problem kept (or counted past the cap); the part's lines converted into
  // converted_, their count returned; the lines in use swapped into the tip, blank ones at
  // its end left out; the checks that the tip fits a record and the page.
  void AddError(ReadTip& tip, SourceError problem) const;
  std::size_t ConvertPart(ReadTip& tip);
  void TakeLines(SourceTip& made, std::size_t count, ReadTip& tip);
  void CheckFit(std::size_t dropped_lines, ReadTip& tip);
  // A line read past those kept: its problems noted for the tip.
  void CheckOverflowLine(const SourceLines::Line& line);

  SourceLines& lines_;
  ParseOptions options_;
  std::span<const SourceLines::Line> Part() const { return {part_.data(), part_lines_}; }

  std::vector<SourceLines::Line> part_;  // the lines of the tip in hand, and room for more
  std::size_t part_lines_ = 0;           // of part_, in use
  // Past the lines kept: the line in hand, the problems of them all (the first kept, the
  // rest counted), whether they were all blank, the first that is not UTF-8.
  SourceLines::Line overflow_line_;
  std::vector<SourceError> overflow_problems_;
  std::size_t overflow_more_problems_ = 0;
  bool overflow_blank_ = true;
  std::size_t overflow_invalid_line_ = 0;
  std::vector<std::size_t> converted_origins_;  // for each converted line, its part line
  std::size_t hidden_lines_ = 0;  // blank lines of runs not copied, before the last text
  // Kept from tip to tip, so that their room is made once: a line in conversion, and the
  // converted lines a re-flow reads.
  Cp437Line cp437_;
  SourceTip converted_;
  SourceTip wrapped_;                         // what the re-flow made of them
  std::vector<std::size_t> wrapped_origins_;  // for each, the part's line it began in
  SourceTip packed_;                          // what packing made of them, where it was tried
  std::vector<std::size_t> packed_origins_;
  SourceTip spare_lines_;  // lines a shorter tip had no use for
  bool started_ = false;
  bool ended_ = false;
  bool not_text_ = false;
  bool saw_nul_ = false;
  std::size_t not_text_line_ = 0;
  bool windows_1252_ = false;
  bool utf8_seen_ = false;  // a tip so far held UTF-8 beyond ASCII: the file is UTF-8
};

// Re-flows each paragraph (lines between blank lines) of the first `count` lines to the width
// of a tip line, into the first lines of `out`, and says how many: words greedily filled, one
// space between them. A line that begins with blanks (an attribution, a list item) starts a
// line of its own, its blanks kept; a word longer than a line stands alone on one. `out`
// grows as needed and never shrinks, so that its lines keep their room for the next tip.
// `origins`, where given, gets for each line made the index of the line its first word
// came from.
std::size_t Rewrap(const std::vector<std::string>& lines, std::size_t count, SourceTip& out,
                   std::vector<std::size_t>* origins = nullptr);

// Packs the words of the first `count` lines, as the page splits them (blank lines and
// leading blanks giving their empty words), densely into the first lines of `out`: each word
// followed by one blank, lines of at most 80 characters, so that the page of the packed lines
// is the page of the lines themselves. Says how many lines; 0 where a word and its blank are
// longer than a line; `most_lines` + 1 as soon as the words need more than `most_lines`.
// `origins` gets, for each line made, the line its first word came from.
std::size_t PackWords(const std::vector<std::string>& lines, std::size_t count, SourceTip& out,
                      std::vector<std::size_t>& origins,
                      std::size_t most_lines = static_cast<std::size_t>(-1));

// Every tip of a source in memory and every error, in line order.
struct ParseResult {
  std::vector<SourceTip> tips;
  std::vector<SourceError> errors;
};
ParseResult ParseTipSource(std::string_view text, const ParseOptions& options = {});

// Writes tips as source text, one at a time, onto `text`: the inverse of ParseTipSource for
// a source in this form. extract writes a library's tips through it.
class TipSourceWriter {
 public:
  explicit TipSourceWriter(std::string& text) : text_(text) {}
  // Starts a tip of `line_count` lines; its lines follow through AddLine.
  void StartTip(std::size_t line_count);
  // One line of the tip, in code page 437.
  void AddLine(std::string_view cp437_line);
  // After the last tip.
  void Finish();

 private:
  std::string& text_;
  bool started_ = false;
  bool last_empty_ = false;
};

// The source text of a list of tips, through TipSourceWriter.
std::string FormatTipSource(const std::vector<SourceTip>& tips);

}  // namespace tipview
