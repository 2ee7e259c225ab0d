#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "safe_messages.h"
#include "standard_streams.h"
#include "utf8_locale.h"

int main(int argc, char** argv) {
  tipview::HoldClosedStandardStreams();
  // Output into a pipe closed early (tiplib list LIB | head) ends the run quietly, even
  // where the caller left SIGPIPE ignored.
  std::signal(SIGPIPE, SIG_DFL);
  // A write past the file-size limit is a failed write, reported, not a kill.
  std::signal(SIGXFSZ, SIG_IGN);
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  tipview::SafeMessages messages(std::cerr, tipview::LocaleIsUtf8());
  return tipview::RunTiplib(arguments, std::cout, messages.stream());
}
