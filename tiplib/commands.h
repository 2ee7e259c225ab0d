#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "command_support.h"

namespace tipview {

// Runs tiplib with its arguments (without the program name). Data goes to `out`, messages
// to `err`.
int RunTiplib(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace tipview
