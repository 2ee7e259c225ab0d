/*
 * Takes up to a row's width from the front of the notice at a time, cut back to a space where one
 * fits; text past the last row is dropped.
 */
#include "notice_lines.h"

#include <algorithm>

namespace tipview {

std::string NoticeLines(std::string_view notice, int rows, int columns) {
  std::string out;
  const auto width = static_cast<std::size_t>(columns > 0 ? columns : 1);
  int row = 0;
  while (!notice.empty() && row < rows) {
    std::size_t length = std::min(notice.size(), width);
    if (length < notice.size()) {
      // The search includes the byte just past the row, so "ab cd" at width 2 keeps "ab" whole.
      const std::size_t space = notice.rfind(' ', length);
      if (space != std::string_view::npos && space > 0) length = space;
    }
    if (row > 0) out += "\r\n";
    out += notice.substr(0, length);
    notice.remove_prefix(length);
    while (!notice.empty() && notice.front() == ' ') notice.remove_prefix(1);
    ++row;
  }
  return out;
}

}  // namespace tipview
