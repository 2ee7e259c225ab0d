#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"

int main(int argc, char** argv) {
  // Output into a pipe closed early (tiplib list LIB | head) ends the run quietly, even
  // where the caller left SIGPIPE ignored.
  std::signal(SIGPIPE, SIG_DFL);
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return tipview::RunTiplib(arguments, std::cout, std::cerr);
}
