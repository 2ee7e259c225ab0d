// What a newcomer types first: --help and --version, and the files kept elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "e2e_support.h"
#include "test_support.h"
#include "vterm_session.h"

namespace tipview::testing {
namespace {

// --help and --version print and end, drawing nothing and touching no file; anything else,
// -h included, is a mode as before.
TEST(Newcomer, HelpAndVersionPrintAndTouchNoFile) {
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  const Case cases[] = {{{"--help"}, "usage: tipview [-s | -S | WORD]"},
                        {{"--version"}, "tipview 1.4"}};
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile("tipparam", kStandardSettings);
    WriteFile("tips.ran", Library({"a"}));
    const auto before = std::filesystem::last_write_time("tipparam");
    VtermSession session(Viewer(c.arguments));
    EXPECT_EQ(ExitCode(session.WaitExit()), 0) << c.arguments[0];
    EXPECT_NE(session.Output().find(c.says), std::string::npos) << session.Output();
    EXPECT_FALSE(session.OnAlternateScreen());
    EXPECT_EQ(session.Output().find("\x1b["), std::string::npos) << "drew on the terminal";
    EXPECT_EQ(ReadFile("tipparam"), kStandardSettings);
    EXPECT_EQ(std::filesystem::last_write_time("tipparam"), before);
    EXPECT_EQ(DirectoryEntries(), (std::set<std::string>{"tipparam", "tips.ran"}));
  }
  // Anywhere but alone, or as -h, it is the random mode's word.
  TempDir dir;
  WriteFile("tipparam", kStandardSettings);
  WriteFile("tips.ran", Library({"a"}));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-h"}, {"--help", "x"}, {"x", "--version"}}) {
    VtermSession session(Viewer(arguments));
    ASSERT_TRUE(WaitForPage(session, 1)) << arguments[0];
    session.Send("\x1b");
    EXPECT_EQ(ExitCode(session.WaitExit()), 0);
    EXPECT_EQ(ReadFile("tipparam"), kStandardSettings) << "random mode saves nothing";
  }
}

TEST(Newcomer, TipviewDirNamesWhereTheFilesAre) {
  TempDir dir;
  std::filesystem::create_directory("tips");
  WriteFile("tips/TipParam", kStandardSettings);
  WriteFile("tips/tips.ran", Library({"first", "second"}));
  const std::string where = dir.path() + "/tips";
  VtermSession session(Viewer({"-s"}, {{"TIPVIEW_DIR", where}}));
  ASSERT_TRUE(WaitForPage(session, 1));
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("tips/TipParam"), "1\r\n15\r\n14\r\n1\r\n");
  EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"tips"})
      << "nothing in the current directory";

  // Empty is unset: the current directory, which has no files here.
  VtermSession unset(Viewer({"-s"}, {{"TIPVIEW_DIR", ""}}));
  EXPECT_EQ(ExitCode(unset.WaitExit()), 2);
  // A directory that does not exist.
  VtermSession missing(Viewer({"-s"}, {{"TIPVIEW_DIR", where + "/nowhere"}}));
  EXPECT_EQ(ExitCode(missing.WaitExit()), 3);
  EXPECT_TRUE(missing.WaitForTextAnywhere("no directory " + where + "/nowhere"));
}

}  // namespace
}  // namespace tipview::testing
