// The viewer under a shell with job control, where the world moves first: a signal while it
// is stopped, a stop or a start from outside, a shell that goes away, keys that come while a
// page is being drawn.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "e2e_support.h"
#include "job_control.h"
#include "test_support.h"
#include "vterm_session.h"

namespace tipview::testing {
namespace {

using namespace std::chrono_literals;

// A command line that starts the viewer as a job whose process id is in viewer.pid (the
// shell in front of it becomes the viewer). `said`: the job is a shell that waits for the
// viewer and then says how it ended; else the viewer alone is the job.
std::string ViewerJob(bool said = false) {
  const std::string start = "echo $$ > viewer.pid; exec " + std::string(TIPVIEW_BINARY) + " -s";
  if (!said) return "sh -c '" + start + "'\r";
  // The inner shell's $$ escaped for the outer one, within double quotes.
  return "sh -c 'sh -c \"echo \\$\\$ > viewer.pid; exec " + std::string(TIPVIEW_BINARY) +
         " -s\"; echo viewer-status=$?'\r";
}

// At the shell's prompt, types `command` and waits for the viewer's first page; false, with
// the screen said, where either does not come.
[[nodiscard]] bool FirstPageOf(VtermSession& session, const std::string& command) {
  if (!session.WaitForTextAnywhere("$ ")) {
    ADD_FAILURE() << "no prompt\n" << session.ScreenText();
    return false;
  }
  session.Send(command.ends_with("\r") ? command : command + "\r");
  if (WaitForPage(session, 1)) return true;
  ADD_FAILURE() << "no first page for " << command << "\n" << session.ScreenText();
  return false;
}

pid_t ProcessId(const char* file) {
  pid_t pid = 0;
  std::ifstream(file) >> pid;
  return pid;
}

// What the kernel says of a process: its state letter and the CPU it has used, in clock
// ticks; state 0 once it is gone.
struct ProcessState {
  char state = 0;
  long ticks = 0;
};

ProcessState StateOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return {};
  // The fields after the command's name in parentheses: state is the first, utime and stime
  // the twelfth and thirteenth.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  ProcessState state;
  std::string skipped;
  fields >> state.state;
  for (int i = 0; i < 10; ++i) fields >> skipped;
  long user = 0, system = 0;
  fields >> user >> system;
  state.ticks = user + system;
  return state;
}

// Whether the process has ended (gone, or a zombie no one has reaped yet) within `within`;
// `ticks` is the CPU it had used when last seen.
bool EndsWithin(pid_t pid, std::chrono::milliseconds within, long& ticks) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  for (;;) {
    const ProcessState now = StateOf(pid);
    if (now.state == 0 || now.state == 'Z') return true;
    ticks = now.ticks;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
}

// ESC ends the viewer the shell runs in the foreground, and the shell says it ended with 0.
void EscEndsTheRunWithStatus0(VtermSession& session) {
  session.Send("\x1b");
  ASSERT_TRUE(session.WaitUntil([&] { return !session.OnAlternateScreen(); }));
  session.Send("echo status=$?\r");
  EXPECT_TRUE(session.WaitForTextAnywhere("status=0")) << session.ScreenText();
}

// Whether the shell says, within five seconds, that a job has stopped: it says so when it
// next shows its prompt, so `jobs` asks for one again and again.
[[nodiscard]] bool TheShellSaysAJobStopped(VtermSession& session) {
  for (int tries = 0; tries < 50; ++tries) {
    session.Send("jobs\r");
    if (session.WaitUntil([&] { return Occurrences(session.Output(), "Stopped") > 0; }, 100ms))
      return true;
  }
  return false;
}

bool OursAreTheModes(const termios& modes) {
  return (modes.c_lflag & (ICANON | ECHO)) == 0 && (modes.c_iflag & (IXON | IXOFF)) == 0 &&
         (modes.c_lflag & ISIG) != 0;
}

// A stopped viewer obeys an ending signal at once, as any stopped program does when a shell
// sends it one (the signal, then SIGCONT), with the terminal left exactly as the user has it
// and nothing more written to it. Under dash, which restores no modes of its own, the modes
// seen are the ones the viewer left.
TEST(JobControl, AnEndingSignalEndsAStoppedViewerWithoutFg) {
#ifdef TIPVIEW_FALLBACKS
  GTEST_SKIP() << "built with the fallbacks, which learn no process facts: a stop under a "
                  "wrapper is refused there";
#endif
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    LibraryDir dir;
    VtermSession session(InteractiveShell("/bin/dash"));
    ASSERT_TRUE(session.WaitForTextAnywhere("$ "));
    const termios user = session.ModesNow();
    ASSERT_TRUE(FirstPageOf(session, ViewerJob(true)));
    const pid_t viewer = ProcessId("viewer.pid");
    ASSERT_GT(viewer, 0);
    session.Send("\x1a");
    ASSERT_TRUE(session.WaitForTextAnywhere("Stopped")) << session.ScreenText();
    ASSERT_TRUE(session.WaitUntil([&] { return StateOf(viewer).state == 'T'; }));
    const std::size_t before = session.Output().size();
    kill(viewer, signal_number);
    kill(viewer, SIGCONT);
    long ticks = 0;
    EXPECT_TRUE(EndsWithin(viewer, 1000ms, ticks)) << strsignal(signal_number);
    EXPECT_TRUE(VtermSession::SameModes(session.ModesNow(), user)) << strsignal(signal_number);
    session.Send("fg\r");
    const std::string status = "viewer-status=" + std::to_string(128 + signal_number);
    EXPECT_TRUE(session.WaitForTextAnywhere(status)) << session.ScreenText();
    EXPECT_EQ(session.Output().find("\x1b[?1049", before), std::string::npos)
        << strsignal(signal_number) << ": written to after the hand-back";
    EXPECT_EQ(ReadFile("tipparam"), kStandardSettings);
    session.Send("exit\r");
    session.WaitExit();
  }
}

