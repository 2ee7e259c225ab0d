#include "signals.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace tipview::signals {

namespace {

constexpr unsigned kBreakBit = 1u << 0;
constexpr unsigned kTermBit = 1u << 1;
constexpr unsigned kHupBit = 1u << 2;
constexpr unsigned kContinuedBit = 1u << 3;
constexpr unsigned kResizedBit = 1u << 4;
// The signals the run acts on; their handlers only record them.
constexpr int kRecordedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGCONT, SIGWINCH};
// Signals that end the process at once: the terminal is handed back first. (Ctrl-\ is a
// key while the viewer runs, but a SIGQUIT can still be sent.)
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};

sigset_t RecordedSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kRecordedSignals) sigaddset(&set, s);
  return set;
}

// The program's only global: what the signal handlers record, and what the crash handler
// needs to hand the terminal back. Handlers touch nothing else.
struct SignalState {
  std::atomic<unsigned> pending{0};
  std::atomic<bool> crash_restore_set{false};
  int restore_fd = -1;
  char restore_bytes[256] = {};
  std::size_t restore_length = 0;
  termios restore_modes = {};
};
SignalState g_signal_state;

static_assert(std::atomic<unsigned>::is_always_lock_free);

void RecordSignal(int signal_number) {
  const unsigned bit = signal_number == SIGINT     ? kBreakBit
                       : signal_number == SIGTERM  ? kTermBit
                       : signal_number == SIGCONT  ? kContinuedBit
                       : signal_number == SIGWINCH ? kResizedBit
                                                   : kHupBit;
  g_signal_state.pending.fetch_or(bit);
}

void RestoreAfterCrash(int signal_number) {
  if (g_signal_state.crash_restore_set.load()) {
    // Nothing to be done if these fail: the process is going down either way.
    [[maybe_unused]] ssize_t written = write(
        g_signal_state.restore_fd, g_signal_state.restore_bytes, g_signal_state.restore_length);
    tcsetattr(g_signal_state.restore_fd, TCSANOW, &g_signal_state.restore_modes);
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void Install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_mask = RecordedSet();
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void InstallHandlers() {
  for (const int s : kRecordedSignals) Install(s, RecordSignal, 0);
  for (const int s : kCrashSignals) Install(s, RestoreAfterCrash, SA_RESETHAND);
}

void RemoveHandlers() {
  for (const int s : kRecordedSignals) signal(s, SIG_DFL);
  for (const int s : kCrashSignals) signal(s, SIG_DFL);
}

bool TakeBreakRequest() {
  return (g_signal_state.pending.fetch_and(~kBreakBit) & kBreakBit) != 0;
}

bool BreakRequestPending() {
  return (g_signal_state.pending.load() & kBreakBit) != 0;
}

bool TakeResized() {
  return (g_signal_state.pending.fetch_and(~kResizedBit) & kResizedBit) != 0;
}

bool TakeContinued() {
  return (g_signal_state.pending.fetch_and(~kContinuedBit) & kContinuedBit) != 0;
}

int PendingTermination() {
  const unsigned pending = g_signal_state.pending.load();
  if (pending & kTermBit) return SIGTERM;
  if (pending & kHupBit) return SIGHUP;
  return 0;
}

void SetCrashRestore(int fd, std::string_view bytes, const termios& modes) {
  g_signal_state.crash_restore_set.store(false);
  g_signal_state.restore_fd = fd;
  g_signal_state.restore_length = std::min(bytes.size(), sizeof g_signal_state.restore_bytes);
  std::memcpy(g_signal_state.restore_bytes, bytes.data(), g_signal_state.restore_length);
  g_signal_state.restore_modes = modes;
  g_signal_state.crash_restore_set.store(true);
}

void ClearCrashRestore() {
  g_signal_state.crash_restore_set.store(false);
}

WaitGate::WaitGate() {
  const sigset_t recorded = RecordedSet();
  sigprocmask(SIG_BLOCK, &recorded, &open_mask_);
  wait_mask_ = open_mask_;
  for (const int s : kRecordedSignals) sigdelset(&wait_mask_, s);
}

WaitGate::~WaitGate() {
  sigprocmask(SIG_SETMASK, &open_mask_, nullptr);
}

}  // namespace tipview::signals
