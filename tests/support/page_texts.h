#pragma once

#include <string>

#include "tip_page.h"

namespace tipview::testing {

// The page's version line, from the build's own version number.
inline const std::string kVersionLine = VersionLine();

}  // namespace tipview::testing
