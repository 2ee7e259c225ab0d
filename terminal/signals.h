#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace tipview::signals {

// Installs the handlers: the signals the run acts on (SIGINT, SIGTERM, SIGHUP, SIGCONT and
// SIGWINCH) are only recorded, without SA_RESTART so that a wait returns and the loop can
// act; a crash signal puts the terminal back with async-signal-safe calls and is raised
// again.
void InstallHandlers();
// Puts the default handlers back.
void RemoveHandlers();

// Takes a recorded break request (SIGINT).
bool TakeBreakRequest();
bool BreakRequestPending();
// Takes the record that the process was continued after a stop (Ctrl-Z, then fg).
bool TakeContinued();
// Takes the record that the terminal changed its size.
bool TakeResized();
// The recorded terminating signal (SIGTERM or SIGHUP), or 0.
int PendingTermination();

// What a crash handler writes to put the terminal back: the bytes, the fd and the modes.
void SetCrashRestore(int fd, std::string_view bytes, const termios& modes);
void ClearCrashRestore();

// Keeps the recorded signals blocked for its lifetime, so that none slips in between a
// check of the records and a wait; WaitMask() lets them in during the wait (ppoll).
class WaitGate {
 public:
  WaitGate();
  ~WaitGate();
  WaitGate(const WaitGate&) = delete;
  WaitGate& operator=(const WaitGate&) = delete;
  const sigset_t* WaitMask() const { return &wait_mask_; }

 private:
  sigset_t open_mask_;
  sigset_t wait_mask_;
};

}  // namespace tipview::signals
