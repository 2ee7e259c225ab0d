#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cp437.h"
#include "e2e_support.h"
#include "test_support.h"
#include "vterm_session.h"

namespace tipview::testing {
namespace {

using namespace std::chrono_literals;

// How a run ends, and what the terminal and the settings must look like afterwards.
struct WayOut {
  const char* name;
  std::function<void(VtermSession&)> act;  // after the first page is up
  bool exited;                             // false: ended by this signal
  int code;                                // exit code, or the signal
  std::string settings;                    // the settings file afterwards
};

TEST(TerminalWaysOut, EveryWayOutHandsTheTerminalBack) {
  const WayOut ways[] = {
      {"ESC", [](VtermSession& s) { s.Send("\x1b"); }, true, 0, "1\r\n15\r\n14\r\n1\r\n"},
      {"an error on a later page",
       [](VtermSession& s) {
         std::filesystem::remove("tips.ran");
         s.Send("x");
       },
       true, 2, kStandardSettings},
      {"Ctrl-C", [](VtermSession& s) { s.Send("\x03"); }, true, 255, kStandardSettings},
      {"SIGTERM", [](VtermSession& s) { s.Signal(SIGTERM); }, false, SIGTERM, kStandardSettings},
      {"SIGHUP", [](VtermSession& s) { s.Signal(SIGHUP); }, false, SIGHUP, kStandardSettings},
      {"SIGQUIT from outside", [](VtermSession& s) { s.Signal(SIGQUIT); }, false, SIGQUIT,
       kStandardSettings},
  };
  std::vector<WayOut> all(std::begin(ways), std::end(ways));
  // Every other signal whose default ends the process.
  for (const int signal_number : {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF})
    all.push_back({strsignal(signal_number),
                   [signal_number](VtermSession& s) { s.Signal(signal_number); }, false,
                   signal_number, kStandardSettings});
  for (const WayOut& way : all) {
    LibraryDir dir;
    VtermSession session(Viewer());
    ASSERT_TRUE(WaitForPage(session, 1)) << way.name;
    way.act(session);
    const int status = session.WaitExit();
    ASSERT_NE(status, -1) << way.name << ": still running";
    if (way.exited) {
      EXPECT_TRUE(WIFEXITED(status)) << way.name;
      EXPECT_EQ(ExitCode(status), way.code) << way.name;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status)) << way.name;
      if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), way.code) << way.name;
      }
    }
    EXPECT_TRUE(VtermSession::SameModes(session.ModesBefore(), session.ModesNow())) << way.name;
    EXPECT_FALSE(session.OnAlternateScreen()) << way.name;
    EXPECT_TRUE(session.CursorVisible()) << way.name;
    EXPECT_TRUE(session.PenIsDefault()) << way.name << ": colours left set";
    EXPECT_EQ(session.TextAt(1, 1, 12), "shell line 1") << way.name;
    EXPECT_EQ(ReadFile("tipparam"), way.settings) << way.name;
  }
}

// A crash puts the terminal back, then goes on as it would have without the viewer: to the
// default action, or where a sanitizer watches, to its report.
TEST(TerminalWaysOut, ACrashHandsTheTerminalBackThenToTheHandlerBefore) {
  LibraryDir dir;
  VtermSession session(Viewer());
  ASSERT_TRUE(WaitForPage(session, 1));
  session.Signal(SIGSEGV);
  const int status = session.WaitExit();
  ASSERT_NE(status, -1) << "still running";
#ifdef TIPVIEW_SANITIZED
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
  // On the user's screen, after the hand-back.
  EXPECT_NE(session.ScreenText().find("AddressSanitizer: SEGV"), std::string::npos)
      << "the sanitizer's report was lost:\n"
      << session.ScreenText();
#else
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_EQ(session.TextAt(1, 1, 12), "shell line 1");
#endif
  EXPECT_TRUE(VtermSession::SameModes(session.ModesBefore(), session.ModesNow()));
  EXPECT_FALSE(session.OnAlternateScreen());
  EXPECT_TRUE(session.PenIsDefault()) << "colours left set";
  EXPECT_EQ(ReadFile("tipparam"), kStandardSettings);
}

// A signal during the frame's growth ends the run there: the pause it interrupts is not
// slept out, and no further step, border or prompt is drawn.
TEST(TerminalWaysOut, SigtermDuringTheAnimationStopsItAtOnce) {
  LibraryDir dir;
  VtermSession session(Viewer());
  ASSERT_TRUE(WaitForPage(session, 1));
  ASSERT_EQ(Occurrences(session.Output(), "╔"), 1u);
  session.Send("x");
  // The first step has cleared the banner's row in the middle of the screen.
  ASSERT_TRUE(session.WaitUntil([&] { return session.TextAt(12, 3, 5) != "Orvan"; }, 2000ms));
  session.Signal(SIGTERM);
  const int status = session.WaitExit();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(Occurrences(session.Output(), "╔"), 1u) << "the second frame was finished";
  EXPECT_EQ(Occurrences(session.Output(), kPrompt), 1u) << "a second prompt was drawn";
  EXPECT_EQ(ReadFile("tipparam"), kStandardSettings);
}

