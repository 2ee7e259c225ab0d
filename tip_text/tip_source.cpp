#include "tip_source.h"

#include <algorithm>

#include "byte_blocks.h"
#include "counted.h"
#include "cp437.h"
#include "cp437_text.h"
#include "tip_layout.h"
#include "tip_types.h"
#include "tip_words.h"

namespace tipview {

namespace {

// A tip of more lines with something on them than this cannot fit a record, wrapped or
// not: each is a character at least, and a blank after it, of 8 lines of 80. The rest of it
// is checked and counted, not kept. Runs of blank lines are kept as one line and a count.
constexpr std::size_t kMostLinesKept = 324;

bool Blank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// Blanks and tabs only, as written in the source.
bool BlankInSource(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The length of the longest run of characters without a space: longer than a line, no
// re-flow can make it fit.
std::size_t LongestWord(std::string_view line) {
  std::size_t longest = 0;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    longest = std::max(longest, end - at);
    at = end + 1;
  }
  return longest;
}

// Whether two spaces follow each other anywhere in the line: eight pairs at a time, a block
// beside the same block one byte on.
bool HasDoubleSpace(std::string_view line) {
  std::size_t i = 0;
  if constexpr (kBlocksReadable) {
    for (; i + 9 <= line.size(); i += 8)
      if (BytesEqual(LoadBlock(line.data() + i), ' ') &
          BytesEqual(LoadBlock(line.data() + i + 1), ' '))
        return true;
  }
  for (; i + 1 < line.size(); ++i)
    if (line[i] == ' ' && line[i + 1] == ' ') return true;
  return false;
}

// The words of a single-spaced `line` from `at` on, as many as fit `room` columns: their
// length, or 0 where the first does not fit. A line of pasted prose is mostly copied so, a
// few words at a time, without a look at each byte.
std::size_t WordsThatFit(std::string_view line, std::size_t at, std::size_t room) {
  std::string_view rest = line.substr(at, room + 1);
  if (rest.size() > room) {
    // Cut back to the last word that ends within the room.
    const std::size_t space = rest.rfind(' ', room);
    if (space == std::string_view::npos) return 0;
    rest = rest.substr(0, space);
  }
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  return rest.size();
}

}  // namespace

std::size_t Rewrap(const std::vector<std::string>& lines, std::size_t count, SourceTip& out,
                   std::vector<std::size_t>* origins) {
  std::size_t used = 0;    // lines of `out` made, each keeping the room it had
  std::size_t origin = 0;  // the source line the line being filled began in
  auto add_line = [&](std::string_view text) {
    if (used == out.size()) out.emplace_back();
    out[used].assign(text);
    if (origins) {
      if (origins->size() <= used) origins->resize(used + 1);
      (*origins)[used] = origin;
    }
    ++used;
  };
  char filling[kTipLineCapacity];  // the line being filled
  std::size_t filled = 0;
  bool words = false;  // a word stands on it yet: the next one comes after a space
  auto end_line = [&] {
    if (words) add_line(std::string_view(filling, filled));
    filled = 0;
    words = false;
  };
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view line = lines[i];
    if (Blank(line)) {
      end_line();
      origin = i;
      if (used > 0 && !out[used - 1].empty()) add_line({});
      continue;
    }
    std::size_t at = 0;
    const bool indented = line.front() == ' ';
    if (indented) {
      // A line of its own, indented as it was (an attribution, a list item).
      end_line();
      at = std::min(line.find_first_not_of(' '), kTipLineCapacity - 1);
      std::fill(filling, filling + at, ' ');
      filled = at;
    }
    // A line with runs of spaces, which the re-flow makes one, is taken a word at a time.
    const bool single_spaced = !HasDoubleSpace(line);
    while (at < line.size()) {
      if (line[at] == ' ') {
        ++at;
        continue;
      }
      if (!words) origin = i;
      const std::size_t room = !words                          ? kTipLineCapacity - filled
                               : filled + 1 < kTipLineCapacity ? kTipLineCapacity - filled - 1
                                                               : 0;
      std::size_t length = room > 0 && single_spaced ? WordsThatFit(line, at, room) : 0;
      if (length == 0) {
        // One word: it starts a line of its own where it does not fit the current one.
        length = std::min(line.find(' ', at), line.size()) - at;
        if (length > room) {
          end_line();
          origin = i;
        }
        if (length > kTipLineCapacity - filled) {
          add_line(line.substr(at, length));  // too long for any line: it fails as it stands
          at += length;
          continue;
        }
      }
      if (words) filling[filled++] = ' ';
      line.copy(filling + filled, length, at);
      filled += length;
      words = true;
      at += length;
    }
    // An indented line keeps a line of its own: what follows it starts the next.
    if (indented) end_line();
  }
  end_line();
  return used;
}

