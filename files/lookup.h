#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tipview {

// The entry of `directory` that `name` denotes, letter case aside: the exact name when it
// exists, else the first case-insensitive match in name order, else nothing. `error`, where
// given, is set to the errno where the directory could not be searched or read (EACCES for
// another user's directory of mode 700), and to 0 otherwise: nothing found there is no
// missing file.
std::optional<std::string> FindFileName(const std::string& directory, std::string_view name,
                                        int* error = nullptr);

}  // namespace tipview
