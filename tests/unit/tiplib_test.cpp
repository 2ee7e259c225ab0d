#include <gtest/gtest.h>

#include <sstream>

#include "commands.h"
#include "sample_library.h"
#include "test_support.h"
#include "tip_layout.h"
#include "tip_page.h"
#include "tip_source.h"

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
  std::ostringstream out, err;
  const int status = RunTiplib(arguments, out, err);
  return {status, out.str(), err.str()};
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
      {"no code page 437 form", "fine\n%\nsnow ☃ man\n",
       "source.txt:3:6: a character with no code page 437 form"},
      {"line too long", "ok\n" + std::string(81, 'x') + "\n",
       "source.txt:2:81: line longer than 80"},
      {"more than 8 lines", "1\n2\n3\n4\n5\n6\n7\n8\n9\n",
       "source.txt:9:1: tip of more than 8 lines"},
      {"invalid UTF-8", "bad \xFF byte\n", "source.txt:1:5: invalid UTF-8"},
      {"a tab", "a\tb\n", "source.txt:1:2: a tab"},
      {"no tip", "%\n", "source.txt:1:1: no tip"},
      {"empty", "", "source.txt:1:1: no tip"},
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

TEST(Tiplib, WrapAndSkipMakeLongCookiesFit) {
  TempDir dir;
  std::string paragraph;
  for (int i = 0; i < 30; ++i) paragraph += "word" + std::to_string(i) + " ";
  WriteFile("long", paragraph + "\n%\n" + std::string(9 * 81, 'x') + "\n%\nshort\n");
  EXPECT_EQ(Tiplib({"build", "long"}).status, 1);
  EXPECT_EQ(Tiplib({"build", "long", "--wrap"}).status, 1);  // the unbreakable word still fails
  const Output skipped = Tiplib({"build", "long", "--wrap", "--skip"});
  ASSERT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_NE(skipped.err.find("skipped 1"), std::string::npos);
  const Output listed = Tiplib({"list", "tips.ran"});
  EXPECT_EQ(listed.out.substr(0, 8), "1\tword0 ");
  EXPECT_NE(listed.out.find("2\tshort\n"), std::string::npos);
  const Output shown = Tiplib({"show", "tips.ran", "1"});
  for (const std::string line : {"word0", "word29"})
    EXPECT_NE(shown.out.find(line), std::string::npos);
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
}

TEST(Tiplib, UsageHelpAndVersion) {
  EXPECT_EQ(Tiplib({}).status, 2);
  EXPECT_EQ(Tiplib({"frobnicate"}).status, 2);
  EXPECT_EQ(Tiplib({"build"}).status, 2);
  EXPECT_EQ(Tiplib({"build", "x", "--bogus"}).status, 2);
  EXPECT_EQ(Tiplib({"--version"}).out, "tiplib 1.4\n");
  for (const char* command : {"build", "list", "show", "check", "extract", "init"}) {
    const Output help = Tiplib({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_EQ(help.out.rfind(std::string("usage: tiplib ") + command, 0), 0u) << command;
  }
  EXPECT_NE(Tiplib({"--help"}).out.find("tiplib extract LIB"), std::string::npos);
}

}  // namespace
}  // namespace tipview