std::size_t PackWords(const std::vector<std::string>& lines, std::size_t count, SourceTip& out,
                      std::vector<std::size_t>& origins, std::size_t most_lines) {
  // What the words ask of the page, each cut to what it shows and with its blank: more than
  // its whole lines hold, and no storing of them makes a page, so they are not stored.
  constexpr std::size_t kMostPageColumns = kWholeLinesShown * (kPageWidth + 1);
  std::size_t page_columns = 0;
  TipWords<std::vector<std::string>> words(lines, count);
  std::size_t used = 0;
  std::string_view word;
  std::size_t from = 0;
  while (words.Next(word, &from)) {
    if (word.size() + 1 > kTipLineCapacity) return 0;  // no line holds it and its blank
    page_columns += std::min(word.size(), kWordCapacity) + 1;
    if (page_columns > kMostPageColumns) return most_lines + 1;
    if (used == 0 || out[used - 1].size() + word.size() + 1 > kTipLineCapacity) {
      if (used == most_lines) return used + 1;  // more than wanted: no need to go on
      if (used == out.size()) out.emplace_back();
      if (used == origins.size()) origins.emplace_back();
      out[used].clear();
      origins[used] = from;
      ++used;
    }
    out[used - 1].append(word);
    out[used - 1] += ' ';
  }
  return used;
}

namespace {

// What the words of the first `count` lines take, each with its blank, told from the lines'
// lengths alone: a line with a space gives its words and one blank more than its spaces, a
// line without one an empty word too. More than a record's 8 lines of 80, and no packing
// stores them.
std::size_t PackedLength(const std::vector<std::string>& lines, std::size_t count) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < count; ++i)
    length += lines[i].size() + (lines[i].find(' ') == std::string::npos ? 2 : 1);
  return length;
}

// How many of the first `count` lines are left once the blank ones at the end go.
std::size_t WithoutBlankEnd(const SourceTip& lines, std::size_t count) {
  while (count > 0 && Blank(lines[count - 1])) --count;
  return count;
}

// The page lines a tip's layout fills where they are more than the page shows whole, else 0.
std::size_t ConvertedPastWholeLines(const SourceTip& tip) {
  TipLines lines;
  for (std::size_t i = 0; i < tip.size() && i < kTipLineCount; ++i) lines[i].Assign(tip[i]);
  return PageLinesPastWholeLines(lines);
}

}  // namespace

void TipReader::AddError(ReadTip& tip, SourceError problem) const {
  if (tip.errors.size() < ReadTip::MostKept(options_.all_problems))
    tip.errors.push_back(std::move(problem));
  else
    ++tip.more_errors;
}

