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

#if defined(__GLIBCXX__)
// libstdc++'s own handler, taken in place of its default at link time, so that its default
// and the demangler are never linked: the name is the runtime's, so it is the reserved one.
namespace __cxxabiv1 {
// NOLINTNEXTLINE(bugprone-reserved-identifier)
std::terminate_handler __terminate_handler = PlainTerminate;
}  // namespace __cxxabiv1
#else
// Other runtimes (libc++abi, libcxxrt) take no such definition: the handler is set when the
// program starts, the portable way. This object is linked whole into each program.
namespace {
[[maybe_unused]] const std::terminate_handler kBefore = std::set_terminate(PlainTerminate);
}  // namespace
#endif
