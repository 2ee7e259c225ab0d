// What a newcomer types first: --help and --version, and the files kept elsewhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "e2e_support.h"
#include "location_codes.h"
#include "test_support.h"
#include "vterm_session.h"

namespace tipview::testing {
namespace {

using namespace std::chrono_literals;

// --help and --version print and end, drawing nothing and touching no file; anything else,
// -h included, is a mode as before.
TEST(Newcomer, HelpAndVersionPrintAndTouchNoFile) {
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  const Case cases[] = {{{"--help"}, "usage: tipview [-s | -S | WORD]"},
                        {{"--version"}, "tipview " + std::string(kVersion)}};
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

// The login block is one text: the README's, --help's and the man page's EXAMPLES agree
// line for line.
TEST(Newcomer, TheLoginBlockIsTheSameInTheReadmeTheHelpAndTheManPage) {
  const std::vector<std::string> block =
      ReadmeBlockAfter(TIPVIEW_README, "Then add to `~/.profile`");
  ASSERT_GE(block.size(), 3u);
  std::string help;
  {
    FILE* out = popen((std::string(TIPVIEW_BINARY) + " --help").c_str(), "r");
    ASSERT_NE(out, nullptr);
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;) help.append(buffer, n);
    pclose(out);
  }
  std::string help_block, readme_block;
  for (const std::string& line : block) {
    readme_block += line + "\n";
    help_block += "  " + line + "\n";
  }
  EXPECT_NE(help.find(help_block), std::string::npos) << help;
  // The man page's text as it reads: roff's escaped minus is a minus.
  std::string man = ReadFile(TIPVIEW_MANPAGE);
  for (std::size_t at; (at = man.find("\\-")) != std::string::npos;) man.replace(at, 2, "-");
  EXPECT_NE(man.find(".nf\n" + readme_block + ".fi\n"), std::string::npos) << readme_block;
  // The once-per-login form too, in the README and the man page.
  std::string variant;
  for (const std::string& line :
       ReadmeBlockAfter(TIPVIEW_README, "for a tip at every login instead"))
    variant += line + "\n";
  EXPECT_NE(variant.find("tiplib due ~/.tips --every login"), std::string::npos) << variant;
  EXPECT_NE(man.find(".nf\n" + variant + ".fi\n"), std::string::npos) << variant;
}

// The location codes in a text: every XXXX:XXXX on lines that `keep` keeps.
std::set<std::string> CodesIn(const std::string& path,
                              const std::function<bool(const std::string&)>& keep) {
  std::set<std::string> codes;
  std::ifstream in(path);
  const std::regex code("[0-9A-F]{4}:[0-9A-F]{4}");
  for (std::string line; std::getline(in, line);) {
    if (!keep(line)) continue;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), code);
         it != std::sregex_iterator(); ++it)
      codes.insert(it->str());
  }
  return codes;
}

// The README's and the man page's tables of location codes list exactly the program's own,
// each with the step the program's table gives it.
TEST(Newcomer, TheDocumentedLocationCodesAreTheProgramsOwn) {
  std::set<std::string> program;
  std::map<std::string, std::string> steps;
  for (const LocationSite& site : kLocationSites) {
    char code[16];
    std::snprintf(code, sizeof code, "%04X:%04X", site.code >> 16, site.code & 0xFFFF);
    program.insert(code);
    steps[code] = site.step;
  }
  EXPECT_EQ(program.size(), std::size(kLocationSites)) << "a code stands twice";
  const std::set<std::string> readme =
      CodesIn(TIPVIEW_README, [](const std::string& line) { return line.rfind("| 00", 0) == 0; });
  EXPECT_EQ(readme, program);
  const std::set<std::string> man =
      CodesIn(TIPVIEW_MANPAGE, [](const std::string&) { return true; });
  EXPECT_EQ(man, program);
  const std::string text = ReadFile(TIPVIEW_README);
  for (const auto& [code, step] : steps)
    EXPECT_NE(text.find("| " + code + " | " + step + " |"), std::string::npos) << code;
}

// What standard error says when `command` runs without a terminal, and its status.
std::pair<int, std::string> SaidBy(const std::string& command) {
  const int status = std::system((command + " </dev/null >/dev/null 2>said.txt").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile("said.txt")};
}

// A refusal ends in what to do next: the directory that is not there is made by tiplib init,
// and a library the user may not write is used through a copy of their own.
TEST(Newcomer, EachRefusalSaysWhatToDoNext) {
  TempDir dir;
  const std::string viewer = "TERM=dumb " + std::string(TIPVIEW_BINARY);
  const auto [missing_status, missing] = SaidBy("TIPVIEW_DIR=" + dir.path() + "/none " + viewer);
  EXPECT_EQ(missing_status, 3);
  EXPECT_EQ(missing, "tipview: no directory " + dir.path() +
                         "/none (TIPVIEW_DIR names where the files are; tiplib init " + dir.path() +
                         "/none makes it, with the sample library)\n");
  WriteFile("tipparam", kStandardSettings);
  WriteFile("tips.ran", Library({"first"}));
  ASSERT_EQ(chmod("tips.ran", 0444), 0);
  const auto [read_only_status, read_only] = SaidBy(viewer + " -s");
  EXPECT_EQ(read_only_status, 5);
  EXPECT_NE(read_only.find("; to use a library you may not write, copy it into a directory of "
                           "your own: tiplib init ~/.tips && cp " +
                           dir.path() + "/tips.ran ~/.tips/ && TIPVIEW_DIR=~/.tips tipview\n"),
            std::string::npos)
      << read_only;
}

