/*
 * Reduces the argument list to its first blank-delimited word and picks sequential or random mode
 * from that word alone.
 */
#include "command_line.h"

#include <cstdlib>

namespace tipview {

namespace {
bool IsSeparator(char c) {
  // Without the cast, bytes from 128 up would be negative where char is signed and would count as
  // separators.
  return static_cast<unsigned char>(c) <= 32;
}
}  // namespace

std::optional<std::string> FirstArgument(std::span<const char* const> arguments) {
  std::string tail;
  for (const char* argument : arguments) {
    tail += ' ';
    tail += argument;
  }
  std::size_t start = 0;
  while (start < tail.size() && IsSeparator(tail[start])) ++start;
  if (start == tail.size()) return std::nullopt;
  std::size_t end = start;
  while (end < tail.size() && !IsSeparator(tail[end])) ++end;
  return tail.substr(start, end - start);
}

bool RandomModeFor(std::span<const char* const> arguments) {
  const std::optional<std::string> first = FirstArgument(arguments);
  if (!first) return false;
  return *first != "-s" && *first != "-S";
}

}  // namespace tipview
