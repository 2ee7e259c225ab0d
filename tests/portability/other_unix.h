// Takes away, for a compile of the product, what FreeBSD and macOS lack that Linux has, so
// that a Linux-only call written outside its seam fails the build where it is written.
// Forced in front of every product file (`make portability`), with the fallbacks on.
#ifndef TIPVIEW_OTHER_UNIX_H
#define TIPVIEW_OTHER_UNIX_H

// The headers that declare them first, so that what is taken away stays away.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>

#undef O_TMPFILE
#undef F_OFD_SETLK
#undef F_OFD_SETLKW
#undef F_OFD_GETLK
#undef SIGPWR
#undef SIGSTKFLT
#undef SIGRTMIN
#undef SIGRTMAX
#undef __linux__
#undef __linux
#undef linux

#pragma GCC poison ppoll sigtimedwait sigwaitinfo pipe2 accept4 dup3 memfd_create

#endif
