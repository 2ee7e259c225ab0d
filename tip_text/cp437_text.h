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
  // Problems kept for a line: the rest are only counted, so that memory stays bounded
  // whatever a line holds.
  static constexpr std::size_t kKeptProblems = 20;

  std::string bytes;                  // code page 437
  std::size_t replaced = 0;           // characters given their nearest or base form
  std::size_t questioned = 0;         // characters with no form at all, written as ?
  std::vector<LineProblem> problems;  // characters with no form at all, the first 20
  std::size_t more_problems = 0;      // past those
  bool valid_utf8 = true;
  bool non_ascii = false;            // it holds a well-formed UTF-8 character beyond ASCII
  std::vector<LongWord> long_words;  // over 25 characters: the page cuts them
};

// The nearest form that pasted text's characters have where code page 437 lacks them
// (typographic quotes, dashes, the ellipsis, unusual spaces, the bullet...), as code page
// 437 bytes; nothing for a character with no such form.
std::optional<std::string_view> NearestForm(char32_t code_point);

// The form of a letter code page 437 lacks: its base letter (Í I, ã a, ő o, ø o, ł l) or
// plain form (ﬁ fi, a full-width A, a superscript 2 as code page 437's own), as code page
// 437 bytes; nothing where it has none. From Unicode's decomposition data, with a table of
// its own only for the letters that data leaves whole.
std::optional<std::string> BaseForm(char32_t code_point);

struct ConvertOptions {
  bool replace = false;       // a character with no form at all becomes ?, counted
  bool all_problems = false;  // every problem kept, none only counted
};

// Converts a UTF-8 line: overstrike (X BS X, _ BS X) resolved to the letter shown, tabs
// expanded to the next multiple of 8 columns, characters that code page 437 lacks given
// their nearest or base form. The bytes the viewer acts on as screen controls (7, 8, 10,
// 13) are never produced: their glyphs are problems.
Cp437Line ToCp437(std::string_view utf8, const ConvertOptions& options = {});
// The same into `line`, whose room is kept.
void ToCp437(std::string_view utf8, const ConvertOptions& options, Cp437Line& line);
// The same a character at a time, with no run of ASCII taken whole: the plain form that
// the quicker one is held equal to.
void ToCp437OneByOne(std::string_view utf8, const ConvertOptions& options, Cp437Line& line);

}  // namespace tipview