// Where no alternate screen puts the old pen back, the colours are reset by the viewer
// itself, on the normal way out and on a stop alike.
TEST(TerminalWaysOut, ColoursAreResetWithoutAnAlternateScreen) {
  for (const char* way : {"\x1b", "\x03"}) {
    LibraryDir dir;
    VtermSession session(Viewer({"-s"}, {{"TERM", "linux"}}));
    ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
    session.Send(way);
    session.WaitExit();
    EXPECT_TRUE(session.PenIsDefault()) << (way[0] == 3 ? "Ctrl-C" : "ESC");
  }
}

TEST(TerminalWaysOut, EscInABurstEndsAtTheFirst) {
  LibraryDir dir;
  VtermSession session(Viewer());
  ASSERT_TRUE(WaitForPage(session, 1));
  session.Send("\x1b\x1b");  // one read, as over a slow link
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("tipparam"), "1\r\n15\r\n14\r\n1\r\n");
}

// A paste the viewer cannot keep up with must not hold a Ctrl-C back behind it.
TEST(TerminalWaysOut, CtrlCActsBehindTypedAheadKeys) {
  LibraryDir dir;
  VtermSession session(Viewer());
  ASSERT_TRUE(WaitForPage(session, 1));
  ASSERT_TRUE(session.Send(std::string(10 * 1024, 'x') + "\x03", 3000ms))
      << "the viewer stopped reading its keys";
  const int status = session.WaitExit(3000ms);
  ASSERT_NE(status, -1) << "still running: the Ctrl-C waits behind the keys";
  EXPECT_EQ(ExitCode(status), 255);
  EXPECT_EQ(ReadFile("tipparam"), kStandardSettings);
  EXPECT_TRUE(VtermSession::SameModes(session.ModesBefore(), session.ModesNow()));
}

// Keys typed ahead of a Ctrl-C, or after it before the viewer could read, are the viewer's
// to throw away: none of them may reach the shell that reads the terminal next.
TEST(TerminalWaysOut, KeysTypedAroundCtrlCNeverReachTheShell) {
  const std::string many(7000, 'y');  // more than one read takes, less than the pty holds
  const struct {
    const char* what;
    std::string typed;
  } cases[] = {
      {"a few keys, then Ctrl-C", "yyy\x03"},
      {"Ctrl-C, then a paste", "\x03" + many + "\recho leaked\r"},
      {"a paste with Ctrl-C inside", many.substr(0, 1000) + "\x03" + many + "\r"},
  };
  // Whether the keys are read before the break acts is a race the viewer may win either way.
  for (int round = 0; round < 5; ++round)
    for (const auto& c : cases) {
      LibraryDir dir;
      VtermSession::Options options = Viewer();
      options.keep_terminal_side = true;
      VtermSession session(options);
      ASSERT_TRUE(WaitForPage(session, 1)) << c.what;
      ASSERT_TRUE(session.TypeWhileStopped(c.typed)) << c.what;
      EXPECT_EQ(ExitCode(session.WaitExit(3000ms)), 255) << c.what;
      EXPECT_TRUE(VtermSession::SameModes(session.ModesBefore(), session.ModesNow())) << c.what;
      EXPECT_EQ(session.InputLeft().size(), 0u) << c.what;
      EXPECT_EQ(ReadFile("tipparam"), kStandardSettings) << c.what;
    }
}

// Closing the terminal is no ESC: nothing is saved and no temporary file is left.
TEST(TerminalWaysOut, AHangupAtThePromptSavesNothing) {
  for (int run = 0; run < 10; ++run) {
    LibraryDir dir;
    VtermSession session(Viewer());
    ASSERT_TRUE(WaitForPage(session, 1));
    session.CloseTerminal();
    const int status = session.WaitExit();
    ASSERT_NE(status, -1) << "run " << run << ": still running";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << "run " << run;
    EXPECT_EQ(ReadFile("tipparam"), kStandardSettings) << "run " << run;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"tips.ran", "tipparam"})) << "run " << run;
  }
}

