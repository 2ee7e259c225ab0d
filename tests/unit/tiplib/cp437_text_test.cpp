#include "cp437_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "commands.h"
#include "cp437.h"
#include "library_file.h"
#include "sample_library.h"
#include "test_support.h"
#include "tip_layout.h"
#include "tip_source.h"
#include "tiplib_run.h"
#include "version.h"

namespace tipview {
namespace {

using namespace testing;
using Output = TiplibOutput;

// Letters code page 437 lacks take their base letter, compatibility forms their plain
// form; the hand table's forms stand where it has one; what has no form at all is an error,
// or ? with --replace.
// The words longer than the page's 25 characters, found on generated lines of every length
// and alignment (letters, é and typographic apostrophes, one column each), are exactly the
// runs of more than 25 non-spaces in what the line becomes, at their columns.
TEST(TiplibForms, EveryLongWordIsFoundAtItsColumn) {
  std::mt19937 random(1221);
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    const int words = std::uniform_int_distribution<int>(0, 12)(random);
    for (int w = 0; w < words; ++w) {
      if (w > 0 || random() % 4 == 0) line += std::string(1 + random() % 2, ' ');
      const int length = std::uniform_int_distribution<int>(1, 34)(random);
      for (int c = 0; c < length; ++c) {
        const auto pick = random() % 30;
        line += pick == 0   ? "\xC3\xA9"
                : pick == 1 ? "\xE2\x80\x99"
                            : std::string(1, static_cast<char>('a' + c % 26));
      }
    }
    const Cp437Line converted = ToCp437(line);
    std::vector<std::pair<std::size_t, std::string>> expected, found;
    const std::string& bytes = converted.bytes;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t end = std::min(bytes.find(' ', at), bytes.size());
      if (end - at > 25) expected.emplace_back(at + 1, bytes.substr(at, end - at));
      at = end + 1;
    }
    for (const Cp437Line::LongWord& word : converted.long_words)
      found.emplace_back(word.column, word.bytes);
    ASSERT_EQ(found, expected) << "round " << round << ": " << line;
  }
  // A control character or DEL anywhere in a long ASCII line is seen, whatever its place.
  for (const char control : {'\x01', '\x1F', '\x7F'})
    for (std::size_t at = 0; at < 20; ++at) {
      std::string text(20, 'x');
      text[at] = control;
      const Cp437Line converted = ToCp437(text);
      ASSERT_EQ(converted.problems.size(), 1u) << int{control} << " at " << at;
      EXPECT_EQ(converted.problems[0].column, at + 1);
      EXPECT_EQ(converted.bytes, std::string(19, 'x'));
    }
}

