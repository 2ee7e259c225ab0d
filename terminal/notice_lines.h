#pragma once

#include <string>
#include <string_view>

namespace tipview {

// A notice broken into lines at its spaces to fit a terminal of this size, as the bytes
// that show it from the top-left; words longer than a line are cut.
std::string NoticeLines(std::string_view notice, int rows, int columns);

}  // namespace tipview
