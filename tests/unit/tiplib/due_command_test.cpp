#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "failing_calls.h"
#include "safe_write.h"
#include "test_support.h"
#include "tiplib_run.h"

namespace tipview {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::Tiplib;
using testing::WriteFile;

constexpr int kDue = 0;
constexpr int kNotDue = 1;

// What the viewer needs to show a page, in `directory`: without it no tip is taken.
void WriteViewerFiles(const std::string& directory = ".") {
  WriteFile(directory + "/tipparam", "0\r\n15\r\n14\r\n1\r\n");
  WriteFile(directory + "/tips.ran", testing::Library({"a tip"}));
}

std::string MarkOf(std::time_t moment) {
  return std::to_string(static_cast<long long>(moment)) + "\n";
}

// A tip is due once a calendar day by default, or once a period: each ask that finds it due
// marks it taken in the same step.
TEST(TiplibDue, DueOncePerPeriodAndMarkedInTheSameStep) {
  TempDir dir;
  WriteViewerFiles();
  EXPECT_EQ(Tiplib({"due", "."}).status, kDue) << "no mark yet";
  const std::time_t first = std::stol(ReadFile("tipshown"));
  EXPECT_LE(std::abs(first - std::time(nullptr)), 5);
  EXPECT_EQ(Tiplib({"due", "."}).status, kNotDue) << "the same day";
  EXPECT_EQ(Tiplib({"due"}).status, kNotDue) << "the current directory by default";
  EXPECT_EQ(Tiplib({"due", ".", "--every", "time"}).status, kDue);
  EXPECT_EQ(Tiplib({"due", ".", "--every=time"}).status, kDue);

  const std::time_t now = std::time(nullptr);
  struct Case {
    const char* name;
    std::time_t taken;
    std::vector<std::string> every;
    int status;
  };
  const Case cases[] = {
      {"taken yesterday", now - 24 * 3600, {}, kDue},
      {"taken two days ago", now - 48 * 3600, {}, kDue},
      {"taken in the future: a clock that went backwards", now + 3600, {}, kDue},
      {"taken an hour ago, every hour", now - 3600, {"--every", "1h"}, kDue},
      {"taken 59 minutes ago, every hour", now - 3540, {"--every", "1h"}, kNotDue},
      {"taken 7 hours ago, every 8 hours", now - 7 * 3600, {"--every", "8h"}, kNotDue},
      {"taken 8 hours ago, every 8 hours", now - 8 * 3600, {"--every", "8h"}, kDue},
      {"taken a year ago, every 8784 hours", now - 8784L * 3600, {"--every", "8784h"}, kDue},
  };
  for (const Case& c : cases) {
    WriteFile("tipshown", MarkOf(c.taken));
    std::vector<std::string> arguments = {"due", "."};
    arguments.insert(arguments.end(), c.every.begin(), c.every.end());
    const testing::TiplibOutput output = Tiplib(arguments);
    EXPECT_EQ(output.status, c.status) << c.name << "\n" << output.err;
    EXPECT_EQ(output.err, "") << c.name;
    if (c.status == kDue) {
      EXPECT_NE(ReadFile("tipshown"), MarkOf(c.taken)) << c.name << ": not marked";
      EXPECT_EQ(Tiplib(arguments).status, kNotDue) << c.name << ": due twice";
    } else {
      EXPECT_EQ(ReadFile("tipshown"), MarkOf(c.taken)) << c.name << ": marked though not due";
    }
  }
  for (const char* every : {"0h", "8785h", "h", "8", "week", "-1h", " 8h", "8 h"}) {
    const testing::TiplibOutput output = Tiplib({"due", ".", "--every", every});
    EXPECT_EQ(output.status, 2) << every;
    // Repeated as the one word it was: quoted where it holds a blank.
    const std::string word = std::string(every).find(' ') == std::string::npos
                                 ? std::string(every)
                                 : "'" + std::string(every) + "'";
    EXPECT_NE(output.err.find("not " + word + "\n"), std::string::npos) << output.err;
  }
  EXPECT_EQ(Tiplib({"due", ".", "other"}).status, 2);
}

// Asks `tiplib arguments` from `askers` processes that all start at the same moment: how
// many were told due, and how many not.
std::pair<int, int> AskAtOnce(int askers, const std::vector<std::string>& arguments) {
  int start[2];
  if (pipe(start) != 0) return {-1, -1};
  std::vector<pid_t> started;
  for (int i = 0; i < askers; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(start[1]);
      char go;
      [[maybe_unused]] const ssize_t got = read(start[0], &go, 1);  // all at once
      _exit(Tiplib(arguments).status);
    }
    started.push_back(pid);
  }
  close(start[0]);
  close(start[1]);
  int due = 0, not_due = 0;
  for (const pid_t pid : started) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) (WEXITSTATUS(status) == kDue ? due : not_due)++;
  }
  return {due, not_due};
}

