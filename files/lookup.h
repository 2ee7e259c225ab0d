#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tipview {

// The entry of `directory` that `name` denotes, letter case aside: the exact name when it
// exists, else the first case-insensitive match in name order, else nothing.
std::optional<std::string> FindFileName(const std::string& directory, std::string_view name);

}  // namespace tipview
