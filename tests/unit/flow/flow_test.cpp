#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "failing_calls.h"
#include "page_texts.h"
#include "plain_page.h"
#include "run_stops.h"
#include "run_viewer.h"
#include "screen_rows.h"
#include "scripted_terminal.h"
#include "settings_texts.h"
#include "stop_with_error.h"
#include "test_support.h"
#include "tip_layout.h"

namespace tipview {
namespace {

using testing::kStandardSettingsText;
using testing::kVersionLine;
using testing::Library;
using testing::ReadFile;
using testing::Record;
using testing::RowText;
using testing::ScriptedTerminal;
using testing::TempDir;
using testing::WriteFile;

// The frames on which the program waited for a key: one per page, the prompt showing.
std::vector<TextScreen> PagesShown(const ScriptedTerminal& terminal) {
  std::vector<TextScreen> pages;
  for (const TextScreen& screen : terminal.key_frames)
    if (RowText(screen, 20, 12, 49) == kPrompt) pages.push_back(screen);
  return pages;
}

std::string BannerShown(const TextScreen& page) {
  std::string text = RowText(page, 3, 12, 51);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

int RunScripted(ScriptedTerminal& terminal, std::vector<const char*> arguments = {"-s"}) {
  return RunViewer(arguments, terminal);
}

TEST(Flow, SequentialRunShowsSuccessiveTipsAndSavesTheLastBanner) {
  TempDir dir;
  WriteFile("tips.ran", Library({"zero", "one", "two"}));
  WriteFile("tipparam", "1\r\n15\r\n14\r\n1\r\n");
  ScriptedTerminal terminal({ScriptedTerminal::Key('x'), ScriptedTerminal::Key(' '),
                             ScriptedTerminal::Key(13), ScriptedTerminal::Key(27)});
  EXPECT_EQ(RunScripted(terminal), 0);
  const std::vector<TextScreen> pages = PagesShown(terminal);
  ASSERT_EQ(pages.size(), 4u);
  const char* banners[] = {"#2", "#3", "#1", "#2"};
  const char* tips[] = {"one", "two", "zero", "one"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(BannerShown(pages[i]), std::string(kBanner) + (banners[i] + 1));
    // A tip line without a space starts with an empty word: one leading space.
    EXPECT_EQ(RowText(pages[i], 4, 12, 12 + static_cast<int>(std::strlen(tips[i]))),
              std::string(" ") + tips[i]);
  }
  EXPECT_EQ(ReadFile("tipparam"), "2\r\n15\r\n14\r\n1\r\n");
  EXPECT_TRUE(terminal.finished);
}

TEST(Flow, ThePageStandsWhereItBelongsInTheSettingsColours) {
  TempDir dir;
  WriteFile("tips.ran", Library({"Close the lid when you are done."}));
  WriteFile("tipparam", "0\r\n11\r\n14\r\n4\r\n");
  ScriptedTerminal terminal({ScriptedTerminal::Key(27)});
  RunScripted(terminal);
  const TextScreen page = PagesShown(terminal).at(0);
  EXPECT_EQ(page.CharAt(10, 2), 201);  // the frame's corners
  EXPECT_EQ(page.CharAt(53, 21), 188);
  EXPECT_EQ(RowText(page, 3, 12, 44), Banner(1));
  EXPECT_EQ(RowText(page, 4, 12, 51), "Close the lid when you are done.        ");
  EXPECT_EQ(RowText(page, 5, 11, 52), std::string(42, ' '));
  EXPECT_EQ(RowText(page, 19, 12, 11 + static_cast<int>(kVersionLine.size())), kVersionLine);
  EXPECT_EQ(page.CharAt(52, 4), ' ');        // the window's 41st column stays blank
  EXPECT_EQ(page.AttributeAt(12, 3), 0x4E);  // banner: high_colour on back_colour
  EXPECT_EQ(page.AttributeAt(12, 4), 0x4B);  // body: text_colour
  EXPECT_EQ(page.AttributeAt(10, 2), 0x4B);  // frame: text_colour
  EXPECT_EQ(page.AttributeAt(12, 19), 0x4E);
  EXPECT_EQ(page.AttributeAt(12, 20), 0x4E);
  EXPECT_EQ(page.CursorScreenColumn(), 50);  // waiting in column 39 of the prompt row
  EXPECT_EQ(page.CursorScreenRow(), 20);
  // The terminal is told the size the frame needs: its right column and bottom row.
  EXPECT_EQ(terminal.required_part.left, 10);
  EXPECT_EQ(terminal.required_part.top, 2);
  EXPECT_EQ(terminal.required_part.right, 53);
  EXPECT_EQ(terminal.required_part.bottom, 21);
}

TEST(Flow, ATipLongerThanThePageShowsSixteenLinesBesideTheVersion) {
  TempDir dir;
  const std::string line = testing::LongTipLine();
  std::vector<std::string> lines(8, line);
  WriteFile("tips.ran", Record(lines));
  WriteFile("tipparam", kStandardSettingsText);
  ScriptedTerminal terminal({ScriptedTerminal::Key(27)});
  RunScripted(terminal);
  TipLines tip;
  for (std::size_t i = 0; i < 8; ++i) tip[i].Assign(line);
  PageLines expected;
  LayoutTip(tip, expected);
  ASSERT_FALSE(expected[16].empty()) << "the tip must need more than 16 lines";
  const TextScreen page = PagesShown(terminal).at(0);
  for (int k = 0; k < 15; ++k)
    EXPECT_EQ(RowText(page, 4 + k, 12, 51), expected[static_cast<std::size_t>(k)].View());
  EXPECT_EQ(RowText(page, 19, 12, 11 + static_cast<int>(kVersionLine.size())), kVersionLine);
  EXPECT_EQ(RowText(page, 19, 32, 51), expected[15].View().substr(20));
}

TEST(Flow, AKeyWithoutACharacterMovesOnTwoPagesAndTypedAheadKeysAreAnswered) {
  TempDir dir;
  WriteFile("tips.ran", Library({"a", "b", "c", "d", "e"}));
  WriteFile("tipparam", kStandardSettingsText);
  ScriptedTerminal terminal(
      {ScriptedTerminal::ScanKey(72), ScriptedTerminal::Key('q'), ScriptedTerminal::Key(27)});
  RunScripted(terminal);
  // The page that the 0 brought up is answered at once by the scan code, never waited on.
  const std::vector<TextScreen> pages = PagesShown(terminal);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(BannerShown(pages[0]), Banner(1));
  EXPECT_EQ(BannerShown(pages[1]), Banner(3));
  EXPECT_EQ(BannerShown(pages[2]), Banner(4));
  EXPECT_EQ(ReadFile("tipparam"), "4\r\n15\r\n14\r\n1\r\n");
}

TEST(Flow, EscEndsWithTheStartScreenBackAndItsStartRowCleared) {
  TempDir dir;
  WriteFile("tips.ran", Library({"a"}));
  WriteFile("tipparam", kStandardSettingsText);
  ScriptedTerminal terminal({ScriptedTerminal::Key(27)});
  RunScripted(terminal);
  ASSERT_TRUE(terminal.finished);
  const TextScreen& final = terminal.final;
  for (int row = 1; row <= 25; ++row) ASSERT_EQ(RowText(final, row), std::string(80, ' '));
  EXPECT_EQ(final.AttributeAt(1, 1), 0x0E);  // background 0, the foreground high_colour set
  EXPECT_EQ(final.AttributeAt(1, 2), 0x07);
  EXPECT_EQ(final.CursorScreenRow(), 1);
  EXPECT_EQ(final.CursorScreenColumn(), 1);
}

TEST(Flow, RandomModeDrawsEveryPageAndLeavesTheSettingsAsTheyWere) {
  TempDir dir;
  WriteFile("tips.ran", Library({"a", "b", "c", "d", "e", "f", "g", "h"}));
  const std::string settings = "   3\r\n+15 \r\n$e\r\n1";  // odd but valid: must stay byte for byte
  WriteFile("tipparam", settings);
  std::vector<ScriptedTerminal::Step> keys(30, ScriptedTerminal::Key('x'));
  keys.push_back(ScriptedTerminal::Key(27));
  ScriptedTerminal terminal(keys);
  EXPECT_EQ(RunScripted(terminal, {"random"}), 0);
  std::set<std::string> banners;
  for (const TextScreen& page : PagesShown(terminal)) banners.insert(BannerShown(page));
  EXPECT_GT(banners.size(), 3u);
  EXPECT_EQ(ReadFile("tipparam"), settings);
}

// The random draw starts from the time of day, read only where the draw is random: the seed's
// low word is the hour and minute.
TEST(Flow, OnlyRandomModeSeedsTheDrawFromTheTimeOfDay) {
  TempDir dir;
  WriteFile("tipparam", kStandardSettingsText);
  auto hour_and_minute = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::uint32_t>(local.tm_hour * 256 + local.tm_min);
  };
  const char* random[] = {"r"};
  RunState random_run;
  const std::uint32_t before = hour_and_minute();
  LoadRunSettings(random_run, random);
  const std::uint32_t after = hour_and_minute();
  const std::uint32_t low_word = random_run.library.random_seed & 0xFFFF;
  EXPECT_TRUE(low_word == before || low_word == after) << random_run.library.random_seed;
  const char* sequential[] = {"-s"};
  RunState sequential_run;
  sequential_run.library.random_seed = 12345;
  LoadRunSettings(sequential_run, sequential);
  EXPECT_EQ(sequential_run.library.random_seed, 12345u) << "the clock was read for nothing";
}

// The stop a run ends in: its number and location, or nothing.
std::optional<RunStopped> Stop(ScriptedTerminal& terminal,
                               std::vector<const char*> arguments = {"-s"}) {
  try {
    RunScripted(terminal, arguments);
  } catch (const RunStopped& stop) {
    return stop;
  }
  return std::nullopt;
}

int StopNumber(ScriptedTerminal& terminal, std::vector<const char*> arguments = {"-s"}) {
  const std::optional<RunStopped> stop = Stop(terminal, arguments);
  return stop ? stop->number : 0;
}

// Each failure at start-up or on the first page stops the run with its number at the test
// that found it, before anything is drawn, and leaves the settings file as it was.
TEST(Flow, FailuresStopTheRunWithTheirNumbers) {
  struct Case {
    const char* name;
    std::string library;   // empty: none
    std::string settings;  // empty: none
    std::vector<const char*> arguments;
    int error;
    std::uint32_t location;
  };
  const Case cases[] = {
      {"no settings file", Library({"a"}), "", {"-s"}, 2, 0x00220001},
      {"no settings file in random mode", Library({"a"}), "", {"x"}, 2, 0x00220001},
      {"no library", "", kStandardSettingsText, {"-s"}, 2, 0x00210001},
      {"a library shorter than a record", "x", kStandardSettingsText, {"-s"}, 100, 0x00210005},
      {"a negative index", Library({"a"}), "-1\r\n15\r\n14\r\n1\r\n", {"-s"}, 100, 0x00210003},
      {"a colour that is no number",
       Library({"a"}),
       "0\r\nblue\r\n14\r\n1\r\n",
       {"-s"},
       106,
       0x00220003},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (!c.library.empty()) WriteFile("tips.ran", c.library);
    if (!c.settings.empty()) WriteFile("tipparam", c.settings);
    ScriptedTerminal terminal({ScriptedTerminal::Key(27)});
    const std::optional<RunStopped> stop = Stop(terminal, c.arguments);
    ASSERT_TRUE(stop) << c.name << ": no stop";
    EXPECT_EQ(stop->number, c.error) << c.name;
    EXPECT_EQ(stop->location, c.location) << c.name;
    EXPECT_TRUE(terminal.frames.empty()) << c.name << ": nothing is drawn before the stop";
    EXPECT_FALSE(terminal.finished) << c.name;
    EXPECT_EQ(ReadFile("tipparam"), c.settings) << c.name << ": the settings were touched";
    EXPECT_FALSE(testing::FileExists("TipParam")) << c.name;
  }
}

TEST(Flow, ALibraryThatDisappearsStopsTheNextPage) {
  TempDir dir;
  WriteFile("tips.ran", Library({"a", "b"}));
  WriteFile("tipparam", kStandardSettingsText);
  struct RemovingTerminal : ScriptedTerminal {
    using ScriptedTerminal::ScriptedTerminal;
    PcKey ReadKey() override {
      std::filesystem::remove("tips.ran");
      return ScriptedTerminal::ReadKey();
    }
  } terminal({ScriptedTerminal::Key('x')});
  EXPECT_EQ(StopNumber(terminal), 2);
  EXPECT_EQ(PagesShown(terminal).size(), 1u);
  EXPECT_EQ(ReadFile("tipparam"), kStandardSettingsText);
}

TEST(Flow, AReadOnlySettingsFileStopsTheSaveAfterTheScreenIsBack) {
  TempDir dir;
  WriteFile("tips.ran", Library({"a"}));
  WriteFile("tipparam", kStandardSettingsText);
  chmod("tipparam", 0444);
  ScriptedTerminal terminal({ScriptedTerminal::Key(27)});
  EXPECT_EQ(StopNumber(terminal), 5);
  EXPECT_TRUE(terminal.finished);
  EXPECT_EQ(ReadFile("tipparam"), kStandardSettingsText);
}

TEST(Flow, AFailedSaveStopsAfterTheScreenIsBackAndKeepsTheOldFile) {
  struct Case {
    const char* name;
    FileCalls calls;
    int error;
  };
  const Case cases[] = {{"disk full", testing::FailingWrite<ENOSPC>(), 101},
                        {"write error", testing::FailingWrite<EIO>(), EIO},
                        {"flush", testing::FailingFlush<EIO>(), EIO},
                        {"rename", testing::FailingRename<EIO>(), EIO},
                        {"close", testing::FailingClose<ENOSPC>(), 101}};
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile("tips.ran", Library({"a"}));
    WriteFile("tipparam", kStandardSettingsText);
    ScriptedTerminal terminal({ScriptedTerminal::Key(27)});
    const std::vector<const char*> arguments = {"-s"};
    try {
      RunViewer(arguments, terminal, c.calls);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RunStopped& stop) {
      EXPECT_EQ(stop.number, c.error) << c.name;
    }
    EXPECT_TRUE(terminal.finished) << c.name << ": the screen must be back first";
    EXPECT_EQ(ReadFile("tipparam"), kStandardSettingsText) << c.name;
  }
}

TEST(Flow, BreakEndsTheRunWithoutWritingTheSettings) {
  TempDir dir;
  WriteFile("tips.ran", Library({"a", "b"}));
  WriteFile("tipparam", kStandardSettingsText);
  ScriptedTerminal terminal({ScriptedTerminal::Key('x'), ScriptedTerminal::Break()});
  EXPECT_THROW(RunScripted(terminal), BreakRequest);
  EXPECT_FALSE(terminal.finished);
  EXPECT_EQ(ReadFile("tipparam"), kStandardSettingsText);
}

TEST(Flow, WithoutATerminalThePageIsWrittenAsPlainLinesAndTheRunMovesOn) {
  TempDir dir;
  WriteFile("tips.ran", Library({"first tip \x82", "second"}));
  WriteFile("tipparam", kStandardSettingsText);
  std::FILE* out = std::tmpfile();
  const std::vector<const char*> arguments = {"-s"};
  EXPECT_EQ(RunPlainPage(arguments, out, true), 0);
  std::rewind(out);
  char buffer[512] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
  std::fclose(out);
  EXPECT_EQ(std::string(buffer, n), Banner(1) + "\nfirst tip é\n" + kVersionLine + "\n");
  EXPECT_EQ(ReadFile("tipparam"), "1\r\n15\r\n14\r\n1\r\n");
  // In random mode the plain page saves nothing, as any random run.
  std::FILE* random_out = std::tmpfile();
  const std::vector<const char*> random = {"r"};
  EXPECT_EQ(RunPlainPage(random, random_out, true), 0);
  std::fclose(random_out);
  EXPECT_EQ(ReadFile("tipparam"), "1\r\n15\r\n14\r\n1\r\n");
}

// A page that cannot be written (a full disk, a closed output) stops the run before the
// walk moves on.
TEST(Flow, APlainPageThatCannotBeWrittenStopsTheRunAndSavesNothing) {
  TempDir dir;
  WriteFile("tips.ran", Library({"first", "second"}));
  WriteFile("tipparam", kStandardSettingsText);
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  const std::vector<const char*> arguments = {"-s"};
  try {
    RunPlainPage(arguments, full, true);
    ADD_FAILURE() << "a failed write must stop the run";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.number, 101);
  }
  std::fclose(full);
  EXPECT_EQ(ReadFile("tipparam"), kStandardSettingsText);
}

}  // namespace
}  // namespace tipview