// An ending signal that the viewer's caller blocked stays blocked while it is stopped, as it
// would for any program: SIGTERM and SIGCONT leave it stopped, and `fg` brings the page back.
TEST(JobControl, AnEndingSignalTheCallerBlockedStaysBlockedWhileStopped) {
  LibraryDir dir;
  // Through bash alone, which hands its signal mask on; dash's sh does not.
  VtermSession::Options options = InteractiveShell();
  options.blocked_signals = {SIGTERM};
  VtermSession session(options);
  ASSERT_TRUE(FirstPageOf(
      session, "bash -c 'echo $$ > viewer.pid; exec " + std::string(TIPVIEW_BINARY) + " -s'\r"));
  const pid_t viewer = ProcessId("viewer.pid");
  ASSERT_GT(viewer, 0);
  session.Send("\x1a");
  ASSERT_TRUE(session.WaitForTextAnywhere("Stopped")) << session.ScreenText();
  ASSERT_TRUE(session.WaitUntil([&] { return StateOf(viewer).state == 'T'; }));
  kill(viewer, SIGTERM);
  kill(viewer, SIGCONT);
  // Continued in the background, it stops again to wait for the foreground.
  std::this_thread::sleep_for(300ms);
  session.WaitUntil([&] {
    const char state = StateOf(viewer).state;
    return state != 'R' && state != 'S';
  });
  EXPECT_EQ(StateOf(viewer).state, 'T') << "ended by a signal its caller blocked";
  session.Send("fg\r");
  ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
  EscEndsTheRunWithStatus0(session);
  session.Send("exit\r");
  session.WaitExit();
}

// Once its shell has gone, a stopped viewer can never be continued in the foreground: it ends
// as after a hangup, at once, and never spins waiting.
TEST(JobControl, AStoppedViewerWhoseShellHasGoneEndsAtOnce) {
  struct Way {
    const char* name;
    const char* leave;  // what is typed to the inner shell, or empty: it is killed
  };
  const Way ways[] = {{"the inner shell killed", ""}, {"the inner shell exited twice", "exit\r"}};
  for (const Way& way : ways) {
    LibraryDir dir;
    VtermSession session(InteractiveShell("/bin/dash"));
    ASSERT_TRUE(session.WaitForTextAnywhere("$ "));
    session.Send("dash -i\r");
    session.Send("PS1='inner$ '; echo $$ > inner.pid\r");
    ASSERT_TRUE(session.WaitForTextAnywhere("inner$ ")) << session.ScreenText();
    session.Send(ViewerJob());
    ASSERT_TRUE(WaitForPage(session, 1)) << way.name << "\n" << session.ScreenText();
    const pid_t viewer = ProcessId("viewer.pid");
    session.Send("\x1a");
    ASSERT_TRUE(session.WaitForTextAnywhere("Stopped")) << way.name << "\n" << session.ScreenText();
    if (*way.leave) {
      session.Send(way.leave);
      session.Send(way.leave);
    } else {
      kill(ProcessId("inner.pid"), SIGKILL);
    }
    long ticks = 0;
    EXPECT_TRUE(EndsWithin(viewer, 1000ms, ticks)) << way.name << ": still there";
    EXPECT_LT(ticks, sysconf(_SC_CLK_TCK) / 10) << way.name << ": spun";
    if (StateOf(viewer).state != 0 && StateOf(viewer).state != 'Z') kill(viewer, SIGKILL);
    EXPECT_EQ(ReadFile("tipparam"), kStandardSettings) << way.name;
    session.Send("exit\r");
    session.WaitExit();
  }
}