// A terminal that ignores the alternate screen is left with the restored screen, never
// with a page and its prompt.
TEST(TerminalWaysOut, NoPageIsLeftWhereTheAlternateScreenIsIgnored) {
  LibraryDir dir;
  VtermSession::Options options = Viewer();
  options.alternate_screen = false;
  VtermSession session(options);
  ASSERT_TRUE(WaitForPage(session, 1));
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  const std::string screen = session.ScreenText();
  EXPECT_EQ(screen.find("Orvandelmire"), std::string::npos) << screen;
  EXPECT_EQ(screen.find(kPrompt), std::string::npos) << screen;
  EXPECT_EQ(screen.find("╔"), std::string::npos) << screen;
  // The restored screen is the blank one the run started on, its cursor at the top.
  EXPECT_EQ(session.CursorRow(), 1);
  EXPECT_EQ(session.CursorColumn(), 1);
}

TEST(TerminalWaysOut, AnErrorOnTheFirstPageComesAfterTheTerminalIsBack) {
  TempDir dir;
  WriteFile("tipparam", kStandardSettings);
  WriteFile("tips.ran", "too short");
  VtermSession session(Viewer());
  EXPECT_EQ(ExitCode(session.WaitExit()), 100);
  EXPECT_TRUE(session.WaitForTextAnywhere("Runtime error 100 at 0021:0005."));
  // First the plain words (standard error), then the run's own line (standard output).
  const std::string& output = session.Output();
  const std::size_t words = output.find("tipview: tips.ran in ");
  EXPECT_NE(words, std::string::npos) << output;
  EXPECT_LT(words, output.find("Runtime error 100"));
  EXPECT_TRUE(VtermSession::SameModes(session.ModesBefore(), session.ModesNow()));
  EXPECT_FALSE(session.OnAlternateScreen());
}

// Ctrl-Z under a job-control shell, however the viewer is started: the terminal comes back
// whole and the whole job stops, so the shell gives its prompt back, and `fg` gives the page
// back. A wrapper around the viewer (sh -c, make) stops with it; it is a race, so each way is
// tried ten times.
TEST(TerminalWaysOut, CtrlZStopsTheWholeJobAndFgRedraws) {
  struct Start {
    const char* name;
    std::string command;
  };
  const Start starts[] = {
      {"direct", std::string(TIPVIEW_BINARY) + " -s"},
      {"under sh -c", "sh -c '" + std::string(TIPVIEW_BINARY) + " -s; true'"},
      {"under make", "make -s"},
  };
  constexpr int kRounds = 10;
  for (const Start& start : starts) {
    LibraryDir dir(30);
    WriteFile("Makefile", "all:\n\t" + std::string(TIPVIEW_BINARY) + " -s\n");
    VtermSession::Options options;
    options.program = "/bin/bash";
    options.arguments = {"--norc", "--noprofile", "-i"};
    options.environment = {{"PS1", "$ "}};
    options.shell_screen = "";
    VtermSession session(options);
    ASSERT_TRUE(session.WaitForTextAnywhere("$ "));
    session.Send(start.command + "\r");
    int page = 1;
    ASSERT_TRUE(WaitForPage(session, page)) << start.name << "\n" << session.ScreenText();
    for (int round = 1; round <= kRounds; ++round) {
      session.Send("\x1a");
      ASSERT_TRUE(session.WaitUntil([&] {
        return Occurrences(session.Output(), "Stopped") == static_cast<size_t>(round);
      })) << start.name
          << " round " << round << "\n"
          << session.ScreenText();
      EXPECT_FALSE(session.OnAlternateScreen()) << start.name;
      EXPECT_TRUE(session.CursorVisible()) << start.name;
      session.Send("fg\r");
      ASSERT_TRUE(WaitForPage(session, page, 1000ms)) << start.name << " round " << round << "\n"
                                                      << session.ScreenText();
      // Our modes are back: Ctrl-\ and Ctrl-S are keys, neither a quit nor a frozen screen.
      session.Send(round % 2 ? "\x1c" : "\x13");
      ASSERT_TRUE(WaitForPage(session, ++page)) << start.name << "\n" << session.ScreenText();
    }
    session.Send("\x1b");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.OnAlternateScreen(); }));
    session.Send("echo status=$?\r");
    EXPECT_TRUE(session.WaitForTextAnywhere("status=0")) << start.name;
    EXPECT_EQ(ReadFile("tipparam"), std::to_string(page) + "\r\n15\r\n14\r\n1\r\n") << start.name;
    session.Send("exit\r");
    session.WaitExit();
  }
}

