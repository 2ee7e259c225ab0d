#pragma once

#include <string>

#include "settings_file.h"

namespace tipview::testing {

// The bytes of the settings `tiplib init` writes.
inline const std::string kStandardSettingsText = SettingsText(kStandardSettings);

}  // namespace tipview::testing
