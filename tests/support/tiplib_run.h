#pragma once

#include <string>
#include <vector>

#include "commands.h"
#include "text_out.h"

namespace tipview::testing {

// What a tiplib command printed and the status it ended with.
struct TiplibOutput {
  int status;
  std::string out, err;
};

// Runs one tiplib command in this process, as the program would.
inline TiplibOutput Tiplib(const std::vector<std::string>& arguments) {
  TextOut out, err;
  const int status = RunTiplib(arguments, out, err);
  return {status, out.Text(), err.Text()};
}

}  // namespace tipview::testing
