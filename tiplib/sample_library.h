#pragma once

#include <string_view>

namespace tipview {

// The source text of the sample library, built into the program.
std::string_view SampleLibrarySource();

}  // namespace tipview
