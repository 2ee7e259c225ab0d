#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace tipview::signals {

// Installs the handlers: SIGINT, SIGTERM, SIGHUP and SIGCONT are only recorded (without SA_RESTART,
// so a blocking wait returns and the loop can act); a crash signal puts the terminal back with
// async-signal-safe calls and is raised again.
void InstallHandlers();
// Puts the default handlers back.
void RemoveHandlers();

// Takes a recorded break request (SIGINT).
bool TakeBreakRequest();
bool BreakRequestPending();
// Takes the record that the process was continued after a stop (Ctrl-Z, then fg).
bool TakeContinued();
// The recorded terminating signal (SIGTERM or SIGHUP), or 0.
int PendingTermination();

// What a crash handler writes to put the terminal back: the bytes, the fd and the modes.
void SetCrashRestore(int fd, std::string_view bytes, const termios& modes);
void ClearCrashRestore();

// The signals the key wait blocks outside its ppoll so none is lost between a check and the
// wait.
sigset_t WaitSignals();

}  // namespace tipview::signals
