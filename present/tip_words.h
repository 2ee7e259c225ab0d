#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "short_string.h"

namespace tipview {

// A tip line as text, whichever kind holds it.
inline std::string_view LineText(const std::string& line) {
  return line;
}
template <std::size_t kCapacity>
std::string_view LineText(const ShortString<kCapacity>& line) {
  return line.View();
}

// The words of the first `count` lines of a tip in order, one at a time, as the page splits
// them: each line splits at every space into the text before each space (empty where a
// space follows another or starts the line) and then the text after the last space, if
// any; a line without a space gives an empty word before the line itself. The words are
// whole (the page cuts each to 25 characters) and are views into the lines: nothing is
// copied.
template <typename Lines>
class TipWords {
 public:
  TipWords(const Lines& lines, std::size_t count) : lines_(lines), count_(count) { StartLine(); }
  // The next word; false after the last. `line`, where given, is set to the index of the line
  // the word comes from.
  bool Next(std::string_view& word, std::size_t* line = nullptr) {
    while (line_index_ < count_) {
      if (line) *line = line_index_;
      if (pending_empty_) {
        pending_empty_ = false;
        word = {};
        return true;
      }
      if (done_with_line_) {
        ++line_index_;
        StartLine();
        continue;
      }
      const std::size_t space = rest_.find(' ');
      if (space == std::string_view::npos) {
        done_with_line_ = true;
        if (rest_.empty()) continue;
        word = rest_;
        return true;
      }
      word = rest_.substr(0, space);
      rest_.remove_prefix(space + 1);
      return true;
    }
    return false;
  }

 private:
  void StartLine() {
    if (line_index_ >= count_) return;
    rest_ = LineText(lines_[line_index_]);
    done_with_line_ = false;
    // A line without a space gives an empty word before the line itself.
    pending_empty_ = rest_.find(' ') == std::string_view::npos;
  }

  const Lines& lines_;
  std::size_t count_;
  std::size_t line_index_ = 0;
  std::string_view rest_;
  bool pending_empty_ = false;
  bool done_with_line_ = false;
};

}  // namespace tipview
