/*
 * Gives tests a known place to run in and known bytes to read: a temporary directory made current,
 * files named relative to it, and tip records built in memory. The file helpers work in whatever
 * directory is current, so a TempDir must be alive for them to stay inside it. The process helpers
 * reset signals and limits, and collect a child's status within a time limit.
 */
#include "test_support.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tip_types.h"

namespace tipview::testing {

TempDir::TempDir() {
  // mkdtemp replaces the X's in this buffer itself, so path_ can be taken from it only after the
  // call.
  std::string pattern = (std::filesystem::temp_directory_path() / "tipview-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The process leaves the directory before it is deleted, so that its current directory still
  // exists afterwards.
  std::filesystem::current_path(previous_, ignored);
  // Read-only entries made by a test must not stop the clean-up.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::set<std::string> DirectoryEntries() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.insert(entry.path().filename().string());
  return names;
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool FileExists(const std::string& name) {
  return std::filesystem::exists(name);
}

std::string Record(const std::vector<std::string>& lines) {
  // Each of the 8 slots is a length byte and 80 bytes of text, 81 in all, which makes the 648.
  // Bytes not written stay zero, so a missing line has length 0.
  std::string record(kTipRecordBytes, '\0');
  for (std::size_t i = 0; i < lines.size() && i < 8; ++i) {
    record[i * kStoredLineBytes] = static_cast<char>(lines[i].size());
    record.replace(i * kStoredLineBytes + 1, lines[i].size(), lines[i]);
  }
  return record;
}

std::string Library(const std::vector<std::string>& first_lines) {
  std::string bytes;
  for (const std::string& line : first_lines) bytes += Record({line});
  return bytes;
}

std::string LongTipLine() {
  std::string line;
  // Each turn adds three characters ("ab ", "bb ", "cb "), so 26 turns reach 78 and the closing
  // "zz" makes 80.
  for (int i = 0; line.size() < 78; ++i)
    line += std::string(1, static_cast<char>('a' + i % 26)) + "b ";
  return line + "zz";
}

void UseKnownProcessState() {
  for (int signal_number = 1; signal_number <= SIGRTMAX; ++signal_number) {
    struct sigaction now {};
    // SIGKILL and SIGSTOP cannot be changed, and numbers that sigaction refuses are passed over.
    if (signal_number == SIGKILL || signal_number == SIGSTOP ||
        sigaction(signal_number, nullptr, &now) != 0 || now.sa_handler != SIG_IGN)
      continue;
    signal(signal_number, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  rlimit size{};
  if (getrlimit(RLIMIT_FSIZE, &size) == 0 && size.rlim_cur != size.rlim_max) {
    size.rlim_cur = size.rlim_max;
    setrlimit(RLIMIT_FSIZE, &size);
  }
}

SignalIgnored::SignalIgnored(int signal_number) : signal_number_(signal_number) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(signal_number_, &ignore, &before_);
}

SignalIgnored::~SignalIgnored() {
  sigaction(signal_number_, &before_, nullptr);
}

int WaitForChild(pid_t pid, std::chrono::milliseconds timeout) {
  const auto give_up = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > give_up) {
      kill(pid, SIGKILL);
      // The killed child must still be reaped, or it would stay a zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status;
}

}  // namespace tipview::testing