// Shells that start at once (tmux restoring its panes) show one tip between them.
TEST(TiplibDue, ManyAskingAtOnceAreOneToldDue) {
  for (const bool marked_before : {false, true}) {
    TempDir dir;
    WriteViewerFiles();
    if (marked_before) WriteFile("tipshown", MarkOf(std::time(nullptr) - 24 * 3600));
    const auto [due, not_due] = AskAtOnce(20, {"due", "."});
    EXPECT_EQ(due, 1) << (marked_before ? "a mark of yesterday" : "no mark");
    EXPECT_EQ(not_due, 19);
    EXPECT_EQ(testing::DirectoryEntries(),
              (std::set<std::string>{"tipshown", "tipparam", "tips.ran"}));
  }
}

// A mark that cannot be trusted, or a directory where none can be kept, is said in a line,
// and a tip is due rather than never shown again; another user's mark is never written.
TEST(TiplibDue, TroubleIsSaidAndATipIsDue) {
  struct Case {
    const char* name;
    std::function<void()> make;  // in the current directory
    std::string dir;
    std::string says;
    bool marked;  // the mark is written anew
  };
  const passwd* nobody = getpwnam("nobody");
  std::vector<Case> cases = {
      {"a corrupt mark", [] { WriteFile("tipshown", "yesterday\n"); }, ".",
       "holds no time a tip was taken (it holds something else)", true},
      {"an empty mark", [] { WriteFile("tipshown", ""); }, ".", "(it is empty)", true},
      {"a mark too long to be one", [] { WriteFile("tipshown", std::string(100, '1')); }, ".",
       "holds no time a tip was taken", true},
      {"a login mark that is no hash", [] { WriteFile("tipshown", "0 login=4242\n"); }, ".",
       "holds no time a tip was taken", true},
      {"a field no mark has", [] { WriteFile("tipshown", "0 of\n"); }, ".",
       "holds no time a tip was taken", true},
      {"a directory named as the mark", [] { std::filesystem::create_directory("tipshown"); }, ".",
       "cannot open tipshown in ", false},
      {"a FIFO named as the mark", [] { mkfifo("tipshown", 0600); }, ".", "is not a regular file",
       false},
      {"no such directory", [] {}, "missing", "no directory missing", false},
      {"a file where the directory is meant", [] { WriteFile("plain", ""); }, "plain",
       "no directory plain", false},
  };
  if (geteuid() == 0 && nobody != nullptr)
    cases.push_back({"another user's mark",
                     [nobody] {
                       WriteFile("tipshown", "0\n");
                       [[maybe_unused]] const int r =
                           chown("tipshown", nobody->pw_uid, nobody->pw_gid);
                     },
                     ".", "is another user's file", false});
  for (const Case& c : cases) {
    TempDir dir;
    WriteViewerFiles();
    c.make();
    const testing::TiplibOutput output = Tiplib({"due", c.dir});
    EXPECT_EQ(output.status, kDue) << c.name;
    EXPECT_NE(output.err.find(c.says), std::string::npos) << c.name << "\n" << output.err;
    EXPECT_NE(output.err.find(": a tip is due"), std::string::npos) << c.name;
    EXPECT_EQ(output.err.find(", and the mark is written anew") != std::string::npos, c.marked)
        << c.name << "\n"
        << output.err;
    if (c.marked) {
      EXPECT_EQ(Tiplib({"due", c.dir}).status, kNotDue) << c.name << ": not written anew";
    }
    if (std::string(c.name) == "another user's mark") {
      EXPECT_EQ(ReadFile("tipshown"), "0\n") << "another user's file written";
    }
  }
}