namespace tipview::testing {
namespace {

// SIGTERM and SIGHUP that arrive while the settings are being written wait until the file
// is in place, then act.
TEST(Flow, SignalsDuringTheSaveWaitForItsEnd) {
  TempDir dir;
  WriteFile("tips.ran", Library({"zero"}));
  WriteFile("tipparam", kStandardSettingsText);
  static std::atomic<int> g_handled{0};
  struct sigaction action = {}, previous_term = {}, previous_hup = {};
  action.sa_handler = [](int) { ++g_handled; };
  sigaction(SIGTERM, &action, &previous_term);
  sigaction(SIGHUP, &action, &previous_hup);
  g_handled = 0;
  FileCalls signalled;
  signalled.write = [](int fd, const void* bytes, size_t count) -> ssize_t {
    raise(SIGTERM);
    raise(SIGHUP);
    // Still held off here: the write goes on as if nothing had come.
    return g_handled == 0 ? ::write(fd, bytes, count) : -1;
  };
  ScriptedTerminal terminal({ScriptedTerminal::Key(27)});
  EXPECT_EQ(RunViewer(std::vector<const char*>{"-s"}, terminal, signalled), 0);
  EXPECT_EQ(g_handled, 2) << "the signals act once the save is done";
  sigaction(SIGTERM, &previous_term, nullptr);
  sigaction(SIGHUP, &previous_hup, nullptr);
  EXPECT_EQ(ReadFile("tipparam"), "1\r\n15\r\n14\r\n1\r\n");
  EXPECT_EQ(DirectoryEntries(), (std::set<std::string>{"tipparam", "tips.ran"}));
}

// Every catchable signal that would end the run, arriving during the save (here at its
// flush), waits for the file to be whole in place, then ends the process as that signal
// would: no scratch file, no half a save.
TEST(Flow, EveryEndingSignalDuringTheSaveWaitsForItsEnd) {
  const int signals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGPIPE, SIGUSR1,  SIGUSR2, SIGALRM,
                         SIGXCPU, SIGPROF, SIGVTALRM, SIGIO,   SIGPWR,  SIGRTMIN, SIGRTMAX};
  for (const int signal_number : signals) {
    TempDir dir;
    WriteFile("tips.ran", Library({"zero"}));
    WriteFile("tipparam", kStandardSettingsText);
    const pid_t pid = fork();
    if (pid == 0) {
      signal(signal_number, SIG_DFL);
      static int s_signal = 0;
      s_signal = signal_number;
      FileCalls signalled;
      signalled.fsync = [](int fd) {
        kill(getpid(), s_signal);
        return ::fsync(fd);
      };
      ScriptedTerminal terminal({ScriptedTerminal::Key(27)});
      RunViewer(std::vector<const char*>{"-s"}, terminal, signalled);
      _exit(0);  // not reached: the signal ends the process once the save is done
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
        << strsignal(signal_number) << ": status " << status;
    EXPECT_EQ(ReadFile("tipparam"), "1\r\n15\r\n14\r\n1\r\n") << strsignal(signal_number);
    EXPECT_EQ(DirectoryEntries(), (std::set<std::string>{"tipparam", "tips.ran"}))
        << strsignal(signal_number);
  }
}

}  // namespace
}  // namespace tipview::testing

