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
#include "cp437_text.h"
#include "library_file.h"
#include "sample_library.h"
#include "test_support.h"
#include "tip_layout.h"
#include "tip_source.h"
#include "version.h"

namespace tipview {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

struct Output {
  int status;
  std::string out, err;
};

Output Tiplib(std::vector<std::string> arguments) {
  TextOut out, err;
  const int status = RunTiplib(arguments, out, err);
  return {status, out.Text(), err.Text()};
}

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
  EXPECT_EQ(ReadFile("lib.ran").size(), 3u * 648u);
  const Output extracted = Tiplib({"extract", "lib.ran"});
  EXPECT_EQ(extracted.status, 0);
  EXPECT_EQ(extracted.out, source);
  // The bytes stored are code page 437.
  EXPECT_EQ(ReadFile("lib.ran").substr(1, 4), "Caf\x82");
}

TEST(Tiplib, CookieFilesWithASeparatorAfterEveryTipAndCrLfEndsBuild) {
  TempDir dir;
  WriteFile("cookies", "%\r\none\r\n%\r\ntwo\r\n\r\n%\r\n");
  ASSERT_EQ(Tiplib({"build", "cookies"}).status, 0);
  EXPECT_EQ(Tiplib({"extract", "tips.ran"}).out, "one\n%\ntwo\n");
}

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
         std::string many;
         for (int i = 0; i < 20000; ++i) many += "tip " + std::to_string(i) + "\n%\n";
         return many + std::string("x\0y\n", 4);
       }(),
       "source.txt: not text (it holds a NUL byte"},
      {"not UTF-8 from the start", "caf\xE9 cr\xE8me\n",
       "source.txt:1: not UTF-8 text; if it is Latin-1, convert it first: iconv -f latin1 -t "
       "utf-8 source.txt"},
  };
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
  EXPECT_NE(built.err.find("7 characters given the nearest form"), std::string::npos) << built.err;
  EXPECT_NE(built.err.find("2 empty tips left out"), std::string::npos) << built.err;
  EXPECT_NE(built.err.find("wrote 2 tips to tips.ran"), std::string::npos) << built.err;
  EXPECT_EQ(Tiplib({"show", "tips.ran", "1"}).out,
            "\"Quoted\" - it's... \xE2\x88\x99 done now\n" + std::string(16, ' ') + "-- Author\n");
  // The bullet is stored as code page 437's small bullet, never as byte 7.
  EXPECT_EQ(ReadFile("tips.ran").find('\a'), std::string::npos);
  EXPECT_EQ(Tiplib({"check", "tips.ran"}).status, 0);
}

TEST(Tiplib, TheNearestFormsTable) {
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
  for (int words = 100; words < 320 && sixteen.empty(); ++words) {
    std::string text;
    for (int w = 0; w < words; ++w) text += (text.size() % 81 >= 78 ? "\nab" : (w ? " ab" : "ab"));
    TipLines tip;
    std::size_t line = 0, start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos && line < 8;
         start = end + 1)
      tip[line++].Assign(text.substr(start, end - start));
    if (line < 8) tip[line].Assign(text.substr(start));
    PageLines page;
    LayoutTip(tip, page);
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
  EXPECT_FALSE(testing::FileExists("tips.ran") && ReadFile("tips.ran").size() != 2 * 648u);
}

TEST(Tiplib, ALibraryHoldsAtMost32767Tips) {
  TempDir dir;
  std::string source;
  for (int i = 0; i < 32768; ++i) source += "t\n%\n";
  WriteFile("many", source);
  const Output built = Tiplib({"build", "many"});
  EXPECT_EQ(built.status, 1);
  EXPECT_NE(built.err.find("holds 32768 tips, and a library holds at most 32767"),
            std::string::npos)
      << built.err;
  EXPECT_FALSE(testing::FileExists("tips.ran"));
  WriteFile("big.ran", std::string(32768 * 648, '\0'));
  EXPECT_NE(Tiplib({"check", "big.ran"}).out.find("more than 32767 records"), std::string::npos);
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
  for (int i = 0; i < 30; ++i) paragraph += "word" + std::to_string(i) + " ";
  WriteFile("long", paragraph + "\n%\n" + std::string(9 * 81, 'x') + "\n%\nshort\n");
  const Output plain = Tiplib({"build", "long"});
  EXPECT_EQ(plain.status, 1);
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
  EXPECT_NE(listed.out.find("2\tshort\n"), std::string::npos);
  const Output shown = Tiplib({"show", "tips.ran", "1"});
  for (const std::string line : {"word0", "word29"})
    EXPECT_NE(shown.out.find(line), std::string::npos);
  // When every tip is dropped, the summary says so.
  WriteFile("none", std::string(81, 'x') + "\n%\n" + std::string(82, 'y') + "\n");
  const Output all = Tiplib({"build", "none", "--skip"});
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
  EXPECT_EQ(Tiplib({"show", "tips.ran", "1", "--page"}).out,
            "Keep" + std::string(16, ' ') + "it" + std::string(11, ' ') + "simple:\n" +
                "abcdefghijklmnopqrstuvwxy is the rule.  \n");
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
  odd[81] = static_cast<char>(90);
  odd += "partial";
  WriteFile("odd.ran", odd);
  const Output findings = Tiplib({"check", "odd.ran"});
  EXPECT_EQ(findings.status, 1);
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
  EXPECT_EQ(lossy.out.find("record 4"), std::string::npos) << lossy.out;

  WriteFile("empty.ran", "");
  EXPECT_EQ(Tiplib({"check", "empty.ran"}).status, 1);
  EXPECT_EQ(Tiplib({"check", "missing.ran"}).status, 1);
}