// A directory where no mark can be written: said each time, and the tip is shown.
TEST(TiplibDue, ADirectoryThatTakesNoMarkShowsTheTip) {
  TempDir dir;
  std::filesystem::create_directory("locked");
  WriteViewerFiles("locked");
  const passwd* nobody = getpwnam("nobody");
  const bool as_root = geteuid() == 0;
  if (as_root && nobody == nullptr) GTEST_SKIP() << "needs a second user to be refused";
  if (as_root) {
    ASSERT_EQ(chown("locked", nobody->pw_uid, nobody->pw_gid), 0);
  }
  ASSERT_EQ(chmod("locked", 0555), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  for (int ask = 0; ask < 2; ++ask) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (as_root && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) _exit(9);
      const testing::TiplibOutput output = Tiplib({"due", "locked"});
      const bool said =
          output.err.find("cannot mark a tip taken in tipshown in ") != std::string::npos &&
          output.err.find(": a tip is due") != std::string::npos;
      _exit(output.status == kDue && said ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ask " << ask;
  }
  EXPECT_FALSE(std::filesystem::exists("locked/tipshown"));
}

using testing::ReadFile;
using testing::TempDir;
using testing::Tiplib;
using testing::WriteFile;

// A tip counts as taken only once its page can be shown: where the files the viewer needs
// are missing, it is not taken, and stays due for when they are there.
TEST(TiplibDue, ATipWaitsWhereItsPageCannotBeShown) {
  TempDir dir;
  WriteFile("tips.ran", testing::Library({"a tip"}));
  const testing::TiplibOutput missing = Tiplib({"due", "."});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "tiplib: no tipparam in " + dir.path() +
                             ", so no tip can be shown (tiplib init " + dir.path() +
                             " makes one): the tip waits, still due\n");
  EXPECT_FALSE(testing::FileExists("tipshown"));
  WriteFile("tipparam", "0\r\n15\r\n14\r\n1\r\n");
  EXPECT_EQ(Tiplib({"due", "."}).status, 0) << "due once it can be shown";
  EXPECT_EQ(Tiplib({"due", "."}).status, 1);
}

// Tips turned off make none due, whatever the period, until they are turned on again,
// through the same mark; each says what it did.
TEST(TiplibDue, TipsOffAndOn) {
  TempDir dir;
  WriteFile("tipparam", "0\r\n15\r\n14\r\n1\r\n");
  WriteFile("tips.ran", testing::Library({"a tip"}));
  const std::time_t yesterday = std::time(nullptr) - 24 * 3600;
  WriteFile("tipshown", std::to_string(static_cast<long long>(yesterday)) + "\n");
  const testing::TiplibOutput off = Tiplib({"due", ".", "--off"});
  EXPECT_EQ(off.status, 0);
  EXPECT_EQ(off.err, "tiplib: tips are off for " + dir.path() + ": none is due until tiplib due " +
                         dir.path() + " --on\n");
  EXPECT_EQ(ReadFile("tipshown"), std::to_string(static_cast<long long>(yesterday)) + " off\n");
  for (const char* every : {"day", "time", "login"})
    EXPECT_EQ(Tiplib({"due", ".", "--every", every}).status, 1) << every;
  const testing::TiplibOutput on = Tiplib({"due", ".", "--on"});
  EXPECT_EQ(on.status, 0);
  EXPECT_NE(on.err.find("tips are on for "), std::string::npos) << on.err;
  EXPECT_EQ(Tiplib({"due", "."}).status, 0) << "the day after the last tip";
  EXPECT_EQ(Tiplib({"due", ".", "--off", "--on"}).status, 2);
  std::filesystem::remove("tipshown");
  EXPECT_EQ(Tiplib({"due", ".", "--off"}).status, 0) << "with no mark yet";
  EXPECT_TRUE(ReadFile("tipshown").ends_with(" off\n")) << ReadFile("tipshown");
  EXPECT_EQ(Tiplib({"due", ".", "--every", "time"}).status, 1) << "off, though due every time";
}