// A stop that was not the viewer's own (SIGSTOP from outside), then `fg` under bash, which
// puts its own modes back meanwhile: the viewer takes its modes again, so keys are keys and
// ESC ends the run at once.
TEST(JobControl, AfterAStopFromOutsideFgGivesTheViewerItsModes) {
  LibraryDir dir;
  VtermSession session(InteractiveShell());
  ASSERT_TRUE(FirstPageOf(session, ViewerJob()));
  const pid_t viewer = ProcessId("viewer.pid");
  kill(viewer, SIGSTOP);
  ASSERT_TRUE(session.WaitForTextAnywhere("Stopped")) << session.ScreenText();
  session.Send("fg\r");
  ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
  EXPECT_TRUE(session.WaitUntil([&] { return OursAreTheModes(session.ModesNow()); }, 2000ms));
  session.Send("x");
  ASSERT_TRUE(WaitForPage(session, 2)) << session.ScreenText();
  EscEndsTheRunWithStatus0(session);
  EXPECT_EQ(ReadFile("tipparam"), "2\r\n15\r\n14\r\n1\r\n");
  session.Send("exit\r");
  session.WaitExit();
}

// A stop asked from outside (SIGTSTP, as `kill -TSTP` sends it) is made as the stop key's
// is: the terminal handed back first, then the whole job stopped. So it is after a stop of
// the viewer's own too, which takes the signal's default only for the moment of its stop.
TEST(JobControl, AStopFromOutsideHandsTheTerminalBackBeforeAndAfterCtrlZ) {
  LibraryDir dir;
  VtermSession session(InteractiveShell());
  ASSERT_TRUE(FirstPageOf(session, ViewerJob()));
  const pid_t viewer = ProcessId("viewer.pid");
  for (const std::string stop : {"SIGTSTP from outside", "Ctrl-Z", "SIGTSTP again"}) {
    const std::size_t stopped = Occurrences(session.Output(), "Stopped");
    if (stop == "Ctrl-Z")
      session.Send("\x1a");
    else
      kill(viewer, SIGTSTP);
    ASSERT_TRUE(session.WaitUntil(
        [&] { return Occurrences(session.Output(), "Stopped") > stopped; }, 3000ms))
        << stop << "\n"
        << session.ScreenText();
    EXPECT_FALSE(session.OnAlternateScreen()) << stop;
    EXPECT_TRUE(session.CursorVisible()) << stop;
    session.Send("fg\r");
    ASSERT_TRUE(session.WaitUntil([&] { return session.OnAlternateScreen(); }, 3000ms)) << stop;
    ASSERT_TRUE(WaitForPage(session, 1)) << stop << "\n" << session.ScreenText();
  }
  EscEndsTheRunWithStatus0(session);
  session.Send("exit\r");
  session.WaitExit();
}

// Started in the background, the viewer waits stopped for the terminal; brought to the
// foreground it is a job like any other: Ctrl-Z stops it and `fg` gives the page back.
TEST(JobControl, StartedInTheBackgroundThenFgIsAForegroundJob) {
  LibraryDir dir;
  VtermSession session(InteractiveShell());
  ASSERT_TRUE(session.WaitForTextAnywhere("$ "));
  session.Send(std::string(TIPVIEW_BINARY) + " -s &\r");
  ASSERT_TRUE(TheShellSaysAJobStopped(session)) << session.ScreenText();
  EXPECT_FALSE(session.OnAlternateScreen()) << "drawn from the background";
  session.Send("fg\r");
  ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
  EXPECT_TRUE(OursAreTheModes(session.ModesNow()));
  const std::size_t stops = Occurrences(session.Output(), "Stopped");
  session.Send("\x1a");
  ASSERT_TRUE(session.WaitUntil([&] { return Occurrences(session.Output(), "Stopped") > stops; }))
      << session.ScreenText();
  EXPECT_FALSE(session.OnAlternateScreen());
  session.Send("fg\r");
  ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
  EscEndsTheRunWithStatus0(session);
  session.Send("exit\r");
  session.WaitExit();
}

