#include "job_control.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#if (defined(__FreeBSD__) || defined(__APPLE__)) && !defined(TIPVIEW_FALLBACKS)
#include <sys/sysctl.h>
#include <sys/user.h>
#endif

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace tipview {

namespace {

// Deep enough for any chain of wrappers (make, sh -c, a script) between a shell and us.
constexpr int kMostAncestors = 64;

struct ProcessFacts {
  pid_t parent = 0;
  bool ignores_stop = false;  // SIGTSTP is ignored there
};

#if defined(__linux__) && !defined(TIPVIEW_FALLBACKS)
// A field's value in /proc/PID/status ("PPid:\t123"), or nullptr.
const char* Field(const std::string& status, const char* name) {
  const std::size_t at = status.find(name);
  return at == std::string::npos ? nullptr : status.c_str() + at + std::strlen(name);
}

// What the kernel says of process `pid`, from /proc; nothing where it cannot be read.
std::optional<ProcessFacts> FactsOf(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // The fields wanted stand in the file's first few kilobytes.
  char buffer[4096];
  std::string status;
  ssize_t got = 0;
  while (status.size() < 16384 && (got = read(fd, buffer, sizeof buffer)) > 0)
    status.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  const char* parent = Field(status, "\nPPid:");
  const char* ignored = Field(status, "\nSigIgn:");
  if (parent == nullptr || ignored == nullptr) return std::nullopt;
  const unsigned long long mask = std::strtoull(ignored, nullptr, 16);
  return ProcessFacts{.parent = static_cast<pid_t>(std::strtol(parent, nullptr, 10)),
                      .ignores_stop = ((mask >> (SIGTSTP - 1)) & 1u) != 0};
}
#elif (defined(__FreeBSD__) || defined(__APPLE__)) && !defined(TIPVIEW_FALLBACKS)
// What the kernel says of process `pid`, from sysctl's KERN_PROC_PID; nothing where it does
// not answer. (Written for FreeBSD and macOS; not compiled on the machines that test this.)
std::optional<ProcessFacts> FactsOf(pid_t pid) {
  int name[] = {CTL_KERN, KERN_PROC, KERN_PROC_PID, static_cast<int>(pid)};
  struct kinfo_proc info {};
  std::size_t size = sizeof info;
  if (sysctl(name, 4, &info, &size, nullptr, 0) != 0 || size != sizeof info) return std::nullopt;
#if defined(__APPLE__)
  const pid_t parent = info.kp_eproc.e_ppid;
  const bool ignores_stop = (info.kp_proc.p_sigignore & sigmask(SIGTSTP)) != 0;
#else
  const pid_t parent = info.ki_ppid;
  const bool ignores_stop = sigismember(&info.ki_sigignore, SIGTSTP) == 1;
#endif
  return ProcessFacts{.parent = parent, .ignores_stop = ignores_stop};
}
#else
// A system whose kernel tells nothing of other processes here: no facts, so no stop.
std::optional<ProcessFacts> FactsOf(pid_t) {
  return std::nullopt;
}
#endif

}  // namespace

bool StopCanBeUndone(int fd) {
  const pid_t group = getpgrp();
  if (tcgetpgrp(fd) != group) return false;
  const pid_t session = getsid(0);
  if (session < 0 || getpgid(session) == group) return false;
  // Up the ancestors in our group to the first outside it: that one takes the terminal back.
  pid_t ancestor = getppid();
  for (int depth = 0; depth < kMostAncestors && ancestor > 1; ++depth) {
    const pid_t ancestor_group = getpgid(ancestor);
    if (ancestor_group < 0) return false;
    if (ancestor_group != group) return getsid(ancestor) == session;
    const std::optional<ProcessFacts> facts = FactsOf(ancestor);
    // Where the kernel does not say (no /proc), nothing tells that the stop could be
    // undone: it is refused, as where it never could be, so that nothing hangs.
    if (!facts) return false;
    if (facts->ignores_stop) return false;
    ancestor = facts->parent;
  }
  return false;
}

}  // namespace tipview