TEST(Tiplib, InitWritesTheStandardFilesAndNeverOverwrites) {
  TempDir dir;
  ASSERT_EQ(Tiplib({"init"}).status, 0);
  EXPECT_EQ(ReadFile("tipparam"), "0\r\n15\r\n14\r\n1\r\n");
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
  EXPECT_FALSE(testing::FileExists("tipparam") && ReadFile("tipparam") != "theirs");
}

// Nothing of the user's is ever removed or overwritten by mistake.
TEST(Tiplib, NeverLosesAByteOfTheUsers) {
  TempDir dir;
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
    const int full_fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full_fd, 0);
    TextOut full(full_fd, TextOut::Lines::kAsWritten, true);
    TextOut err;
    EXPECT_EQ(RunTiplib(command, full, err), 1) << command[0];
    close(full_fd);
    EXPECT_NE(err.Text().find("cannot write the output: No space left on device"),
              std::string::npos)
        << command[0] << ": " << err.Text();
  }
  // A library to standard output comes whole, or not at all.
  WriteFile("src", "one\n%\ntwo\n");
  const Output built = Tiplib({"build", "src", "-o", "-"});
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(built.out.size(), 2 * 648u);
  EXPECT_NE(built.err.find("wrote 2 tips to standard output"), std::string::npos);
}

TEST(Tiplib, TheSampleLibraryHoldsFortyTipsThatEachFitOnePage) {
  const ParseResult sample = ParseTipSource(SampleLibrarySource());
  ASSERT_TRUE(sample.errors.empty());
  EXPECT_GE(sample.tips.size(), 40u);
  for (std::size_t i = 0; i < sample.tips.size(); ++i) {
    TipLines lines;
    for (std::size_t k = 0; k < sample.tips[i].size(); ++k) lines[k].Assign(sample.tips[i][k]);
    PageLines page;
    LayoutTip(lines, page);
    EXPECT_TRUE(page[kBodyLinesShown - 1].empty()) << "tip " << i + 1 << " needs the version row";
  }
  // A source in memory is read as a file is: a NUL byte makes it no text.
  const ParseResult binary = ParseTipSource(std::string("one\n%\ntw\0o\n", 11));
  ASSERT_EQ(binary.errors.size(), 1u);
  EXPECT_EQ(binary.errors[0].message, "not UTF-8 text");
}

TEST(Tiplib, UsageHelpAndVersion) {
  EXPECT_EQ(Tiplib({}).status, 2);
  EXPECT_EQ(Tiplib({"frobnicate"}).status, 2);
  EXPECT_EQ(Tiplib({"build"}).status, 2);
  EXPECT_EQ(Tiplib({"build", "x", "--bogus"}).status, 2);
  EXPECT_EQ(Tiplib({"--version"}).out, "tiplib " + std::string(kVersion) + "\n");
  for (const char* command : {"build", "list", "show", "check", "extract", "init"}) {
    const Output help = Tiplib({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_EQ(help.out.rfind(std::string("usage: tiplib ") + command, 0), 0u) << command;
  }
  EXPECT_NE(Tiplib({"--help"}).out.find("tiplib extract LIB"), std::string::npos);
}

}  // namespace
}  // namespace tipview

namespace tipview {
namespace {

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
    WriteFile("source.txt", "First tip\n %\n");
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
  EXPECT_EQ(Tiplib({"extract", "gaps.ran"}).out, "%\n%\nb\n%\n%\n");
}

// The sixteenth page line shows only past the version line, whatever its length.
TEST(TiplibEdges, ShowPageCoversWhatTheVersionLineStandsOver) {
  TempDir dir;
  std::vector<std::string> lines(8, std::string(39, 'a') + " " + std::string(39, 'b'));
  std::string source;
  for (const std::string& line : lines) source += line + "\n";
  WriteFile("s", source);
  ASSERT_EQ(Tiplib({"build", "s", "--skip"}).status, 1) << "eight such lines do not fit";
  WriteFile("long.ran", testing::Record(lines));
  const Output shown = Tiplib({"show", "long.ran", "1", "--page"});
  std::vector<std::string> rows;
  std::istringstream in(shown.out);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  ASSERT_EQ(rows.size(), 16u) << shown.out;
  // The words cut to 25 stand one a line: a, b, a, ... so line 15 is a's, line 16 b's.
  EXPECT_EQ(rows[14], std::string(25, 'a'));  // page line 15, whole
  EXPECT_EQ(rows[15].substr(0, kVersionLineWidth), std::string(kVersionLineWidth, ' '));
  EXPECT_EQ(rows[15].substr(kVersionLineWidth, 25 - kVersionLineWidth),
            std::string(25 - kVersionLineWidth, 'b'));
  EXPECT_NE(shown.err.find("the version line covers the start of line 16"), std::string::npos);
}

}  // namespace
}  // namespace tipview

