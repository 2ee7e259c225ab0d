#include "tip_source.h"

#include <algorithm>

#include "cp437.h"
#include "cp437_text.h"
#include "tip_layout.h"
#include "tip_types.h"
#include "wording.h"

namespace tipview {

namespace {

// A tip of more raw lines than this cannot fit a record, wrapped or not; the rest of it is
// only counted.
constexpr std::size_t kMostLinesKept = 256;

bool Blank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// Calls `each` with every word of a line (runs of bytes other than the space) and where
// it starts.
template <typename Each>
void ForEachWord(std::string_view line, Each each) {
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  for (const char* at = begin; at < end;) {
    if (*at == ' ') {
      ++at;
      continue;
    }
    const char* word_end = at;
    while (word_end < end && *word_end != ' ') ++word_end;
    each(std::string_view(at, static_cast<std::size_t>(word_end - at)),
         static_cast<std::size_t>(at - begin));
    at = word_end;
  }
}

// Re-flows each paragraph (lines between blank lines) to the width of a tip line. A line
// that begins with blanks (an attribution, a list item) starts a line of its own.
std::vector<std::string> Rewrap(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  char current[kTipLineCapacity];  // the line being filled
  std::size_t filled = 0;
  auto flush = [&] {
    if (filled > 0) out.emplace_back(current, filled);
    filled = 0;
  };
  for (const std::string& line : lines) {
    if (Blank(line)) {
      flush();
      if (!out.empty() && !out.back().empty()) out.emplace_back();
      continue;
    }
    if (line.front() == ' ') flush();
    ForEachWord(line, [&](std::string_view word, std::size_t) {
      if (filled > 0 && filled + 1 + word.size() > kTipLineCapacity) flush();
      if (word.size() > kTipLineCapacity) {
        out.emplace_back(word);  // too long for any line: it fails as it stands
        return;
      }
      if (filled > 0) current[filled++] = ' ';
      word.copy(current + filled, word.size());
      filled += word.size();
    });
  }
  flush();
  return out;
}

// The page lines a tip's layout fills, or 0 where it surely fits the 15 whole lines.
std::size_t LaidOutLines(const SourceTip& tip) {
  TipLines lines;
  for (std::size_t i = 0; i < tip.size() && i < kTipLineCount; ++i) lines[i].Assign(tip[i]);
  if (SurelyFitsWholeLines(lines)) return 0;
  PageLines page;
  LayoutTip(lines, page);
  return PageLinesUsed(page);
}

}  // namespace

ReadTip CheckTip(const std::vector<SourceLines::Line>& part, const ParseOptions& options,
                 std::size_t dropped_lines) {
  ReadTip tip;
  tip.first_line = part.empty() ? 0 : part.front().number;
  auto error = [&tip](SourceError problem) {
    if (tip.errors.size() < ReadTip::kKeptProblems)
      tip.errors.push_back(std::move(problem));
    else
      ++tip.more_errors;
  };
  // Empty is a matter of the source: a tip whose characters cannot be converted is an
  // error, never an empty tip left out without a word.
  bool source_blank = true;
  for (const SourceLines::Line& line : part)
    if (line.text.find_first_not_of(" \t") != std::string::npos) source_blank = false;
  std::vector<std::string> converted;
  for (const SourceLines::Line& line : part) {
    Cp437Line cp437 = ToCp437(line.text, ConvertOptions{.replace = options.replace});
    tip.replaced += cp437.replaced;
    if (!cp437.valid_utf8) tip.invalid_utf8 = true;
    for (const LineProblem& problem : cp437.problems)
      error({line.number, problem.column, problem.message});
    tip.more_errors += cp437.more_problems;
    for (const Cp437Line::LongWord& word : cp437.long_words)
      tip.warnings.push_back(
          {line.number, word.column,
           "the word " + Cp437ToUtf8(word.bytes) + " shows cut to its first 25 characters"});
    // Stored so, it would come back from extract as a separator.
    if (cp437.bytes == "%")
      error({line.number, 1, "a line that reads as % once its invisible characters are gone"});
    converted.push_back(std::move(cp437.bytes));
  }
  if (options.wrap) converted = Rewrap(converted);
  while (!converted.empty() && Blank(converted.back())) converted.pop_back();
  tip.empty = source_blank;
  if (tip.empty) {
    tip.errors.clear();
    tip.warnings.clear();
    tip.more_errors = 0;
    return tip;
  }
  if (converted.empty() && tip.errors.empty())
    error({tip.first_line, 0, "nothing is left to show once its invisible characters are gone"});
  // Re-flowed lines no longer match the source's, so they are named by the tip's first.
  auto where = [&](std::size_t index) {
    return options.wrap || index >= part.size() ? tip.first_line : part[index].number;
  };
  for (std::size_t i = 0; i < converted.size(); ++i) {
    std::size_t length = converted[i].size();
    // A line kept cut short says its real length: what was read past the cut counts too.
    if (!options.wrap && i < part.size() && part[i].length > part[i].text.size())
      length += part[i].length - part[i].text.size();
    if (length <= kTipLineCapacity) continue;
    tip.too_big = true;
    error({where(i), kTipLineCapacity + 1,
           "line longer than 80 characters (" + std::to_string(length) + ")"});
  }
  if (converted.size() > kTipLineCount || dropped_lines > 0) {
    tip.too_big = true;
    error({where(kTipLineCount), 0,
           "tip of more than 8 lines (" + std::to_string(converted.size() + dropped_lines) + ")"});
  }
  if (!tip.too_big) {
    if (const std::size_t used = LaidOutLines(converted); used > kWholeLinesShown)
      error({tip.first_line, 0,
             "tip fills " + Counted(used, "page line", "page lines") +
                 "; the viewer shows 15 whole"});
  }
  // In the order a reader meets them: by line, then by column.
  auto by_place = [](const SourceError& a, const SourceError& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  };
  std::stable_sort(tip.errors.begin(), tip.errors.end(), by_place);
  std::stable_sort(tip.warnings.begin(), tip.warnings.end(), by_place);
  tip.lines = std::move(converted);
  return tip;
}

bool TipReader::ReadPart(std::vector<SourceLines::Line>& part, bool& ended_by_separator,
                         std::size_t& dropped) {
  // The lines are read straight into the part's own strings, which keep their room from
  // tip to tip.
  std::size_t used = 0;
  ended_by_separator = false;
  dropped = 0;
  bool any = false;
  for (;;) {
    if (used == part.size()) part.emplace_back();
    SourceLines::Line& line = used < kMostLinesKept ? part[used] : part.back();
    if (used >= kMostLinesKept) line = SourceLines::Line{};
    if (!lines_.Next(line)) break;
    any = true;
    if (lines_.SawNul()) not_text_ = saw_nul_ = true;
    if (line.text == "%" && line.length == 1) {
      ended_by_separator = true;
      break;
    }
    if (used < kMostLinesKept)
      ++used;
    else
      ++dropped;
  }
  part.resize(used);
  return any;
}

bool TipReader::Next(ReadTip& tip) {
  std::vector<SourceLines::Line>& part = part_;
  for (;;) {
    if (ended_ || not_text_) return false;
    bool separated = false;
    std::size_t dropped = 0;
    const bool any = ReadPart(part, separated, dropped);
    if (!separated) ended_ = true;
    if (not_text_) return false;
    const bool first = !started_;
    started_ = true;
    if (!any) return false;
    bool blank = true;
    for (const SourceLines::Line& line : part)
      if (!line.text.empty()) blank = false;
    // Cookie files often open with a separator and close with one: no tip there.
    if (blank && (first || !separated)) continue;
    tip = CheckTip(part, options_, dropped);
    // Invalid in the first tip already, the file is no text at all (a binary, another
    // encoding), and one line says so.
    if (first && tip.invalid_utf8) {
      not_text_ = true;
      for (const SourceError& error : tip.errors)
        if (error.message.rfind("invalid UTF-8", 0) == 0) {
          not_text_line_ = error.line;
          break;
        }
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

std::string FormatTipSource(const std::vector<SourceTip>& tips) {
  std::string text;
  // An empty part before the first separator or after the last is no tip, so an empty first
  // or last tip needs a separator of its own.
  if (!tips.empty() && tips.front().empty()) text += "%\n";
  for (std::size_t i = 0; i < tips.size(); ++i) {
    if (i > 0) text += "%\n";
    for (const std::string& line : tips[i]) text += Cp437ToUtf8(line) + "\n";
  }
  if (!tips.empty() && tips.back().empty()) text += "%\n";
  return text;
}

}  // namespace tipview
