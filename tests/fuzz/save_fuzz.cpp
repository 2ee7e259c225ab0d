// The settings save under failures chosen by the input: whether the directory takes a new
// file, which call fails and after how many, how short the writes come back, which letter
// cases of the file stand in the directory. Invariant: the file read holds its old bytes,
// or the new text whole; every other file is untouched; nothing is left over.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "file_calls.h"
#include "scratch_directory.h"
#include "settings_file.h"

namespace {

namespace fs = std::filesystem;

// What the input chose for this run; the calls below read it.
struct Faults {
  bool no_new_file = false;    // the directory takes no new file
  int failing_call = 0;        // 0: none, else the call that fails
  std::size_t most_bytes = 0;  // a write takes at most this many bytes (0: all)
  int failing_errno = ENOSPC;
  int calls_before_failing = 0;  // of the failing kind that still succeed
  int failed_call = 0;           // the call that did fail, once it has
} g_faults;

enum Call { kNone, kTemporary, kWrite, kPositionedWrite, kCut, kFlush, kClose, kRename, kCalls };

std::size_t Cap(std::size_t count) {
  return g_faults.most_bytes && count > g_faults.most_bytes ? g_faults.most_bytes : count;
}

bool Fails(Call call) {
  if (g_faults.failing_call != call) return false;
  if (g_faults.calls_before_failing > 0) {
    --g_faults.calls_before_failing;
    return false;
  }
  // A fault comes once, as a full disk or a bad block does for one request: what the save
  // does after it to put the old bytes back must then succeed.
  g_faults.failed_call = g_faults.failing_call;
  g_faults.failing_call = kNone;
  errno = g_faults.failing_errno;
  return true;
}

tipview::FileCalls FaultyCalls() {
  tipview::FileCalls calls;
  calls.make_unnamed = [](const char*) {
    errno = EOPNOTSUPP;  // named scratch files, the way with more steps to fail
    return -1;
  };
  calls.make_named = [](const char* path) {
    if (g_faults.no_new_file || g_faults.failing_call == kTemporary) {
      errno = EACCES;  // a directory that takes no new file
      return -1;
    }
    return ::open(path, O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
  };
  calls.write = [](int fd, const void* bytes, std::size_t count) -> ssize_t {
    return Fails(kWrite) ? -1 : ::write(fd, bytes, Cap(count));
  };
  calls.pwrite = [](int fd, const void* bytes, std::size_t count, off_t at) -> ssize_t {
    if (Fails(kPositionedWrite)) return -1;
    return ::pwrite(fd, bytes, Cap(count), at);
  };
  calls.ftruncate = [](int fd, off_t length) { return Fails(kCut) ? -1 : ::ftruncate(fd, length); };
  calls.fsync = [](int fd) { return Fails(kFlush) ? -1 : ::fsync(fd); };
  calls.close = [](int fd) {
    ::close(fd);
    return Fails(kClose) ? -1 : 0;
  };
  calls.rename = [](const char* from, const char* to) {
    return Fails(kRename) ? -1 : ::rename(from, to);
  };
  return calls;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::map<std::string, std::string> Files() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator("."))
    files[entry.path().filename().string()] = Read(entry.path());
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  static const ScratchDirectory directory("tipview-save-fuzz");
  fs::current_path(directory.path());
  for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());

  g_faults.failing_call = data[0] % kCalls;
  g_faults.failed_call = kNone;
  g_faults.no_new_file = data[3] & 16;
  g_faults.most_bytes = data[1] % 8;
  g_faults.failing_errno = (data[2] & 1) ? EIO : ENOSPC;
  g_faults.calls_before_failing = (data[2] >> 1) % 4;
  const char* names[] = {"tipparam", "TipParam", "TIPPARAM"};
  const std::string old_text(reinterpret_cast<const char*>(data + 12), size - 12);
  for (int i = 0; i < 3; ++i) {
    if (!(data[3] & (1 << i))) continue;
    std::ofstream(names[i], std::ios::binary) << old_text << names[i];
  }
  tipview::Settings settings;
  settings.tip_index = static_cast<std::int16_t>(data[4] | data[5] << 8);
  settings.colours = {static_cast<std::int16_t>(data[6] | data[7] << 8),
                      static_cast<std::int16_t>(data[8] | data[9] << 8),
                      static_cast<std::int16_t>(data[10] | data[11] << 8)};

  std::string found;
  tipview::Settings loaded;
  [[maybe_unused]] const tipview::Failure load = tipview::LoadSettings("", found, loaded);
  const bool read_only = (data[3] & 8) && !found.empty();
  if (read_only) chmod(found.c_str(), 0444);
  const std::map<std::string, std::string> before = Files();
  const bool saved = !tipview::SaveSettings(settings, "", found, FaultyCalls());
  const std::map<std::string, std::string> after = Files();
  const std::string written = found.empty() ? "TipParam" : found;
  const std::string text = tipview::SettingsText(settings);
  for (const auto& [name, bytes] : before)
    if (name != written && after.at(name) != bytes) abort();  // another file was touched
  for (const auto& [name, bytes] : after)
    if (name != written && !before.count(name)) abort();  // something was left over
  const auto old_file = before.find(written);
  const auto new_file = after.find(written);
  if (saved) {
    if (read_only || new_file == after.end() || new_file->second != text) abort();
  } else if (old_file == before.end()) {
    // A new file that failed may be missing, but never half there.
    if (new_file != after.end() && new_file->second != text) abort();
  } else if (new_file == after.end()) {
    abort();  // the old file is gone
  } else if (new_file->second != old_file->second && new_file->second != text) {
    // Only an in-place rewrite whose cut to length failed may differ: the new text whole,
    // then what was left of the old bytes, which no reader goes past the fourth line for.
    if (g_faults.failed_call != kCut || new_file->second.compare(0, text.size(), text) != 0)
      abort();
  }
  if (read_only && saved) abort();
  return 0;
}
