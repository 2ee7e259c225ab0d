#include "tty_modes.h"

#include <unistd.h>

#include <cstring>

#include "job_control.h"

namespace tipview {

bool TtyModes::Take(int fd) {
  fd_ = fd;
  if (tcgetattr(fd_, &user_) != 0) return false;
  Apply();
  return true;
}

void TtyModes::TakeAgain() {
  termios now{};
  if (fd_ < 0 || tcgetattr(fd_, &now) != 0) return;
  // Modes still ours (a stop and continue from outside that no shell saw) are not the
  // user's: theirs stay as saved.
  if (!applied_ || !SameModes(now, ours_)) user_ = now;
  Apply();
}

void TtyModes::Apply() {
  // Where a change of modes stops a background job, the foreground can have changed by the
  // time the change is made: what depends on it is decided again once it is made.
  for (int tries = 0; tries < 8; ++tries) {
    const bool foreground = tcgetpgrp(fd_) == getpgrp();
    ApplyFor(foreground);
    if ((tcgetpgrp(fd_) == getpgrp()) == foreground) return;
  }
}

void TtyModes::ApplyFor(bool foreground) {
  // Job control belongs to the terminal's foreground; anywhere else (setsid, say) the
  // terminal would signal someone else's process group, so its keys come to us instead.
  signals_from_keys_ = foreground;
  // A stop that no one could undo would hang the login: there Ctrl-Z is a key like any other.
  stop_allowed_ = signals_from_keys_ && StopCanBeUndone(fd_);
  termios ours = user_;
  // The stop key comes as its byte: from the terminal, its signal would stop a `sh -c` or
  // `make` around us at once, and its shell would take the terminal back from under us.
  ours.c_cc[VSUSP] = _POSIX_VDISABLE;
  // IEXTEN off: the driver keeps Ctrl-V (literal next), and on the BSDs Ctrl-O (discard)
  // and Ctrl-Y (delayed suspend), for itself while it is on; every key is the viewer's.
  ours.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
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
  // As the terminal holds them, which may round what was asked (the speeds, say).
  if (applied_ && tcgetattr(fd_, &ours_) != 0) ours_ = ours;
}

void TtyModes::Restore() {
  if (!applied_) return;
  applied_ = false;
  tcsetattr(fd_, TCSANOW, &user_);
}

bool TtyModes::StillOurs() const {
  termios now{};
  return applied_ && tcgetattr(fd_, &now) == 0 && SameModes(now, ours_);
}

bool TtyModes::SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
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
