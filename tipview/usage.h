#pragma once

#include <string>
#include <string_view>

namespace tipview {

// What `tipview --help` prints: the man page's synopsis, the modes, keys, files and exit
// codes, and where to read more.
extern const std::string_view kUsageText;
// What `tipview --version` prints.
std::string VersionText();

}  // namespace tipview
