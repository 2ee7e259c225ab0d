// Every way a run on a terminal ends: ESC, errors, Ctrl-C, signals, a hangup, Ctrl-Z; the
// terminal handed back whole each time.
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
  EXPECT_EQ(Occurrences(session.Output(), std::string(kPrompt)), 1u) << "a second prompt was drawn";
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
#ifdef TIPVIEW_FALLBACKS
  GTEST_SKIP() << "built with the fallbacks, which learn no process facts: a stop under a "
                  "wrapper is refused there";
#endif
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

// What each way out says, once the terminal is back, where a run has something to tell: a
// settings file it never saved over (its lines end in LF) and a key trace it could not open.
// ESC, Ctrl-C, an error stop and key input that ended for good (the terminal closed under a
// nohup) say both; a signal from outside says nothing; every way out that leaves the terminal
// open leaves it as it was. (Closing the terminal under a shell that leaves SIGHUP alone is
// a race between the hangup and the input's end, so either may be said.)
TEST(TerminalWaysOut, EachWayOutSaysWhatItMust) {
  struct Way {
    const char* name;
    std::function<void(VtermSession&)> act;  // after the first page is up
    bool exited;                             // false: ended by this signal
    int code;                                // exit code, or the signal
    bool tells;                              // the two warnings are said
    bool terminal_closed = false;
    bool nohup = false;  // SIGHUP ignored, as nohup leaves it
  };
  std::vector<Way> ways = {
      {"ESC", [](VtermSession& s) { s.Send("\x1b"); }, true, 0, true},
      {"Ctrl-C", [](VtermSession& s) { s.Send("\x03"); }, true, 255, true},
      {"an error stop",
       [](VtermSession& s) {
         std::filesystem::remove("tips.ran");
         s.Send("x");
       },
       true, 2, true},
      {"key input ended", [](VtermSession& s) { s.CloseTerminal(); }, false, SIGHUP, true, true,
       true},
      {"SIGTERM", [](VtermSession& s) { s.Signal(SIGTERM); }, false, SIGTERM, false},
      {"SIGHUP from outside", [](VtermSession& s) { s.Signal(SIGHUP); }, false, SIGHUP, false},
      {"SIGINT from outside", [](VtermSession& s) { s.Signal(SIGINT); }, true, 255, true},
  };
  // Crashes: the terminal back, then the default action; where a sanitizer watches, it
  // reports on standard error and ends the run its own way.
#ifndef TIPVIEW_SANITIZED
  for (const int crash : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS})
    ways.push_back(
        {strsignal(crash), [crash](VtermSession& s) { s.Signal(crash); }, false, crash, false});
#endif
  const std::string odd_settings = "0\n15\n14\n1\n";
  for (const Way& way : ways) {
    LibraryDir dir;
    WriteFile("tipparam", odd_settings);
    VtermSession::Options options;
    options.program = "/bin/sh";
    options.arguments = {"-c", std::string(way.nohup ? "trap '' HUP; " : "") + "exec " +
                                   TIPVIEW_BINARY + " -s 2>said.txt"};
    options.environment = {{"TIPVIEW_TRACE", "."}};
    VtermSession session(options);
    ASSERT_TRUE(WaitForPage(session, 1)) << way.name << "\n" << session.ScreenText();
    way.act(session);
    const int status = session.WaitExit();
    ASSERT_NE(status, -1) << way.name << ": still running";
    if (way.exited) {
      EXPECT_EQ(ExitCode(status), way.code) << way.name;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == way.code)
          << way.name << ": " << status;
    }
    const std::string said = ReadFile("said.txt");
    const std::string line_ends =
        "tipview: tipparam in " + dir.dir.path() + " does not end every line with CR LF";
    const std::string trace = "tipview: cannot open the key trace .: Is a directory";
    if (way.tells) {
      EXPECT_NE(said.find(line_ends), std::string::npos) << way.name << ":\n" << said;
      EXPECT_NE(said.find(trace), std::string::npos) << way.name << ":\n" << said;
    } else {
      EXPECT_EQ(said, "") << way.name;
    }
    EXPECT_EQ(ReadFile("tipparam"), odd_settings) << way.name << ": saved over";
    if (way.terminal_closed) continue;
    EXPECT_TRUE(VtermSession::SameModes(session.ModesBefore(), session.ModesNow())) << way.name;
    EXPECT_FALSE(session.OnAlternateScreen()) << way.name;
    EXPECT_TRUE(session.CursorVisible()) << way.name;
    EXPECT_TRUE(session.PenIsDefault()) << way.name << ": colours left set";
  }
}

// Whether process `pid` has ended: gone, or a zombie its parent has yet to reap.
bool Ended(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t state = stat.rfind(") ");
  return stat.empty() || (state != std::string::npos && stat[state + 2] == 'Z');
}

// Kills the wrapper that wrote its number to wrapper.pid, orphaning the viewer it started;
// returns the viewer's.
pid_t KillTheWrapper() {
  const std::string wrapper = ReadFile("wrapper.pid");
  const std::string pid = wrapper.substr(0, wrapper.size() - 1);
  const pid_t viewer = std::stoi(ReadFile("/proc/" + pid + "/task/" + pid + "/children"));
  kill(std::stoi(pid), SIGKILL);
  return viewer;
}