namespace tipview {
namespace {

// Where a library is expected: a missing one, a text file, standard input.
TEST(TiplibLibraries, OneRuleForExitsTextFilesAndStandardInput) {
  TempDir dir;
  WriteFile("my-tips.txt", "A tip.\n%\nAnother.\n");
  WriteFile("lib.ran", testing::Library({"one", "two"}));
  for (const char* command : {"list", "check", "extract"}) {
    EXPECT_EQ(Tiplib({command, "missing.ran"}).status, 1) << command;
    EXPECT_EQ(Tiplib({command}).status, 2) << command << ": wrong usage";
    const Output text = Tiplib({command, "my-tips.txt"});
    EXPECT_EQ(text.status, 1) << command;
    EXPECT_NE(text.err.find("my-tips.txt is text, not a tip library; make one of it with: "
                            "tiplib build my-tips.txt -o tips.ran"),
              std::string::npos)
        << command << ": " << text.err;
    EXPECT_EQ(text.out.find("length byte"), std::string::npos) << command;
  }
  EXPECT_EQ(Tiplib({"show", "missing.ran", "1"}).status, 1);
  EXPECT_EQ(Tiplib({"show", "my-tips.txt", "1"}).status, 1);
  // "-" reads the library from standard input, a file or a pipe alike.
  ASSERT_TRUE(std::freopen("lib.ran", "rb", stdin));
  EXPECT_EQ(Tiplib({"list", "-"}).out, "1\tone\n2\ttwo\n");
  // Left part way in by whoever had it before, it is still read whole.
  ASSERT_EQ(lseek(STDIN_FILENO, 100, SEEK_SET), 100);
  EXPECT_EQ(Tiplib({"list", "-"}).out, "1\tone\n2\ttwo\n");
  ASSERT_TRUE(std::freopen("/dev/null", "rb", stdin));
}

// The edges of a tip source: blank and spaces-only lines ending a tip are no lines of it (an
// 8-line tip with one after it still fits), blank lines after the last separator are no
// tip, a separator with a CR is a separator, and one with trailing spaces is text, as the
// cookie-file tools have it.
TEST(TiplibSources, TheEdgesOfATipSource) {
  const std::string eight = "1\n2\n3\n4\n5\n6\n7\n8\n";
  struct Case {
    const char* name;
    std::string source;
    std::string listed;  // tiplib list of what build wrote
    std::size_t lines_of_first = 0;
  };
  const Case cases[] = {
      {"an 8-line tip, then a blank line", eight + "\n%\nnext\n", "1\t1\n2\tnext\n", 8},
      {"an 8-line tip, then a line of spaces", eight + "   \n%\nnext\n", "1\t1\n2\tnext\n", 8},
      {"blank lines after the last separator", "one\n%\ntwo\n%\n\n\n", "1\tone\n2\ttwo\n", 1},
      {"a separator with a CR", "one\n%\r\ntwo\n", "1\tone\n2\ttwo\n", 1},
      {"a separator with trailing spaces is text", "one\n% \ntwo\n", "1\tone\n", 3},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile("source.txt", c.source);
    const Output built = Tiplib({"build", "source.txt", "-o", "lib.ran"});
    ASSERT_EQ(built.status, 0) << c.name << "\n" << built.err;
    EXPECT_EQ(Tiplib({"list", "lib.ran"}).out, c.listed) << c.name;
    const std::string library = ReadFile("lib.ran");
    std::size_t used = 0;
    for (std::size_t line = 0; line < kTipLineCount; ++line)
      if (library[line * kStoredLineBytes] != 0) used = line + 1;
    EXPECT_EQ(used, c.lines_of_first) << c.name;
  }
}

// "-" in every place a command takes it: standard input as the source or the library,
// standard output as build's output.
TEST(TiplibLibraries, EveryCommandTakesDashWhereItTakesAFile) {
  TempDir dir;
  WriteFile("source.txt", "one\n%\ntwo\n");
  WriteFile("lib.ran", testing::Library({"one", "two"}));
  struct Case {
    std::vector<std::string> arguments;
    const char* input;  // standard input's file
    std::string out;    // what standard output holds
  };
  const Case cases[] = {
      {{"build", "-", "-o", "built.ran"}, "source.txt", ""},
      {{"build", "source.txt", "-o", "-"}, "/dev/null", ReadFile("lib.ran")},
      {{"build", "-", "-o", "-"}, "source.txt", ReadFile("lib.ran")},
      {{"list", "-"}, "lib.ran", "1\tone\n2\ttwo\n"},
      {{"check", "-"}, "lib.ran", "standard input: 2 records\n"},
      {{"extract", "-"}, "lib.ran", "one\n%\ntwo\n"},
      {{"show", "-", "2"}, "lib.ran", "two\n"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(std::freopen(c.input, "rb", stdin));
    const Output output = Tiplib(c.arguments);
    EXPECT_EQ(output.status, 0) << c.arguments[0] << " " << c.arguments[1] << "\n" << output.err;
    EXPECT_EQ(output.out, c.out) << c.arguments[0] << " " << c.arguments[1];
  }
  EXPECT_EQ(ReadFile("built.ran"), ReadFile("lib.ran"));
  ASSERT_TRUE(std::freopen("/dev/null", "rb", stdin));
}

// A library cut short while it is read says so, never hands out a part record as whole.
TEST(TiplibLibraries, ALibraryThatBecomesShorterWhileReadIsAnError) {
  TempDir dir;
  std::vector<std::string> lines;
  for (int i = 1; i <= 300; ++i) lines.push_back("tip " + std::to_string(i));
  WriteFile("shrinks.ran", testing::Library(lines));
  LibraryReader library;
  ASSERT_EQ(library.Open("shrinks.ran"), "");
  ASSERT_EQ(library.records(), 300u);
  TipRecord record;
  ASSERT_EQ(library.Next(record), "");
  ASSERT_EQ(truncate("shrinks.ran", 150 * 648 + 100), 0);
  std::string error;
  std::size_t read = 1;
  while (error.empty() && read < library.records()) {
    error = library.Next(record);
    if (error.empty()) ++read;
  }
  EXPECT_EQ(error, "the file has become shorter");
  EXPECT_EQ(read, 150u);
}

// A library far longer than one read: every record comes, in order, from a file and from a
// pipe alike, and show reaches a record past the first pieces.
TEST(TiplibLibraries, ALongLibraryIsReadWholeAndInOrder) {
  TempDir dir;
  std::vector<std::string> lines;
  std::string listed, extracted;
  for (int i = 1; i <= 333; ++i) {
    lines.push_back("tip " + std::to_string(i));
    listed += std::to_string(i) + "\ttip " + std::to_string(i) + "\n";
    extracted += (i > 1 ? "%\n" : "") + lines.back() + "\n";
  }
  const std::string library = testing::Library(lines);
  WriteFile("long.ran", library);
  EXPECT_EQ(Tiplib({"list", "long.ran"}).out, listed);
  EXPECT_EQ(Tiplib({"extract", "long.ran"}).out, extracted);
  EXPECT_EQ(Tiplib({"check", "long.ran"}).out, "long.ran: 333 records\n");
  for (int n : {1, 101, 102, 203, 333})
    EXPECT_EQ(Tiplib({"show", "long.ran", std::to_string(n)}).out,
              "tip " + std::to_string(n) + "\n");
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  std::thread writer([&] {
    EXPECT_EQ(write(pipe_ends[1], library.data(), library.size()),
              static_cast<ssize_t>(library.size()));
    close(pipe_ends[1]);
  });
  const int kept_stdin = dup(STDIN_FILENO);
  dup2(pipe_ends[0], STDIN_FILENO);
  close(pipe_ends[0]);
  const Output from_pipe = Tiplib({"list", "-"});
  writer.join();
  dup2(kept_stdin, STDIN_FILENO);
  close(kept_stdin);
  EXPECT_EQ(from_pipe.out, listed) << from_pipe.err;
}

// A library with other hard links is rebuilt in place: every name has the new records.
TEST(TiplibLibraries, ABuildOverALinkedLibraryKeepsItsLinks) {
  TempDir dir;
  WriteFile("source.txt", "one tip\n%\nanother\n");
  WriteFile("tips.ran", testing::Library({"old"}));
  ASSERT_EQ(link("tips.ran", "also.ran"), 0);
  const Output built = Tiplib({"build", "source.txt", "-o", "tips.ran"});
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(ReadFile("also.ran"), ReadFile("tips.ran"));
  EXPECT_EQ(ReadFile("also.ran").size(), 2 * kTipRecordBytes);
  EXPECT_EQ(testing::DirectoryEntries(),
            (std::set<std::string>{"also.ran", "source.txt", "tips.ran"}));
}

// The scratch copy of standard input or output is made in TMPDIR (else /tmp), unnamed, and
// a failure there names that folder, not the stream.
TEST(TiplibLibraries, ScratchCopiesOfStreamsGoToTmpdir) {
  TempDir dir;
  WriteFile("source.txt", "one tip\n%\nanother\n");
  std::filesystem::create_directory("scratch");
  setenv("TMPDIR", (dir.path() + "/scratch").c_str(), 1);
  const Output built = Tiplib({"build", "source.txt", "-o", "-"});
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(built.out.size(), 2 * kTipRecordBytes);
  EXPECT_TRUE(std::filesystem::is_empty("scratch")) << "the scratch file has no name";
  setenv("TMPDIR", (dir.path() + "/gone").c_str(), 1);
  const Output refused = Tiplib({"build", "source.txt", "-o", "-"});
  unsetenv("TMPDIR");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("the scratch copy in " + dir.path() +
                             "/gone: No such file or directory (TMPDIR names another folder)"),
            std::string::npos)
      << refused.err;
}

// A name with a newline or an escape in it is shown escaped in every message, so that no
// name breaks a line or acts on the terminal.
TEST(TiplibMessages, NamesAreShownSafely) {
  TempDir dir;
  const std::string odd = "a\nb\x1b[2J";
  const std::string shown = "a\\nb\\x1b[2J";
  WriteFile(odd + ".txt", "a tip\n");
  const std::vector<std::vector<std::string>> commands = {
      {"build", odd + ".txt", "-o", odd + ".ran"},
      {"build", odd + ".missing"},
      {"check", odd + ".ran"},
      {"list", odd + ".txt"},
      {"show", odd + ".ran", "9"},
      {"init", odd},
      {"settings", odd + ".none"},
      {odd},
      {"build", "--" + odd},
  };
  for (const std::vector<std::string>& command : commands) {
    const Output output = Tiplib(command);
    const std::string said = output.out + output.err;
    EXPECT_EQ(said.find(odd), std::string::npos) << command[0] << ": " << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << command[0] << ": " << said;
    EXPECT_NE(said.find(shown), std::string::npos) << command[0] << ": " << said;
  }
}

// A word of thousands of characters is named by its start and its length, not whole.
TEST(TiplibMessages, AnEndlessWordIsNamedByItsStart) {
  TempDir dir;
  WriteFile("long.txt", "see " + std::string(3000, 'w') + "\n" + std::string(9000, 'x') + "\n");
  const Output built = Tiplib({"build", "long.txt", "--wrap", "-o", "long.ran"});
  const std::string named = "the word " + std::string(80, 'w') + "... (3000 characters) shows cut";
  // Of a line longer than what is kept of it, the length known is a floor.
  const std::string longer = "the word " + std::string(80, 'x') + "... (at least 4096 characters)";
  EXPECT_NE(built.err.find(longer), std::string::npos) << built.err.substr(0, 600);
  EXPECT_NE(built.err.find(named), std::string::npos) << built.err.substr(0, 300);
  EXPECT_LT(built.err.size(), 1000u);
}

// The option forms of GNU tools, for every command: `--` ends the options, `--opt=value` is
// `--opt value`, a long option may be cut short, several values may be one word with
// commas, and a misspelt option is named with the nearest one.
TEST(TiplibOptions, EveryCommandTakesTheFormsOfGnuTools) {
  TempDir dir;
  WriteFile("-dash.txt", "one tip\n%\nanother\n");
  WriteFile("tipparam", "0\r\n15\r\n14\r\n1\r\n");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string says;  // in the output or the messages
  };
  const Case cases[] = {
      {{"build", "-o", "a.ran", "--", "-dash.txt"}, 0, "wrote 2 tips to a.ran"},
      {{"build", "--wra", "--skip", "-dash.txt"}, 2, "unknown option -dash.txt"},
      {{"build", "--", "-dash.txt", "--wrap"}, 1, "tiplib: --wrap: No such file or directory"},
      {{"build", "--wrap=yes", "x.txt"}, 2, "--wrap takes no value"},
      {{"build", "--wrpa", "x.txt"}, 2, "unknown option --wrpa (did you mean --wrap?)"},
      {{"build", "--wr", "--sk", "-o", "b.ran", "--", "-dash.txt"}, 0, "wrote 2 tips to b.ran"},
      {{"list", "--", "a.ran"}, 0, "1\tone tip\n2\tanother\n"},
      {{"list", "--lst", "a.ran"}, 2, "unknown option --lst\n"},
      {{"check", "--", "a.ran"}, 0, "a.ran: 2 records\n"},
      {{"extract", "--", "a.ran"}, 0, "one tip\n%\nanother\n"},
      {{"show", "a.ran", "2", "--pa"}, 0, "another"},
      {{"show", "a.ran", "1", "--p"}, 0, "one tip"},
      {{"show", "--pgae", "a.ran", "2"}, 2, "unknown option --pgae (did you mean --page?)"},
      {{"init", "--", "home"}, 0, "wrote home/tipparam"},
      {{"settings", ".", "--next=5"}, 0, "next tip: 5"},
      {{"settings", "--colours=7,14,2"}, 0, "text colour: 7\nhighlight colour: 14\nbackground: 2"},
      {{"settings", "--colours", "3,4,5"}, 0, "text colour: 3\nhighlight colour: 4\nbackground: 5"},
      {{"settings", "--col", "1", "2", "3"}, 0, "text colour: 1\nhighlight colour: 2"},
      {{"settings", "--colours", "30", "14", "255"}, 0, "text colour: 30\nhighlight colour: 14"},
      {{"settings", ".", "--nxt", "5"}, 2, "unknown option --nxt (did you mean --next?)"},
      {{"settings", "--colours=1,2"}, 2, "--colours takes 3 values"},
      {{"settings", "--next"}, 2, "--next needs a value"},
  };
  for (const Case& c : cases) {
    const Output output = Tiplib(c.arguments);
    std::string name;
    for (const std::string& a : c.arguments) name += a + " ";
    EXPECT_EQ(output.status, c.status) << name << "\n" << output.err;
    EXPECT_NE((output.out + output.err).find(c.says), std::string::npos)
        << name << "\n"
        << output.out << output.err;
  }
}

using testing::Occurrences;

// The encoding is decided once a file: after ASCII, the first byte that is not UTF-8 gives one
// line with the way forward; --from reads any encoding iconv knows; a UTF-16 or UTF-32 byte
// order mark is read as such; CR-only line ends are line ends, said once.
TEST(TiplibEncodings, EachFileIsReadInItsOwnEncoding) {
  auto utf16 = [](const std::string& ascii, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : ascii) out += little ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
  };
  std::string latin1 = "plain ascii\n";
  for (int i = 0; i < 30; ++i) latin1 += "%\ncaf\xE9 " + std::to_string(i) + "\n";
  struct Case {
    const char* name;
    std::string source;
    std::vector<std::string> options;
    int status;
    std::string says;       // in the messages
    std::string extracted;  // where it builds: the first tip, as extract gives it back
  };
  const Case cases[] = {
      {"Latin-1 after an ASCII tip",
       latin1,
       {},
       1,
       "source.txt:3: not UTF-8 text; if it is Latin-1, convert it first: iconv -f latin1 -t "
       "utf-8 source.txt > tips.txt, or build it as it is with --from latin1; nothing written",
       ""},
      {"Latin-1 with --from", latin1, {"--from", "latin1"}, 0, "wrote 31 tips", "plain ascii"},
      {"Windows-1252 quotes with --from",
       "\x93quoted\x94 \x96 dash\n",
       {"--from=cp1252"},
       0,
       "wrote 1 tip",
       "\"quoted\" - dash"},
      {"UTF-16 LE with its mark", utf16("one\n%\ntwo\n", true), {}, 0, "wrote 2 tips", "one"},
      {"UTF-16 BE with its mark", utf16("one\n%\ntwo\n", false), {}, 0, "wrote 2 tips", "one"},
      {"UTF-16 named", utf16("one\n", true), {"--from", "utf-16"}, 0, "wrote 1 tip", "one"},
      {"CR-only line ends",
       "first tip\r%\rsecond tip\r",
       {},
       0,
       "its lines end with CR alone (an old Mac file); those are taken as line ends",
       "first tip"},
      {"mixed LF and CR LF", "first\r\n%\nsecond\n", {}, 0, "wrote 2 tips", "first"},
      {"an encoding iconv does not know",
       "x\n",
       {"--from", "klingon"},
       1,
       "--from klingon: an encoding iconv does not know (iconv -l lists those it does)",
       ""},
      {"not in the encoding named",
       "ok\n\xFF\n",
       {"--from", "ascii"},
       1,
       "not ascii text at byte 4",
       ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile("source.txt", c.source);
    std::vector<std::string> arguments = {"build", "source.txt", "-o", "out.ran"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Output built = Tiplib(arguments);
    EXPECT_EQ(built.status, c.status) << c.name << "\n" << built.err;
    EXPECT_NE(built.err.find(c.says), std::string::npos) << c.name << "\n" << built.err;
    EXPECT_LE(Occurrences(built.err, "UTF-8"), 2u) << c.name << ": said once\n" << built.err;
    if (c.status != 0) {
      EXPECT_FALSE(testing::FileExists("out.ran")) << c.name;
      continue;
    }
    const Output extracted = Tiplib({"extract", "out.ran"});
    EXPECT_EQ(extracted.out.substr(0, extracted.out.find('\n')), c.extracted) << c.name;
  }
}

// With --wrap too, a line over what is kept of it is named by its real length.
TEST(TiplibMessages, AHugeLineIsNamedByItsRealLengthWithWrap) {
  TempDir dir;
  std::string words;
  while (words.size() < 100000) words += "word ";
  WriteFile("huge.txt", words + "\n");
  const Output built = Tiplib({"build", "huge.txt", "--wrap", "-o", "h.ran"});
  EXPECT_EQ(built.status, 1);
  EXPECT_NE(built.err.find("huge.txt:1:1: line of " + std::to_string(words.size()) +
                           " characters, more than a tip holds even re-flowed"),
            std::string::npos)
      << built.err;
  EXPECT_EQ(built.err.find("tip of more than 8 lines"), std::string::npos) << built.err;
}

// Several sources build one library in order; the end of each file ends its last tip, and
// problems name their file.
TEST(TiplibSources, SeveralSourcesBuildOneLibraryInOrder) {
  TempDir dir;
  WriteFile("a.txt", "first\n%\nsecond");  // no final separator: its end ends the tip
  WriteFile("b.txt", "third\n%\n");
  WriteFile("c.txt", "fourth\n");
  const Output built = Tiplib({"build", "a.txt", "b.txt", "c.txt", "-o", "all.ran"});
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(Tiplib({"list", "all.ran"}).out, "1\tfirst\n2\tsecond\n3\tthird\n4\tfourth\n");
  WriteFile("bad.txt", "fine\n%\n" + std::string(81, 'x') + "\n");
  const Output failed = Tiplib({"build", "a.txt", "bad.txt", "-o", "no.ran"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("bad.txt:3:81: line longer than 80 characters"), std::string::npos)
      << failed.err;
  EXPECT_FALSE(testing::FileExists("no.ran"));
  const Output missing = Tiplib({"build", "a.txt", "gone.txt", "-o", "no.ran"});
  EXPECT_EQ(missing.err, "tiplib: gone.txt: No such file or directory\n");
}

// Over the 32767 tips a library holds, the refusal gives the way forward, and --skip keeps
// the first 32767, saying how many it left out.
TEST(TiplibSources, OverTheMostTipsSkipKeepsTheFirst) {
  TempDir dir;
  std::string many;
  for (int i = 1; i <= 32770; ++i) many += "t" + std::to_string(i) + "\n%\n";
  WriteFile("many.txt", many);
  const Output refused = Tiplib({"build", "many.txt", "-o", "m.ran"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("many.txt holds 32770 tips, and a library holds at most 32767"),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("(--skip keeps the first 32767 and leaves out the other 3)"),
            std::string::npos)
      << refused.err;
  const Output kept = Tiplib({"build", "many.txt", "-o", "m.ran", "--skip"});
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_NE(kept.err.find("3 tips past the 32767 a library holds left out"), std::string::npos)
      << kept.err;
  EXPECT_EQ(ReadFile("m.ran").size(), 32767 * kTipRecordBytes);
}

// The counts are true: --all-problems lifts every cap, "each named above" only where each
// is, and a ? is counted on its own.
TEST(TiplibMessages, CountsAndCapsAreTrue) {
  TempDir dir;
  std::string many;  // one line of 30 characters with no form: 30 problems in one tip
  for (int i = 0; i < 30; ++i) many += "\xF0\x9F\x98\x80";
  WriteFile("many.txt", many + "\n");
  const Output capped = Tiplib({"build", "many.txt", "-o", "m.ran"});
  EXPECT_EQ(Occurrences(capped.err, "has no code page 437 form"), 20u) << capped.err;
  const Output all = Tiplib({"build", "many.txt", "-o", "m.ran", "--all-problems"});
  EXPECT_EQ(Occurrences(all.err, "has no code page 437 form"), 30u) << all.err;
  const Output replaced = Tiplib({"build", "many.txt", "-o", "m.ran", "--replace"});
  EXPECT_NE(replaced.err.find("tiplib: 30 characters with no form at all written as ?"),
            std::string::npos)
      << replaced.err;
  EXPECT_EQ(replaced.err.find("nearest form"), std::string::npos) << replaced.err;

  std::string wide;  // 81 characters of short words
  for (int i = 0; i < 26; ++i) wide += "ab ";
  wide += "abc";
  std::string unfit;  // 25 tips that do not fit, and one that does
  for (int i = 0; i < 25; ++i) unfit += wide + "\n%\n";
  WriteFile("unfit.txt", unfit + "fits\n");
  const Output skipped = Tiplib({"build", "unfit.txt", "-o", "u.ran", "--skip"});
  EXPECT_NE(skipped.err.find("skipped 25 tips, the first 20 named above (--all-problems names "
                             "each)"),
            std::string::npos)
      << skipped.err;
  const Output named = Tiplib({"build", "unfit.txt", "-o", "u.ran", "--skip", "--all-problems"});
  EXPECT_NE(named.err.find("skipped 25 tips, each named above"), std::string::npos) << named.err;
}

// A text file given where a library is expected gets a build command that works as given,
// also when the text file is itself named tips.ran.
TEST(TiplibMessages, TheTextFileAdviceLeadsToALibrary) {
  TempDir dir;
  WriteFile("tips.ran", "hello\n");
  const Output listed = Tiplib({"list", "tips.ran"});
  EXPECT_EQ(listed.status, 1);
  const std::string advice = "make one of it with: tiplib build tips.ran -o tips-library.ran\n";
  ASSERT_NE(listed.err.find(advice), std::string::npos) << listed.err;
  EXPECT_EQ(Tiplib({"build", "tips.ran", "-o", "tips-library.ran"}).status, 0);
  EXPECT_EQ(Tiplib({"list", "tips-library.ran"}).out, "1\thello\n");
}

// init makes the directory the login recipe names, and takes TIPVIEW_DIR as the viewer does.
TEST(TiplibInit, MakesItsDirectoryAndFollowsTipviewDir) {
  TempDir dir;
  const Output made = Tiplib({"init", "home/.tips"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_NE(made.err.find("made the directory home/.tips"), std::string::npos) << made.err;
  EXPECT_EQ(ReadFile("home/.tips/tipparam"), "0\r\n15\r\n14\r\n1\r\n");
  EXPECT_TRUE(testing::FileExists("home/.tips/tips.ran"));
  setenv("TIPVIEW_DIR", "elsewhere", 1);
  EXPECT_EQ(Tiplib({"init"}).status, 0);
  unsetenv("TIPVIEW_DIR");
  EXPECT_TRUE(testing::FileExists("elsewhere/tipparam"));
  EXPECT_FALSE(testing::FileExists("tipparam"));
  WriteFile("plain", "");
  EXPECT_EQ(Tiplib({"init", "plain"}).status, 1);
}

// What init must not take for a place to write: standard input, an option, a tipparam that
// is a directory; and a directory named on the command line is not TIPVIEW_DIR's.
TEST(TiplibInit, RefusesWhatIsNoDirectoryOrNoFile) {
  TempDir dir;
  for (const char* word : {"-", "--colour"}) {
    const Output refused = Tiplib({"init", word});
    EXPECT_EQ(refused.status, 2) << word;
    EXPECT_NE(refused.err.find("usage: tiplib init [DIR]"), std::string::npos) << refused.err;
  }
  EXPECT_FALSE(testing::FileExists("-"));
  std::filesystem::create_directories("home/TipParam");
  const Output over_directory = Tiplib({"init", "home"});
  EXPECT_EQ(over_directory.status, 1);
  EXPECT_NE(over_directory.err.find("home/TipParam exists and is not a file (a directory)"),
            std::string::npos)
      << over_directory.err;
  EXPECT_EQ(over_directory.err.find("left as it is"), std::string::npos) << over_directory.err;
  const Output missing = Tiplib({"settings", "nowhere"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "tiplib: no directory nowhere\n");
}

// The settings as the viewer reads them, a warning for LF line ends, and new values written
// whole in CR LF, keeping what is not set.
TEST(TiplibSettings, ShowsWarnsAndSets) {
  TempDir dir;
  WriteFile("tipparam", "4\r\n7\r\n14\r\n1\r\n");
  const Output shown = Tiplib({"settings"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.out.find("next tip: 5"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("text colour: 7"), std::string::npos) << shown.out;
  EXPECT_EQ(Tiplib({"settings", ".", "--next", "9"}).status, 0);
  EXPECT_EQ(ReadFile("tipparam"), "8\r\n7\r\n14\r\n1\r\n");
  EXPECT_EQ(Tiplib({"settings", "--colours", "15", "14", "2"}).status, 0);
  EXPECT_EQ(ReadFile("tipparam"), "8\r\n15\r\n14\r\n2\r\n");

  WriteFile("tipparam", "4\n7\n14\n1\n");
  const Output lf = Tiplib({"settings"});
  EXPECT_EQ(lf.status, 1);
  EXPECT_NE(lf.err.find("ends its lines with LF alone"), std::string::npos) << lf.err;
  EXPECT_NE(lf.out.find("text colour: 0"), std::string::npos) << "as the viewer reads it";
  EXPECT_EQ(lf.out.find("first line: 0"), std::string::npos) << lf.out;
  EXPECT_NE(
      lf.out.find("what its lines say:\nnext tip: 5 (the file's first line: 4)\ntext colour: 7"),
      std::string::npos)
      << lf.out;
  EXPECT_NE(lf.err.find("mend it with: tiplib settings . --next 5 --colours 7 14 1\n"),
            std::string::npos)
      << lf.err;
  EXPECT_EQ(ReadFile("tipparam"), "4\n7\n14\n1\n") << "showing writes nothing";
  // Lines that say no tip a library can hold give the mend of the standard settings.
  WriteFile("tipparam", "40000\n7\n14\n1\n");
  const Output out_of_range = Tiplib({"settings"});
  EXPECT_EQ(out_of_range.out.find("what its lines say"), std::string::npos) << out_of_range.out;
  EXPECT_NE(out_of_range.err.find("mend it with: tiplib settings . --next 1 --colours 15 14 1\n"),
            std::string::npos)
      << out_of_range.err;
  WriteFile("tipparam", "4\n7\n14\n1\n");
  // Setting one value mends the file, keeping what its lines meant.
  EXPECT_EQ(Tiplib({"settings", "--next", "2"}).status, 0);
  EXPECT_EQ(ReadFile("tipparam"), "1\r\n7\r\n14\r\n1\r\n");

  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"settings", "--next", "0"},
        std::vector<std::string>{"settings", "--next", "40000"},
        std::vector<std::string>{"settings", "--colours", "1", "2"},
        std::vector<std::string>{"settings", "--colours", "1", "2", "256"},
        std::vector<std::string>{"settings", "--bright"}})
    EXPECT_EQ(Tiplib(wrong).status, 2) << wrong[1] << " " << (wrong.size() > 2 ? wrong[2] : "");
  EXPECT_EQ(ReadFile("tipparam"), "1\r\n7\r\n14\r\n1\r\n");
  EXPECT_EQ(Tiplib({"settings", "nowhere"}).status, 1);
}

}  // namespace
}  // namespace tipview

namespace tipview {
namespace {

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
  // A line that begins with blanks starts a line of its own; blank lines between paragraphs
  // are kept as one.
  SourceTip out;
  const std::vector<std::string> quote = {"A quote that", "ends here.", "    -- Its Author", "", "",
                                          "Next."};
  out.assign(9, "left from before");
  out.resize(Rewrap(quote, quote.size(), out));
  EXPECT_EQ(out, (SourceTip{"A quote that ends here.", "-- Its Author", "", "Next."}));
}

}  // namespace
}  // namespace tipview

namespace tipview {
namespace {

// check names what extract cannot give back as it is stored: a no-break space (byte 255),
// which the text builds to a plain space, and bytes past a line's length.
TEST(TiplibRoundTrip, CheckNamesWhatDoesNotComeBack) {
  TempDir dir;
  TipRecord record{};
  const std::string first =
      "a\xff"
      "b";
  record[0] = static_cast<std::uint8_t>(first.size());
  std::memcpy(record.data() + 1, first.data(), first.size());
  record[kStoredLineBytes] = 2;
  record[kStoredLineBytes + 1] = 'o';
  record[kStoredLineBytes + 2] = 'k';
  record[kStoredLineBytes + 40] = 'z';  // past the length of 2
  WriteFile("lib.ran", std::string(reinterpret_cast<const char*>(record.data()), record.size()));
  const Output checked = Tiplib({"check", "lib.ran"});
  EXPECT_EQ(checked.out,
            "lib.ran: 1 record\n"
            "lib.ran: record 1 line 1: byte 255, a no-break space, which extract gives as U+00A0 "
            "and build stores as a plain space (32)\n"
            "lib.ran: record 1 line 2: bytes stored past the line's length of 2, which extract "
            "drops (building its text gives zeros there)\n");
}

// For generated libraries, building the text that extract gives back makes the very same
// library wherever check reports nothing; where check reports something, it said why.
TEST(TiplibRoundTrip, ExtractThenBuildIsTheSameLibraryWhereCheckFindsNothing) {
  std::mt19937 random(20261221);
  auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  auto byte = [&]() -> std::uint8_t {
    const int kind = static_cast<int>(random() % 1000);
    if (kind < 800) return static_cast<std::uint8_t>(0x20 + random() % 0x5F);
    if (kind < 990) return static_cast<std::uint8_t>(0x80 + random() % 0x7F);
    if (kind < 995) return 0xFF;
    return static_cast<std::uint8_t>(1 + random() % 31);
  };
  int silent = 0, reported = 0;
  for (int round = 0; round < 300; ++round) {
    TempDir dir;
    std::string library;
    const int records = 1 + static_cast<int>(random() % 5);
    for (int r = 0; r < records; ++r) {
      TipRecord record{};
      const std::size_t used = random() % 4 + (chance(20) ? 0 : 1);
      for (std::size_t line = 0; line < used; ++line) {
        std::uint8_t* stored = record.data() + line * kStoredLineBytes;
        const std::size_t length = random() % 40;
        stored[0] = static_cast<std::uint8_t>(length);
        for (std::size_t i = 1; i <= length; ++i) stored[i] = byte();
        if (chance(3)) stored[1 + length + random() % (80 - length)] = 'z';
      }
      library.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    WriteFile("lib.ran", library);
    const Output checked = Tiplib({"check", "lib.ran"});
    if (checked.out !=
        "lib.ran: " + std::to_string(records) + (records == 1 ? " record\n" : " records\n")) {
      ++reported;
      continue;
    }
    ++silent;
    const Output extracted = Tiplib({"extract", "lib.ran"});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    WriteFile("text.txt", extracted.out);
    const Output built = Tiplib({"build", "text.txt", "-o", "again.ran"});
    ASSERT_EQ(built.status, 0) << built.err << "\n" << extracted.out;
    ASSERT_EQ(ReadFile("again.ran"), library) << "round " << round << "\n" << extracted.out;
  }
  EXPECT_GT(silent, 100);
  EXPECT_GT(reported, 30);
}

}  // namespace
}  // namespace tipview
