#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tipview {

// What is wrong at one place of a source line; the column counts characters from 1.
struct LineProblem {
  std::size_t column = 0;
  std::string message;
};

// One source line as the viewer will get it.
struct Cp437Line {
  // A word longer than the page keeps: where it starts, and its bytes.
  struct LongWord {
    std::size_t column;
    std::string bytes;
  };
  std::string bytes;                  // code page 437
  std::size_t replaced = 0;           // characters given their nearest form
  std::vector<LineProblem> problems;  // characters with no form at all
  bool valid_utf8 = true;
  std::vector<LongWord> long_words;  // over 25 characters: the page cuts them
};

// The nearest form that pasted text's characters have where code page 437 lacks them
// (typographic quotes, dashes, the ellipsis, unusual spaces, the bullet...), as code page
// 437 bytes; nothing for a character with no such form.
std::optional<std::string_view> NearestForm(char32_t code_point);

// Converts a UTF-8 line: tabs expanded to the next multiple of 8 columns, characters that
// code page 437 lacks given their nearest form. The bytes the viewer acts on as screen
// controls (7, 8, 10, 13) are never produced: their glyphs are problems.
Cp437Line ToCp437(std::string_view utf8);

}  // namespace tipview