// The modes as the terminal holds them, under a shell that restores nothing for its jobs
// (dash): ours during the run (no echo, no line editing, no flow control, no quit
// character), exactly the user's while stopped, and after `fg` and at the end the user's as
// they were then, a change made while stopped included.
TEST(TerminalWaysOut, TheTerminalHoldsTheRightModesAtEveryMoment) {
  LibraryDir dir;
  VtermSession::Options options;
  options.program = "/bin/dash";
  options.arguments = {"-i"};
  options.environment = {{"PS1", "$ "}};
  options.shell_screen = "";
  VtermSession session(options);
  ASSERT_TRUE(session.WaitForTextAnywhere("$ "));
  const termios user = session.ModesNow();
  session.Send(std::string(TIPVIEW_BINARY) + " -s\r");
  ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
  auto ours = [&](const char* when) {
    const termios now = session.ModesNow();
    EXPECT_EQ(now.c_lflag & (ECHO | ICANON), 0u) << when;
    EXPECT_EQ(now.c_iflag & (IXON | IXOFF), 0u) << when;
    EXPECT_EQ(now.c_cc[VQUIT], _POSIX_VDISABLE) << when;
  };
  ours("during the run");
  session.Send("\x1a");
  ASSERT_TRUE(session.WaitForTextAnywhere("Stopped")) << session.ScreenText();
  ASSERT_TRUE(session.WaitUntil([&] { return !session.OnAlternateScreen(); }));
  EXPECT_TRUE(VtermSession::SameModes(session.ModesNow(), user)) << "the user's while stopped";
  session.Send("stty -echoctl; echo changed-$((40+2))\r");
  ASSERT_TRUE(session.WaitForTextAnywhere("changed-42")) << session.ScreenText();
  termios changed = user;
  changed.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
  EXPECT_TRUE(VtermSession::SameModes(session.ModesNow(), changed));
  session.Send("fg\r");
  ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
  ours("after fg");
  session.Send("\x1b");
  ASSERT_TRUE(session.WaitUntil([&] { return !session.OnAlternateScreen(); }));
  session.Send("echo done-$((40+2))\r");
  ASSERT_TRUE(session.WaitForTextAnywhere("done-42")) << session.ScreenText();
  EXPECT_TRUE(VtermSession::SameModes(session.ModesNow(), changed))
      << "the user's at the end, with the change made while stopped";
  session.Send("exit\r");
  session.WaitExit();
}

// Where no one could continue a stopped run, Ctrl-Z is a key like any other: the viewer as
// the terminal's own first process under bash -c, whose process group leads the session.
TEST(TerminalWaysOut, WithoutJobControlCtrlZMovesOn) {
  LibraryDir dir;
  VtermSession::Options options = Viewer();
  options.program = "/bin/bash";
  options.arguments = {"-c", std::string(TIPVIEW_BINARY) + " -s; true"};
  VtermSession session(options);
  ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
  session.Send("\x1a");
  ASSERT_TRUE(WaitForPage(session, 2)) << session.ScreenText();
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("tipparam"), "2\r\n15\r\n14\r\n1\r\n");
}

// The terminal kinds: the frame's top-left corner and a body cell's colour on each.
TEST(TerminalKinds, EachTerminalGetsAFrameAndColoursItCanShow) {
  struct Kind {
    const char* name;
    std::map<std::string, std::string> environment;
    char32_t corner;
    int body_foreground;  // -1: the terminal's default colour
    int body_background;
    bool body_bold;
  };
  const Kind kinds[] = {
      {"xterm-256color", {{"TERM", "xterm-256color"}}, U'╔', 15, 4, false},
      {"tmux-256color", {{"TERM", "tmux-256color"}}, U'╔', 15, 4, false},
      {"screen: eight colours, bright as bold", {{"TERM", "screen"}}, U'╔', 7, 4, true},
      {"vt100: monochrome", {{"TERM", "vt100"}}, U'╔', -1, -1, true},
      {"NO_COLOR", {{"TERM", "xterm-256color"}, {"NO_COLOR", "1"}}, U'╔', -1, -1, true},
      {"NO_COLOR empty means colour",
       {{"TERM", "xterm-256color"}, {"NO_COLOR", ""}},
       U'╔',
       15,
       4,
       false},
      {"LANG=C: the terminal's line drawing",
       {{"TERM", "xterm-256color"}, {"LANG", "C"}},
       U'┌',
       15,
       4,
       false},
  };
  for (const Kind& kind : kinds) {
    LibraryDir dir;
    VtermSession session(Viewer({"-s"}, kind.environment));
    ASSERT_TRUE(WaitForPage(session, 1)) << kind.name << "\n" << session.ScreenText();
    EXPECT_EQ(session.CellAt(10, 2).ch, kind.corner) << kind.name;
    const EmulatedCell body = session.CellAt(13, 4);  // the "i" of "tip 1"
    EXPECT_EQ(body.ch, U'i') << kind.name;
    EXPECT_EQ(body.foreground, kind.body_foreground) << kind.name;
    EXPECT_EQ(body.background, kind.body_background) << kind.name;
    EXPECT_EQ(body.bold, kind.body_bold) << kind.name;
    session.Send("\x1b");
    EXPECT_EQ(ExitCode(session.WaitExit()), 0) << kind.name;
  }
}

