// The README's login blocks on a fresh home, as a new user sets them up: a tip of the day
// however logins, nested shells and tmux windows come, and the once-per-login form.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "test_support.h"
#include "vterm_session.h"

namespace tipview::testing {
namespace {

using namespace std::chrono_literals;

// A fresh home with the README's set-up done and one of its login blocks in ~/.profile,
// the programs on PATH as if installed; the prompt says "ready$ " once ~/.profile is read.
struct FreshHome {
  TempDir home;
  std::string bin = std::filesystem::path(TIPVIEW_BINARY).parent_path().string();
  std::string path = bin + ":/usr/bin:/bin";

  explicit FreshHome(const std::vector<std::string>& profile) {
    const std::vector<std::string> setup = ReadmeBlockAfter(TIPVIEW_README, "Once, at the shell");
    EXPECT_EQ(setup.size(), 1u);
    const std::string init = "export HOME=" + home.path() + " PATH=" + path + "; " + setup.at(0);
    EXPECT_EQ(std::system((init + " 2>/dev/null").c_str()), 0) << init;
    std::ofstream dot_profile(home.path() + "/.profile");
    // /etc/profile sets PATH anew for a login shell.
    dot_profile << "PATH=" << bin << ":$PATH\n";
    for (const std::string& line : profile) dot_profile << line << "\n";
    dot_profile << "PS1='ready$ '\n";
  }
  std::string Settings() const { return ReadFile(home.path() + "/.tips/tipparam"); }
  // The mark of the day's tip dated `days` earlier.
  void MarkTaken(int days_ago) const {
    WriteFile(
        home.path() + "/.tips/tipshown",
        std::to_string(static_cast<long long>(std::time(nullptr) - days_ago * 86400L)) + "\n");
  }
};

std::vector<std::string> DayBlock() {
  return ReadmeBlockAfter(TIPVIEW_README, "Then add to `~/.profile`");
}
std::vector<std::string> LoginBlock() {
  return ReadmeBlockAfter(TIPVIEW_README, "for a tip at every login instead");
}

std::size_t TipsShown(VtermSession& session) {
  return Occurrences(session.Output(), std::string(kBanner));
}

// Logins on a terminal, nested ones and a command run through one: a tip at the day's first
// only; another day, the next tip.
TEST(Login, TheDayBlockShowsOneTipADayWhateverLogsIn) {
  FreshHome fresh(DayBlock());
  VtermSession::Options options;
  options.program = "/bin/bash";
  options.arguments = {"-l"};
  options.environment = {{"HOME", fresh.home.path()}, {"PATH", fresh.path}};
  options.shell_screen = "";
  VtermSession session(options);
  ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
  // No job control yet at a login: Ctrl-Z is a key like any other.
  session.Send("\x1a");
  ASSERT_TRUE(WaitForPage(session, 2)) << "Ctrl-Z at the login\n" << session.ScreenText();
  session.Send("\x1b");
  ASSERT_TRUE(session.WaitForTextAnywhere("ready$ ")) << session.ScreenText();
  const std::size_t shown = TipsShown(session);
  for (const char* login : {"bash -l", "env -i HOME=$HOME PATH=$PATH TERM=$TERM bash -l"}) {
    session.Send(std::string(login) + "\r");
    session.Send("echo inner-$((40+2))\r");
    ASSERT_TRUE(session.WaitForTextAnywhere("inner-42")) << login << "\n" << session.ScreenText();
    session.Send("exit\r");
    session.Send("clear\r");
    ASSERT_TRUE(session.WaitUntil(
        [&] { return session.ScreenText().find("inner-42") == std::string::npos; }));
  }
  session.Send("bash -l -c 'echo command-$((40+2))'\r");
  ASSERT_TRUE(session.WaitForTextAnywhere("command-42")) << session.ScreenText();
  EXPECT_EQ(TipsShown(session), shown) << "a tip the same day";
  EXPECT_EQ(fresh.Settings(), "2\r\n15\r\n14\r\n1\r\n");

  fresh.MarkTaken(1);
  session.Send("bash -l\r");
  ASSERT_TRUE(WaitForPage(session, 3)) << "another day\n" << session.ScreenText();
  session.Send("\x1b");
  ASSERT_TRUE(session.WaitUntil([&] { return !session.OnAlternateScreen(); }));
  session.Send("echo nested-$((40+2))\r");
  ASSERT_TRUE(session.WaitForTextAnywhere("nested-42")) << session.ScreenText();
  EXPECT_EQ(fresh.Settings(), "3\r\n15\r\n14\r\n1\r\n");
  session.Send("exit\rexit\r");
  session.WaitExit();
}

// A private tmux server, started before any login, whose every window runs `bash -l`.
class Tmux {
 public:
  explicit Tmux(const FreshHome& fresh)
      : command_("env -i HOME=" + fresh.home.path() + " PATH=" + fresh.path +
                 " LANG=C.UTF-8 tmux -L tipview-login-" + std::to_string(getpid()) + "-" +
                 std::to_string(++servers_) + " -f " + fresh.home.path() + "/tmux.conf ") {
    std::ofstream(fresh.home.path() + "/tmux.conf")
        << "set -g default-command 'bash -l'\nset -g status off\n";
    Run("new-session -d -s login -x 80 -y 25");
  }
  ~Tmux() { Run("kill-server"); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  int Run(const std::string& arguments) const {
    return std::system((command_ + arguments + " >/dev/null 2>&1").c_str());
  }
  std::string Window(int window) const {
    std::string text;
    FILE* out =
        popen((command_ + "capture-pane -p -t login:" + std::to_string(window)).c_str(), "r");
    if (out == nullptr) return text;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
    pclose(out);
    return text;
  }
  // Waits for the window to show `text`.
  bool Shows(int window, const std::string& text) const {
    for (int tries = 0; tries < 200; ++tries) {
      if (Window(window).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(25ms);
    }
    return false;
  }

 private:
  static inline int servers_ = 0;
  std::string command_;
};

// Whether window `window` comes up with a tip (then ended with ESC) or straight at its prompt.
bool WindowShowsATip(const Tmux& tmux, int window) {
  for (int tries = 0; tries < 200; ++tries) {
    const std::string text = tmux.Window(window);
    if (text.find("Tip of the Day") != std::string::npos) {
      tmux.Run("send-keys -t login:" + std::to_string(window) + " Escape");
      EXPECT_TRUE(tmux.Shows(window, "ready$")) << tmux.Window(window);
      return true;
    }
    if (text.find("ready$") != std::string::npos) return false;  // trailing blanks are trimmed
    std::this_thread::sleep_for(25ms);
  }
  ADD_FAILURE() << "window " << window << " shows neither a tip nor a prompt";
  return false;
}

// tmux started before any login, its windows login shells that take tmux's global
// environment: the day block shows one tip in the first window and none in the next, and
// one again another day; the once-per-login form one in the first window and none after.
TEST(Login, UnderTmuxStartedFirstEachBlockShowsOneTip) {
  {
    FreshHome fresh(DayBlock());
    Tmux tmux(fresh);
    EXPECT_TRUE(WindowShowsATip(tmux, 0)) << "the first window";
    for (int window = 1; window <= 2; ++window) {
      ASSERT_EQ(tmux.Run("new-window -t login"), 0);
      EXPECT_FALSE(WindowShowsATip(tmux, window)) << "window " << window;
    }
    fresh.MarkTaken(1);
    ASSERT_EQ(tmux.Run("new-window -t login"), 0);
    EXPECT_TRUE(WindowShowsATip(tmux, 3)) << "another day";
    EXPECT_EQ(fresh.Settings(), "2\r\n15\r\n14\r\n1\r\n");
  }
  {
    FreshHome fresh(LoginBlock());
    Tmux tmux(fresh);
    EXPECT_TRUE(WindowShowsATip(tmux, 0)) << "the first window, once per login";
    for (int window = 1; window <= 2; ++window) {
      ASSERT_EQ(tmux.Run("new-window -t login"), 0);
      EXPECT_FALSE(WindowShowsATip(tmux, window)) << "window " << window << ", once per login";
    }
  }
}

}  // namespace
}  // namespace tipview::testing
