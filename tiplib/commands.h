#pragma once

#include <string>
#include <vector>

#include "command_support.h"
#include "text_out.h"

namespace tipview {

// Runs tiplib with its arguments (without the program name). Data goes to `out`, messages
// to `err`.
int RunTiplib(const std::vector<std::string>& arguments, TextOut& out, TextOut& err);

}  // namespace tipview