// Once a login: every shell of one login (its windows, panes and nested shells, named by
// what the login block exports, else the system's login session, else the tmux server or
// screen session they share) is one login, however many ask at once; another login is due.
TEST(TiplibDue, OncePerLoginHoweverItsShellsStart) {
  TempDir dir;
  WriteFile("tipparam", "0\r\n15\r\n14\r\n1\r\n");
  WriteFile("tips.ran", testing::Library({"a tip"}));
  struct Login {
    const char* variable;
    const char* value;
  };
  for (const Login login :
       {Login{"TIPVIEW_LOGIN", "4242.1799000000"}, Login{"XDG_SESSION_ID", "c7-session"},
        Login{"TMUX", "/tmp/tmux-0/default,812,0"}, Login{"STY", "99.pts-1.host"}}) {
    for (const char* name : {"TIPVIEW_LOGIN", "XDG_SESSION_ID", "TMUX", "STY"}) unsetenv(name);
    setenv(login.variable, login.value, 1);
    const int due = AskAtOnce(8, {"due", ".", "--every", "login"}).first;
    EXPECT_EQ(due, 1) << login.variable;
    EXPECT_EQ(Tiplib({"due", ".", "--every", "login"}).status, 1) << login.variable;
    const std::string mark = ReadFile("tipshown");
    EXPECT_EQ(mark.find(login.value), std::string::npos) << "kept as a hash: " << mark;
    EXPECT_EQ(mark.size(), mark.find(" login=") + 7 + 16 + 1) << mark;
    unsetenv(login.variable);
  }
  // What makes two shells one login, and what makes them two: a variable that comes later
  // in the order changes nothing while an earlier one stands; tmux's sessions of one server
  // are one login, and another server is another.
  struct Shells {
    const char* name;
    std::vector<std::pair<const char*, const char*>> first, same, other;
  };
  const Shells table[] = {
      {"TIPVIEW_LOGIN over XDG_SESSION_ID",
       {{"TIPVIEW_LOGIN", "77.1"}, {"XDG_SESSION_ID", "c1"}},
       {{"TIPVIEW_LOGIN", "77.1"}, {"XDG_SESSION_ID", "c2"}},
       {{"TIPVIEW_LOGIN", "78.1"}, {"XDG_SESSION_ID", "c1"}}},
      {"XDG_SESSION_ID over TMUX",
       {{"XDG_SESSION_ID", "c1"}, {"TMUX", "/tmp/tmux-0/default,812,0"}},
       {{"XDG_SESSION_ID", "c1"}, {"TMUX", "/tmp/tmux-0/other,900,1"}},
       {{"XDG_SESSION_ID", "c2"}, {"TMUX", "/tmp/tmux-0/default,812,0"}}},
      {"tmux's sessions of one server",
       {{"TMUX", "/tmp/tmux-0/default,812,0"}},
       {{"TMUX", "/tmp/tmux-0/default,812,3"}},
       {{"TMUX", "/tmp/tmux-0/work,913,0"}}},
      {"TMUX over STY",
       {{"TMUX", "/tmp/tmux-0/default,812,0"}, {"STY", "1.a"}},
       {{"TMUX", "/tmp/tmux-0/default,812,0"}, {"STY", "2.b"}},
       {{"TMUX", "/tmp/tmux-0/else,812,0"}, {"STY", "1.a"}}},
  };
  auto use = [](const std::vector<std::pair<const char*, const char*>>& values) {
    for (const char* name : {"TIPVIEW_LOGIN", "XDG_SESSION_ID", "TMUX", "STY"}) unsetenv(name);
    for (const auto& [name, value] : values) setenv(name, value, 1);
  };
  for (const Shells& shells : table) {
    use(shells.first);
    std::filesystem::remove("tipshown");
    EXPECT_EQ(Tiplib({"due", ".", "--every", "login"}).status, kDue) << shells.name;
    use(shells.same);
    EXPECT_EQ(Tiplib({"due", ".", "--every", "login"}).status, kNotDue)
        << shells.name << ": the same login told due again";
    use(shells.other);
    EXPECT_EQ(Tiplib({"due", ".", "--every", "login"}).status, kDue)
        << shells.name << ": another login not told due";
  }
  use({});
}

