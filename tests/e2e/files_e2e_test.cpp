// Files under the limits and signals of real machines: a file-size limit, a build cut short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "file_kinds.h"
#include "test_support.h"
#include "vterm_session.h"

namespace tipview::testing {
namespace {

using namespace std::chrono_literals;

// Runs tiplib with standard output and error on /dev/null, its file-size limit `limit`
// bytes (none when negative); returns its wait status.
int RunTiplib(const std::vector<std::string>& arguments, long limit = -1) {
  const pid_t pid = fork();
  if (pid == 0) {
    UseKnownProcessState();
    if (limit >= 0) {
      const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
      setrlimit(RLIMIT_FSIZE, &size);
    }
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(TIPLIB_BINARY)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TIPLIB_BINARY, argv.data());
    _exit(127);
  }
  return WaitForChild(pid);
}

std::string Source(int tips) {
  std::string text;
  for (int i = 0; i < tips; ++i) text += "Tip " + std::to_string(i) + " says a thing.\n%\n";
  return text;
}

// A write past the file-size limit is a failed write, part way through the library:
// reported, the old library whole, and no scratch file left.
TEST(FileLimits, AFileSizeLimitFailsTheWriteAndLeavesNoScratchFile) {
  TempDir dir;
  WriteFile("source.txt", Source(200));
  const int status = RunTiplib({"build", "source.txt", "-o", "out.ran"}, 20 * 1024);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"source.txt"});
  const std::string old = Library(NumberedTips(2));
  WriteFile("old.ran", old);
  EXPECT_EQ(ExitCode(RunTiplib({"build", "source.txt", "-o", "old.ran"}, 20 * 1024)), 1);
  EXPECT_EQ(ReadFile("old.ran"), old);
  EXPECT_EQ(DirectoryEntries(), (std::set<std::string>{"source.txt", "old.ran"}));
  std::filesystem::remove("old.ran");

  WriteFile("tips.ran", Library(NumberedTips(2)));
  WriteFile("tipparam", kStandardSettings);
  VtermSession::Options options;
  options.program = "/bin/sh";
  options.arguments = {"-c", std::string("ulimit -f 0; exec ") + TIPVIEW_BINARY + " -s"};
  VtermSession session(options);
  ASSERT_TRUE(WaitForPage(session, 1)) << session.ScreenText();
  session.Send("\x1b");
  const int viewer = session.WaitExit();
  ASSERT_TRUE(WIFEXITED(viewer)) << "killed by signal " << WTERMSIG(viewer);
  EXPECT_EQ(WEXITSTATUS(viewer), EFBIG);
  EXPECT_TRUE(session.WaitForTextAnywhere("File too large")) << session.ScreenText();
  EXPECT_EQ(ReadFile("tipparam"), kStandardSettings);
  EXPECT_EQ(DirectoryEntries(), (std::set<std::string>{"source.txt", "tips.ran", "tipparam"}));
}

// Starts `tiplib build SOURCE -o out.ran` with standard input from `input` (-1: as it is)
// and standard output and error on /dev/null.
pid_t StartBuild(const char* source, int input = -1, const char* said = "/dev/null") {
  const pid_t pid = fork();
  if (pid == 0) {
    UseKnownProcessState();
    if (input >= 0) dup2(input, STDIN_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    const int err = open(said, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, STDERR_FILENO);
    execl(TIPLIB_BINARY, TIPLIB_BINARY, "build", source, "-o", "out.ran", nullptr);
    _exit(127);
  }
  return pid;
}

// Whether process `pid` holds its scratch file beside the output in the current directory
// open: unnamed (shown as "#inode (deleted)") or named .tipview-save-*.
bool HoldsScratchFile(pid_t pid) {
  const std::string here = std::filesystem::current_path().string() + "/";
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (target.starts_with(here + "#") || target.starts_with(here + ".tipview-save-")) return true;
  }
  return false;
}

// Waits until the build has made its scratch file beside the output, and a little more.
void WaitForTheBuildToBeUnderWay(pid_t pid) {
  for (int i = 0; i < 400 && !HoldsScratchFile(pid); ++i) std::this_thread::sleep_for(5ms);
  std::this_thread::sleep_for(30ms);
}

// Every catchable signal that would end tiplib, sent while a build waits for its source,
// ends it as that signal does, with its scratch file removed and the old output whole.
// Where the file system has unnamed files, the scratch file has no name until it is whole:
// not even SIGKILL, which nothing can catch, leaves one behind.
TEST(FileLimits, EveryEndingSignalDuringABuildLeavesNoScratchFile) {
  std::vector<int> signals = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE, SIGXCPU,
                              SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGRTMIN};
  const std::string scratch_folder = std::filesystem::temp_directory_path().string();
