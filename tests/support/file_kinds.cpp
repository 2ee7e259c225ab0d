/*
 * Puts files, links, FIFOs and other things in turn at the name a program looks for, and checks
 * that the program answers rather than hangs. ExpectEveryKindAnswered walks the kKinds table: a
 * kind's make builds it in a fresh directory and returns a Where, or nothing to have the kind
 * skipped. RunInChild then forks, runs the place there and brings its status and text back through
 * a pipe. Status -1 stands for a run that did not end, and the checks branch on it. The makers use
 * relative names, so the current directory must be the test's own.
 */
#include "file_kinds.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "test_support.h"

namespace tipview::testing {

namespace {

using namespace std::chrono_literals;

// Where the kind puts the place's file, and as whom the place runs.
struct Where {
  std::string dir = ".";
  bool as_second_user = false;
};

// A process holding both ends of a FIFO open for as long as the object lives: a reader for
// a writer, a writer for a reader, who never finishes.
class FifoHolder {
 public:
  explicit FifoHolder(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      // On Linux, opening a FIFO for both reading and writing does not wait for a peer, so the
      // holder cannot itself get stuck here.
      const int fd = open(path.c_str(), O_RDWR);
      [[maybe_unused]] const ssize_t told = write(ready[1], fd >= 0 ? "y" : "n", 1);
      for (;;) pause();
    }
    // With the parent's write end closed, the read below meets end of file instead of blocking if
    // the fork failed or the child died early.
    close(ready[1]);
    char answer = 0;
    // Waits until the child has tried its open; otherwise the place could run before anyone holds
    // the FIFO.
    [[maybe_unused]] const ssize_t heard = read(ready[0], &answer, 1);
    close(ready[0]);
  }
  ~FifoHolder() {
    // After a failed pipe or fork pid_ is still -1, and kill(-1) would signal every process this
    // user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  FifoHolder(const FifoHolder&) = delete;
  FifoHolder& operator=(const FifoHolder&) = delete;

 private:
  pid_t pid_ = -1;
};

struct Kind {
  // Must match the strings in a place's `fine` and `waits` sets exactly, since those are looked up
  // by this name.
  const char* name;
  // Makes the kind for `place` in the current directory; says where the file is and as
  // whom to run, or nothing where this machine cannot make the kind.
  std::function<std::optional<Where>(const NamedPlace& place, std::shared_ptr<void>& held)> make;
};

// Only root can switch users, so anyone else gets null, as does root on a machine without the
// account. The result points to storage that a later getpwnam may overwrite.
const passwd* SecondUser() {
  return geteuid() == 0 ? getpwnam("nobody") : nullptr;
}

std::optional<Where> AtFile(const std::function<void(const std::string&)>& make,
                            const NamedPlace& place) {
  // Preparation comes first, so `make` has the last word on what stands at the file's name.
  place.prepare(".");
  make(place.file);
  return Where{};
}

const Kind kKinds[] = {
    {"a regular file",
     [](const NamedPlace& p, auto&) {
       return AtFile([&](const std::string& f) { WriteFile(f, p.good); }, p);
     }},
    {"an empty file",
     [](const NamedPlace& p, auto&) {
       return AtFile([](const std::string& f) { WriteFile(f, ""); }, p);
     }},
    {"a directory",
     [](const NamedPlace& p, auto&) {
       return AtFile([](const std::string& f) { std::filesystem::create_directory(f); }, p);
     }},
    {"a FIFO with no one at its other end",
     [](const NamedPlace& p, auto&) {
       return AtFile([](const std::string& f) { mkfifo(f.c_str(), 0600); }, p);
     }},
    {"a FIFO with someone at its other end",
     [](const NamedPlace& p, std::shared_ptr<void>& held) {
       return AtFile(
           [&](const std::string& f) {
             mkfifo(f.c_str(), 0600);
             // The void pointer still runs FifoHolder's destructor, so the child lives until the
             // caller drops `held`. The FIFO has to exist first, as the holder's open does not
             // create it.
             held = std::make_shared<FifoHolder>(f);
           },
           p);
     }},
    {"a socket",
     [](const NamedPlace& p, auto&) {
       return AtFile(
           [](const std::string& f) {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The copy stops one byte short of the zeroed array, so the path stays terminated; a
             // longer name would be cut.
             std::strncpy(address.sun_path, f.c_str(), sizeof address.sun_path - 1);
             [[maybe_unused]] const int bound =
                 bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
             // Closing the descriptor leaves the socket's name in the directory with no one
             // listening.
             close(fd);
           },
           p);
     }},
    {"a device",
     [](const NamedPlace& p, auto&) {
       return AtFile(
           [](const std::string& f) {
             // Making a device node normally needs privilege; without it a link to the null device
             // takes its place.
             if (mknod(f.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
               std::filesystem::create_symlink("/dev/null", f);
           },
           p);
     }},
    {"a dangling link",
     [](const NamedPlace& p, auto&) {
       return AtFile([](const std::string& f) { std::filesystem::create_symlink("nowhere", f); },
                     p);
     }},
    {"a link loop",
     [](const NamedPlace& p, auto&) {
       return AtFile([](const std::string& f) { std::filesystem::create_symlink(f, f); }, p);
     }},
    {"another user's link to a good file",
     [](const NamedPlace& p, auto&) -> std::optional<Where> {
       const passwd* other = SecondUser();
       if (other == nullptr) return std::nullopt;
       return AtFile(
           [&](const std::string& f) {
             WriteFile("target", p.good);
             std::filesystem::create_symlink("target", f);
             // lchown changes the link itself; chown would follow it and give away the target
             // instead.
             [[maybe_unused]] const int given = lchown(f.c_str(), other->pw_uid, other->pw_gid);
           },
           p);
     }},
    {"a good file this user may not read",
     [](const NamedPlace& p, auto&) -> std::optional<Where> {
       const passwd* other = SecondUser();
       // Permission bits do not stop root from reading, so root needs a second user to show this
       // kind; an ordinary user is stopped by the mode alone.
       if (geteuid() == 0 && other == nullptr) return std::nullopt;
       AtFile([&](const std::string& f) { WriteFile(f, p.good); }, p);
       chmod(p.file.c_str(), 0200);
       if (other != nullptr) {
         // The second user's own file in the second user's own directory.
         [[maybe_unused]] const int file = chown(p.file.c_str(), other->pw_uid, other->pw_gid);
         [[maybe_unused]] const int dir = chown(".", other->pw_uid, other->pw_gid);
       }
       return Where{.as_second_user = other != nullptr};
     }},
    {"a good file behind a directory this user may not search",
     [](const NamedPlace& p, auto&) -> std::optional<Where> {
       const passwd* other = SecondUser();
       if (geteuid() == 0 && other == nullptr) return std::nullopt;
       std::filesystem::create_directory("locked");
       p.prepare("locked");
       WriteFile("locked/" + p.file, p.good);
       // Locked only after the file is inside. Root's own 0700 directory shuts out the second
       // user, while an ordinary user has to lock out itself with mode 0.
       chmod("locked", other != nullptr ? 0700 : 0);
       return Where{.dir = "locked", .as_second_user = other != nullptr};
     }},
};

// What stands at `path`, as far as a refused run must leave it: its kind, mode and owner,
// where a link leads, and the bytes of the regular file it is or leads to.
std::string WhatStands(const std::string& path) {
  struct stat status {};
  // lstat looks at the link and not where it leads, so dangling and looping links can be described
  // too.
  if (lstat(path.c_str(), &status) != 0) return "nothing";
  std::string shown = std::to_string(status.st_mode) + " " + std::to_string(status.st_uid);
  if (S_ISLNK(status.st_mode)) {
    std::error_code ignored;
    shown += " -> " + std::filesystem::read_symlink(path, ignored).string();
  }
  // Only a regular file is read, as reading a FIFO could block. A file of mode 0644 owned by user
  // 1000 and holding "abc" gives "33188 1000 abc".
  if (S_ISREG(status.st_mode)) shown += " " + ReadFile(path);
  if (FileExists("target")) shown += " target " + ReadFile("target");
  return shown;
}

// Runs the place in a child, as the second user where the kind says, and collects what it
// said; a run that does not end within two seconds is killed and reported as status -1.
PlaceRun RunInChild(const NamedPlace& place, const Where& where) {
  int said[2];
  // -2 keeps a failed setup apart from -1, a run that did not end.
  if (pipe(said) != 0) return {-2, "no pipe"};
  const pid_t pid = fork();
  if (pid == 0) {
    close(said[0]);
    const passwd* other = SecondUser();
    // The group must change first: once the user is no longer root, setgid would be refused.
    if (where.as_second_user && (setgid(other->pw_gid) != 0 || setuid(other->pw_uid) != 0))
      _exit(9);
    const PlaceRun run = place.run(where.dir);
    // The status goes on a line of its own before the text: status 2 with "bad file" is sent as
    // "2\nbad file" and split at the first newline below.
    const std::string message = std::to_string(run.status) + "\n" + run.said;
    [[maybe_unused]] const ssize_t sent = write(said[1], message.data(), message.size());
    // _exit skips the exit handlers and static destructors the child inherited from the test
    // process.
    _exit(0);
  }
  // While the parent held this end open, the read loop would never see end of file.
  close(said[1]);
  // A blocking read could outlast the deadline; now an empty pipe gives -1 and the loop sleeps and
  // tries again.
  fcntl(said[0], F_SETFL, O_NONBLOCK);
  std::string heard;
  const auto give_up = std::chrono::steady_clock::now() + 2s;
  for (;;) {
    char buffer[4096];
    const ssize_t got = read(said[0], buffer, sizeof buffer);
    if (got > 0) {
      heard.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got == 0 || std::chrono::steady_clock::now() > give_up) break;
    std::this_thread::sleep_for(2ms);
  }
  close(said[0]);
  // An empty answer has no status line to parse, so it is reported as -1 before stoi could throw
  // on it.
  if (WaitForChild(pid, 1s) == -1 || heard.empty()) return {-1, "did not end within seconds"};
  const std::size_t line_end = heard.find('\n');
  return {std::stoi(heard.substr(0, line_end)), heard.substr(line_end + 1)};
}

}  // namespace

void ExpectEveryKindAnswered(const NamedPlace& place) {
  for (const Kind& kind : kKinds) {
    TempDir dir;
    // The second user must be able to enter the directory to reach the file.
    chmod(dir.path().c_str(), 0755);
    // Declared after `dir` and so destroyed before it: the FIFO's holder is gone by the time the
    // directory object ends.
    std::shared_ptr<void> held;
    const std::optional<Where> where = kind.make(place, held);
    if (!where) continue;
    // Taken before the run, for comparison after a refusal. A file in the locked directory is left
    // out, here and in the last check.
    const std::string before = where->dir == "." ? WhatStands(place.file) : "";
    const PlaceRun run = RunInChild(place, *where);
    const std::string what = place.what + ", " + kind.name;
    // Here the hang is the right answer, so this is tested before -1 counts as a failure.
    if (place.waits.contains(kind.name)) {
      EXPECT_EQ(run.status, -1) << what << ": answered at once, not waited on\n" << run.said;
      continue;
    }
    EXPECT_NE(run.status, -1) << what << ": it hangs";
    // EXPECT_NE records the failure and goes on, so the checks of status and message are skipped
    // by hand.
    if (run.status == -1) continue;
    if (place.fine.contains(kind.name)) {
      EXPECT_EQ(run.status, 0) << what << "\n" << run.said;
      continue;
    }
    if (place.refused_status) {
      EXPECT_EQ(run.status, *place.refused_status) << what << "\n" << run.said;
    } else {
      EXPECT_NE(run.status, 0) << what << "\n" << run.said;
    }
    // Behind a directory that may not be searched, the directory is what is named.
    const std::string named = where->dir == "." ? place.file : where->dir;
    EXPECT_NE(run.said.find(named), std::string::npos) << what << ": " << named << " is not named\n"
                                                       << run.said;
    if (where->dir == ".") {
      EXPECT_EQ(WhatStands(place.file), before) << what << ": changed by a refused run";
    }
  }
}

}  // namespace tipview::testing