std::size_t TipReader::ConvertPart(ReadTip& tip) {
  // Converted into lines of the reader's own, which keep their room from tip to tip.
  std::size_t count = 0;
  hidden_lines_ = 0;
  std::size_t hidden_after_text = 0;  // of blank runs since the last line with something on it
  for (std::size_t index = 0; index < part_lines_; ++index) {
    const SourceLines::Line& line = part_[index];
    ToCp437(line.text,
            ConvertOptions{.replace = options_.replace, .all_problems = options_.all_problems},
            cp437_);
    tip.replaced += cp437_.replaced;
    tip.questioned += cp437_.questioned;
    if (!cp437_.valid_utf8 && !tip.invalid_utf8) {
      tip.invalid_utf8 = true;
      tip.first_invalid_line = line.number;
    }
    if (cp437_.non_ascii) tip.non_ascii = true;
    for (const LineProblem& problem : cp437_.problems)
      AddError(tip, {line.number, problem.column, problem.message});
    tip.more_errors += cp437_.more_problems;
    for (const Cp437Line::LongWord& word : cp437_.long_words) {
      // A word of thousands of characters is named by its start, with its length.
      constexpr std::size_t kNamed = 80;
      // Of a line longer than what is kept of it, the length known is a floor.
      const std::string length =
          (line.cut ? "at least " : "") + std::to_string(word.bytes.size()) + " characters";
      const std::string named = word.bytes.size() <= kNamed
                                    ? Cp437ToUtf8(word.bytes)
                                    : Cp437ToUtf8(std::string_view(word.bytes).substr(0, kNamed)) +
                                          "... (" + length + ")";
      tip.warnings.push_back({line.number, word.column,
                              "the word " + named + " shows cut to its first 25 characters"});
    }
    // A run of blank lines stands for as many lines as it holds: enough copies of it for
    // the tip to be too long where it is, the rest counted where text follows them.
    const std::size_t copies = std::min(line.repeats, kTipLineCount + 1);
    if (BlankInSource(line.text)) {
      hidden_after_text += line.repeats - copies;
    } else {
      hidden_lines_ += hidden_after_text;
      hidden_after_text = 0;
    }
    for (std::size_t copy = 0; copy < copies; ++copy) {
      if (count == converted_.size()) converted_.emplace_back();
      if (count == converted_origins_.size()) converted_origins_.emplace_back();
      converted_origins_[count] = index;
      // Swapped, not copied: the line's room goes back to the conversion for the next.
      if (copy + 1 == copies)
        converted_[count++].swap(cp437_.bytes);
      else
        converted_[count++].assign(cp437_.bytes);
    }
  }
  return count;
}

void TipReader::TakeLines(SourceTip& made, std::size_t count, ReadTip& tip) {
  while (count > 0 && Blank(made[count - 1])) --count;
  // Swapped in: the tip's old lines go back to the reader's, and those past the count wait
  // in spare_lines_, so no line's room is given up.
  SourceTip& lines = tip.lines;
  while (lines.size() > count) {
    spare_lines_.push_back(std::move(lines.back()));
    lines.pop_back();
  }
  while (lines.size() < count) {
    if (spare_lines_.empty()) {
      lines.emplace_back();
    } else {
      lines.push_back(std::move(spare_lines_.back()));
      spare_lines_.pop_back();
    }
  }
  for (std::size_t i = 0; i < count; ++i) lines[i].swap(made[i]);
}

void TipReader::CheckFit(std::size_t dropped_lines, ReadTip& tip) {
  const std::span<const SourceLines::Line> part = Part();
  const bool wrap = options_.wrap;
  const SourceTip& lines = tip.lines;
  if (lines.empty() && tip.errors.empty())
    AddError(tip,
             {tip.first_line, 0, "nothing is left to show once its invisible characters are gone"});
  // A stored line is named by the source line it came from, a re-flowed one by the line
  // its first word came from.
  auto source_index = [&](std::size_t index) {
    const std::size_t converted =
        wrap ? (index < wrapped_origins_.size() ? wrapped_origins_[index] : SIZE_MAX) : index;
    return converted < converted_origins_.size() ? converted_origins_[converted] : SIZE_MAX;
  };
  auto where = [&](std::size_t index) {
    const std::size_t source = source_index(index);
    return source >= part.size() ? tip.first_line : part[source].number;
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Stored so, a line would come back from extract as a separator.
    if (lines[i] == "%")
      AddError(tip, {where(i), 1,
                     wrap ? "a line that reads as % once re-flowed, which would end the tip"
                          : "a line that reads as % once its invisible characters are gone"});
    std::size_t length = lines[i].size();
    // A line kept cut short says its real length: what was read past the cut counts too.
    // (in characters; tabs the conversion widened count as it widened them).
    if (const std::size_t source = source_index(i);
        !wrap && source < part.size() && part[source].cut)
      length =
          std::max(length + part[source].length - part[source].KeptLength(), part[source].length);
    if (length <= kTipLineCapacity) continue;
    tip.too_big = true;
    if (LongestWord(lines[i]) > kTipLineCapacity) tip.unbreakable = true;
    AddError(tip, {where(i), kTipLineCapacity + 1,
                   "line longer than 80 characters (" + std::to_string(length) + ")"});
  }
  // Re-flowed, a line kept cut short would count only what was kept: its real length is
  // what the message says, and it alone is reason enough.
  bool cut_line = false;
  if (wrap)
    for (const SourceLines::Line& line : part)
      if (line.cut) {
        cut_line = tip.too_big = true;
        AddError(tip, {line.number, 1,
                       "line of " + std::to_string(line.length) +
                           " characters, more than a tip holds even re-flowed (8 lines of 80)"});
      }
  if (!cut_line && (lines.size() > kTipLineCount || dropped_lines > 0)) {
    tip.too_big = true;
    const std::size_t all_lines = lines.size() + hidden_lines_ + dropped_lines;
    AddError(tip, {where(kTipLineCount), 0,
                   "tip of more than 8 lines (" + std::to_string(all_lines) + ")"});
  }
  if (!tip.too_big) {
    if (const std::size_t used = ConvertedPastWholeLines(lines); used > 0)
      AddError(tip, {tip.first_line, 0,
                     "tip fills " + Counted(used, "page line", "page lines") +
                         "; the viewer shows 15 whole"});
  }
}

