/*
 * Checks how a tip of up to eight lines is flowed into page lines of at most 40 characters, first
 * with worked cases and then with generated tips. The helpers turn readable text into a tip, lay
 * it out and hand back the page as plain strings. For generated tips there is no expected page;
 * the words going in are compared with the words coming out, and the line lengths are checked by
 * rule. The quick fit answer and the line count are held against the full layout.
 */
#include "tip_layout.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tipview {
namespace {

// Cases are written with a middle dot for each space, as they read best.
std::string Dots(std::string text) {
  // The middle dot takes two bytes in UTF-8, hence the 2. Each pass removes one dot, so searching
  // from the start again still ends.
  for (std::size_t at; (at = text.find("·")) != std::string::npos;) text.replace(at, 2, " ");
  return text;
}

// The index is not checked against the tip's size, so pass no more than eight lines. Lines not
// given stay as a new tip has them.
TipLines Tip(const std::vector<std::string>& lines) {
  TipLines tip;
  for (std::size_t i = 0; i < lines.size(); ++i) tip[i].Assign(Dots(lines[i]));
  return tip;
}

// Drops empty lines only from the end of the page. An empty line before a filled one stays, and so
// does a line of spaces, which is why an empty tip gives one line of nine spaces.
std::vector<std::string> Layout(const TipLines& tip) {
  PageLines page;
  LayoutTip(tip, page);
  std::vector<std::string> used;
  for (const auto& line : page) used.emplace_back(line.View());
  while (!used.empty() && used.back().empty()) used.pop_back();
  return used;
}

struct LayoutCase {
  const char* name;
  std::vector<std::string> tip;
  std::vector<std::string> page;
  // Stated apart from the text because trailing spaces are hard to count by eye in the page above.
  std::vector<std::size_t> lengths;
};

TEST(TipLayout, WordsFillJustifiedLinesOfFortyAcrossTipLines) {
  const std::string s16(16, ' '), s11(11, ' '), s12(12, ' ');
  // Widening goes from left to right over the gaps, doubling each, and starts over until the line
  // has 40 characters; the last doubling is cut to what is left. "Keep it simple:" has 15
  // characters: its two gaps go 1, 2, 4, 8 together, making 29, then the first becomes 16, making
  // 37, and the second gets only 3 more, ending at 11. A gap at the start of a line counts too:
  // after an empty first tip line, " Plan the whole job before you begin," has 37 characters, and
  // its first three gaps, the leading one included, are doubled.
  const LayoutCase cases[] = {
      {"ordinary text",
       {"Save·your·work·often·and·keep·a·copy·of·every·important·file",
        "on·a·second·disk.·A·few·seconds·now·can·spare·you·hours·later."},
       {"Save··your·work·often·and·keep·a·copy·of", "every·important·file·on·a·second·disk.·A",
        "few··seconds··now··can··spare··you·hours", "later.········"},
       {40, 40, 40, 14}},
      {"uneven widening",
       {"Keep·it·simple:·abcdefghijklmnopqrstuvwxy·is·the·rule."},
       {"Keep" + s16 + "it" + s11 + "simple:", "abcdefghijklmnopqrstuvwxy·is·the·rule.··"},
       {40, 40}},
      {"a run cut short by the width",
       {"Measure·twice,··cut·once.·It·is·always·easier·to·take·a·little·more",
        "off·than·to·put·it·back·on."},
       {"Measure··twice,···cut·once.·It·is·always", "easier·to·take·a·little·more·off·than·to",
        "put·it·back·on.········"},
       {40, 40, 23}},
      {"a tip line without a space",
       {"Remember:", "a·clean·workbench·makes·every·job·go·faster·and·saves·you", "time."},
       {"·Remember:·a·clean·workbench·makes·every", "job·go·faster·and·saves·you··time.······"},
       {40, 40}},
      {"an empty first tip line",
       {"", "Plan·the·whole·job·before·you·begin,·then·follow·the·plan·step·by·step."},
       {"··Plan··the··whole·job·before·you·begin,", "then·follow·the·plan·step·by·step.······"},
       {40, 40}},
      {"a word longer than 25",
       {"The·word·abcdefghijklmnopqrstuvwxyzabcd·is·too·long·for·the·list."},
       {"The··word··abcdefghijklmnopqrstuvwxy··is", "too·long·for·the·list.·········"},
       {40, 31}},
      {"several spaces at the end of a line being ended",
       {"Save·your·work··abcdefghijklmnopqrstuvwxy"},
       {"Save" + s16 + "your" + s12 + "work", "abcdefghijklmnopqrstuvwxy·········"},
       {40, 34}},
      {"all eight tip lines",
       {"Work·in·good·light.", "Keep·your·tools·sharp.", "Put·each·tool·back", "where·it·belongs.",
        "Clean·up·as·you·go.", "Take·short·breaks.", "Never·rush·a·job.", "Enjoy·the·work."},
       {"Work··in··good··light.··Keep··your·tools", "sharp.··Put··each··tool··back··where··it",
        "belongs.··Clean·up·as·you·go.·Take·short", "breaks.··Never··rush··a··job.··Enjoy·the",
        "work.··"},
       {40, 40, 40, 40, 7}},
      {"a short tip",
       {"Close·the·lid·when·you·are·done."},
       {"Close·the·lid·when·you·are·done.········"},
       {40}},
      {"ending at column 40",
       {"Always·read·the·label·before·you·use·it."},
       {"Always·read·the·label·before·you·use·it."},
       {40}},
      {"ending at column 39",
       {"Always·read·the·label·before·you·use·it"},
       {"Always·read·the·label·before·you·use·it·"},
       {40}},
      {"an empty tip", {}, {"·········"}, {9}},
  };
  for (const LayoutCase& c : cases) {
    const std::vector<std::string> page = Layout(Tip(c.tip));
    std::vector<std::string> expected;
    for (const std::string& line : c.page) expected.push_back(Dots(line));
    EXPECT_EQ(page, expected) << c.name;
    std::vector<std::size_t> lengths;
    for (const std::string& line : page) lengths.push_back(line.size());
    // Catches a case whose expected page was itself typed with the wrong number of spaces.
    EXPECT_EQ(lengths, c.lengths) << c.name;
  }
}

TEST(TipLayout, JustifyDoublesTheLeftmostGapsFirst) {
  WorkLine line("abcdefghi jklmnopqrs  ");  // 20 characters and trailing spaces
  JustifyLine(line);
  // The trailing spaces are dropped first. The one gap then doubles from 1 to 16, and the next
  // doubling stops at 21, as 9 + 21 + 10 is 40.
  EXPECT_EQ(line.View(), "abcdefghi" + std::string(21, ' ') + "jklmnopqrs");
}

TEST(TipLayout, LinesThatCannotBeWidenedEndAndStayAsTheyAre) {
  const std::string word(25, 'w');
  // Two long words in a row: the first is alone on its line with nothing to widen.
  EXPECT_EQ(Layout(Tip({word + "·" + word})),
            (std::vector<std::string>{word, word + std::string(9, ' ')}));
  // Sixteen or more empty words, then a word that does not fit: a line of spaces only.
  const std::vector<std::string> spaces = Layout(Tip({std::string(30, ' '), word}));
  ASSERT_EQ(spaces.size(), 2u);
  // The spaces were trimmed when the line ended, leaving no gap to widen, but the empty line still
  // takes its place on the page.
  EXPECT_EQ(spaces[0], "");
  EXPECT_EQ(spaces[1], word + std::string(8, ' '));
  // Eight lines of 80 spaces: 640 empty words, all kept, none over 40.
  const std::vector<std::string> blank =
      Layout(Tip(std::vector<std::string>(8, std::string(80, ' '))));
  EXPECT_EQ(blank, (std::vector<std::string>{std::string(40, ' ')}));
  WorkLine no_space("nospace");
  JustifyLine(no_space);
  EXPECT_EQ(no_space.View(), "nospace");
}

TEST(TipLayout, NoWordIsLostPastTwoHundredWords) {
  // 8 lines of 40 one-letter words each: 320 words.
  std::string line;
  // Forty letters and 39 spaces make 79 characters. Twenty such words fill a page line, since a
  // 21st would need 41, so the 320 words take 16 lines.
  for (int i = 0; i < 40; ++i)
    line += (i ? " " : "") + std::string(1, static_cast<char>('a' + i % 26));
  const std::vector<std::string> page =
      Layout(Tip(std::vector<std::string>(8, line.substr(0, 79))));
  // Every word is one letter, so counting the letters counts the words.
  std::size_t letters = 0;
  for (const std::string& l : page)
    for (const char c : l) letters += c != ' ';
  EXPECT_EQ(letters, 8u * 40u);
}

// The words of a tip as they must come out: split at spaces, cut to 25, empty ones left out.
std::vector<std::string> WordsOf(const TipLines& tip) {
  std::vector<std::string> words;
  for (const auto& line : tip) {
    std::string_view text = line.View();
    while (!text.empty()) {
      const std::size_t end = std::min(text.find(' '), text.size());
      // The rest of an overlong word is dropped with it, not carried on as a word of its own.
      if (end > 0) words.emplace_back(text.substr(0, std::min<std::size_t>(end, 25)));
      text.remove_prefix(std::min(end + 1, text.size()));
    }
  }
  return words;
}

// Nothing is cut to 25 here, so a longer word on the page shows up as a difference from the tip's
// words.
std::vector<std::string> WordsOf(const std::vector<std::string>& page) {
  std::vector<std::string> words;
  for (const std::string& line : page) {
    std::size_t at = 0;
    while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
      const std::size_t end = std::min(line.find(' ', at), line.size());
      words.push_back(line.substr(at, end - at));
      at = end;
    }
  }
  return words;
}