// Where SIGTTOU is ignored or blocked, the terminal lets a background job set its modes and
// write: started in the background, the viewer then draws at once rather than waiting. Keys
// go to the foreground only, so it then waits, stopped, as a job that reads does; `fg`
// continues it with its modes and its page.
TEST(JobControl, StartedInTheBackgroundWhereTheTerminalLetsItDrawsAtOnce) {
  for (const bool blocked : {false, true}) {
    const char* name = blocked ? "SIGTTOU blocked" : "SIGTTOU ignored";
    LibraryDir dir;
    VtermSession::Options options = InteractiveShell();
    if (blocked) options.blocked_signals = {SIGTTOU};
    VtermSession session(options);
    ASSERT_TRUE(session.WaitForTextAnywhere("$ ")) << name;
    const std::string viewer = std::string(TIPVIEW_BINARY) + " -s";
    session.Send((blocked ? viewer : "(trap '' TTOU; exec " + viewer + ")") + " &\r");
    const std::string banner = Banner(1);
    const auto said = [&](const std::string& text) {
      return session.Output().find(text) != std::string::npos;
    };
    EXPECT_TRUE(session.WaitUntil([&] { return said(banner); })) << name << ": not drawn\n"
                                                                 << session.ScreenText();
    ASSERT_TRUE(TheShellSaysAJobStopped(session)) << name << "\n" << session.ScreenText();
    EXPECT_LT(session.Output().find(banner), session.Output().find("Stopped")) << name;
    session.Send("fg\r");
    ASSERT_TRUE(WaitForPage(session, 1)) << name << "\n" << session.ScreenText();
    EXPECT_TRUE(session.WaitUntil([&] { return OursAreTheModes(session.ModesNow()); })) << name;
    EscEndsTheRunWithStatus0(session);
    session.Send("exit\r");
    session.WaitExit();
  }
}

// Ctrl-Z stops the viewer where a shell with job control can continue it: run by the shell
// directly or through wrappers in its job, however deep, whatever else they ignore. A
// wrapper that ignores the stop itself could not be stopped with it, so the viewer is not
// stopped either, and Ctrl-Z is a key like any other.
TEST(JobControl, TheStopKeyStopsWhereTheShellCanContinueTheJob) {
#ifdef TIPVIEW_FALLBACKS
  GTEST_SKIP() << "built with the fallbacks, which learn no process facts: a stop under a "
                  "wrapper is refused there";
#endif
  const std::string viewer = std::string(TIPVIEW_BINARY) + " -s";
  struct Wrapping {
    const char* name;
    std::string command;
    bool stops;
  };
  const Wrapping wrappings[] = {
      {"the viewer alone", viewer, true},
      {"in one wrapper", "sh -c '" + viewer + "; true'", true},
      {"in two wrappers", "sh -c 'sh -c \"" + viewer + "; true\"; true'", true},
      {"a wrapper ignoring SIGTTIN", "sh -c \"trap '' TTIN; " + viewer + "; true\"", true},
      {"a wrapper ignoring SIGTTOU", "sh -c \"trap '' TTOU; " + viewer + "; true\"", true},
      {"a wrapper ignoring SIGTSTP", "sh -c \"trap '' TSTP; " + viewer + "; true\"", false},
      {"a wrapper ignoring SIGTSTP, around another",
       "sh -c \"trap '' TSTP; sh -c '" + viewer + "; true'; true\"", false},
  };
  for (const Wrapping& wrapping : wrappings) {
    LibraryDir dir;
    VtermSession session(InteractiveShell());
    ASSERT_TRUE(FirstPageOf(session, wrapping.command)) << wrapping.name;
    session.Send("\x1a");
    if (wrapping.stops) {
      EXPECT_TRUE(session.WaitForTextAnywhere("Stopped")) << wrapping.name << "\n"
                                                          << session.ScreenText();
      session.Send("fg\r");
      EXPECT_TRUE(WaitForPage(session, 1)) << wrapping.name << "\n" << session.ScreenText();
    } else {
      EXPECT_TRUE(WaitForPage(session, 2)) << wrapping.name << "\n" << session.ScreenText();
      EXPECT_EQ(session.Output().find("Stopped"), std::string::npos) << wrapping.name;
    }
    const int next = wrapping.stops ? 2 : 3;
    session.Send("x");
    EXPECT_TRUE(WaitForPage(session, next)) << wrapping.name << "\n" << session.ScreenText();
    EscEndsTheRunWithStatus0(session);
    EXPECT_EQ(ReadFile("tipparam"), std::to_string(next) + "\r\n15\r\n14\r\n1\r\n")
        << wrapping.name;
    session.Send("exit\r");
    session.WaitExit();
  }
}

