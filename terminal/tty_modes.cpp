#include "tty_modes.h"

#include <unistd.h>

#include "job_control.h"

namespace tipview {

bool TtyModes::Take(int fd) {
  fd_ = fd;
  if (tcgetattr(fd_, &user_) != 0) return false;
  Apply();
  return true;
}

void TtyModes::TakeAgain() {
  if (fd_ < 0 || tcgetattr(fd_, &user_) != 0) return;
  Apply();
}

void TtyModes::Apply() {
  // Job control belongs to the terminal's foreground; anywhere else (setsid, say) the
  // terminal would signal someone else's process group, so its keys come to us instead.
  signals_from_keys_ = tcgetpgrp(fd_) == getpgrp();
  // A stop that no one could undo would hang the login: there Ctrl-Z is a key like any other.
  stop_allowed_ = signals_from_keys_ && StopCanBeUndone(fd_);
  termios ours = user_;
  // The stop key comes as its byte: from the terminal, its signal would stop a `sh -c` or
  // `make` around us at once, and its shell would take the terminal back from under us.
  ours.c_cc[VSUSP] = _POSIX_VDISABLE;
  ours.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  if (signals_from_keys_)
    ours.c_lflag |= ISIG;
  else
    ours.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  // Keys typed ahead of a Ctrl-C stay to be discarded by the run itself.
  ours.c_lflag |= NOFLSH;
  ours.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
  ours.c_cc[VQUIT] = _POSIX_VDISABLE;
  ours.c_cc[VMIN] = 1;
  ours.c_cc[VTIME] = 0;
  applied_ = tcsetattr(fd_, TCSANOW, &ours) == 0;
}

void TtyModes::Restore() {
  if (!applied_) return;
  applied_ = false;
  tcsetattr(fd_, TCSANOW, &user_);
}

int TtyModes::StopByte() const {
  const cc_t stop = user_.c_cc[VSUSP];
  return stop_allowed_ && stop != _POSIX_VDISABLE ? stop : -1;
}

int TtyModes::BreakByte() const {
  if (signals_from_keys_) return -1;
  const cc_t intr = user_.c_cc[VINTR];
  return intr == _POSIX_VDISABLE ? 3 : intr;
}

}  // namespace tipview