// Line drawing in every locale: a terminal that needs its alternate character set set up
// first (GNU screen, tmux, the console, the VT100) draws the frame in lines under LANG=C
// too, and is handed back with its normal characters selected.
TEST(TerminalKinds, TheFrameIsLinesOnEveryTerminalInEveryLocale) {
  struct Glyphs {
    const char* lang;
    char32_t top_left, top, side, bottom_right;
  };
  const Glyphs locales[] = {{"C", U'┌', U'─', U'│', U'┘'}, {"C.UTF-8", U'╔', U'═', U'║', U'╝'}};
  for (const char* term :
       {"tmux-256color", "screen", "screen-256color", "linux", "vt100", "xterm-256color"}) {
    for (const Glyphs& glyphs : locales) {
      const std::string name = std::string(term) + " LANG=" + glyphs.lang;
      LibraryDir dir;
      VtermSession::Options options =
          Viewer({}, {{"TERM", term}, {"LANG", glyphs.lang}, {"LC_ALL", glyphs.lang}});
      options.program = "/bin/sh";
      options.arguments = {"-c", std::string(TIPVIEW_BINARY) + " -s; echo lqqk"};
      VtermSession session(options);
      ASSERT_TRUE(WaitForPage(session, 1)) << name << "\n" << session.ScreenText();
      EXPECT_EQ(session.CellAt(10, 2).ch, glyphs.top_left) << name;
      EXPECT_EQ(session.CellAt(30, 2).ch, glyphs.top) << name;
      EXPECT_EQ(session.CellAt(10, 12).ch, glyphs.side) << name;
      EXPECT_EQ(session.CellAt(53, 21).ch, glyphs.bottom_right) << name;
      session.Send("\x1b");
      EXPECT_EQ(ExitCode(session.WaitExit()), 0) << name;
      EXPECT_TRUE(session.WaitForTextAnywhere("lqqk")) << name << "\n" << session.ScreenText();
    }
  }
}

TEST(TerminalKinds, WithoutCursorAddressingThePageIsPlainText) {
  for (const char* term : {"dumb", "no-such-terminal", "\x01unset"}) {
    LibraryDir dir;
    VtermSession session(Viewer({"-s"}, {{"TERM", term}}));
    EXPECT_EQ(ExitCode(session.WaitExit()), 0) << term;
    EXPECT_TRUE(session.WaitForTextAnywhere("Orvandelmire Tip of the Day....#1")) << term;
    EXPECT_TRUE(session.WaitForTextAnywhere(kVersionLine)) << term;
    EXPECT_EQ(ReadFile("tipparam"), "1\r\n15\r\n14\r\n1\r\n") << term;
  }
}

