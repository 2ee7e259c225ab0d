#include "tip_layout.h"

#include <algorithm>

#include "tip_words.h"

namespace tipview {

namespace {

bool HasSpace(const WorkLine& line) {
  return line.View().find(' ') != std::string_view::npos;
}

}  // namespace

void JustifyLine(WorkLine& line) {
  for (;;) {
    while (!line.empty() && line.back() == ' ') line.PopBack();
    // Without a space no pass can widen the line; it would otherwise never end.
    if (!HasSpace(line)) return;
    std::size_t position = 0;
    while (position < kPageWidth) {
      if (position < line.size() && line[position] == ' ' && line.size() < kPageWidth) {
        line.Insert(position, ' ');
        position += 2;  // past the space found; the inserted one is not visited again
      } else {
        ++position;
      }
    }
    if (line.size() == kPageWidth) return;
  }
}

std::size_t PageLinesUsed(const PageLines& page_lines) {
  std::size_t used = page_lines.size();
  while (used > 0 && page_lines[used - 1].empty()) --used;
  return used;
}

// Every page line but the last is ended only when the next word (at most 25 characters) does
// not fit its 40 columns, so it holds at least 16 characters: word bytes and one space after
// each word. A tip line of B bytes gives at most B + 2 of them (one word more than its
// spaces, and an empty word where it has no space), so a tip giving fewer than 16 for each of
// the 15 whole lines cannot reach a sixteenth.
bool SurelyFitsWholeLines(const TipLines& tip_lines) {
  constexpr std::size_t kLeastEndedLine = kPageWidth - kWordCapacity + 1;
  std::size_t characters = 0;
  for (const TipLine& line : tip_lines) characters += line.size() + 2;
  return characters < kLeastEndedLine * kWholeLinesShown;
}

namespace {

// The one composition of a page: the tip's words filled greedily into lines of at most 40
// characters. Each line is handed to `line_done` with its number and whether it is the last;
// a line before the last still has the space after its last word.
template <typename LineDone>
void ComposeLines(const TipLines& tip_lines, LineDone line_done) {
  TipWords<TipLines> words(tip_lines, tip_lines.size());
  WorkLine line;
  std::size_t page_line = 0;
  std::string_view word;
  bool more = true;
  while (more) {
    // After the last word comes the end entry, an empty word.
    more = words.Next(word);
    // The page holds a word to its first 25 characters.
    word = more ? word.substr(0, kWordCapacity) : std::string_view();
    if (line.size() + word.size() > kPageWidth) {
      line_done(line, page_line++, false);
      line.Clear();
    }
    line.Append(word);
    if (line.size() < kPageWidth) line.Append(" ");
  }
  line_done(line, page_line, true);
}

}  // namespace

void LayoutTip(const TipLines& tip_lines, PageLines& page_lines) {
  for (auto& page_line : page_lines) page_line.Clear();
  ComposeLines(tip_lines, [&](WorkLine& line, std::size_t page_line, bool last) {
    if (!last) {
      if (line.back() == ' ') line.PopBack();
      JustifyLine(line);
    }
    // Lines past the last entry are dropped; the page shows only the first 16. The last
    // line keeps its trailing spaces.
    if (page_line < page_lines.size()) page_lines[page_line].Assign(line);
  });
}

std::size_t PageLinesFilled(const TipLines& tip_lines) {
  // The last line always holds something (at least the space after the end entry), so the
  // layout fills every line it makes, up to the page's entries.
  std::size_t lines = 0;
  ComposeLines(tip_lines, [&](const WorkLine&, std::size_t, bool) { ++lines; });
  return std::min(lines, kPageLineCount);
}

std::size_t PageLinesPastWholeLines(const TipLines& tip_lines) {
  if (SurelyFitsWholeLines(tip_lines)) return 0;
  const std::size_t filled = PageLinesFilled(tip_lines);
  return filled > kWholeLinesShown ? filled : 0;
}

}  // namespace tipview