#ifndef TIPVIEW_FALLBACKS  // built so, the scratch file has a name from the start
  if (const int probe = open(scratch_folder.c_str(), O_TMPFILE | O_RDWR, 0600); probe >= 0) {
    close(probe);
    signals.push_back(SIGKILL);
  }
#endif
  for (const int signal_number : signals) {
    TempDir dir;
    ASSERT_EQ(mkfifo("source", 0600), 0);
    const std::string old = Library(NumberedTips(2));
    WriteFile("out.ran", old);
    const pid_t pid = StartBuild("source");
    const int writer = open("source", O_WRONLY);
    ASSERT_GE(writer, 0);
    const std::string part = Source(50);
    ASSERT_EQ(write(writer, part.data(), part.size()), static_cast<ssize_t>(part.size()));
    // The build is under way, waiting for the rest of its source.
    WaitForTheBuildToBeUnderWay(pid);
    ASSERT_TRUE(HoldsScratchFile(pid)) << strsignal(signal_number);
    kill(pid, signal_number);
    const int status = WaitForChild(pid);
    close(writer);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
        << strsignal(signal_number) << ": status " << status;
    EXPECT_EQ(DirectoryEntries(), (std::set<std::string>{"out.ran", "source"}))
        << strsignal(signal_number);
    EXPECT_EQ(ReadFile("out.ran"), old) << strsignal(signal_number);
  }
}

// A build of a source that never ends (an endless line or tip through a pipe, a huge file
// with no separator) stops within a second of SIGINT or SIGTERM, as that signal, leaving no
// scratch file; /dev/zero is no text at its first byte.
TEST(FileLimits, ABuildOfAnEndlessSourceStopsAtOnce) {
  const SignalIgnored pipe_ended(SIGPIPE);  // the feeding thread sees the end as a failed write
  TempDir dir;
  {
    std::ofstream huge("huge.txt", std::ios::binary);
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 1024; ++i) huge << block << "\n";
  }
  struct Source {
    const char* name;
    const char* path;
    std::string endless;  // fed again and again through a pipe, where not empty
  };
  const Source sources[] = {{"an endless line through a pipe", "-", "aaaaaaaa"},
                            {"an endless tip through a pipe", "-", "x\n"},
                            {"a 1 GiB file without a separator", "huge.txt", ""}};
  for (const Source& source : sources) {
    for (const int signal_number : {SIGINT, SIGTERM}) {
      const std::string name = std::string(source.name) + ", " + strsignal(signal_number);
      int pipe_ends[2] = {-1, -1};
      ASSERT_EQ(pipe(pipe_ends), 0);
      std::thread feeder([&, write_end = pipe_ends[1]] {
        std::string text;
        while (!source.endless.empty() && text.size() < 65536) text += source.endless;
        while (!source.endless.empty() && write(write_end, text.data(), text.size()) > 0) {
        }
        close(write_end);
      });
      const std::string said = dir.path() + "/../said-" + std::to_string(getpid()) + ".txt";
      const pid_t pid = StartBuild(source.path, pipe_ends[0], said.c_str());
      close(pipe_ends[0]);
      WaitForTheBuildToBeUnderWay(pid);
      const auto sent = std::chrono::steady_clock::now();
      kill(pid, signal_number);
      const int status = WaitForChild(pid);
      const auto took = std::chrono::steady_clock::now() - sent;
      feeder.join();
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
          << name << ": status " << status;
      EXPECT_LT(took, 1s) << name;
      EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"huge.txt"}) << name;
      // A tip cut short by the signal is no tip: nothing is said of it.
      EXPECT_EQ(ReadFile(said), "") << name;
      unlink(said.c_str());
    }
  }
  const int status = RunTiplib({"build", "/dev/zero", "-o", "out.ran"});
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
  EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"huge.txt"});
}

