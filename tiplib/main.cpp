/*
 * Readies the streams and signals, then hands the arguments to RunTiplib, whose result is the exit
 * code.
 */
#include <unistd.h>

#include <string>
#include <vector>

#include "commands.h"
#include "signal_dispositions.h"
#include "standard_streams.h"
#include "text_out.h"
#include "utf8_locale.h"

int main(int argc, char** argv) {
  using tipview::TextOut;
  tipview::HoldClosedStandardStreams();
  tipview::SignalDispositions::SetForTheProcess(SIGPIPE, SIG_DFL);
  // Ignored, so a write past the file size limit fails with EFBIG instead of killing the process.
  tipview::SignalDispositions::SetForTheProcess(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const bool utf8 = tipview::LocaleIsUtf8();
  TextOut out(STDOUT_FILENO, TextOut::Lines::kAsWritten, utf8);
  TextOut messages(STDERR_FILENO, TextOut::Lines::kShownSafely, utf8);
  return tipview::RunTiplib(arguments, out, messages);
}
