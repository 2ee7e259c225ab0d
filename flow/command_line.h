#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tipview {

// The first word of the command tail: the arguments joined by blanks and split again at runs
// of bytes 0 to 32, so blanks or tabs around an argument do not matter.
std::optional<std::string> FirstArgument(std::span<const char* const> arguments);

// The mode a command line asks for: exactly "-s" or "-S" is sequential, any other first
// argument random; no argument at all is sequential.
bool RandomModeFor(std::span<const char* const> arguments);

}  // namespace tipview