// Compiles terminfo `source` into the folder `directory` for TERMINFO; false where tic
// fails.
bool CompileTerminfo(const std::string& directory, const std::string& source) {
  WriteFile("entry.src", source);
  const std::string command = "tic -x -o '" + directory + "' entry.src 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

// A description that can enter an alternate screen but not leave it is taken as one with
// none: the terminal is never stranded there, and the restored screen is drawn instead.
TEST(TerminalKinds, AnAlternateScreenThatCannotBeLeftIsNotUsed) {
  LibraryDir dir;
  const std::string terminfo = std::filesystem::current_path().string() + "/terminfo";
  ASSERT_TRUE(CompileTerminfo(terminfo,
                              "xterm-normcup|xterm without rmcup,\n"
                              "\trmcup@, use=xterm-256color,\n"));
  VtermSession session(Viewer({"-s"}, {{"TERM", "xterm-normcup"}, {"TERMINFO", terminfo}}));
  ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
  EXPECT_FALSE(session.OnAlternateScreen());
  EXPECT_EQ(session.Output().find("\x1b[?1049h"), std::string::npos);
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_FALSE(session.OnAlternateScreen());
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(session.RowText(row), std::string(80, ' ')) << row;
}

TEST(TerminalKinds, WithoutAnAlternateScreenTheRestoredScreenIsLeft) {
  LibraryDir dir;
  VtermSession session(Viewer({"-s"}, {{"TERM", "vt100"}}));
  ASSERT_TRUE(WaitForPage(session, 1));
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(session.RowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(session.CursorRow(), 1);
  EXPECT_EQ(session.CursorColumn(), 1);
}

TEST(TerminalKeys, EachKeyMovesOnAsAPcKeyWould) {
  struct Key {
    const char* name;
    std::string bytes;
    int pages;
  };
  const Key keys[] = {
      {"a letter", "a", 1},
      {"space", " ", 1},
      {"Enter", "\r", 1},
      {"Backspace", "\x7f", 1},
      {"Tab", "\t", 1},
      {"Ctrl-A", "\x01", 1},
      {"Ctrl-S: no flow control", "\x13", 1},
      {"Ctrl-Q", "\x11", 1},
      {"Ctrl-\\: no quit signal", "\x1c", 1},
      {"é", "\xc3\xa9", 1},
      {"Up, normal mode", "\x1b[A", 2},
      {"Up, application mode", "\x1bOA", 2},
      {"Down", "\x1b[B", 2},
      {"Right", "\x1bOC", 2},
      {"Left", "\x1b[D", 2},
      {"Home", "\x1b[H", 2},
      {"Home, vt220", "\x1b[1~", 2},
      {"End", "\x1bOF", 2},
      {"Page Up", "\x1b[5~", 2},
      {"Page Down", "\x1b[6~", 2},
      {"Insert", "\x1b[2~", 2},
      {"Delete", "\x1b[3~", 2},
      {"F1", "\x1bOP", 2},
      {"F5", "\x1b[15~", 2},
      {"F10", "\x1b[21~", 2},
      {"F11", "\x1b[23~", 2},
      {"F12", "\x1b[24~", 2},
      {"Shift-F1", "\x1b[1;2P", 2},
      {"Ctrl-F1", "\x1b[1;5P", 2},
      {"Alt-F1", "\x1b[1;3P", 2},
      {"Ctrl-F12", "\x1b[24;5~", 2},
      {"Ctrl-Left", "\x1b[1;5D", 2},
      {"Ctrl-Up", "\x1b[1;5A", 2},
      {"Shift-Tab", "\x1b[Z", 2},
      {"keypad 5", "\x1bOE", 2},
      {"Alt-x", "\x1bx", 2},
      {"Alt-1",
       "\x1b"
       "1",
       2},
      {"Ctrl-@", std::string(1, '\0'), 2},
      {"Shift+Up", "\x1b[1;2A", 2},
      {"Alt+Left", "\x1b[1;3D", 2},
      {"Alt+Home", "\x1b[1;3H", 2},
      {"Alt+Insert", "\x1b[2;3~", 2},
      {"F1 of old xterms", "\x1b[11~", 2},
      {"F13 of a VT220", "\x1b[25~", 2},
      {"Menu", "\x1b[29~", 2},
      {"keypad +", "\x1bOk", 2},
      {"keypad -", "\x1bOm", 2},
      {"keypad 0", "\x1bOp", 2},
      {"an unknown sequence", "\x1b[99;9~", 2},
      {"Alt+]", "\x1b]", 2},
      {"Alt+Enter", "\x1b\r", 2},
      {"Alt+Tab", "\x1b\t", 2},
      {"Alt+space", "\x1b ", 2},
      {"Alt+Backspace", "\x1b\x7f", 2},
      {"Alt+,", "\x1b,", 2},
      {"Alt+=", "\x1b=", 2},
      {"Alt+O", "\x1bO", 2},
      {"Alt+[", "\x1b[", 2},
      {"Alt+Ctrl-X", "\x1b\x18", 2},
      {"Alt+é", "\x1b\xc3\xa9", 2},
      {"Alt+Up as rxvt sends it", "\x1b\x1b[A", 2},
      {"Alt+F1 as rxvt sends it", "\x1b\x1b[11~", 2},
      {"Alt+Page Down as rxvt sends it", "\x1b\x1b[6~", 2},
  };
  TempDir dir;
  WriteFile("tips.ran", Library(NumberedTips(200)));
  WriteFile("tipparam", kStandardSettings);
  VtermSession session(Viewer());
  int page = 1;
  ASSERT_TRUE(WaitForPage(session, page));
  for (const Key& key : keys) {
    session.Send(key.bytes);
    page += key.pages;
    ASSERT_TRUE(WaitForPage(session, page)) << "after " << key.name;
  }
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("tipparam"), std::to_string(page) + "\r\n15\r\n14\r\n1\r\n");
}

// TIPVIEW_TRACE appends each key's bytes, escaped, and what they were taken for; a trace
// that cannot be opened is a warning once the terminal is back, and the run goes on.
TEST(TerminalKeys, TheKeyTraceTellsWhatEachKeySent) {
  LibraryDir dir(10);
  WriteFile("trace.txt", "earlier\n");
  {
    VtermSession session(Viewer({"-s"}, {{"TIPVIEW_TRACE", "trace.txt"}}));
    ASSERT_TRUE(WaitForPage(session, 1));
    session.Send("a");
    ASSERT_TRUE(WaitForPage(session, 2));
    session.Send("\x1b\x1b[A");
    ASSERT_TRUE(WaitForPage(session, 4));
    session.Send(" \\");
    ASSERT_TRUE(WaitForPage(session, 6));
    session.Send("\r");  // Enter is 13, the terminal's CR left as it is
    ASSERT_TRUE(WaitForPage(session, 7));
    session.Send("\x1b");
    EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  }
  EXPECT_EQ(ReadFile("trace.txt"),
            "earlier\na -> 97\n\\x1b\\x1b[A -> 0 152\n\\x20 -> 32\n\\x5c -> 92\n"
            "\\x0d -> 13\n\\x1b -> 27\n");

  VtermSession session(Viewer({"-s"}, {{"TIPVIEW_TRACE", "no/such/dir/trace.txt"}}));
  ASSERT_TRUE(WaitForPage(session, 8));
  EXPECT_EQ(session.Output().find("key trace"), std::string::npos) << "said on the page";
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  const std::string after = session.Output().substr(session.Output().rfind("\x1b[?1049l"));
  EXPECT_NE(
      after.find("cannot open the key trace no/such/dir/trace.txt: No such file or directory"),
      std::string::npos)
      << after;
  EXPECT_EQ(ReadFile("tipparam"), "8\r\n15\r\n14\r\n1\r\n");

  // A trace that cannot be written is said too, after the hand-back.
  VtermSession full(Viewer({"-s"}, {{"TIPVIEW_TRACE", "/dev/full"}}));
  ASSERT_TRUE(WaitForPage(full, 9));
  full.Send("\x1b");
  EXPECT_EQ(ExitCode(full.WaitExit()), 0);
  const std::string said = full.Output().substr(full.Output().rfind("\x1b[?1049l"));
  EXPECT_NE(said.find("cannot write the key trace /dev/full: "), std::string::npos) << said;
}

// An ESCDELAY that says no sensible delay is the standard one: ESC still ends the run at
// once, and nothing overflows.
TEST(TerminalKeys, AnEscapeDelayOutOfRangeIsTheStandardOne) {
  for (const char* delay : {"99999999999", "4294967321", "-1", "0", "25ms", ""}) {
    LibraryDir dir;
    VtermSession session(Viewer({"-s"}, {{"ESCDELAY", delay}}));
    ASSERT_TRUE(WaitForPage(session, 1)) << delay;
    session.Send("\x1b");
    EXPECT_EQ(ExitCode(session.WaitExit(1000ms)), 0) << "ESCDELAY=" << delay;
  }
}

// A key sequence that arrives in two pieces within the escape delay is one key: ESC, then
// the rest 60 ms later with ESCDELAY=300, moves on two pages rather than ending the run.
TEST(TerminalKeys, ASequenceInTwoPiecesWithinTheEscapeDelayIsOneKey) {
  LibraryDir dir(10);
  VtermSession session(Viewer({"-s"}, {{"ESCDELAY", "300"}}));
  ASSERT_TRUE(WaitForPage(session, 1));
  session.Send("\x1b");
  std::this_thread::sleep_for(60ms);
  session.Send("[A");
  ASSERT_TRUE(WaitForPage(session, 3)) << session.ScreenText();
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("tipparam"), "3\r\n15\r\n14\r\n1\r\n");
}