TipLines RandomTip(std::mt19937& random) {
  TipLines tip;
  const int lines = std::uniform_int_distribution<int>(0, 8)(random);
  for (int i = 0; i < lines; ++i) {
    std::string text;
    // The loop below stops only once the target is reached, so the last word can carry the text
    // past 80. WordsOf reads the tip after Assign, so the comparison uses what was stored.
    const int target = std::uniform_int_distribution<int>(0, 80)(random);
    while (static_cast<int>(text.size()) < target) {
      const int spaces = std::uniform_int_distribution<int>(0, 9)(random) < 8 ? 1 : 2;
      // One word in ten is 15 to 30 letters long, so some pass the limit of 25.
      const int length = std::uniform_int_distribution<int>(0, 9)(random) == 0
                             ? std::uniform_int_distribution<int>(15, 30)(random)
                             : std::uniform_int_distribution<int>(1, 9)(random);
      text += std::string(static_cast<std::size_t>(spaces), ' ');
      for (int k = 0; k < length; ++k) text += static_cast<char>('a' + (k + i) % 26);
    }
    // The text is built with a space before each word; dropping the first one half the time gives
    // lines both with and without a leading space.
    const bool drop_first = !text.empty() && std::uniform_int_distribution<int>(0, 1)(random) == 1;
    tip[static_cast<std::size_t>(i)].Assign(text.substr(drop_first ? 1 : 0));
  }
  return tip;
}