// A program holding the settings file with flock(2), the usual way to serialise runs,
// never freezes the viewer: pages show at once and ESC saves, on either path of the save.
TEST(FileLocks, AWrapperHoldingTheFileStopsNothing) {
#ifdef TIPVIEW_FALLBACKS
  GTEST_SKIP() << "built with the fallbacks, whose flock locks are the wrapper's kind";
#endif
  struct Case {
    const char* name;
    const char* command;  // TIPVIEW stands for the viewer
    bool in_place;        // run as nobody in a directory it cannot write
  };
  const Case cases[] = {
      {"flock tipparam tipview -s", "flock tipparam TIPVIEW -s", false},
      {"another program holding it", "flock -x tipparam sleep 5 & sleep 0.2; TIPVIEW -s", false},
      {"the rewrite in place under a shared flock",
       "flock -s tipparam sleep 5 & sleep 0.2; setpriv --reuid=65534 --regid=65534 "
       "--clear-groups TIPVIEW -s",
       true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile("tips.ran", Library(NumberedTips(3)));
    WriteFile("tipparam", kStandardSettings);
    if (c.in_place) {
      if (geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
      chmod(".", 0755);
      ASSERT_EQ(chown("tipparam", 65534, 65534), 0);
      ASSERT_EQ(chown("tips.ran", 65534, 65534), 0);
    }
    std::string command = c.command;
    command.replace(command.find("TIPVIEW"), 7, TIPVIEW_BINARY);
    VtermSession::Options options;
    options.program = "/bin/sh";
    options.arguments = {"-c", command + "; echo status=$?"};
    VtermSession session(options);
    ASSERT_TRUE(WaitForPage(session, 1, 1500ms)) << c.name << "\n" << session.ScreenText();
    session.Send("x");
    ASSERT_TRUE(WaitForPage(session, 2, 1500ms)) << c.name;
    session.Send("\x1b");
    EXPECT_TRUE(session.WaitForTextAnywhere("status=0", 1500ms)) << c.name << "\n"
                                                                 << session.ScreenText();
    EXPECT_EQ(ReadFile("tipparam"), "2\r\n15\r\n14\r\n1\r\n") << c.name;
    EXPECT_EQ(DirectoryEntries(), (std::set<std::string>{"tips.ran", "tipparam"})) << c.name;
    session.Signal(SIGTERM);
  }
}

// While the viewer waits for a settings file another program is rewriting, Ctrl-C ends the
// wait at once, as it ends the run anywhere, and nothing is written.
TEST(FileLocks, CtrlCEndsAWaitForTheSettingsAtOnce) {
  TempDir dir;
  WriteFile("tips.ran", Library(NumberedTips(3)));
  WriteFile("tipparam", kStandardSettings);
  // Held as a rewrite in place holds it: an exclusive lock on the open file.
  const int held = open("tipparam", O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(held, F_OFD_SETLK, &lock), 0);
  VtermSession session(Viewer());
  std::this_thread::sleep_for(300ms);
  const auto sent = std::chrono::steady_clock::now();
  session.Send("\x03");
  const int status = session.WaitExit(5000ms);
  const auto waited = std::chrono::steady_clock::now() - sent;
  close(held);
  EXPECT_EQ(ExitCode(status), 255) << session.ScreenText();
  // Well before the wait would have given up on its own, after 2 seconds.
  EXPECT_LT(waited, 1500ms);
  EXPECT_EQ(ReadFile("tipparam"), kStandardSettings);
}

int Shell(const std::string& command) {
  return std::system(("/bin/sh -c '" + command + "' 2>/dev/null").c_str());
}

// Standard output by name is standard output, and one that is closed is a failed build.
TEST(FileLimits, StandardOutputByNameAndClosed) {
  TempDir dir;
  WriteFile("source.txt", Source(3));
  const std::string tiplib = TIPLIB_BINARY;
  EXPECT_EQ(Shell(tiplib + " build source.txt -o /dev/stdout > out.ran"), 0);
  EXPECT_EQ(ReadFile("out.ran").size(), 3u * 648u);
  struct stat link;
  ASSERT_EQ(lstat("/dev/stdout", &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode)) << "/dev/stdout was replaced";
  EXPECT_EQ(Shell(tiplib + " build source.txt -o - | cat > piped.ran"), 0);
  EXPECT_EQ(ReadFile("piped.ran"), ReadFile("out.ran"));
  EXPECT_NE(Shell(tiplib + " build source.txt -o - >&-"), 0);
  EXPECT_NE(Shell(tiplib + " build source.txt -o /dev/full"), 0);
  EXPECT_EQ(DirectoryEntries(), (std::set<std::string>{"source.txt", "out.ran", "piped.ran"}));
}

// A settings file written with LF alone reads as tip 1 and colours 0: nothing is saved over
// what the user wrote, in either mode and without a terminal too, and after the terminal
// is back one line says so and names the command that mends it with what the lines say.
TEST(FileLimits, ASettingsFileWithLineFeedsAloneIsNeverSavedOver) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    bool terminal;
    std::string written;  // the settings file
    const char* colours;  // as the mend gives them
  };
  // A colour past 15 is a colour as well: the blinking form, as the settings allow.
  const Case cases[] = {
      {"sequential", {"-s"}, true, "3\n15\n14\n1\n", "15 14 1"},
      {"random", {"r"}, true, "3\n30\n14\n1\n", "30 14 1"},
      {"sequential without a terminal", {"-s"}, false, "3\n15\n14\n1\n", "15 14 1"}};
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile("tips.ran", Library(NumberedTips(6)));
    const std::string& written = c.written;
    WriteFile("tipparam", written);
    std::string said;
    if (c.terminal) {
      VtermSession session(Viewer(c.arguments));
      ASSERT_TRUE(WaitForPage(session, 0)) << c.name << "\n" << session.ScreenText();
      EXPECT_EQ(session.Output().find("CR LF"), std::string::npos) << "said on the page";
      session.Send("x");
      ASSERT_TRUE(WaitForPage(session, 0)) << c.name;
      session.Send("\x1b");
      EXPECT_EQ(ExitCode(session.WaitExit()), 0) << c.name;
      EXPECT_FALSE(session.OnAlternateScreen()) << c.name;
      said = session.Output();
      said = said.substr(said.rfind("\x1b[?1049l"));
    } else {
      const std::string command =
          std::string(TIPVIEW_BINARY) + " -s 2>&1 >/dev/null < /dev/null | cat > said.txt";
      EXPECT_EQ(Shell(command), 0) << c.name;
      said = ReadFile("said.txt");
    }
    EXPECT_EQ(ReadFile("tipparam"), written) << c.name;
    EXPECT_EQ(Occurrences(said, "does not end every line with CR LF"), 1u) << c.name << "\n"
                                                                           << said;
    EXPECT_NE(said.find("nothing was saved"), std::string::npos) << c.name << "\n" << said;
    const std::string mend =
        "tiplib settings " + dir.path() + " --next 4 --colours " + std::string(c.colours);
    EXPECT_NE(said.find(mend), std::string::npos) << c.name << "\n" << said;
  }
}