TEST(TerminalSize, ResizeRedrawsAndASmallTerminalShowsANotice) {
  LibraryDir dir;
  VtermSession session(Viewer());
  ASSERT_TRUE(WaitForPage(session, 1));
  session.Resize(24, 60);  // smaller but big enough: the part that fits
  ASSERT_TRUE(session.WaitForText(3, 12, "Orvandelmire Tip of the Day....#1"));
  EXPECT_EQ(session.CellAt(10, 2).ch, U'╔');
  session.Resize(20, 50);  // too small for the frame
  ASSERT_TRUE(session.WaitForTextAnywhere("make the window at least 53x21, or"))
      << session.ScreenText();
  session.Send("x");  // keys still work
  session.Resize(25, 80);
  ASSERT_TRUE(WaitForPage(session, 2)) << session.ScreenText();
  EXPECT_EQ(session.CellAt(53, 21).ch, U'╝');
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
}

// A terminal larger than the screen shows it centred both ways, and centred again after a
// resize; at 80x25 it fills the terminal.
// A larger terminal has the frame at its centre, rounded down, and has it there again after
// a resize; the whole screen stays on the terminal.
TEST(TerminalSize, ALargerTerminalShowsTheFrameAtItsCentre) {
  LibraryDir dir;
  VtermSession::Options options = Viewer();
  options.rows = 40;
  options.columns = 120;
  VtermSession session(options);
  const std::string banner = "Orvandelmire Tip of the Day....#1";
  // The frame's top-left corner, the model's cell (10, 2), 29 columns and 9 rows in.
  ASSERT_TRUE(session.WaitForText(12, 41, banner)) << session.ScreenText();
  EXPECT_EQ(session.CellAt(39, 11).ch, U'╔');
  EXPECT_EQ(session.CellAt(82, 30).ch, U'╝');
  session.Resize(60, 200);
  ASSERT_TRUE(session.WaitForText(22, 81, banner)) << session.ScreenText();
  EXPECT_EQ(session.CellAt(79, 21).ch, U'╔');
  EXPECT_EQ(session.CellAt(122, 40).ch, U'╝');
  EXPECT_TRUE(session.WaitUntil([&] {
    return session.CursorRow() == 39 && session.CursorColumn() == 119;
  })) << "the cursor after the prompt";
  session.Resize(30, 81);  // one spare column and five spare rows: the frame moves by what fits
  ASSERT_TRUE(session.WaitForText(7, 13, banner)) << session.ScreenText();
  EXPECT_EQ(session.CellAt(11, 6).ch, U'╔');
  EXPECT_EQ(session.CellAt(10, 6).ch, U' ');
  session.Resize(25, 80);
  session.Send("x");
  ASSERT_TRUE(WaitForPage(session, 2)) << session.ScreenText();
  EXPECT_EQ(session.CellAt(10, 2).ch, U'╔');
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
}