// What the page depends on may change while the viewer is stopped: the terminal's size,
// the terminal itself (reset by the user's `printf '\033c'`), the user's modes, the library.
// Back in the foreground, after Ctrl-Z or a stop from outside, the page is drawn for what is
// there now: centred on the new size, in line drawing set up again, with the keys the user
// set, the next tip from the new library.
TEST(JobControl, WhatChangedWhileStoppedIsSeenBackInTheForeground) {
  struct Change {
    const char* name;
    const char* term;
    std::function<void(VtermSession&)> make;
    std::function<bool(VtermSession&)> seen;  // on the page once back in the foreground
  };
  const Change changes[] = {
      {"the terminal resized to 100x30", "xterm-256color",
       [](VtermSession& session) { session.Resize(30, 100); },
       [](VtermSession& session) {
         // The frame's centre at the terminal's: the model 19 columns and 4 rows in.
         return session.WaitForText(7, 31, Banner(1)) &&
                WrongFrameCells(session, kTerminalLines, 20, 5).empty();
       }},
      {"the terminal reset", "screen",
       [](VtermSession& session) {
         session.Send("printf '\\033c'; echo was-reset\r");
         session.WaitForTextAnywhere("was-reset");
       },
       [](VtermSession& session) {
         return WaitForPage(session, 1) && WrongFrameCells(session, kTerminalLines).empty();
       }},
      {"the interrupt key changed to Ctrl-G", "xterm-256color",
       [](VtermSession& session) {
         session.Send("stty intr ^G; echo intr-set\r");
         session.WaitForTextAnywhere("intr-set");
       },
       [](VtermSession& session) {
         // Ctrl-C is then a key like any other: the next page, not the break.
         return WaitForPage(session, 1) && session.Send("\x03") && WaitForPage(session, 2);
       }},
      {"the library replaced", "xterm-256color",
       [](VtermSession&) {
         WriteFile("new.ran", Library({"new one", "new two", "new three"}));
         std::rename("new.ran", "tips.ran");
       },
       [](VtermSession& session) {
         return WaitForPage(session, 1) && session.Send("x") && WaitForPage(session, 2) &&
                session.TextAt(12, 4, 7) == "new two";
       }},
  };
  for (const Change& change : changes)
    for (const bool from_outside : {false, true}) {
      const std::string name =
          std::string(change.name) + (from_outside ? ", stopped from outside" : ", Ctrl-Z");
      LibraryDir dir;
      VtermSession::Options options = InteractiveShell();
      options.environment["TERM"] = change.term;
      options.environment["LANG"] = options.environment["LC_ALL"] = "C";
      VtermSession session(options);
      ASSERT_TRUE(FirstPageOf(session, ViewerJob())) << name;
      if (from_outside)
        kill(ProcessId("viewer.pid"), SIGSTOP);
      else
        session.Send("\x1a");
      ASSERT_TRUE(session.WaitForTextAnywhere("Stopped")) << name << "\n" << session.ScreenText();
      change.make(session);
      session.Send("fg\r");
      EXPECT_TRUE(change.seen(session)) << name << "\n" << session.ScreenText();
      EscEndsTheRunWithStatus0(session);
      session.Send("exit\r");
      session.WaitExit();
    }
}

