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

// Removes what is left of the private tmux server `name`'s socket, where tmux keeps it.
void RemoveTmuxSocket(const std::string& name) {
  const char* folder = std::getenv("TMUX_TMPDIR");
  std::error_code ignored;
  std::filesystem::remove(std::string(folder && *folder ? folder : "/tmp") + "/tmux-" +
                              std::to_string(geteuid()) + "/" + name,
                          ignored);
}

// A private tmux server, started before any login, whose every window runs `bash -l`.
class Tmux {
 public:
  explicit Tmux(const FreshHome& fresh)
      : name_("tipview-login-" + std::to_string(getpid()) + "-" + std::to_string(++servers_)),
        command_("env -i HOME=" + fresh.home.path() + " PATH=" + fresh.path +
                 " LANG=C.UTF-8 tmux -L " + name_ + " -f " + fresh.home.path() + "/tmux.conf ") {
    std::ofstream(fresh.home.path() + "/tmux.conf")
        << "set -g default-command 'bash -l'\nset -g status off\n";
    Run("new-session -d -s login -x 80 -y 25");
  }
  ~Tmux() {
    Run("kill-server");
    RemoveTmuxSocket(name_);
  }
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
  std::string name_;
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

// A login shell of `program` in a terminal of `rows` by `columns`, in the fresh home.
VtermSession::Options LoginShell(const FreshHome& fresh, const std::string& program = "/bin/bash",
                                 std::vector<std::string> arguments = {"-l"}, int rows = 25,
                                 int columns = 80) {
  VtermSession::Options options;
  options.program = program;
  options.arguments = std::move(arguments);
  options.environment = {{"HOME", fresh.home.path()}, {"PATH", fresh.path}};
  options.shell_screen = "";
  options.rows = rows;
  options.columns = columns;
  return options;
}

// A tip counts as taken only once its page could be shown: a first login in a window too
// small for the frame, or one whose tipparam is missing, says why and leaves the day's tip
// to the next login that can show it.
TEST(Login, ATipThatCouldNotBeShownIsStillDue) {
  {
    FreshHome fresh(DayBlock());
    VtermSession small(LoginShell(fresh, "/bin/bash", {"-l"}, 20, 50));
    ASSERT_TRUE(small.WaitForTextAnywhere("ready$ ")) << small.ScreenText();
    EXPECT_EQ(TipsShown(small), 0u);
    EXPECT_TRUE(small.WaitForTextAnywhere("still due")) << small.ScreenText();
    small.Send("exit\r");
    small.WaitExit();
    VtermSession full(LoginShell(fresh));
    EXPECT_TRUE(WaitForPage(full, 1)) << "the day's tip, at the next login\n" << full.ScreenText();
    full.Send("\x1b");
    ASSERT_TRUE(full.WaitForTextAnywhere("ready$ "));
    full.Send("exit\r");
    full.WaitExit();
  }
  {
    FreshHome fresh(DayBlock());
    std::filesystem::remove(fresh.home.path() + "/.tips/tipparam");
    VtermSession first(LoginShell(fresh));
    ASSERT_TRUE(first.WaitForTextAnywhere("ready$ ")) << first.ScreenText();
    EXPECT_TRUE(first.WaitForTextAnywhere("still due")) << first.ScreenText();
    first.Send("tiplib init ~/.tips\r");
    first.Send("bash -l\r");
    EXPECT_TRUE(WaitForPage(first, 1)) << "the day's tip, once it can be shown\n"
                                       << first.ScreenText();
    first.Send("\x1b");
    ASSERT_TRUE(first.WaitUntil([&] { return !first.OnAlternateScreen(); }));
    first.Send("exit\rexit\r");
    first.WaitExit();
  }
}

// The once-per-login block: four windows that one tmux command opens at once show one tip
// between them; a tmux started from a login that showed one shows none; a new login, one.
TEST(Login, OncePerLoginHoweverItsWindowsStart) {
  FreshHome fresh(LoginBlock());
  {
    Tmux tmux(fresh);
    ASSERT_EQ(tmux.Run("kill-session -t login"), 0);
    ASSERT_EQ(tmux.Run("new-session -d -s login -x 80 -y 25 \\; new-window \\; new-window \\; "
                       "new-window"),
              0);
    int tips = 0;
    for (int window = 0; window < 4; ++window) tips += WindowShowsATip(tmux, window);
    EXPECT_EQ(tips, 1) << "four windows started together";
  }
  VtermSession login(LoginShell(fresh));
  ASSERT_TRUE(WaitForPage(login, 2)) << "a new login\n" << login.ScreenText();
  login.Send("\x1b");
  ASSERT_TRUE(login.WaitForTextAnywhere("ready$ "));
  // A tmux started from this login: its windows belong to the login.
  const std::string server = "tipview-inner-" + std::to_string(getpid());
  login.Send("tmux -L " + server +
             " -f ~/tmux.conf new-session -d -s inner -x 80 -y 25 \\; "
             "new-window\r");
  const std::string capture =
      "env HOME=" + fresh.home.path() + " tmux -L " + server + " capture-pane -p -t inner:";
  auto window_text = [&](int window) {
    std::string text;
    if (FILE* out = popen((capture + std::to_string(window)).c_str(), "r")) {
      char buffer[4096];
      for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
      pclose(out);
    }
    return text;
  };
  for (int window = 0; window < 2; ++window) {
    std::string text;
    for (int tries = 0; tries < 200 && text.find("ready$") == std::string::npos; ++tries) {
      std::this_thread::sleep_for(25ms);
      text = window_text(window);
    }
    EXPECT_NE(text.find("ready$"), std::string::npos) << "window " << window << "\n" << text;
    EXPECT_EQ(text.find("Tip of the Day"), std::string::npos) << "window " << window;
  }
  std::system(
      ("env HOME=" + fresh.home.path() + " tmux -L " + server + " kill-server >/dev/null 2>&1")
          .c_str());
  RemoveTmuxSocket(server);
  login.Send("exit\r");
  login.WaitExit();
  EXPECT_EQ(fresh.Settings(), "2\r\n15\r\n14\r\n1\r\n");
}

// Each start-up file the README names, with its block, in its own shell: one tip at the first
// shell, none at a second started from it; and a command through a login shell shows none.
TEST(Login, EachStartUpFileShowsOneTipInItsShell) {
  struct Form {
    const char* name;
    const char* file;         // where the README's block goes, under the home
    const char* readme_says;  // the README's words before the block
    std::vector<std::string> shell;
  };
  const Form forms[] = {
      {"bash with ~/.bash_profile", ".bash_profile", "In `~/.bash_profile`", {"/bin/bash", "-l"}},
      {"bash from a desktop's terminal", ".bashrc", "In `~/.bashrc`", {"/bin/bash", "-i"}},
      {"dash as the login shell", nullptr, nullptr, {"/bin/dash", "-l"}},
      {"zsh", ".zprofile", "In `~/.zprofile`", {"zsh", "-l"}},
      {"fish", ".config/fish/config.fish", "In `~/.config/fish/config.fish`", {"fish", "-l"}},
  };
  for (const Form& form : forms) {
    const std::string program = form.shell[0];
    if (program[0] != '/' && std::system(("command -v " + program + " >/dev/null").c_str()) != 0)
      continue;  // not installed here
    FreshHome fresh(DayBlock());
    std::string prompt = "PS1='ready$ '";
    if (form.file != nullptr) {
      const std::string path = fresh.home.path() + "/" + form.file;
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      std::ofstream out(path);
      if (program == "fish") {
        out << "set -gx PATH " << fresh.bin << " $PATH\n";
        out << "function fish_prompt; echo -n 'ready$ '; end\n";
      } else {
        out << "PATH=" << fresh.bin << ":$PATH\n";
      }
      const std::vector<std::string> block = ReadmeBlockAfter(TIPVIEW_README, form.readme_says);
      EXPECT_FALSE(block.empty()) << form.name;
      for (const std::string& line : block)
        out << line.substr(std::min<std::size_t>(2, line.size())) << "\n";
      if (program != "fish") out << "PS1='ready$ '\n";
    }
    if (std::string(form.file ? form.file : "") == ".bashrc")
      std::filesystem::remove(fresh.home.path() + "/.profile");
    std::vector<std::string> arguments(form.shell.begin() + 1, form.shell.end());
    VtermSession session(LoginShell(fresh, program, arguments));
    ASSERT_TRUE(WaitForPage(session, 1)) << form.name << "\n" << session.ScreenText();
    session.Send("\x1b");
    ASSERT_TRUE(session.WaitForTextAnywhere("ready$ ")) << form.name << "\n"
                                                        << session.ScreenText();
    session.Send(program + " " + arguments[0] + "\r");
    session.Send("echo second-$((40+2))\r");
    ASSERT_TRUE(session.WaitForTextAnywhere("second-42")) << form.name << "\n"
                                                          << session.ScreenText();
    EXPECT_EQ(TipsShown(session), 1u) << form.name << ": the second shell showed one too";
    session.Send("exit\rexit\r");
    session.WaitExit();
  }
}

}  // namespace
}  // namespace tipview::testing