// Orphaned while it runs (the wrapper its shell started is killed, and the shell takes the
// terminal back): the viewer is a stray in a process group no one can continue. Continued
// then, it saves nothing and ends, never taking the terminal again. Under a shell that resets
// no modes (dash) it first hands back the modes and the screen it left the terminal in,
// rather than leaving the shell's terminal raw on the alternate screen; under one that set
// modes of its own meanwhile (bash, for its line editing) it leaves them alone.
TEST(TerminalWaysOut, AnOrphanedRunHandsBackOnlyWhatItLeft) {
#ifdef TIPVIEW_FALLBACKS
  GTEST_SKIP() << "job control is told from /proc, compiled out here";
#endif
  for (const std::string shell : {"/bin/dash", "/bin/bash"}) {
    LibraryDir dir;
    VtermSession session(InteractiveShell(shell));
    ASSERT_TRUE(session.WaitForTextAnywhere("$ ")) << shell;
    const termios user = session.ModesNow();
    session.Send("sh -c 'echo $$ > wrapper.pid; " + std::string(TIPVIEW_BINARY) + " -s; true'\r");
    ASSERT_TRUE(WaitForPage(session, 1)) << shell << "\n" << session.ScreenText();
    const pid_t viewer = KillTheWrapper();
    ASSERT_TRUE(session.WaitForTextAnywhere("Killed")) << shell << "\n" << session.ScreenText();
    session.WaitUntil([] { return false; }, 200ms);  // the shell at its prompt again
    const termios shells = session.ModesNow();
    kill(viewer, SIGCONT);
    auto ended = [viewer] { return Ended(viewer); };
    EXPECT_TRUE(session.WaitUntil(ended, 3000ms)) << shell << ": the orphaned viewer runs on";
    EXPECT_EQ(ReadFile("tipparam"), kStandardSettings) << shell;
    if (shell == "/bin/dash") {
      EXPECT_TRUE(VtermSession::SameModes(session.ModesNow(), user)) << "the terminal left raw";
      // What it wrote before it ended, read.
      EXPECT_TRUE(session.WaitUntil([&] { return !session.OnAlternateScreen(); }, 1000ms));
      EXPECT_TRUE(session.CursorVisible());
    } else {
      session.WaitUntil([] { return false; }, 200ms);
      EXPECT_TRUE(VtermSession::SameModes(session.ModesNow(), shells))
          << "the modes bash set for its line editing taken from it";
    }
    session.Send("echo after-$((40+2))\r");
    EXPECT_TRUE(session.WaitForTextAnywhere("after-42")) << shell << "\n" << session.ScreenText();
    session.Send("exit\r");
    session.WaitExit();
  }
}

// Ctrl-Z where the stop is dropped: the viewer's process group was orphaned in the
// foreground (the wrapper between it and the session's job-control leader killed, and the
// leader, which never takes the terminal back, alive). No one can continue it, so the
// kernel drops the stop: the run ends with the terminal handed back, never taking it again
// as a stray that no shell knows of.
TEST(TerminalWaysOut, AStopThatIsDroppedEndsTheRunWithTheTerminalBack) {
#ifdef TIPVIEW_FALLBACKS
  GTEST_SKIP() << "job control is told from /proc, compiled out here";
#endif
  LibraryDir dir;
  // The leader: gives the terminal to a process group of its own, then only waits.
  const char* leader =
      "use POSIX; $SIG{TTOU} = 'IGNORE'; my $pid = fork();"
      "if ($pid == 0) { setpgid(0, 0); select(undef, undef, undef, 0.01)"
      " until tcgetpgrp(0) == getpgrp(); $SIG{TTOU} = 'DEFAULT'; exec('sh', '-c', $ARGV[0]); }"
      "setpgid($pid, $pid); tcsetpgrp(0, $pid); sleep 60;";
  VtermSession::Options options;
  options.program = "/usr/bin/perl";
  options.arguments = {"-e", leader,
                       "echo $$ > wrapper.pid; " + std::string(TIPVIEW_BINARY) + " -s; true"};
  VtermSession session(options);
  ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
  const pid_t viewer = KillTheWrapper();
  std::this_thread::sleep_for(100ms);  // reparented: the group is orphaned
  session.Send("\x1a");
  auto ended = [viewer] { return Ended(viewer); };
  EXPECT_TRUE(session.WaitUntil(ended, 3000ms)) << "still running after a dropped stop";
  EXPECT_TRUE(session.WaitUntil([&] { return !session.OnAlternateScreen(); }, 1000ms));
  EXPECT_TRUE(VtermSession::SameModes(session.ModesBefore(), session.ModesNow()));
  EXPECT_TRUE(session.CursorVisible());
  EXPECT_EQ(ReadFile("tipparam"), kStandardSettings);
  if (!ended()) kill(viewer, SIGKILL);
}

}  // namespace
}  // namespace tipview::testing