// The rule read from the process tree where a wrapper between the shell and the viewer has
// gone: the viewer is adopted by a reaper outside its session (systemd --user, a container's
// init), which takes no terminal back, so no stop could be undone; with the wrapper there,
// the session's shell is the one that would.
TEST(JobControl, AStopCanBeUndoneOnlyWhereTheFirstAncestorOutsideTheGroupIsInTheSession) {
  for (const bool wrapper_gone : {false, true}) {
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const pid_t reaper = getpid();
    int answer[2];
    ASSERT_EQ(pipe(answer), 0);
    const pid_t shell = fork();
    if (shell == 0) {
      // A session of its own on a new terminal, as a login's shell has; its job (the wrapper
      // and the viewer) a group of its own in the foreground.
      int master = -1, slave = -1, go[2];
      if (setsid() < 0 || openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 ||
          ioctl(slave, TIOCSCTTY, 0) != 0 || pipe(go) != 0)
        _exit(1);
      const pid_t wrapper = fork();
      if (wrapper == 0) {
        setpgid(0, 0);
        if (fork() == 0) {
          // The viewer: once its wrapper is gone (where it goes), the rule is read.
          for (int i = 0; i < 1000 && wrapper_gone && getppid() != reaper; ++i) usleep(2000);
          const char undone = StopCanBeUndone(slave) ? 'y' : 'n';
          [[maybe_unused]] const ssize_t said = write(answer[1], &undone, 1);
          _exit(0);
        }
        char byte;
        [[maybe_unused]] const ssize_t got = read(go[0], &byte, 1);
        if (wrapper_gone) _exit(0);
        pause();
        _exit(0);
      }
      setpgid(wrapper, wrapper);
      tcsetpgrp(slave, wrapper);
      [[maybe_unused]] const ssize_t told = write(go[1], "g", 1);
      pause();  // the shell stays, as a login's does
      _exit(0);
    }
    close(answer[1]);
    pollfd ready{answer[0], POLLIN, 0};
    char undone = '?';
    if (poll(&ready, 1, 5000) == 1) {
      EXPECT_EQ(read(answer[0], &undone, 1), 1);
    }
    close(answer[0]);
    // The shell's end hangs up its job; what was adopted is reaped here.
    kill(shell, SIGKILL);
    WaitForChild(shell);
    for (int i = 0; i < 1000 && (waitpid(-1, nullptr, WNOHANG) >= 0 || errno != ECHILD); ++i)
      usleep(2000);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
#ifdef TIPVIEW_FALLBACKS
    // No process facts: where a wrapper stands in the group, the stop is refused.
    EXPECT_EQ(undone, 'n')
#else
    EXPECT_EQ(undone, wrapper_gone ? 'n' : 'y')
#endif
        << (wrapper_gone ? "wrapper gone" : "wrapper there");
  }
}

// Keys pressed while pages are being drawn keep the time they came: an ESC and, longer
// after it than the escape delay, the user's next command are ESC and then a command for
// the shell, not Alt and a letter, however long the animation held them.
TEST(JobControl, WhatIsTypedAfterEscDuringAnAnimationReachesTheShell) {
  LibraryDir dir(10);
  VtermSession session(InteractiveShell());
  ASSERT_TRUE(FirstPageOf(session, std::string(TIPVIEW_BINARY) + " -s"));
  // Four pages to draw, over 400 ms: the ESC and the command come while they are drawn.
  session.Send("    ");
  std::this_thread::sleep_for(20ms);
  session.Send("\x1b");
  std::this_thread::sleep_for(100ms);
  session.Send("echo status=$?\r");
  EXPECT_TRUE(session.WaitForTextAnywhere("status=0", 3000ms)) << session.ScreenText();
  EXPECT_FALSE(session.OnAlternateScreen());
  EXPECT_EQ(ReadFile("tipparam"), "5\r\n15\r\n14\r\n1\r\n");
  session.Send("exit\r");
  session.WaitExit();
}

