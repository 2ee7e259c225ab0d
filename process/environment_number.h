#pragma once

#include <optional>

namespace tipview {

// The number an environment variable gives, where it is set to decimal digits alone within
// `least` and `most` (DecimalNumber); nothing otherwise, so that the caller falls back to its
// own value and an absurd setting is never a hang.
std::optional<long> EnvironmentNumber(const char* name, long least, long most);

}  // namespace tipview