void TipReader::CheckTip(std::size_t dropped_lines, ReadTip& tip) {
  const std::span<const SourceLines::Line> part = Part();
  tip.ResetAllButLines();
  tip.first_line = part.empty() ? 0 : part.front().number;
  // Empty is a matter of the source: a tip whose characters cannot be converted is an
  // error, never an empty tip left out without a word.
  bool source_blank = true;
  for (const SourceLines::Line& line : part)
    if (line.text.find_first_not_of(" \t") != std::string::npos) source_blank = false;
  const std::size_t count = ConvertPart(tip);
  // What was read past the lines kept: checked all the same, each problem at its line.
  if (!overflow_blank_) source_blank = false;
  for (SourceError& problem : overflow_problems_) AddError(tip, std::move(problem));
  tip.more_errors += overflow_more_problems_;
  if (overflow_invalid_line_ != 0 && !tip.invalid_utf8) {
    tip.invalid_utf8 = true;
    tip.first_invalid_line = overflow_invalid_line_;
  }
  if (options_.wrap) {
    std::size_t made = Rewrap(converted_, count, wrapped_, &wrapped_origins_);
    // The page runs every line into one paragraph anyway: a tip whose re-flowed lines are
    // too many is stored densely, its words in order, where that fits a record. Its page is
    // the page of its source's lines (a run of blank lines too long to copy whole aside).
    bool cut = false;
    for (const SourceLines::Line& line : part) cut = cut || line.cut;
    if (WithoutBlankEnd(wrapped_, made) > kTipLineCount && hidden_lines_ == 0 && !cut &&
        PackedLength(converted_, count) <= kTipLineCount * kTipLineCapacity)
      if (const std::size_t packed =
              PackWords(converted_, count, packed_, packed_origins_, kTipLineCount);
          packed > 0 && packed <= kTipLineCount) {
        wrapped_.swap(packed_);
        wrapped_origins_.swap(packed_origins_);
        made = packed;
      }
    TakeLines(wrapped_, made, tip);
  } else {
    TakeLines(converted_, count, tip);
  }
  tip.empty = source_blank;
  if (tip.empty) {
    tip.errors.clear();
    tip.warnings.clear();
    tip.more_errors = 0;
    return;
  }
  CheckFit(dropped_lines, tip);
  // In the order a reader meets them: by line, then by column.
  auto by_place = [](const SourceError& a, const SourceError& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  };
  std::stable_sort(tip.errors.begin(), tip.errors.end(), by_place);
  std::stable_sort(tip.warnings.begin(), tip.warnings.end(), by_place);
}

bool TipReader::ReadPart(bool& ended_by_separator, std::size_t& dropped) {
  // The lines are read straight into the part's own strings, which keep their room from
  // tip to tip: the list is never made shorter, only its count of lines in use.
  std::vector<SourceLines::Line>& part = part_;
  std::size_t used = 0;
  ended_by_separator = false;
  dropped = 0;
  overflow_problems_.clear();
  overflow_more_problems_ = 0;
  overflow_blank_ = true;
  overflow_invalid_line_ = 0;
  bool any = false;
  for (;;) {
    if (used == part.size() && used < kMostLinesKept) part.emplace_back();
    SourceLines::Line& line = used < kMostLinesKept ? part[used] : overflow_line_;
    if (!lines_.Next(line)) {
      // No text from its first piece on: a binary file.
      if (lines_.SawNul()) not_text_ = saw_nul_ = true;
      break;
    }
    any = true;
    line.repeats = 1;
    if (lines_.SawNul()) {
      not_text_ = saw_nul_ = true;
      not_text_line_ = line.number;
      break;
    }
    if (line.text == "%" && line.length == 1) {
      ended_by_separator = true;
      break;
    }
    if (used >= kMostLinesKept) {
      CheckOverflowLine(line);
      ++dropped;
      continue;
    }
    // A blank line like the one before it adds to its count: however many, they are kept
    // as one, and the tip's lines still count them.
    if (used > 0 && !line.cut && BlankInSource(line.text) && part[used - 1].text == line.text) {
      ++part[used - 1].repeats;
      continue;
    }
    ++used;
  }
  part_lines_ = used;
  return any;
}

