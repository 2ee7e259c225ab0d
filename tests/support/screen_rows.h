#pragma once

#include <string>

#include "text_screen.h"

namespace tipview::testing {

// The characters of a screen row from column `first` to `last` (inclusive).
inline std::string RowText(const TextScreen& screen, int row, int first = 1, int last = 80) {
  std::string text;
  for (int column = first; column <= last; ++column)
    text += static_cast<char>(screen.CharAt(column, row));
  return text;
}

}  // namespace tipview::testing
