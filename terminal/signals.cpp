#include "signals.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "signal_dispositions.h"

namespace tipview::signals {

namespace {

constexpr unsigned kBreakBit = 1u << 0;
constexpr unsigned kStopBit = 1u << 1;
constexpr unsigned kContinuedBit = 1u << 2;
constexpr unsigned kResizedBit = 1u << 3;

// Every signal that would end the process from the keyboard or from outside is recorded,
// and acted on by the loop, which hands the terminal back and then ends as the signal
// would have; SIGINT is the break request among them.
// Signals of a fault in the program itself: the terminal is put back at once, from the
// handler, and the signal raised again. They cannot be held off.
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
constexpr int kOtherRecorded[] = {SIGTSTP, SIGCONT, SIGWINCH};

template <typename Action>
void ForEachRecorded(Action action) {
  for (const int s : kOtherRecorded) action(s);
  ForEachEndingSignal(action);
}

// What the signal handlers record, and what the crash handler needs to hand the terminal
// back: global because a handler must reach it, as the dispositions found at the start
// (signal_dispositions.cpp) are for the same reason. Handlers touch nothing else.
struct SignalState {
  std::atomic<unsigned> pending{0};
  std::atomic<int> ending{0};  // the first recorded signal that ends the process
  std::atomic<bool> crash_restore_set{false};
  int restore_fd = -1;
  int modes_fd = -1;
  char restore_bytes[256] = {};
  std::size_t restore_length = 0;
  termios restore_modes = {};
  bool installed = false;
  sigset_t previous_mask{};  // as InstallHandlers found it, put back by RemoveHandlers
};
SignalState g_signal_state;

static_assert(std::atomic<unsigned>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

void RecordSignal(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      g_signal_state.pending.fetch_or(kBreakBit);
      return;
    case SIGTSTP:
      g_signal_state.pending.fetch_or(kStopBit);
      return;
    case SIGCONT:
      g_signal_state.pending.fetch_or(kContinuedBit);
      return;
    case SIGWINCH:
      g_signal_state.pending.fetch_or(kResizedBit);
      return;
    default:
      int none = 0;
      g_signal_state.ending.compare_exchange_strong(none, signal_number);
  }
}

// Puts the terminal back, then hands the crash to whatever handled it before us (the
// default action, or a sanitizer's report). A fault of the program's own is left to happen
// again on the return, with its address, as the handler before us expects it; one that was
// sent is sent again.
void RestoreAfterCrash(int signal_number, siginfo_t* info, void*) {
  if (g_signal_state.crash_restore_set.exchange(false)) {
    // Nothing to be done if these fail: the process is going down either way.
    [[maybe_unused]] ssize_t written = write(
        g_signal_state.restore_fd, g_signal_state.restore_bytes, g_signal_state.restore_length);
    tcsetattr(g_signal_state.modes_fd, TCSANOW, &g_signal_state.restore_modes);
  }
  sigaction(signal_number, &SignalDispositions::Found(signal_number), nullptr);
  const bool faults_again = signal_number == SIGSEGV || signal_number == SIGBUS ||
                            signal_number == SIGFPE || signal_number == SIGILL;
  const bool own_fault = faults_again && info != nullptr && info->si_code > 0;
  if (!own_fault) raise(signal_number);
}

const sigset_t& RecordedSet() {
  static const sigset_t set = [] {
    sigset_t recorded;
    sigemptyset(&recorded);
    ForEachRecorded([&](int s) { sigaddset(&recorded, s); });
    return recorded;
  }();
  return set;
}

// Installs the handler in `action` for the signal, keeping what was there; one the caller
// left ignored stays ignored, but for SIGCONT and SIGWINCH, which still matter to us.
void Take(int signal_number, struct sigaction action) {
  action.sa_mask = RecordedSet();
  const bool ours = signal_number == SIGCONT || signal_number == SIGWINCH;
  SignalDispositions::Take(signal_number, action, ours);
}

}  // namespace

void InstallHandlers() {
  if (g_signal_state.installed) return;
  g_signal_state.installed = true;
  const sigset_t& recorded = RecordedSet();
  sigprocmask(SIG_BLOCK, &recorded, &g_signal_state.previous_mask);
  // No SA_RESTART: a wait returns, and the loop acts.
  struct sigaction record = {};
  record.sa_handler = RecordSignal;
  ForEachRecorded([&](int s) { Take(s, record); });
  struct sigaction crash = {};
  crash.sa_sigaction = RestoreAfterCrash;
  crash.sa_flags = static_cast<int>(SA_SIGINFO | SA_RESETHAND);
  for (const int s : kCrashSignals) Take(s, crash);
}

void RemoveHandlers() {
  if (!g_signal_state.installed) return;
  g_signal_state.installed = false;
  SignalDispositions::PutBackAll();
  sigprocmask(SIG_SETMASK, &g_signal_state.previous_mask, nullptr);
}

void EndAs(int signal_number) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigaction(signal_number, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
}

const sigset_t* WaitMask() {
  return &g_signal_state.previous_mask;
}

bool TakeBreakRequest() {
  return (g_signal_state.pending.fetch_and(~kBreakBit) & kBreakBit) != 0;
}

bool BreakRequestPending() {
  return (g_signal_state.pending.load() & kBreakBit) != 0;
}

void RecordBreakRequest() {
  g_signal_state.pending.fetch_or(kBreakBit);
}

bool TakeStopRequest() {
  return (g_signal_state.pending.fetch_and(~kStopBit) & kStopBit) != 0;
}

bool TakeResized() {
  return (g_signal_state.pending.fetch_and(~kResizedBit) & kResizedBit) != 0;
}

bool TakeContinued() {
  return (g_signal_state.pending.fetch_and(~kContinuedBit) & kContinuedBit) != 0;
}

int PendingTermination() {
  return g_signal_state.ending.load();
}

namespace {

// While the terminal is the user's and the process stopped, every ending signal acts as it
// would on any stopped program: `kill %1` ends a stopped viewer at once, and so does the
// hangup the kernel sends a stopped job whose shell has gone. The signals the caller left
// blocked stay blocked.
class EndingSignalsAsFound {
 public:
  EndingSignalsAsFound() {
    sigemptyset(&unblocked_);
    ForEachEndingSignal([&](int s) {
      if (!SignalDispositions::Taken(s)) return;
      SignalDispositions::PutBackFound(s);
      if (sigismember(&g_signal_state.previous_mask, s) != 1) sigaddset(&unblocked_, s);
    });
    sigprocmask(SIG_UNBLOCK, &unblocked_, nullptr);
  }
  ~EndingSignalsAsFound() {
    sigprocmask(SIG_BLOCK, &unblocked_, nullptr);
    struct sigaction record = {};
    record.sa_handler = RecordSignal;
    record.sa_mask = RecordedSet();
    ForEachEndingSignal([&](int s) {
      if (SignalDispositions::Taken(s)) sigaction(s, &record, nullptr);
    });
  }
  EndingSignalsAsFound(const EndingSignalsAsFound&) = delete;
  EndingSignalsAsFound& operator=(const EndingSignalsAsFound&) = delete;