void TipReader::CheckOverflowLine(const SourceLines::Line& line) {
  if (BlankInSource(line.text)) return;
  overflow_blank_ = false;
  ToCp437(line.text,
          ConvertOptions{.replace = options_.replace, .all_problems = options_.all_problems},
          cp437_);
  if (!cp437_.valid_utf8 && overflow_invalid_line_ == 0) overflow_invalid_line_ = line.number;
  for (const LineProblem& problem : cp437_.problems) {
    if (overflow_problems_.size() < ReadTip::MostKept(options_.all_problems))
      overflow_problems_.push_back({line.number, problem.column, problem.message});
    else
      ++overflow_more_problems_;
  }
  overflow_more_problems_ += cp437_.more_problems;
}

bool TipReader::Next(ReadTip& tip) {
  for (;;) {
    if (ended_ || not_text_) return false;
    bool separated = false;
    std::size_t dropped = 0;
    const bool any = ReadPart(separated, dropped);
    if (!separated) ended_ = true;
    if (not_text_) return false;
    const bool first = !started_;
    started_ = true;
    if (!any) return false;
    bool blank = overflow_blank_;
    for (const SourceLines::Line& line : Part())
      if (!line.text.empty()) blank = false;
    // Cookie files often open with a separator and close with one: no tip there.
    if (blank && (first || !separated)) continue;
    CheckTip(dropped, tip);
    // The first byte that is not UTF-8 decides, in whichever tip, unless UTF-8 beyond
    // ASCII came before it: the file is in another encoding (or no text at all), and one
    // line says so, once. After UTF-8, it is a line of that tip gone wrong.
    if (tip.non_ascii && !tip.invalid_utf8) utf8_seen_ = true;
    if (tip.invalid_utf8 && !utf8_seen_) {
      not_text_ = true;
      not_text_line_ = tip.first_invalid_line;
      // Bytes 0x80 to 0x9F are Windows-1252's quotes and dashes, not Latin-1's controls.
      for (const SourceLines::Line& line : Part())
        for (const char c : line.text)
          if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) < 0xA0)
            windows_1252_ = true;
      return false;
    }
    return true;
  }
}

ParseResult ParseTipSource(std::string_view text, const ParseOptions& options) {
  ParseResult result;
  SourceLines lines(text);
  TipReader reader(lines, options);
  ReadTip tip;
  while (reader.Next(tip)) {
    result.errors.insert(result.errors.end(), tip.errors.begin(), tip.errors.end());
    if (!tip.empty) result.tips.push_back(std::move(tip.lines));
  }
  if (reader.NotText()) result.errors.push_back({1, 0, "not UTF-8 text"});
  return result;
}

void TipSourceWriter::StartTip(std::size_t line_count) {
  // An empty part before the first separator or after the last is no tip, so an empty first
  // or last tip needs a separator of its own.
  if (started_ || line_count == 0) text_ += "%\n";
  started_ = true;
  last_empty_ = line_count == 0;
}

void TipSourceWriter::AddLine(std::string_view cp437_line) {
  AppendCp437AsUtf8(text_, cp437_line);
  text_ += '\n';
}

void TipSourceWriter::Finish() {
  if (last_empty_) text_ += "%\n";
}

std::string FormatTipSource(const std::vector<SourceTip>& tips) {
  std::string text;
  TipSourceWriter writer(text);
  for (const SourceTip& tip : tips) {
    writer.StartTip(tip.size());
    for (const std::string& line : tip) writer.AddLine(line);
  }
  writer.Finish();
  return text;
}

}  // namespace tipview
