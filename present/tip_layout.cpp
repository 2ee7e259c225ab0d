#include "tip_layout.h"

#include <array>

namespace tipview {

namespace {

constexpr std::size_t kWordCapacity = 25;
// Every word a tip can give: a line of 80 characters splits into at most 80 words. One more
// entry holds the end entry, the empty word after the last.
constexpr std::size_t kMaxWords = kTipLineCount * kTipLineCapacity + 1;

using Word = ShortString<kWordCapacity>;

struct WordList {
  std::array<Word, kMaxWords> words;
  std::size_t count = 0;
  void Add(std::string_view text) { words[count++].Assign(text); }
};

// Splits one tip line at every space: the text before each space (empty where a space
// follows another or starts the line), then the text after the last space, if any.
void SplitTipLine(std::string_view line, WordList& list) {
  for (;;) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) {
      // A line without a space gives an empty word before the line itself.
      list.Add({});
      if (!line.empty()) list.Add(line);
      return;
    }
    list.Add(line.substr(0, space));
    line.remove_prefix(space + 1);
    if (line.find(' ') == std::string_view::npos) {
      if (!line.empty()) list.Add(line);
      return;
    }
  }
}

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

void LayoutTip(const TipLines& tip_lines, PageLines& page_lines) {
  for (auto& page_line : page_lines) page_line.Clear();
  WordList list;
  for (const TipLine& tip_line : tip_lines) SplitTipLine(tip_line, list);

  WorkLine line;
  std::size_t page_line = 0;
  auto store = [&] {
    // Lines past the last entry are dropped; the page shows only the first 16.
    if (page_line < page_lines.size()) page_lines[page_line].Assign(line);
  };
  for (std::size_t i = 0; i <= list.count; ++i) {
    const std::string_view word = i < list.count ? list.words[i].View() : std::string_view{};
    if (line.size() + word.size() > kPageWidth) {
      if (line.back() == ' ') line.PopBack();
      JustifyLine(line);
      store();
      line.Clear();
      ++page_line;
    }
    line.Append(word);
    if (line.size() < kPageWidth) line.Append(" ");
  }
  store();  // the last line keeps its trailing spaces
}

}  // namespace tipview
