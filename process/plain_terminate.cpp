#include <unistd.h>

#include <cstdlib>
#include <exception>

namespace {

// What ends the program when an exception finds no handler: a line, then abort, whose
// signal hands the terminal back. The usual handler would name the exception's type, and
// links a demangler of some 60 KiB into every run for it.
[[noreturn]] void PlainTerminate() {
  static const char kLine[] = "terminated: an exception nothing caught\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  std::abort();
}

}  // namespace

// The C++ runtime's own handler, taken in place of its default at link time: the name is
// the runtime's, so it is the reserved one.
namespace __cxxabiv1 {
// NOLINTNEXTLINE(bugprone-reserved-identifier)
std::terminate_handler __terminate_handler = PlainTerminate;
}  // namespace __cxxabiv1