TEST(TerminalRedirection, KeysComeFromTheTerminalWhenStandardInputIsRedirected) {
  LibraryDir dir;
  VtermSession::Options options = Viewer();
  options.stdin_file = "/dev/null";
  VtermSession session(options);
  ASSERT_TRUE(WaitForPage(session, 1));
  session.Send("x");
  ASSERT_TRUE(WaitForPage(session, 2));
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("tipparam"), "2\r\n15\r\n14\r\n1\r\n");
}

TEST(TerminalRedirection, OutputToAPipeIsThePlainPageWithNoEscapes) {
  LibraryDir dir;
  WriteFile("tips.ran", Library({"Caf\x82 tip"}));
  VtermSession::Options options;
  options.program = "/bin/sh";
  options.arguments = {"-c", std::string(TIPVIEW_BINARY) + " -s | cat > page.txt"};
  VtermSession session(options);
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("page.txt"),
            "Orvandelmire Tip of the Day....#1\nCafé tip\n" + kVersionLine + "\n");
  EXPECT_FALSE(session.OnAlternateScreen());
}

TEST(TerminalGlyphs, EveryByteOfATipShowsAsItsGlyph) {
  TempDir dir;
  // Every byte but the space (which separates words), byte 0 (a blank) and the four the
  // console acts on, in words of ten.
  std::string bytes;
  for (int b = 1; b < 256; ++b)
    if (b != ' ' && b != 7 && b != 8 && b != 10 && b != 13) bytes += static_cast<char>(b);
  std::vector<std::string> lines(8);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::string& line = lines[i / 32];
    if (i % 10 == 0 && !line.empty()) line += ' ';
    line += bytes[i];
  }
  WriteFile("tips.ran", Record(lines));
  WriteFile("tipparam", kStandardSettings);
  VtermSession session(Viewer());
  ASSERT_TRUE(WaitForPage(session, 1));
  std::multiset<char32_t> shown, expected;
  for (int row = 4; row <= 19; ++row)
    for (int column = 12; column <= 51; ++column)
      if (session.CellAt(column, row).ch != U' ') shown.insert(session.CellAt(column, row).ch);
  for (const char b : bytes) expected.insert(Cp437ToUnicode(static_cast<std::uint8_t>(b)));
  expected.erase(Cp437ToUnicode(0xFF));  // the no-break space looks like a blank
  shown.erase(Cp437ToUnicode(0xFF));
  for (const char c : kVersionLine) {
    const auto found = shown.find(static_cast<char32_t>(c));
    if (c != ' ' && found != shown.end()) shown.erase(found);
  }
  EXPECT_EQ(shown, expected);
  // No byte of the tip reached the terminal as a control.
  for (const char c : session.Output()) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_FALSE(byte < 0x20 && byte != 0x1B && byte != '\r' && byte != '\n' && byte != '\b' &&
                 byte != '\a' && byte != '\t')
        << "control byte " << int{byte};
  }
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
}

}  // namespace
}  // namespace tipview::testing