TEST(TiplibForms, EveryLetterGetsItsBaseFormAndNothingIsLostWithoutAWord) {
  const std::pair<const char*, const char*> forms[] = {
      {"\xC3\xB8", "o"},         // ø: no decomposition in Unicode's data
      {"\xC3\x98", "O"},         // Ø
      {"\xC3\x8D", "I"},         // Í
      {"\xC3\x9A", "U"},         // Ú
      {"\xC3\xA3", "a"},         // ã
      {"\xC5\x91", "o"},         // ő
      {"\xC5\x82", "l"},         // ł
      {"\xC5\x93", "oe"},        // œ
      {"\xEF\xAC\x81", "fi"},    // ﬁ
      {"\xEF\xBC\xA1", "A"},     // a full-width A
      {"\xC2\xB2", "\xFD"},      // ² is code page 437's own
      {"\xC2\xB9", "1"},         // ¹ has no byte of its own
      {"\xE2\x80\x9C", "\""},    // the table's quote, as before
      {"\xE2\x80\xA2", "\xF9"},  // the bullet: the table's, not the glyph the viewer acts on
      {"\xC3\xA9", "\x82"},      // é as it is
  };
  for (const auto& [utf8, cp437] : forms) {
    const Cp437Line line = ToCp437(utf8);
    EXPECT_EQ(line.bytes, cp437) << utf8;
    EXPECT_TRUE(line.problems.empty()) << utf8;
  }
  EXPECT_FALSE(ToCp437("\xF0\x9F\x98\x80").problems.empty());
  EXPECT_EQ(ToCp437("\xF0\x9F\x98\x80 x", ConvertOptions{.replace = true}).bytes, "? x");
  // A ? is counted on its own, not among the nearest forms.
  EXPECT_EQ(ToCp437("\xF0\x9F\x98\x80", ConvertOptions{.replace = true}).questioned, 1u);
  EXPECT_EQ(ToCp437("\xF0\x9F\x98\x80", ConvertOptions{.replace = true}).replaced, 0u);

  // Overstrike, as old cookie files write bold and underline, read as col -b reads it.
  EXPECT_EQ(ToCp437("B\bBo\bol\bld").bytes, "Bold");
  EXPECT_EQ(ToCp437("_\bu_\bn").bytes, "un");
  EXPECT_EQ(ToCp437("u\b_n\b_").bytes, "un");
  EXPECT_EQ(ToCp437("B\bBo\bo").replaced, 2u);
  struct Overstrike {
    const char* source;
    const char* shown;
  };
  const Overstrike overstrikes[] = {
      {"_\bX", "X"},
      {"X\bX", "X"},
      {"____\b\b\b\bword", "word"},
      {"word\b\b\b\b____", "word"},
      {"*__\b\bUN*", "*UN*"},
      {"a\bb", "b"},  // the later character, as col -b has it
      {"ab\b\bX", "Xb"},
      {"end\b", "end"},
  };
  for (const Overstrike& o : overstrikes) {
    const Cp437Line line = ToCp437(o.source);
    EXPECT_EQ(line.bytes, o.shown) << o.source;
    EXPECT_TRUE(line.problems.empty()) << o.source << ": " << line.problems.front().message;
  }
  // A backspace with nothing to go back over is named, at its column, with what to do.
  for (const char* stray : {"\bword", "ab\b\b\bX"}) {
    const Cp437Line line = ToCp437(stray);
    ASSERT_EQ(line.problems.size(), 1u) << stray;
    EXPECT_NE(line.problems[0].message.find("a backspace (U+0008) with nothing before it"),
              std::string::npos)
        << line.problems[0].message;
  }
  EXPECT_EQ(ToCp437("\bword").problems[0].column, 1u);
  EXPECT_EQ(ToCp437("ab\b\b\bX").problems[0].column, 5u);
  // Control characters are named in words beside their code.
  const std::pair<const char*, const char*> controls[] = {
      {"\x07", "U+0007 (bell)"},
      {"\x0c", "U+000C (form feed)"},
      {"\x01", "U+0001 (Ctrl-A)"},
      {"\xc2\x91", "C1 control U+0091"},
  };
  for (const auto& [text, named] : controls) {
    const Cp437Line line = ToCp437(text);
    ASSERT_FALSE(line.problems.empty()) << named;
    EXPECT_NE(line.problems[0].message.find(std::string("the control character ") + named),
              std::string::npos)
        << line.problems[0].message;
    EXPECT_EQ(ToCp437(text, ConvertOptions{.replace = true}).bytes, "?") << named;
  }

  // A tip is empty only when its source is; one that cannot be converted is an error.
  TempDir dir;
  WriteFile(
      "ru.txt",
      "Tip one\n%\n\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80\n"
      "%\n\xF0\x9F\x98\x80 \xF0\x9F\x98\x80\n%\nTip three\n%\n\xFF\xFE garbage\n%\n   \n");
  const Output built = Tiplib({"build", "ru.txt", "-o", "ru.ran"});
  EXPECT_EQ(built.status, 1) << built.err;
  // Only the tip of blanks is empty.
  EXPECT_NE(built.err.find("tiplib: 1 empty tip left out"), std::string::npos) << built.err;
  EXPECT_NE(built.err.find("ru.txt:3:1: U+041F"), std::string::npos) << built.err;
  EXPECT_NE(built.err.find("ru.txt:5:1: U+1F600"), std::string::npos) << built.err;
  EXPECT_NE(built.err.find("ru.txt:9:1: invalid UTF-8"), std::string::npos) << built.err;
  EXPECT_FALSE(testing::FileExists("ru.ran"));
  const Output replaced = Tiplib({"build", "ru.txt", "-o", "ru.ran", "--replace", "--skip"});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_NE(replaced.err.find("wrote 4 tips"), std::string::npos) << replaced.err;
  EXPECT_NE(replaced.err.find("1 empty tip left out"), std::string::npos) << replaced.err;

  // A line of ten million characters says its real length, and columns come in order.
  WriteFile("long.txt", "ok\n%\n" + std::string(10'000'000, 'x') + "\n");
  const Output long_line = Tiplib({"build", "long.txt"});
  EXPECT_NE(long_line.err.find("(10000000)"), std::string::npos) << long_line.err;
  WriteFile("order.txt", std::string(82, 'a') + " \xF0\x9F\x98\x80\n");
  const Output order = Tiplib({"build", "order.txt"});
  EXPECT_LT(order.err.find("order.txt:1:81:"), order.err.find("order.txt:1:84:")) << order.err;
}

std::vector<std::string> WordsOfLines(const std::vector<std::string>& lines) {
  std::vector<std::string> words;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
  }
  return words;
}

bool IsBlank(const std::string& line) {
  return line.find_first_not_of(' ') == std::string::npos;
}