namespace tipview {
namespace {

// A settings file whose line ends are not CR LF throughout reads as the viewer reads lines
// (ended at CR only), is never saved over, and is told of with what was actually read and a
// mend that keeps each value its lines give; CR LF throughout, and CR alone throughout, save
// as ever.
TEST(Flow, SettingsOfOddLineEndsAreToldOfAndNeverSavedOver) {
  const std::string long_first = "3" + std::string(254, ' ') + "\n15\n";
  struct Case {
    const char* name;
    std::string file;
    const char* read;  // "tip N and colours a, b, c", where the line ends are odd
    const char* mend;  // its values
  };
  const Case cases[] = {
      {"CR LF", "3\r\n7\r\n12\r\n2\r\n", nullptr, nullptr},
      {"CR alone", "3\r7\r12\r2\r", nullptr, nullptr},
      {"LF alone", "3\n7\n12\n2\n", "tip 1 and colours 0, 0, 0", "--next 4 --colours 7 12 2"},
      {"CR LF then LF", "0\r\n15\n14\n1\n", "tip 1 and colours 15, 0, 0",
       "--next 1 --colours 15 14 1"},
      {"LF then CR LF", "3\n7\r\n12\r\n2\r\n9\r\n", "tip 1 and colours 12, 2, 9",
       "--next 4 --colours 7 12 2"},
      {"CR LF beside CR alone", "3\r\n7\r12\r\n2\r\n", "tip 4 and colours 7, 12, 2",
       "--next 4 --colours 7 12 2"},
      {"a first line past 255 bytes", long_first + "\r\n4\r\n5\r\n6\r\n",
       "tip 1 and colours 4, 5, 6", "--next 4 --colours 15 4 5"},
      {"fewer than four lines", "3\n7\n", "tip 1 and colours 0, 0, 0", "--next 4 --colours 7 14 1"},
      {"a colour out of range", "3\n7\n300\n2\n", "tip 1 and colours 0, 0, 0",
       "--next 4 --colours 7 14 2"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile("tips.ran", Library({{"a"}, {"b"}, {"c"}, {"d"}, {"e"}}));
    WriteFile("tipparam", c.file);
    RunState state;
    LoadRunSettings(state, {});
    const std::string said = SettingsWarnings(state);
    EXPECT_EQ(state.settings_reading.odd_line_ends, c.read != nullptr) << c.name;
    state.settings.tip_index = 4;
    SaveRunSettings(state);
    if (c.read == nullptr) {
      EXPECT_EQ(said, "") << c.name;
      EXPECT_EQ(ReadFile("tipparam"), "4\r\n7\r\n12\r\n2\r\n") << c.name;
      continue;
    }
    EXPECT_EQ(ReadFile("tipparam"), c.file) << c.name << ": saved over";
    EXPECT_EQ(said, "tipview: tipparam in " + dir.path() +
                        " does not end every line with CR LF, so the viewer, which ends lines "
                        "at CR, reads it as " +
                        c.read + ", so nothing was saved over it; mend it with: tiplib settings " +
                        dir.path() + " " + c.mend)
        << c.name;
  }
}

// Where the file system takes no locks, the settings are read and saved without them, and
// that is said once.
TEST(Flow, SettingsOnAFileSystemWithoutLocksAreSavedAndThatIsSaidOnce) {
  TempDir dir;
  WriteFile("tips.ran", Library({{"a"}, {"b"}}));
  WriteFile("tipparam", kStandardSettingsText);
  RunState state;
  LoadRunSettings(state, {});
  EXPECT_EQ(SettingsWarnings(state), "");
  state.settings.tip_index = 1;
  SaveRunSettings(state, testing::NoLocks());
  EXPECT_EQ(ReadFile("tipparam"), "1\r\n15\r\n14\r\n1\r\n");
  EXPECT_EQ(SettingsWarnings(state), "tipview: the file system of tipparam in " + dir.path() +
                                         " takes no locks, so it was read and written without one");
}

}  // namespace
}  // namespace tipview