// Every way of printing of both programs, with standard output full or closed, fails with a
// status that says so, and with standard error closed, no message lands in a file the
// program opened meanwhile.
TEST(Newcomer, PrintingToAFullOrClosedOutputFails) {
  TempDir dir;
  WriteFile("tipparam", kStandardSettings);
  WriteFile("tips.ran", Library({"first", "second"}));
  WriteFile("source.txt", "one\n%\ntwo\n");
  const std::string viewer = "TERM=dumb " + std::string(TIPVIEW_BINARY);
  const std::string tiplib = TIPLIB_BINARY;
  const std::vector<std::string> commands = {
      viewer + " --help",          viewer + " --version",
      viewer + " -s </dev/null",   tiplib + " --help",
      tiplib + " --version",       tiplib + " list tips.ran",
      tiplib + " show tips.ran 1", tiplib + " extract tips.ran",
      tiplib + " settings .",      tiplib + " build source.txt -o -"};
  for (const std::string& command : commands)
    for (const char* output : {">/dev/full", ">&-"}) {
      const int status = std::system((command + " " + output + " 2>/dev/null").c_str());
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << command << " " << output;
    }
  EXPECT_EQ(ReadFile("tipparam"), kStandardSettings) << "a page not written is no page shown";
  // Standard error closed: a refusal's words go nowhere, never into a file opened meanwhile.
  const int status =
      std::system((tiplib + " build source.txt -o out.ran --frobnicate 2>&-").c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_FALSE(FileExists("out.ran"));
  EXPECT_EQ(std::system((tiplib + " build source.txt -o out.ran 2>&-").c_str()), 0);
  EXPECT_EQ(ReadFile("out.ran").find("tiplib"), std::string::npos) << "a message in the library";
}

// The viewer on a terminal with standard error closed: the key trace it opens at the start
// and holds to the end is no standard error, so what it says after the run (settings it
// never saved over) goes nowhere, never into the trace.
TEST(Newcomer, WithStandardErrorClosedNothingSaidLandsInTheTrace) {
  TempDir dir;
  WriteFile("tips.ran", Library({"first", "second"}));
  WriteFile("tipparam", "0\n15\n14\n1\n");
  VtermSession::Options options;
  options.program = "/bin/sh";
  options.arguments = {"-c", std::string("exec ") + TIPVIEW_BINARY + " -s 2>&-"};
  options.environment = {{"TIPVIEW_TRACE", "trace.txt"}};
  VtermSession session(options);
  ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("trace.txt"), "\\x1b -> 27\n");
  EXPECT_EQ(session.ScreenText().find("tipview:"), std::string::npos) << session.ScreenText();
}

// Standard input closed, standard error closed or full: every way of printing of both
// programs prints on standard output what it prints with all three open, and ends with the
// same status; a refusal stays a refusal. Only a command that reads standard input finds it
// closed, and says so.
TEST(Newcomer, ClosedInputOrAClosedOrFullErrorChangeNothingPrinted) {
  TempDir dir;
  WriteFile("tips.ran", Library({"first", "second"}));
  WriteFile("source.txt", "one\n%\ntwo\n");
  const std::string viewer = "TERM=dumb " + std::string(TIPVIEW_BINARY);
  const std::string tiplib = TIPLIB_BINARY;
  const std::vector<std::string> commands = {viewer + " --help",
                                             viewer + " --version",
                                             viewer + " -s",
                                             viewer + " -s extra",
                                             tiplib + " --help",
                                             tiplib + " --version",
                                             tiplib + " list tips.ran",
                                             tiplib + " show tips.ran 2",
                                             tiplib + " extract tips.ran",
                                             tiplib + " settings .",
                                             tiplib + " build source.txt -o -",
                                             tiplib + " list missing.ran",
                                             tiplib + " frobnicate"};
  auto run = [](const std::string& command, const std::string& streams) {
    WriteFile("tipparam", kStandardSettings);
    const int status = std::system((command + " " + streams + " >out.txt").c_str());
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                          ReadFile("out.txt") + "|" + ReadFile("tipparam"));
  };
  for (const std::string& command : commands) {
    const auto reference = run(command, "</dev/null 2>/dev/null");
    for (const char* streams : {"<&- 2>/dev/null", "</dev/null 2>&-", "</dev/null 2>/dev/full"}) {
      EXPECT_EQ(run(command, streams), reference) << command << " " << streams;
    }
  }
  // Standard input closed where it is read: a refusal that names it, nothing written.
  const int status = std::system((tiplib + " build - -o in.ran <&- 2>said.txt").c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadFile("said.txt").find("tiplib: standard input: Bad file descriptor"),
            std::string::npos)
      << ReadFile("said.txt");
  EXPECT_FALSE(FileExists("in.ran"));
}

}  // namespace
}  // namespace tipview::testing
