// tiplib build: what it makes of a source, what it refuses, and what comes back.
#include "page_texts.h"
#include "settings_texts.h"
#include "tiplib_tests.h"

namespace tipview::testing {
namespace {

// The three tips try what a round trip could lose: characters outside ASCII, an empty first line
// and leading blanks. The source ends without a closing separator, so extract must not add one for
// the comparison of whole texts to hold.
TEST(Tiplib, BuildThenExtractGivesTheSourceBack) {
  TempDir dir;
  const std::string source =
      "Café au lait: ½ price ☺\n"
      "Box ╔═╗ and arrows ←→ and α·ß\n"
      "%\n"
      "\n"
      "A tip whose first line is empty\n"
      "%\n"
      "  indented\n";
  WriteFile("source.txt", source);
  const Output built = Tiplib({"build", "source.txt", "-o", "lib.ran"});
  ASSERT_EQ(built.status, 0) << built.err;
  // A record is eight lines of 81 bytes, a length byte and room for 80 characters, so 8 * 81 = 648
  // bytes a tip. That is also why the stored text of the first line starts at byte 1, past its
  // length.
  EXPECT_EQ(ReadFile("lib.ran").size(), 3u * 648u);
  const Output extracted = Tiplib({"extract", "lib.ran"});
  EXPECT_EQ(extracted.status, 0);
  EXPECT_EQ(extracted.out, source);
  // The bytes stored are code page 437.
  EXPECT_EQ(ReadFile("lib.ran").substr(1, 4), "Caf\x82");
}

// The separators before the first tip and after the last make no tips of their own, and the blank
// line before a separator is dropped. With no -o given, build writes tips.ran in the current
// directory, which the extract then reads.
TEST(Tiplib, CookieFilesWithASeparatorAfterEveryTipAndCrLfEndsBuild) {
  TempDir dir;
  WriteFile("cookies", "%\r\none\r\n%\r\ntwo\r\n\r\n%\r\n");
  ASSERT_EQ(Tiplib({"build", "cookies"}).status, 0);
  EXPECT_EQ(Tiplib({"extract", "tips.ran"}).out, "one\n%\ntwo\n");
}

// Messages name the source, line and column, both counted from 1, with columns in characters and
// not bytes. In the first case "smile " takes six columns on the third line, so the character
// refused stands at 3:7. The overlong line is reported at column 81, the first past the limit, and
// a tip of too many lines at its ninth line, with no column.
TEST(Tiplib, BuildErrorsNameTheLineAndColumnAndWriteNothing) {
  struct Case {
    const char* name;
    std::string source;
    std::string message;  // what the error output must hold
  };
  const Case cases[] = {
      {"no code page 437 form", "fine\n%\nsmile \xF0\x9F\x98\x80 now\n",
       "source.txt:3:7: U+1F600 \xF0\x9F\x98\x80 has no code page 437 form"},
      {"a glyph the viewer acts on", "note \xE2\x99\xAA\n",
       "source.txt:1:6: U+266A \xE2\x99\xAA would act as a control on the viewer's screen"},
      {"a control character", "bell \x07 here\n",
       "source.txt:1:6: the control character U+0007 (bell) has no place in a tip: remove it"},
      {"line too long", "ok\n" + std::string(81, 'x') + "\n",
       "source.txt:2:81: line longer than 80 characters (81)"},
      {"more than 8 lines", "1\n2\n3\n4\n5\n6\n7\n8\n9\n",
       "source.txt:9: tip of more than 8 lines"},
      // After ASCII alone, the first byte that is not UTF-8 says what the file is, once.
      {"not UTF-8 later on, after ASCII", "good\n%\nbad \xFF byte\n",
       "source.txt:3: not UTF-8 text; if it is Latin-1, convert it first"},
      {"Windows-1252 quotes", "good\n%\n\x93quoted\x94\n",
       "source.txt:3: not UTF-8 text; if it is Windows-1252, convert it first: iconv -f cp1252 "
       "-t utf-8 source.txt > tips.txt, or build it as it is with --from cp1252"},
      {"no tip", "%\n", "no tip in the source"},
      {"empty", "", "no tip in the source"},
      {"a binary file",
       std::string("\x7f"
                   "ELF\x02\x01\x00\x00",
                   8) +
           "\n%\nx\n",
       "source.txt: not text (it holds a NUL byte"},
      {"a NUL byte far into the file",
       [] {
         // The numbered tips come to 228,890 bytes of good text before the NUL, so a check of just
         // the start of the file would miss it.
         std::string many;
         for (int i = 0; i < 20000; ++i) many += "tip " + std::to_string(i) + "\n%\n";
         // The length 4 is given because a string built from the literal alone would end at the
         // NUL and leave it out of the source.
         return many + std::string("x\0y\n", 4);
       }(),
       "source.txt: not text (it holds a NUL byte"},
      {"not UTF-8 from the start", "caf\xE9 cr\xE8me\n",
       "source.txt:1: not UTF-8 text; if it is Latin-1, convert it first: iconv -f latin1 -t "
       "utf-8 source.txt"},
  };
  // Each case has a directory of its own, so a tips.ran found after the build can only have come
  // from that build.
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile("source.txt", c.source);
    const Output built = Tiplib({"build", "source.txt"});
    EXPECT_EQ(built.status, 1) << c.name;
    EXPECT_NE(built.err.find(c.message), std::string::npos) << c.name << ": " << built.err;
    EXPECT_FALSE(testing::FileExists("tips.ran")) << c.name;
  }
}

// Cookie files as they are found: tabs, a byte order mark, CR LF, typographic punctuation,
// a bullet, empty tips between separators.
TEST(Tiplib, RealCookieFilesBuildWithTheirCharactersGivenTheNearestForm) {
  // The source packs the oddities together: a byte order mark right before the first separator,
  // which must still count as a separator, then typographic characters, tabs, and runs of
  // separators with nothing or just blanks between them.
  TempDir dir;
  WriteFile("cookies",
            "\xEF\xBB\xBF%\r\n"
            "\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x94 it\xE2\x80\x99s\xE2\x80\xA6 "
            "\xE2\x80\xA2 done\xC2\xA0now\r\n"
            "\t\t-- Author\r\n"
            "%\r\n%\r\n   \r\n%\r\n"
            "second\r\n%\r\n");
  const Output built = Tiplib({"build", "cookies"});
  ASSERT_EQ(built.status, 0) << built.err;
  // The seven are the two double quotes, the dash, the apostrophe, the ellipsis, the bullet and
  // the no-break space. The byte order mark and the expanded tabs are not counted.
  EXPECT_NE(built.err.find("7 characters given the nearest form"), std::string::npos) << built.err;
  // One empty tip lies between two adjacent separators and the other holds three blanks. The
  // separators that open and close the file add none to the count.
  EXPECT_NE(built.err.find("2 empty tips left out"), std::string::npos) << built.err;
  EXPECT_NE(built.err.find("wrote 2 tips to tips.ran"), std::string::npos) << built.err;
  // Two tabs come out as 16 blanks, a tab stop every eight columns. The bullet, stored as byte F9,
  // comes back as U+2219, so what show prints differs from the source here by design of the table
  // of nearest forms.
  EXPECT_EQ(Tiplib({"show", "tips.ran", "1"}).out,
            "\"Quoted\" - it's... \xE2\x88\x99 done now\n" + std::string(16, ' ') + "-- Author\n");
  // The bullet is stored as code page 437's small bullet, never as byte 7.
  EXPECT_EQ(ReadFile("tips.ran").find('\a'), std::string::npos);
  EXPECT_EQ(Tiplib({"check", "tips.ran"}).status, 0);
}

TEST(Tiplib, TheNearestFormsTable) {
  // The forms are code page 437 bytes, not UTF-8, hence the single byte F9 for the bullet. The
  // zero-width space has an empty form, which removes it. That differs from having no form at all,
  // which is the answer for characters the code page holds itself.
  const std::pair<char32_t, std::string_view> forms[] = {
      {U'\u2019', "'"},   {U'\u2018', "'"},  {U'\u201A', "'"},  {U'\u2032', "'"},
      {U'\u201C', "\""},  {U'\u201D', "\""}, {U'\u201E', "\""}, {U'\u2033', "\""},
      {U'\u2013', "-"},   {U'\u2014', "-"},  {U'\u2012', "-"},  {U'\u2212', "-"},
      {U'\u2026', "..."}, {U'\u00A0', " "},  {U'\u2009', " "},  {U'\u2022', "\xF9"},
      {U'\u200B', ""},
  };
  for (const auto& [code_point, form] : forms) EXPECT_EQ(NearestForm(code_point), form);
  // Characters code page 437 has stay themselves.
  for (const char32_t own : {U'é', U'½', U'╔', U'\u00B7'}) EXPECT_FALSE(NearestForm(own));
  // The same characters go through the whole conversion as well, where a count above 0 would make
  // build report a replacement that did not happen.
  for (const char32_t own : {U'é', U'½', U'╔', U'\u00B7'}) {
    std::string utf8;
    AppendUtf8(utf8, own);
    EXPECT_EQ(ToCp437(utf8).replaced, 0u);
  }
}

// A tip the page cannot show whole is refused by the viewer's own layout; words the page
// cuts are warned about but built.
TEST(Tiplib, WhatDoesNotFitThePageIsRefusedAndLongWordsAreWarnedAbout) {
  TempDir dir;
  // Seven lines of eighty lay out to 15 page lines, eight to 17.
  std::vector<std::string> lines(8, testing::LongTipLine());
  std::string fifteen, seventeen;
  for (int i = 0; i < 7; ++i) fifteen += lines[0].substr(0, 77) + "\n";
  for (const std::string& line : lines) seventeen += line + "\n";
  WriteFile("fits", fifteen + "%\nsee https://example.org/a/very/long/path/indeed\n");
  const Output built = Tiplib({"build", "fits"});
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_NE(
      built.err.find("fits:9:5: warning: the word https://example.org/a/very/long/path/indeed"),
      std::string::npos)
      << built.err;
  // Exactly one line over: the sixteenth would stand under the version line.
  std::string sixteen;
  // The number of words that fills exactly sixteen page lines is searched for with the viewer's
  // own layout and not written down, so the test follows the layout if it changes. The assertion
  // after the loop catches a search that found none.
  for (int words = 100; words < 320 && sixteen.empty(); ++words) {
    std::string text;
    // Each line takes 27 two-letter words, 27 * 3 - 1 = 80 characters, and its line end makes 81.
    // At a size of 77 another word still fits; at 80 the remainder is 80, so the next word starts
    // a new line.
    for (int w = 0; w < words; ++w) text += (text.size() % 81 >= 78 ? "\nab" : (w ? " ab" : "ab"));
    TipLines tip;
    std::size_t line = 0, start = 0;
    // A tip has room for eight lines. Beyond 8 * 27 = 216 words the text has a ninth, and the
    // bound on the line, here and for the last piece, keeps the copy inside the array.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos && line < 8;
         start = end + 1)
      tip[line++].Assign(text.substr(start, end - start));
    if (line < 8) tip[line].Assign(text.substr(start));
    PageLines page;
    LayoutTip(tip, page);
    // Rows count from 0: text in row 15 with row 16 empty means sixteen lines are used, one more
    // than the viewer shows whole.
    if (!page[15].empty() && page[16].empty()) sixteen = text + "\n";
  }
  ASSERT_FALSE(sixteen.empty());
  WriteFile("sixteen", sixteen);
  const Output one_over = Tiplib({"build", "sixteen", "-o", "sixteen.ran"});
  EXPECT_EQ(one_over.status, 1);
  EXPECT_NE(one_over.err.find("tip fills 16 page lines"), std::string::npos) << one_over.err;
  WriteFile("over", "short\n%\n" + seventeen);
  const Output refused = Tiplib({"build", "over"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("over:3: tip fills 17 page lines; the viewer shows 15 whole"),
            std::string::npos)
      << refused.err;
  // The first build left tips.ran with two tips, 1296 bytes. If the file is there it must still
  // have that size, since a refused build may not replace an older library.
  EXPECT_FALSE(testing::FileExists("tips.ran") && ReadFile("tips.ran").size() != 2 * 648u);
}

TEST(Tiplib, ALibraryHoldsAtMost32767Tips) {
  TempDir dir;
  std::string source;
  // One tip more than a library holds: 32767 is the largest signed 16-bit number. The exact limit
  // is tried from the other side in the tests of the edges.
  for (int i = 0; i < 32768; ++i) source += "t\n%\n";
  WriteFile("many", source);
  const Output built = Tiplib({"build", "many"});
  EXPECT_EQ(built.status, 1);
  EXPECT_NE(built.err.find("holds 32768 tips, and a library holds at most 32767"),
            std::string::npos)
      << built.err;
  EXPECT_FALSE(testing::FileExists("tips.ran"));
  // A library over the limit can still come from elsewhere, so check is given one made directly:
  // 32768 empty records, about 21 million bytes.
  WriteFile("big.ran", std::string(32768 * 648, '\0'));
  EXPECT_NE(Tiplib({"check", "big.ran"}).out.find("more than 32767 records"), std::string::npos);
}

// At the cap and either side of it: 19 and 20 problems are all shown, with no count after
// them; the 21st is counted, in the singular.
TEST(Tiplib, TheProblemsShownAtTheirLimit) {
  TempDir dir;
  const struct {
    int problems;
    const char* last_shown;
    const char* counted;  // nothing where none is counted
  } cases[] = {
      {19, "s:37:6: U+2603", nullptr},
      {20, "s:39:6: U+2603", nullptr},
      {21, "s:39:6: U+2603", "... and 1 more problem (--all-problems shows them)\n"},
      {22, "s:39:6: U+2603", "... and 2 more problems (--all-problems shows them)\n"},
  };
  for (const auto& c : cases) {
    std::string source;
    for (int i = 0; i < c.problems; ++i) source += "snow \xE2\x98\x83\n%\n";
    WriteFile("s", source);
    const Output built = Tiplib({"build", "s"});
    EXPECT_NE(built.err.find(c.last_shown), std::string::npos) << c.problems << "\n" << built.err;
    // Counting the messages catches one shown past the cap, which looking for the last expected
    // one would not.
    EXPECT_EQ(Occurrences(built.err, ": U+2603"),
              static_cast<std::size_t>(std::min(c.problems, 20)))
        << c.problems;
    if (c.counted) {
      EXPECT_NE(built.err.find(c.counted), std::string::npos) << c.problems << "\n" << built.err;
    } else {
      // The words searched for lack the plural ending, so they match the singular and the plural
      // of the closing count alike.
      EXPECT_EQ(built.err.find("more problem"), std::string::npos) << c.problems << "\n"
                                                                   << built.err;
    }
  }
}

TEST(Tiplib, ProblemsComeInLineOrderAndStopAfterTwenty) {
  TempDir dir;
  std::string source;
  for (int i = 0; i < 30; ++i) source += "snow \xE2\x98\x83\n%\n";
  WriteFile("s", source);
  const Output built = Tiplib({"build", "s"});
  EXPECT_EQ(built.status, 1);
  EXPECT_NE(built.err.find("s:1:6: U+2603"), std::string::npos);
  EXPECT_NE(built.err.find("s:39:6: U+2603"), std::string::npos);
  EXPECT_LT(built.err.find("s:1:6:"), built.err.find("s:39:6:"));
  EXPECT_EQ(built.err.find("s:41:6:"), std::string::npos);
  EXPECT_NE(built.err.find("... and 10 more problems"), std::string::npos) << built.err;
  // The reason is a character, not the size: said so, with the ways out.
  EXPECT_NE(built.err.find("30 tips have errors; nothing written (--skip leaves them out, "
                           "--replace puts ?"),
            std::string::npos)
      << built.err;
  const Output every = Tiplib({"build", "s", "--all-problems"});
  EXPECT_NE(every.err.find("s:59:6: U+2603"), std::string::npos) << every.err;
  EXPECT_EQ(every.err.find("more problems"), std::string::npos) << every.err;
  // A skipped tip's reason and warnings come in line order too: a character on its first
  // line before a long word further down.
  WriteFile("mixed", "snow \xE2\x98\x83\n2\n" + std::string(30, 'w') + "\n%\nkept\n");
  // The last tip has no fault, so with --skip there is something to write and the build succeeds.
  // The 30-letter word is longer than the 25 letters the page keeps of a word, which gives the
  // skipped tip a warning beside its error.
  const Output skipped = Tiplib({"build", "mixed", "--skip"});
  ASSERT_EQ(skipped.status, 0) << skipped.err;
  const std::size_t reason = skipped.err.find("mixed:1:6: skipped: U+2603");
  const std::size_t warning = skipped.err.find("mixed:3:1: warning: the word");
  ASSERT_NE(reason, std::string::npos) << skipped.err;
  ASSERT_NE(warning, std::string::npos) << skipped.err;
  EXPECT_LT(reason, warning) << skipped.err;
}

TEST(Tiplib, WrapAndSkipMakeLongCookiesFit) {
  TempDir dir;
  std::string paragraph;
  // The thirty words make one line of 10 * 6 + 20 * 7 = 200 characters, too long as it stands but
  // easily broken at its blanks. The 729 x's of the next tip have no blank to break at.
  for (int i = 0; i < 30; ++i) paragraph += "word" + std::to_string(i) + " ";
  WriteFile("long", paragraph + "\n%\n" + std::string(9 * 81, 'x') + "\n%\nshort\n");
  const Output plain = Tiplib({"build", "long"});
  EXPECT_EQ(plain.status, 1);
  // The advice to use --wrap is given when the option is absent. Once it is in use, the advice
  // would lead nowhere and must be gone, though the build still fails.
  EXPECT_NE(plain.err.find("--wrap re-flows"), std::string::npos) << plain.err;
  const Output wrapped = Tiplib({"build", "long", "--wrap"});
  EXPECT_EQ(wrapped.status, 1);  // the unbreakable word still fails
  EXPECT_EQ(wrapped.err.find("--wrap re-flows"), std::string::npos) << wrapped.err;
  const Output skipped = Tiplib({"build", "long", "--wrap", "--skip"});
  ASSERT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_NE(skipped.err.find("long:3:81: skipped: line longer than 80"), std::string::npos)
      << skipped.err;
  EXPECT_NE(skipped.err.find("skipped 1 tip, each named above"), std::string::npos) << skipped.err;
  const Output listed = Tiplib({"list", "tips.ran"});
  EXPECT_EQ(listed.out.substr(0, 8), "1\tword0 ");
  // A skipped tip leaves no gap in the numbers: "short" is third in the source but second in the
  // library.
  EXPECT_NE(listed.out.find("2\tshort\n"), std::string::npos);
  const Output shown = Tiplib({"show", "tips.ran", "1"});
  for (const std::string line : {"word0", "word29"})
    EXPECT_NE(shown.out.find(line), std::string::npos);
  // When every tip is dropped, the summary says so.
  WriteFile("none", std::string(81, 'x') + "\n%\n" + std::string(82, 'y') + "\n");
  const Output all = Tiplib({"build", "none", "--skip"});
  // Even with --skip a build that has no tip left is a failure, so a script does not take it for a
  // library written.
  EXPECT_EQ(all.status, 1);
  EXPECT_NE(all.err.find("all 2 tips were skipped"), std::string::npos) << all.err;
  WriteFile("one", std::string(81, 'x') + "\n");
  const Output one = Tiplib({"build", "one", "--skip"});
  EXPECT_EQ(one.status, 1);
  EXPECT_NE(one.err.find("the one tip was skipped; nothing written"), std::string::npos) << one.err;
}

TEST(Tiplib, ShowPageUsesTheViewersLayout) {
  TempDir dir;
  WriteFile("s", "Keep it simple: abcdefghijklmnopqrstuvwxy is the rule.\n");
  ASSERT_EQ(Tiplib({"build", "s"}).status, 0);
  // The page is 40 columns wide. "Keep it simple:" takes 15, and a blank and the 25-letter word
  // would make 41, so the word moves down. The first line is then stretched to the full width, 4 +
  // 16 + 2 + 11 + 7 = 40, while the last keeps single blanks.
  EXPECT_EQ(Tiplib({"show", "tips.ran", "1", "--page"}).out,
            "Keep" + std::string(16, ' ') + "it" + std::string(11, ' ') + "simple:\n" +
                "abcdefghijklmnopqrstuvwxy is the rule.\n")
      << "the page's lines, without the blanks past the text";
  // The library holds one tip, so number 2 is out of range. That and a number that is no number
  // both end with 1, not with the 2 that wrong usage gives.
  EXPECT_EQ(Tiplib({"show", "tips.ran", "2"}).status, 1);
  EXPECT_EQ(Tiplib({"show", "tips.ran", "x"}).status, 1);
}

TEST(Tiplib, CheckReportsWhatTheViewerWouldStumbleOn) {
  TempDir dir;
  WriteFile("clean.ran", testing::Library({"a", "b"}));
  const Output clean = Tiplib({"check", "clean.ran"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "clean.ran: 2 records\n");

  std::string odd = testing::Record({"a"}) + std::string(648, '\0') + testing::Record({"c"});
  // Byte 81 is the length byte of the first record's second line, as each line takes 81 bytes. The
  // 648 zero bytes after that record are eight lines of length 0, an empty record, and the seven
  // letters added at the end are too few for a record.
  odd[81] = static_cast<char>(90);
  odd += "partial";
  WriteFile("odd.ran", odd);
  const Output findings = Tiplib({"check", "odd.ran"});
  EXPECT_EQ(findings.status, 1);
  // Just the whole records are counted; the seven bytes left over are reported apart.
  EXPECT_NE(findings.out.find("3 records"), std::string::npos);
  EXPECT_NE(findings.out.find("trailing partial record of 7 bytes"), std::string::npos);
  EXPECT_NE(findings.out.find("record 1 line 2: length byte 90 over 80"), std::string::npos);
  EXPECT_NE(findings.out.find("record 2 is empty"), std::string::npos);

  // Records extract cannot give back as they are, and bytes the viewer acts on.
  WriteFile("lossy.ran", testing::Record({"%"}) + testing::Record({std::string("a\0b", 3)}) +
                             testing::Record({"ring\a", "back\b", "feed\n", "return\r"}) +
                             testing::Record({"fine"}));
  const Output lossy = Tiplib({"check", "lossy.ran"});
  EXPECT_EQ(lossy.status, 1);
  EXPECT_NE(lossy.out.find("record 1 line 1: a line holding only %"), std::string::npos);
  EXPECT_NE(lossy.out.find("record 2 line 1: a NUL byte"), std::string::npos);
  for (const char* control :
       {"line 1: byte 7,", "line 2: byte 8,", "line 3: byte 10,", "line 4: byte 13,"})
    EXPECT_NE(lossy.out.find("record 3 " + std::string(control) +
                             " which the viewer acts on as a screen control"),
              std::string::npos)
        << control << ": " << lossy.out;
  // The fourth record is ordinary text, put last to show that findings stay with the records they
  // belong to.
  EXPECT_EQ(lossy.out.find("record 4"), std::string::npos) << lossy.out;

  WriteFile("empty.ran", "");
  EXPECT_EQ(Tiplib({"check", "empty.ran"}).status, 1);
  EXPECT_EQ(Tiplib({"check", "missing.ran"}).status, 1);
}

TEST(Tiplib, InitWritesTheStandardFilesAndNeverOverwrites) {
  TempDir dir;
  ASSERT_EQ(Tiplib({"init"}).status, 0);
  EXPECT_EQ(ReadFile("tipparam"), kStandardSettingsText);
  EXPECT_GE(ReadFile("tips.ran").size(), 40u * 648u);
  EXPECT_EQ(ReadFile("tips.ran").size() % 648, 0u);
  WriteFile("tipparam", "mine");
  WriteFile("tips.ran", "mine too");
  EXPECT_EQ(Tiplib({"init", "."}).status, 0);
  EXPECT_EQ(ReadFile("tipparam"), "mine");
  EXPECT_EQ(ReadFile("tips.ran"), "mine too");
  // Another letter case is the same file.
  TempDir other;
  WriteFile("TipParam", "theirs");
  Tiplib({"init"});
  EXPECT_EQ(ReadFile("TipParam"), "theirs");
  // Where the file system ignores letter case both names open the same file, so finding tipparam
  // is allowed as long as it holds the user's text. Elsewhere init must not have made a second
  // file beside TipParam.
  EXPECT_FALSE(testing::FileExists("tipparam") && ReadFile("tipparam") != "theirs");
}

// Nothing of the user's is ever removed or overwritten by mistake.
TEST(Tiplib, NeverLosesAByteOfTheUsers) {
  TempDir dir;
  // These names are ones a program might pick for its own scratch files, so the test puts the
  // user's files there first. The listing of the directory further down also shows that no scratch
  // file stays behind.
  WriteFile("tipparam.new", "mine");
  WriteFile("tips.ran.new", "mine too");
  ASSERT_EQ(Tiplib({"init"}).status, 0);
  EXPECT_EQ(ReadFile("tipparam.new"), "mine");
  EXPECT_EQ(ReadFile("tips.ran.new"), "mine too");
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"tipparam", "tipparam.new", "tips.ran", "tips.ran.new"}));

  // The source is never the output, under any name.
  WriteFile("src", "one\n");
  std::filesystem::create_symlink("src", "alias");
  // The three names reach one file directly, through a link and by another spelling. Comparing the
  // names as text would catch just the first, and the other two would overwrite the source.
  for (const char* output : {"src", "alias", "./src"}) {
    const Output built = Tiplib({"build", "src", "-o", output});
    EXPECT_EQ(built.status, 1) << output;
    EXPECT_NE(built.err.find("is the source itself"), std::string::npos) << output;
    EXPECT_EQ(ReadFile("src"), "one\n") << output;
  }

  // An existing library keeps its mode and stays a link to where it was.
  std::filesystem::create_directory("real");
  WriteFile("real/lib.ran", "old");
  chmod("real/lib.ran", 0640);
  std::filesystem::create_symlink("real/lib.ran", "lib.ran");
  ASSERT_EQ(Tiplib({"build", "src", "-o", "lib.ran"}).status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink("lib.ran"));
  EXPECT_EQ(ReadFile("real/lib.ran").size(), 648u);
  struct stat info;
  ASSERT_EQ(stat("real/lib.ran", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(Tiplib, OutputThatCannotBeWrittenIsAnError) {
  TempDir dir;
  WriteFile("lib.ran", testing::Library({"a", "b"}));
  for (const std::vector<std::string>& command : {std::vector<std::string>{"extract", "lib.ran"},
                                                  {"list", "lib.ran"},
                                                  {"show", "lib.ran", "1"},
                                                  {"check", "lib.ran"},
                                                  {"--help"},
                                                  {"build", "--help"}}) {
    // Linux's /dev/full refuses each write with ENOSPC, which stands in for a full disk without
    // needing one.
    const int full_fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full_fd, 0);
    TextOut full(full_fd, TextOut::Lines::kAsWritten, true);
    TextOut err;
    // The writer may hold text back until it is flushed, so the command has to flush and look at
    // the result before it returns. Otherwise short output such as this would be lost with a
    // status of 0.
    EXPECT_EQ(RunTiplib(command, full, err), 1) << command[0];
    close(full_fd);
    EXPECT_NE(err.Text().find("cannot write the output: disk full"), std::string::npos)
        << command[0] << ": " << err.Text();
  }
  // A library to standard output comes whole, or not at all.
  WriteFile("src", "one\n%\ntwo\n");
  const Output built = Tiplib({"build", "src", "-o", "-"});
  ASSERT_EQ(built.status, 0) << built.err;
  // The size is exactly two records, so the message about what was written must go to the error
  // output, where it cannot mix with the library's bytes.
  EXPECT_EQ(built.out.size(), 2 * 648u);
  EXPECT_NE(built.err.find("wrote 2 tips to standard output"), std::string::npos);
}

TEST(Tiplib, TheSampleLibraryHoldsAYearOfTipsThatEachFitOnePage) {
  const ParseResult sample = ParseTipSource(SampleLibrarySource());
  ASSERT_TRUE(sample.errors.empty());
  EXPECT_GE(sample.tips.size(), 365u);
  for (std::size_t i = 0; i < sample.tips.size(); ++i) {
    TipLines lines;
    for (std::size_t k = 0; k < sample.tips[i].size(); ++k) lines[k].Assign(sample.tips[i][k]);
    PageLines page;
    LayoutTip(lines, page);
    // The last body row is the one the version line stands on, so a sample tip has to leave it
    // empty to be seen whole.
    EXPECT_TRUE(page[kBodyLinesShown - 1].empty()) << "tip " << i + 1 << " needs the version row";
  }
  // A source in memory is read as a file is: a NUL byte makes it no text.
  const ParseResult binary = ParseTipSource(std::string("one\n%\ntw\0o\n", 11));
  ASSERT_EQ(binary.errors.size(), 1u);
  EXPECT_EQ(binary.errors[0].message, "not UTF-8 text");
}

TEST(Tiplib, UsageHelpAndVersion) {
  // Wrong usage ends with 2, which tells it apart from a command that was understood and failed
  // with 1.
  EXPECT_EQ(Tiplib({}).status, 2);
  EXPECT_EQ(Tiplib({"frobnicate"}).status, 2);
  EXPECT_EQ(Tiplib({"build"}).status, 2);
  EXPECT_EQ(Tiplib({"build", "x", "--bogus"}).status, 2);
  EXPECT_EQ(Tiplib({"--version"}).out, "tiplib " + std::string(kVersion) + "\n");
  for (const char* command : {"build", "list", "show", "check", "extract", "init"}) {
    const Output help = Tiplib({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    // A search backwards from position 0 can match only at the start, so this asks whether the
    // help begins with the usage line.
    EXPECT_EQ(help.out.rfind(std::string("usage: tiplib ") + command, 0), 0u) << command;
  }
  EXPECT_NE(Tiplib({"--help"}).out.find("tiplib extract LIB"), std::string::npos);
}

// The edges of what a library can hold and give back.
TEST(TiplibEdges, WhatBuildRefusesAndWhatExtractAndShowGiveBack) {
  struct Case {
    const char* name;
    std::string source;
    std::string message;
  };
  const Case refused[] = {
      {"a line that is % once a zero-width space is gone", "ok\n\xE2\x80\x8B%\n",
       "source.txt:2:1: a line that reads as %"},
      {"the glyph of byte 8", "inverse \xE2\x97\x98 bullet\n",
       "source.txt:1:9: U+25D8 \xE2\x97\x98 would act as a control"},
      {"the glyph of byte 7", "a \xE2\x80\xA2 dot\n", ""},  // the bullet has a form of its own
      {"the glyph of byte 13", "note \xE2\x99\xAA\n", "would act as a control"},
  };
  for (const Case& c : refused) {
    TempDir dir;
    WriteFile("source.txt", c.source);
    const Output built = Tiplib({"build", "source.txt"});
    // An empty message marks the case that must build. The bullet is the glyph of byte 7 but is
    // stored as F9, so it does not meet the refusal of the other control glyphs.
    if (c.message.empty()) {
      EXPECT_EQ(built.status, 0) << c.name << ": " << built.err;
      continue;
    }
    EXPECT_EQ(built.status, 1) << c.name;
    EXPECT_NE(built.err.find(c.message), std::string::npos) << c.name << ": " << built.err;
  }

  {
    // Set on a line of its own by the re-flow, a lone % would come back as a separator.
    TempDir dir;
    // The x's fill a line of 80 to its end, so the re-flow can only put the % on the next line by
    // itself. The error names 1:1, where the source line starts, since the re-flowed line has no
    // place in the source.
    WriteFile("source.txt", std::string(80, 'x') + " %\n");
    const Output wrapped = Tiplib({"build", "source.txt", "--wrap"});
    EXPECT_EQ(wrapped.status, 1);
    EXPECT_NE(wrapped.err.find("source.txt:1:1: a line that reads as % once re-flowed"),
              std::string::npos)
        << wrapped.err;
  }

  // Exactly 32767 tips is a library; the last one shows.
  TempDir dir;
  std::string source;
  for (int i = 1; i <= 32767; ++i) source += "t" + std::to_string(i) + "\n%\n";
  WriteFile("many", source);
  ASSERT_EQ(Tiplib({"build", "many", "-o", "many.ran"}).status, 0);
  EXPECT_EQ(ReadFile("many.ran").size(), 32767u * 648u);
  EXPECT_EQ(Tiplib({"show", "many.ran", "32767"}).out, "t32767\n");
  EXPECT_EQ(Tiplib({"check", "many.ran"}).status, 0);

  // An empty first or last record gets a separator of its own, so extract keeps it.
  WriteFile("gaps.ran", testing::Record({}) + testing::Record({"b"}) + testing::Record({}));
  // Read in order: an opening separator, the empty first tip, a separator, "b", a separator, the
  // empty last tip, and a closing separator.
  EXPECT_EQ(Tiplib({"extract", "gaps.ran"}).out, "%\n%\nb\n%\n%\n");
}

// The sixteenth page line shows only past the version line, whatever its length.
TEST(TiplibEdges, ShowPageCoversWhatTheVersionLineStandsOver) {
  TempDir dir;
  std::vector<std::string> lines(8, std::string(39, 'a') + " " + std::string(39, 'b'));
  std::string source;
  for (const std::string& line : lines) source += line + "\n";
  WriteFile("s", source);
  // Each line holds two words of 39 letters, cut to 25 on the page. Two of them with a blank need
  // 51 columns of 40, so each takes a row and eight lines fill 16. As build refuses such a tip,
  // the record is written directly below.
  ASSERT_EQ(Tiplib({"build", "s", "--skip"}).status, 1) << "eight such lines do not fit";
  WriteFile("long.ran", testing::Record(lines));
  const Output shown = Tiplib({"show", "long.ran", "1", "--page"});
  std::vector<std::string> rows;
  std::istringstream in(shown.out);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  ASSERT_EQ(rows.size(), 16u) << shown.out;
  // The words cut to 25 stand one a line: a, b, a, ... so line 15 is a's, line 16 b's.
  EXPECT_EQ(rows[14], std::string(25, 'a'));  // page line 15, whole
  // The columns under the version line are shown as blanks, and the rest of the cut word must
  // follow at its own columns and not move left.
  EXPECT_EQ(rows[15].substr(0, kVersionLineWidth), std::string(kVersionLineWidth, ' '));
  EXPECT_EQ(rows[15].substr(kVersionLineWidth, 25 - kVersionLineWidth),
            std::string(25 - kVersionLineWidth, 'b'));
  EXPECT_NE(shown.err.find("the version line covers the start of line 16"), std::string::npos);
}

}  // namespace
}  // namespace tipview::testing
