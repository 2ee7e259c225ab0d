#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tipview {

// Exit codes of tiplib.
namespace tiplib_exit {
constexpr int kDone = 0;
constexpr int kBadInput = 1;  // an error in the input, or findings of check
constexpr int kUsage = 2;
}  // namespace tiplib_exit

// Runs tiplib with its arguments (without the program name). Data goes to `out`, messages
// to `err`.
int RunTiplib(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace tipview