// Stopped from outside while it has the terminal, then continued while the shell has it
// (`bg`, or a SIGCONT from outside, or many stops and continues in turn): the viewer, now in
// the background, touches nothing of the terminal (neither readline's modes nor the shell's
// lines on the screen) until `fg` gives it the terminal again, and then takes it as on every
// continue: its page, its modes, and ESC ends the run with 0 and saves.
TEST(JobControl, ContinuedInTheBackgroundTheViewerLeavesTheShellsTerminalAlone) {
  struct Way {
    const char* name;
    int rounds;  // of SIGSTOP and SIGCONT from outside, after the first stop
    bool by_bg;  // the first continue is the shell's `bg`
  };
  for (const Way way : {Way{"bg", 0, true}, Way{"a SIGCONT from outside", 1, false},
                        Way{"1,000 stops and continues from outside", 1000, false}}) {
    LibraryDir dir;
    VtermSession session(InteractiveShell());
    ASSERT_TRUE(FirstPageOf(session, ViewerJob())) << way.name;
    const pid_t viewer = ProcessId("viewer.pid");
    kill(viewer, SIGSTOP);
    ASSERT_TRUE(session.WaitForTextAnywhere("Stopped")) << way.name << "\n" << session.ScreenText();
    ASSERT_TRUE(session.WaitUntil([&] { return !OursAreTheModes(session.ModesNow()); }))
        << way.name << ": the shell never took its modes";
    session.Send("echo the-shells-line\r");
    ASSERT_TRUE(session.WaitUntil([&] {
      return Occurrences(session.ScreenText(), "the-shells-line") == 2;
    })) << session.ScreenText();
    const termios readline = session.ModesNow();
    const bool alternate = session.OnAlternateScreen();
    if (way.by_bg) {
      // bash runs bg outside readline's modes, then takes them again at its next prompt.
      session.Send("bg; echo bg-$((40+2))\r");
      ASSERT_TRUE(session.WaitForTextAnywhere("bg-42")) << session.ScreenText();
      EXPECT_TRUE(session.WaitUntil([&] {
        const termios now = session.ModesNow();
        return now.c_lflag == readline.c_lflag && now.c_iflag == readline.c_iflag;
      })) << "the shell's prompt again";
    }
    for (int round = 0; round < way.rounds; ++round) {
      kill(viewer, SIGCONT);
      if (round + 1 < way.rounds) kill(viewer, SIGSTOP);
    }
    // Time for a viewer that would touch the terminal to have done so.
    std::this_thread::sleep_for(300ms);
    const termios after = session.ModesNow();
    EXPECT_EQ(after.c_lflag, readline.c_lflag) << way.name;
    EXPECT_EQ(after.c_iflag, readline.c_iflag) << way.name;
    EXPECT_EQ(session.OnAlternateScreen(), alternate) << way.name << ": the screen was changed";
    EXPECT_GE(Occurrences(session.ScreenText(), "the-shells-line"), 2u)
        << way.name << ": the shell's lines are gone\n"
        << session.ScreenText();
    session.Send("fg\r");
    ASSERT_TRUE(WaitForPage(session, 1)) << way.name << "\n" << session.ScreenText();
    EXPECT_TRUE(session.WaitUntil([&] { return OursAreTheModes(session.ModesNow()); }, 2000ms))
        << way.name;
    EscEndsTheRunWithStatus0(session);
    EXPECT_EQ(ReadFile("tipparam"), "1\r\n15\r\n14\r\n1\r\n") << way.name;
    session.Send("exit\r");
    session.WaitExit();
  }
}

// Where the facts that decide a stop cannot be learnt (no /proc), the stop is refused and
// Ctrl-Z is a key: under a wrapper that ignores the stop key, a stop would never be undone.
TEST(JobControl, WithoutProcTheStopIsRefused) {
  if (geteuid() != 0 || std::system("unshare -m true 2>/dev/null") != 0)
    GTEST_SKIP() << "needs a mount namespace of its own (root)";
#ifdef TIPVIEW_SANITIZED
  GTEST_SKIP() << "a sanitized build cannot run without /proc";
#endif
  LibraryDir dir;
  VtermSession::Options options = InteractiveShell();
  options.program = "/usr/bin/unshare";
  options.arguments = {"-m", "sh", "-c",
                       "mount -t tmpfs none /proc && PS1='$ ' exec bash --norc --noprofile -i"};
  VtermSession session(options);
  ASSERT_TRUE(session.WaitForTextAnywhere("$ ")) << session.ScreenText();
  session.Send("sh -c \"trap '' TSTP; " + std::string(TIPVIEW_BINARY) + " -s; true\"\r");
  ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
  session.Send("\x1a");
  EXPECT_TRUE(WaitForPage(session, 2)) << "Ctrl-Z is a key\n" << session.ScreenText();
  session.Send("\x1b");
  EXPECT_TRUE(session.WaitUntil([&] { return !session.OnAlternateScreen(); }));
  session.Send("exit\r");
  session.WaitExit();
}

}  // namespace
}  // namespace tipview::testing