// The page of an LF settings file is black on black: whichever way the user leaves it, they
// are told once, after the hand-back, what went wrong and how to mend it.
TEST(FileLimits, TheLineFeedWarningComesOnEveryWayOut) {
  struct Way {
    const char* name;
    const char* keys;
    int code;
    bool remove_library;  // before the key: the next page stops the run
  };
  const Way ways[] = {{"ESC", "\x1b", 0, false},
                      {"Ctrl-C", "\x03", 255, false},
                      {"an error on the next page", "x", 2, true}};
  for (const Way& way : ways) {
    TempDir dir;
    WriteFile("tips.ran", Library(NumberedTips(6)));
    WriteFile("tipparam", "3\n15\n14\n1\n");
    VtermSession session(Viewer());
    ASSERT_TRUE(WaitForPage(session, 0)) << way.name;
    if (way.remove_library) std::filesystem::remove("tips.ran");
    session.Send(way.keys);
    EXPECT_EQ(ExitCode(session.WaitExit()), way.code) << way.name;
    const std::string said = session.Output().substr(session.Output().rfind("\x1b[?1049l"));
    EXPECT_EQ(Occurrences(said, "mend it with: tiplib settings " + dir.path() +
                                    " --next 4 --colours 15 14 1"),
              1u)
        << way.name << "\n"
        << said;
  }
}