// The re-flow on generated paragraphs: every word kept in order, lines filled greedily to 80
// with one space between words, one empty line for each paragraph break, and a word too
// long for any line alone on its own.
TEST(TiplibWrap, EveryWordIsKeptAndLinesAreFilledGreedily) {
  std::mt19937 random(20261221);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string> source;
    const int count = std::uniform_int_distribution<int>(1, 12)(random);
    for (int i = 0; i < count; ++i) {
      if (i > 0 && random() % 6 == 0) {
        source.emplace_back(random() % 2 ? "" : "   ");
        continue;
      }
      std::string line;
      const int words = std::uniform_int_distribution<int>(1, 30)(random);
      for (int w = 0; w < words; ++w) {
        if (w > 0) line += std::string(random() % 8 == 0 ? 2 : 1, ' ');
        const int length = random() % 40 == 0 ? 81 + static_cast<int>(random() % 10)
                                              : 1 + static_cast<int>(random() % 12);
        line += std::string(static_cast<std::size_t>(length), static_cast<char>('a' + w % 26));
      }
      if (random() % 5 == 0) line += ' ';  // pasted lines often end in a space
      source.push_back(line);
    }
    // A paragraph break: blank lines with words before and after them.
    std::size_t breaks = 0;
    for (std::size_t i = 1; i < source.size(); ++i)
      if (IsBlank(source[i]) && !IsBlank(source[i - 1]) &&
          std::any_of(source.begin() + static_cast<std::ptrdiff_t>(i), source.end(),
                      [](const std::string& line) { return !IsBlank(line); }))
        ++breaks;
    SourceTip out;
    out.resize(Rewrap(source, source.size(), out));
    while (!out.empty() && out.back().empty()) out.pop_back();
    ASSERT_EQ(WordsOfLines(out), WordsOfLines(source)) << "round " << round;
    std::size_t empty_lines = 0;
    for (std::size_t k = 0; k < out.size(); ++k) {
      const std::string& line = out[k];
      if (line.empty()) {
        ++empty_lines;
        continue;
      }
      EXPECT_EQ(line.find("  "), std::string::npos) << line;
      EXPECT_NE(line.front(), ' ');
      EXPECT_NE(line.back(), ' ');
      if (line.size() > 80) {
        EXPECT_EQ(line.find(' '), std::string::npos) << "round " << round;
      }
      // Greedy: the next line's first word would not have fitted on this one.
      if (k + 1 < out.size() && !out[k + 1].empty()) {
        const std::size_t first = std::min(out[k + 1].find(' '), out[k + 1].size());
        EXPECT_GT(line.size() + 1 + first, 80u) << "round " << round << " line " << k;
      }
    }
    EXPECT_EQ(empty_lines, breaks) << "round " << round;
  }
  // A line that begins with blanks starts a line of its own, its blanks kept; blank lines between
  // paragraphs are kept as one.
  SourceTip out;
  const std::vector<std::string> quote = {"A quote that", "ends here.", "    -- Its Author", "", "",
                                          "Next."};
  out.assign(9, "left from before");
  out.resize(Rewrap(quote, quote.size(), out));
  EXPECT_EQ(out, (SourceTip{"A quote that ends here.", "    -- Its Author", "", "Next."}));
}

// Runs of ASCII taken whole give exactly what a character at a time gives: on generated
// lines of words of every length around the page's 25, with tabs, characters beyond ASCII,
// controls, overstrike and broken UTF-8 among them, every field of the result.
TEST(Cp437Text, AsciiRunsGiveWhatOneCharacterAtATimeGives) {
  const std::string pieces[] = {" ",    "  ", "\t",           "a",
                                "word", "é",  "\xE2\x80\x9C", "\x07",
                                "_\bX", "\b", "\xFF",         "\xF0\x9F\x98\x80",
                                "ab\tc"};
  std::mt19937 random(25);
  for (int round = 0; round < 4000; ++round) {
    std::string source;
    const int parts = static_cast<int>(random() % 40);
    for (int i = 0; i < parts; ++i) {
      if (random() % 3 == 0) {
        source += std::string(random() % 40, static_cast<char>('a' + random() % 26));
      } else {
        source += pieces[random() % std::size(pieces)];
      }
    }
    for (const ConvertOptions options :
         {ConvertOptions{}, ConvertOptions{.replace = true, .all_problems = true}}) {
      Cp437Line quick, plain;
      ToCp437(source, options, quick);
      ToCp437OneByOne(source, options, plain);
      ASSERT_EQ(quick.bytes, plain.bytes) << source;
      ASSERT_EQ(quick.replaced, plain.replaced) << source;
      ASSERT_EQ(quick.questioned, plain.questioned) << source;
      ASSERT_EQ(quick.more_problems, plain.more_problems) << source;
      ASSERT_EQ(quick.valid_utf8, plain.valid_utf8) << source;
      ASSERT_EQ(quick.non_ascii, plain.non_ascii) << source;
      ASSERT_EQ(quick.problems.size(), plain.problems.size()) << source;
      for (std::size_t i = 0; i < quick.problems.size(); ++i) {
        ASSERT_EQ(quick.problems[i].column, plain.problems[i].column) << source;
        ASSERT_EQ(quick.problems[i].message, plain.problems[i].message) << source;
      }
      ASSERT_EQ(quick.long_words.size(), plain.long_words.size()) << source;
      for (std::size_t i = 0; i < quick.long_words.size(); ++i) {
        ASSERT_EQ(quick.long_words[i].column, plain.long_words[i].column) << source;
        ASSERT_EQ(quick.long_words[i].bytes, plain.long_words[i].bytes) << source;
      }
    }
  }
}

}  // namespace
}  // namespace tipview
