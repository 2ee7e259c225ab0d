#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "commands.h"
#include "standard_streams.h"
#include "text_out.h"
#include "utf8_locale.h"

int main(int argc, char** argv) {
  using tipview::TextOut;
  tipview::HoldClosedStandardStreams();
  // Output into a pipe closed early (tiplib list LIB | head) ends the run quietly, even
  // where the caller left SIGPIPE ignored.
  std::signal(SIGPIPE, SIG_DFL);
  // A write past the file-size limit is a failed write, reported, not a kill.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const bool utf8 = tipview::LocaleIsUtf8();
  TextOut out(STDOUT_FILENO, TextOut::Lines::kAsWritten, utf8);
  TextOut messages(STDERR_FILENO, TextOut::Lines::kShownSafely, utf8);
  return tipview::RunTiplib(arguments, out, messages);
}