// Without /proc (a chroot, a sandbox, early boot) no unnamed file can be linked in: every
// save of both programs makes its new file a named one from the start, and all save.
TEST(FileSystems, EverySaveWorksWithoutProc) {
  if (geteuid() != 0 || std::system("unshare -m true 2>/dev/null") != 0)
    GTEST_SKIP() << "needs a mount namespace of its own (root)";
#ifdef TIPVIEW_SANITIZED
  // The sanitizers read their options, and the leak checker its threads, from /proc.
  GTEST_SKIP() << "a sanitized build cannot run without /proc";
#endif
  TempDir dir;
  WriteFile("tips.ran", Library(NumberedTips(6)));
  WriteFile("tipparam", "2\r\n15\r\n14\r\n1\r\n");
  WriteFile("source.txt", "One tip.\n%\nAnother.\n");
  const std::string script =
      "mount -t tmpfs none /proc && test ! -e /proc/self && "
      "TERM=dumb " +
      std::string(TIPVIEW_BINARY) +
      " -s </dev/null >page.txt 2>said.txt && "
      "cp tipparam after-viewer && " +
      std::string(TIPLIB_BINARY) + " settings . --next 6 >/dev/null 2>>said.txt && " +
      TIPLIB_BINARY + " due . 2>>said.txt && " + TIPLIB_BINARY +
      " build source.txt -o built.ran 2>>said.txt";
  WriteFile("no-proc.sh", script);
  EXPECT_EQ(std::system("unshare -m sh no-proc.sh"), 0) << ReadFile("said.txt");
  EXPECT_EQ(ReadFile("after-viewer"), "3\r\n15\r\n14\r\n1\r\n");
  EXPECT_EQ(ReadFile("tipparam"), "5\r\n15\r\n14\r\n1\r\n");
  EXPECT_TRUE(FileExists("tipshown"));
  EXPECT_EQ(std::filesystem::file_size("built.ran"), 2 * 648u);
  EXPECT_EQ(DirectoryEntries(),
            (std::set<std::string>{"tips.ran", "tipparam", "source.txt", "page.txt", "said.txt",
                                   "after-viewer", "tipshown", "built.ran", "no-proc.sh"}));
}

// The numbers the README's table promises, provoked for real: out of file descriptors (4),
// a full disk at the save (101), a read-only file system (5); each with its words.
TEST(FileSystems, TheDocumentedNumbersProvokedForReal) {
  TempDir dir;
  WriteFile("tips.ran", Library(NumberedTips(3)));
  WriteFile("tipparam", kStandardSettings);
  const std::string viewer =
      "TERM=dumb " + std::string(TIPVIEW_BINARY) + " -s </dev/null >/dev/null";
#ifndef TIPVIEW_SANITIZED  // the sanitizers' runtime needs descriptors of its own
  // bash, whose redirections keep within the limit (dash's move descriptors past 10).
  // What the test's runner left open is closed first, so that the four are the viewer's.
  WriteFile("descriptors.sh",
            "for fd in $(seq 3 1023); do eval \"exec $fd>&-\" 2>/dev/null; done\nulimit -n 4\n" +
                viewer + " 2>said.txt\n");
  const int descriptors = std::system("bash descriptors.sh");
  EXPECT_EQ(WEXITSTATUS(descriptors), 4);
  EXPECT_NE(ReadFile("said.txt").find("Too many open files"), std::string::npos)
      << ReadFile("said.txt");
  EXPECT_EQ(ReadFile("tipparam"), kStandardSettings);
#endif
  if (geteuid() != 0 || std::system("unshare -m true 2>/dev/null") != 0)
    GTEST_SKIP() << "a small file system of its own needs root";
  WriteFile("mounts.sh",
            "mkdir m && mount -t tmpfs -o size=64k none m && cp tips.ran tipparam m/ && cd m &&\n"
            "dd if=/dev/zero of=fill bs=1k count=64 2>/dev/null;\n" +
                viewer + " 2>../full.txt; echo $? > ../full.status; rm fill;\n" +
                "mount -o remount,ro . && " + viewer +
                " 2>../ro.txt; echo $? > ../ro.status; cp tipparam ../after.txt\n");
  ASSERT_EQ(std::system("unshare -m sh mounts.sh"), 0);
  EXPECT_EQ(ReadFile("full.status"), "101\n");
  EXPECT_NE(ReadFile("full.txt").find("disk full (the old file is unchanged)"), std::string::npos)
      << ReadFile("full.txt");
  EXPECT_EQ(ReadFile("ro.status"), "5\n");
  EXPECT_NE(ReadFile("ro.txt").find("access refused"), std::string::npos) << ReadFile("ro.txt");
  EXPECT_EQ(ReadFile("after.txt"), kStandardSettings) << "the old settings, whole";
}

// The viewer's page printed where there is no terminal, the shell's assignments `setting`
// before it: what it said on either stream (the status on a last line of its own taken off)
// and how it ended.
PlaceRun PlainViewer(const std::string& setting) {
  const std::string command = setting + " " + TIPVIEW_BINARY + " -s </dev/null 2>&1; echo \"$?\"";
  FILE* run = popen(command.c_str(), "r");
  std::string said;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, run)) > 0;)
    said.append(buffer, got);
  pclose(run);
  const std::size_t last = said.find_last_of('\n', said.size() - 2);
  const std::size_t status_at = last == std::string::npos ? 0 : last + 1;
  return {std::stoi(said.substr(status_at)), said.substr(0, status_at)};
}