 private:
  sigset_t unblocked_{};
};

}  // namespace

bool TakePendingContinueByTimedWait() {
  sigset_t continue_only;
  sigemptyset(&continue_only);
  sigaddset(&continue_only, SIGCONT);
  bool taken = false;
#if defined(__linux__) && !defined(TIPVIEW_FALLBACKS)
  const timespec now{0, 0};
  while (sigtimedwait(&continue_only, nullptr, &now) == SIGCONT) taken = true;
#else
  taken = TakePendingContinueByPending();
#endif
  return taken;
}

bool TakePendingContinueByPending() {
  // Looked for first, so that sigwait, which would wait, is called only for one there.
  sigset_t continue_only;
  sigemptyset(&continue_only);
  sigaddset(&continue_only, SIGCONT);
  sigset_t pending;
  if (sigpending(&pending) != 0 || sigismember(&pending, SIGCONT) != 1) return false;
  int taken = 0;
  return sigwait(&continue_only, &taken) == 0 && taken == SIGCONT;
}

namespace {

// Takes a continue that waits, blocked; true where there was one.
bool TakePendingContinue() {
  return TakePendingContinueByTimedWait();
}

// Stops the whole process group with `signal_number`'s default action, as the stop key
// does without us, and returns once continued: true then, false where the stop was never
// obeyed. The kernel drops the job-control stops of a group that no shell can continue
// (its shell has gone), and nothing would ever wake such a stop.
bool StopGroupWith(int signal_number) {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, signal_number);
  sigaddset(&held, SIGCONT);  // kept pending, so that its arrival can be told
  sigset_t mask_before;
  sigprocmask(SIG_BLOCK, &held, &mask_before);
  TakePendingContinue();
  {
    const SignalDispositions::DefaultMeanwhile as_without_us(signal_number);
    // The whole group, not this process alone: a `sh -c` or `make` around the viewer waits
    // for it, and would wait for ever on a viewer stopped by itself.
    kill(0, signal_number);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal_number);
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
    // Continued (or the stop dropped): the signal is ours again.
    sigprocmask(SIG_BLOCK, &one, nullptr);
  }
  const bool continued = TakePendingContinue();
  sigprocmask(SIG_SETMASK, &mask_before, nullptr);
  return continued;
}

}  // namespace