TEST(TipLayout, PropertiesHoldForGeneratedTips) {
  // A fixed seed makes a failing round repeatable with the same standard library.
  std::mt19937 random(20261221);
  TipLines previous = RandomTip(random);
  for (int round = 0; round < 4000; ++round) {
    const TipLines tip = RandomTip(random);
    const std::vector<std::string> page = Layout(tip);
    ASSERT_FALSE(page.empty());
    for (std::size_t k = 0; k < page.size(); ++k) {
      ASSERT_LE(page[k].size(), 40u);
      // The last line is not justified and may be short or end in spaces.
      if (k + 1 == page.size()) continue;
      const std::string& line = page[k];
      // True if a space stands anywhere before the last letter, a leading one included, so there
      // is a gap to widen. Otherwise the line is empty or a single word.
      if (line.find_last_not_of(' ') != std::string::npos &&
          line.substr(0, line.find_last_not_of(' ')).find(' ') != std::string::npos) {
        EXPECT_EQ(line.size(), 40u) << "round " << round << " line " << k;
        EXPECT_NE(line.back(), ' ');
      } else {
        EXPECT_EQ(line.find(' '), std::string::npos) << "an unwidenable line gained spaces";
      }
    }
    // Leaves out empty words on both sides, so widened gaps do not matter, but a lost, split or
    // reordered word does.
    EXPECT_EQ(WordsOf(page), WordsOf(tip)) << "round " << round;
    // The count told without a layout is the layout's own.
    PageLines laid_out;
    LayoutTip(tip, laid_out);
    EXPECT_EQ(PageLinesFilled(tip), PageLinesUsed(laid_out)) << "round " << round;
    // The quick answer never passes a tip that the layout takes past the whole lines.
    if (SurelyFitsWholeLines(tip)) {
      EXPECT_LE(page.size(), 15u) << "round " << round;
    }
    // Laid out after another tip, the result is the same.
    PageLines first, again;
    LayoutTip(tip, first);
    // The page is filled by another tip before it is used again, so anything left over from that
    // one would make it differ from the fresh page.
    LayoutTip(previous, again);
    LayoutTip(tip, again);
    EXPECT_TRUE(first == again);
    previous = tip;
  }
}

// The quick answer spares the layout for a tip of a few short lines, and leaves it to the
// layout wherever the page could be filled: lines of two-letter words fill it soonest.
TEST(TipLayout, OnlyTipsTooShortToFillThePageSurelyFit) {
  const TipLines short_tip = Tip({"Save·early,·save·often.", "", "··--·Anonymous"});
  EXPECT_TRUE(SurelyFitsWholeLines(short_tip));
  std::string two_letter_words;
  while (two_letter_words.size() < 78) two_letter_words += "ab ";
  for (std::size_t count = 1; count <= 8; ++count) {
    // Each line is 26 times "ab " and then "zz", 80 characters and 27 words. A page line takes 13
    // of them in 38 characters, so seven lines, 189 words, still fit in 15 page lines, while
    // eight, 216 words, need 17.
    const TipLines tip = Tip(std::vector<std::string>(count, two_letter_words + "zz"));
    if (Layout(tip).size() > 15) {
      EXPECT_FALSE(SurelyFitsWholeLines(tip)) << count << " lines";
    }
  }
  // Makes sure the check inside the loop was reached at least once.
  EXPECT_GT(Layout(Tip(std::vector<std::string>(8, two_letter_words + "zz"))).size(), 15u);
}

}  // namespace
}  // namespace tipview