PlaceRun PlainViewerIn(const std::string& dir) {
  return PlainViewer("TIPVIEW_DIR='" + dir + "'");
}

// The viewer's own two files, each against every kind of thing its name can stand for.
TEST(NamedPlaces, TheViewersSettingsAndLibrary) {
  const std::string settings = kStandardSettings;
  const std::string library = Library(NumberedTips(2));
  ExpectEveryKindAnswered(
      {.what = "the settings of tipview",
       .file = "tipparam",
       .good = settings,
       .run = PlainViewerIn,
       .prepare = [&](const std::string& dir) { WriteFile(dir + "/tips.ran", library); },
       .fine = {"a regular file", "an empty file"},
       .output = true});
  ExpectEveryKindAnswered(
      {.what = "the library of tipview",
       .file = "tips.ran",
       .good = library,
       .run = PlainViewerIn,
       .prepare = [&](const std::string& dir) { WriteFile(dir + "/tipparam", settings); },
       .fine = {"a regular file"}});
}

// Each message that names the directory, for each form TIPVIEW_DIR takes: unset and "." are
// the current directory, named by its full path; a relative and an absolute path are named as
// given. The command each message gives is run as given, from where the viewer ran, and does
// what it says: the viewer then runs without a word.
TEST(NamesAsGiven, EachMessageNamesTheDirectoryAndItsCommandWorks) {
  TempDir dir;
  std::filesystem::create_directory("sub");
  const std::string absolute = dir.path() + "/sub";
  const struct {
    std::string form;   // TIPVIEW_DIR, unset where empty
    std::string where;  // the data files' directory, from the current one
    std::string shown;  // how the messages name it
  } forms[] = {
      {"", ".", dir.path()},     {".", ".", dir.path()},      {"sub", "sub", "sub"},
      {"./sub", "sub", "./sub"}, {absolute, "sub", absolute},
  };
  const std::string library = Library(NumberedTips(2));
  // The command a message gives, between its words and the end: tiplib run as built.
  auto command_in = [](const std::string& said, const std::string& before,
                       const std::string& after) {
    const std::size_t start = said.find(before);
    if (start == std::string::npos) return std::string();
    const std::size_t from = start + before.size();
    const std::size_t end = said.find(after, from);
    return std::string(TIPLIB_BINARY) + said.substr(from + 6, end - from - 6);
  };
  for (const auto& f : forms) {
    const std::string setting =
        f.form.empty() ? "unset TIPVIEW_DIR;" : "TIPVIEW_DIR='" + f.form + "'";
    std::filesystem::remove(f.where + "/tipparam");
    WriteFile(f.where + "/tips.ran", library);
    // No settings: the message names the directory and the command that makes them.
    PlaceRun run = PlainViewer(setting);
    EXPECT_EQ(run.status, 2) << f.form;
    EXPECT_NE(run.said.find("tipview: no tipparam in " + f.shown + ", in any letter case"),
              std::string::npos)
        << f.form << ": " << run.said;
    const std::string init = command_in(run.said, "run '", "'");
    ASSERT_NE(init, "") << f.form << ": no command given\n" << run.said;
    EXPECT_EQ(std::system((init + " >/dev/null 2>&1").c_str()), 0) << init;
    EXPECT_EQ(ReadFile(f.where + "/tipparam"), kStandardSettings) << f.form << ": " << init;
    // Settings in LF line ends: the warning names the directory, and its mend mends them.
    WriteFile(f.where + "/tipparam", "1\n15\n14\n1\n");
    run = PlainViewer(setting);
    EXPECT_EQ(run.status, 0) << f.form;
    EXPECT_NE(run.said.find("tipview: tipparam in " + f.shown + " does not end every line"),
              std::string::npos)
        << f.form << ": " << run.said;
    const std::string mend = command_in(run.said, "mend it with: ", "\n");
    ASSERT_NE(mend, "") << f.form << ": no mend given\n" << run.said;
    EXPECT_EQ(std::system((mend + " >/dev/null 2>&1").c_str()), 0) << mend;
    EXPECT_EQ(ReadFile(f.where + "/tipparam"), "1\r\n15\r\n14\r\n1\r\n") << f.form << ": " << mend;
    run = PlainViewer(setting);
    EXPECT_EQ(run.status, 0) << f.form;
    EXPECT_EQ(run.said.find("tipview:"), std::string::npos) << f.form << ": " << run.said;
  }
}

}  // namespace
}  // namespace tipview::testing