sigset_t TerminalStops() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTTOU);
  sigaddset(&stops, SIGTTIN);
  return stops;
}

bool InForeground(int terminal_fd) {
  return tcgetpgrp(terminal_fd) == getpgrp();
}

namespace {

// Continued in the background (`bg`): stopped again, as a job that wants the terminal is,
// until the shell gives it the terminal with `fg`.
bool StopUntilForeground(int terminal_fd) {
  // A stop the kernel drops is one of a group no shell can continue; but stops and
  // continues from outside that cross our own (a SIGSTOP and SIGCONT while it is being
  // made) can make one stop look dropped, so it takes several in a row to be sure.
  constexpr int kDroppedStopsToBeSure = 8;
  for (int dropped = 0;;) {
    const pid_t foreground = tcgetpgrp(terminal_fd);
    if (foreground == getpgrp()) return true;
    if (foreground < 0) return false;  // the terminal is no longer ours to wait for
    if (StopGroupWith(SIGTTOU))
      dropped = 0;
    else if (++dropped == kDroppedStopsToBeSure)
      return false;
  }
}

}  // namespace

bool WaitForForeground(int terminal_fd) {
  const EndingSignalsAsFound as_found;
  return StopUntilForeground(terminal_fd);
}

bool StopJob(int terminal_fd) {
  const EndingSignalsAsFound as_found;
  return StopGroupWith(SIGTSTP) && StopUntilForeground(terminal_fd);
}

bool AnotherInForeground(int terminal_fd) {
  const pid_t foreground = tcgetpgrp(terminal_fd);
  return foreground >= 0 && foreground != getpgrp();
}

bool InBackground(int terminal_fd) {
  if (!AnotherInForeground(terminal_fd)) return false;
  // Where SIGTTOU is ignored or blocked the terminal lets a background job have its way.
  struct sigaction action = {};
  sigaction(SIGTTOU, nullptr, &action);
  sigset_t mask;
  sigprocmask(SIG_BLOCK, nullptr, &mask);
  return action.sa_handler != SIG_IGN && sigismember(&mask, SIGTTOU) != 1;
}

void SetCrashRestore(int out_fd, std::string_view bytes, int modes_fd, const termios& modes) {
  g_signal_state.crash_restore_set.store(false);
  g_signal_state.restore_fd = out_fd;
  g_signal_state.modes_fd = modes_fd;
  g_signal_state.restore_length = std::min(bytes.size(), sizeof g_signal_state.restore_bytes);
  std::memcpy(g_signal_state.restore_bytes, bytes.data(), g_signal_state.restore_length);
  g_signal_state.restore_modes = modes;
  g_signal_state.crash_restore_set.store(true);
}

void ClearCrashRestore() {
  g_signal_state.crash_restore_set.store(false);
}

}  // namespace tipview::signals
