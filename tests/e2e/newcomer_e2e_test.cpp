// What a newcomer types first: --help and --version, and the files kept elsewhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

namespace tipview::testing {
namespace {

// The README's indented lines after `heading`, up to the next line that is not indented.
std::vector<std::string> ReadmeBlockAfter(const std::string& heading) {
  std::ifstream readme(TIPVIEW_README);
  std::vector<std::string> block;
  bool found = false;
  for (std::string line; std::getline(readme, line);) {
    if (!found) {
      found = line.find(heading) != std::string::npos;
      continue;
    }
    if (line.empty() && block.empty()) continue;
    if (line.rfind("    ", 0) != 0) break;
    block.push_back(line.substr(4));
  }
  return block;
}

// The README's login recipe, as written, on a fresh home: the one-time setup makes the
// directory, the first login shows a tip, and a login shell inside it (a tmux window) does
// not show another.
TEST(Newcomer, TheReadmesLoginRecipeWorksOnAFreshHomeOncePerLogin) {
  const std::vector<std::string> setup = ReadmeBlockAfter("Once, at the shell");
  const std::vector<std::string> profile = ReadmeBlockAfter("Then add to `~/.profile`");
  ASSERT_EQ(setup.size(), 1u);
  ASSERT_FALSE(profile.empty());
  TempDir home;
  const std::string bin = std::filesystem::path(TIPVIEW_BINARY).parent_path().string();
  const std::string path = bin + ":/usr/bin:/bin";
  const std::string init = "export HOME=" + home.path() + " PATH=" + path + "; " + setup[0];
  ASSERT_EQ(std::system((init + " 2>/dev/null").c_str()), 0) << init;
  std::ofstream dot_profile(home.path() + "/.profile");
  // The programs as if installed: /etc/profile sets PATH anew for a login shell.
  dot_profile << "PATH=" << bin << ":$PATH\n";
  for (const std::string& line : profile) dot_profile << line << "\n";
  dot_profile.close();

  VtermSession::Options options;
  options.program = "/bin/bash";
  options.arguments = {"-l"};
  options.environment = {{"HOME", home.path()}, {"PATH", path}};
  options.shell_screen = "";
  VtermSession session(options);
  ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
  session.Send("\x1b");
  ASSERT_TRUE(session.WaitUntil([&] { return !session.OnAlternateScreen(); }));
  session.Send("bash -l\r");
  session.Send("echo inner-$((40+2))\r");
  ASSERT_TRUE(session.WaitForTextAnywhere("inner-42")) << session.ScreenText();
  EXPECT_EQ(Occurrences(session.Output(), "Orvandelmire Tip of the Day"), 1u)
      << "the inner login showed a tip again";
  session.Send("exit\rexit\r");
  session.WaitExit();
  EXPECT_EQ(ReadFile(home.path() + "/.tips/tipparam"), "1\r\n15\r\n14\r\n1\r\n");
}

}  // namespace
}  // namespace tipview::testing
