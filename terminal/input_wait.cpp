/*
 * Waits for input, a timeout or a signal through ppoll or pselect, chosen at compile time; both
 * swap the mask atomically, so a signal blocked until then still interrupts the wait.
 */
#include "input_wait.h"

#include <errno.h>
#include <poll.h>
#include <sys/select.h>

#if defined(__linux__) && !defined(TIPVIEW_FALLBACKS)
#define TIPVIEW_HAVE_PPOLL 1
#endif

namespace tipview {

int WaitForInputByPpoll(int fd, const timespec* timeout, const sigset_t* mask, bool* hung_up) {
#ifdef TIPVIEW_HAVE_PPOLL
  pollfd watch{fd, POLLIN, 0};
  const int ready = ppoll(&watch, fd >= 0 ? 1 : 0, timeout, mask);
  // Poll reports hangups and errors unasked; with input still pending too, this stays false so
  // that the input is read first.
  if (hung_up) *hung_up = ready > 0 && (watch.revents & POLLIN) == 0;
  return ready;
#else
  return WaitForInputByPselect(fd, timeout, mask, hung_up);
#endif
}

int WaitForInputByPselect(int fd, const timespec* timeout, const sigset_t* mask, bool* hung_up) {
  fd_set readable;
  FD_ZERO(&readable);
  if (fd >= 0) FD_SET(fd, &readable);
  if (hung_up) *hung_up = false;
  // The count is the highest descriptor plus one: 1 for fd 0.
  return pselect(fd >= 0 ? fd + 1 : 0, &readable, nullptr, nullptr, timeout, mask);
}

bool HaveWaitByPpoll() {
#ifdef TIPVIEW_HAVE_PPOLL
  return true;
#else
  return false;
#endif
}

int WaitForInput(int fd, const timespec* timeout, const sigset_t* mask, bool* hung_up) {
#ifdef TIPVIEW_HAVE_PPOLL
  return WaitForInputByPpoll(fd, timeout, mask, hung_up);
#else
  return WaitForInputByPselect(fd, timeout, mask, hung_up);
#endif
}

}  // namespace tipview
