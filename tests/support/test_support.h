#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace tipview::testing {

// A fresh directory that is the current directory for the life of the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

void WriteFile(const std::string& name, const std::string& bytes);
std::string ReadFile(const std::string& name);
bool FileExists(const std::string& name);
// The names in the current directory.
std::set<std::string> DirectoryEntries();

// A 648-byte record holding these lines (at most 8, each at most 80 bytes).
std::string Record(const std::vector<std::string>& lines);
// A library of one record per tip, each tip given by its first line only.
std::string Library(const std::vector<std::string>& first_lines);

// A tip line of 80 characters in two-letter words: eight of them lay out to 17 page lines.
std::string LongTipLine();

// Every signal that was ignored back at its default action, none blocked, and files as large
// as the hard limit allows: the state the tests and their programs must start from, whatever
// started them (a background job of a shell ignores SIGINT and SIGQUIT, a harness may ignore
// SIGCHLD, so that no wait sees a status, or block signals, or limit file sizes). The test
// programs set it before any test; each child a test starts sets it again before it runs a
// program, whatever the test changed for itself. Handlers (a sanitizer's) stay as they are.
void UseKnownProcessState();

// A signal ignored for the life of the object, then as it was.
class SignalIgnored {
 public:
  explicit SignalIgnored(int signal_number);
  ~SignalIgnored();
  SignalIgnored(const SignalIgnored&) = delete;
  SignalIgnored& operator=(const SignalIgnored&) = delete;

 private:
  int signal_number_;
  struct sigaction before_ {};
};

// The wait status of child `pid` once it ends; past `timeout`, the child is killed and the
// result is -1, so that a child that never ends fails its test instead of hanging the run.
int WaitForChild(pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// How often `part` stands in `text`.
inline std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

}  // namespace tipview::testing