// The day is the local calendar day, far from UTC too: a mark one second before the local
// midnight just past is yesterday's (due), one at that midnight today's (not due), whatever
// day it is in UTC.
TEST(TiplibDue, TheDayIsTheLocalOne) {
  const char* before = std::getenv("TZ");
  const std::string kept = before ? before : "";
  for (const char* zone : {"Pacific/Kiritimati", "America/Los_Angeles", "Asia/Kathmandu",
                           "Pacific/Pago_Pago", "UTC"}) {
    if (!std::filesystem::exists(std::string("/usr/share/zoneinfo/") + zone)) continue;
    setenv("TZ", zone, 1);
    tzset();
    TempDir dir;
    WriteFile("tipparam", "0\r\n15\r\n14\r\n1\r\n");
    WriteFile("tips.ran", testing::Library({"a tip"}));
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    local.tm_isdst = -1;
    const std::time_t midnight = std::mktime(&local);
    WriteFile("tipshown", std::to_string(static_cast<long long>(midnight)) + "\n");
    EXPECT_EQ(Tiplib({"due", "."}).status, 1) << zone << ": marked at today's midnight";
    WriteFile("tipshown", std::to_string(static_cast<long long>(midnight - 1)) + "\n");
    EXPECT_EQ(Tiplib({"due", "."}).status, 0) << zone << ": marked a second before it";
  }
  if (before)
    setenv("TZ", kept.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// Shells asking beside saves that clean up in the same directory, where those saves' files
// have names from the start: each round, exactly one shell is told the tip is due, and no
// save fails.
TEST(TiplibDue, AskingBesideSavesIsOneToldDueEachRound) {
  TempDir dir;
  WriteViewerFiles();
  for (int round = 0; round < 10; ++round) {
    WriteFile("tipshown", MarkOf(std::time(nullptr) - 24 * 3600));
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> savers;
    for (int i = 0; i < 50; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        close(start[1]);
        char go;
        [[maybe_unused]] const ssize_t got = read(start[0], &go, 1);
        for (int save = 0; save < 20; ++save)  // long enough to stand beside the asking
          if (ReplaceFile("tipparam", "0\r\n15\r\n14\r\n1\r\n", {}, testing::NoUnnamedFiles()))
            _exit(1);
        _exit(0);
      }
      savers.push_back(pid);
    }
    close(start[0]);
    close(start[1]);  // the savers go, and the askers beside them
    const auto [due, not_due] = AskAtOnce(50, {"due", "."});
    int failed = 0;
    for (const pid_t pid : savers) {
      int status = 0;
      waitpid(pid, &status, 0);
      failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(due, 1) << "round " << round;
    EXPECT_EQ(not_due, 49) << "round " << round;
    EXPECT_EQ(failed, 0) << "round " << round;
  }
}

}  // namespace
}  // namespace tipview
