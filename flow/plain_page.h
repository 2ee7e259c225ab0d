#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace tipview {

// The run without a terminal to draw on: the first page's text as plain lines on `out`,
// UTF-8 or plain ASCII, then, in sequential mode, the settings written as after ESC.
// `said_after` as for RunViewer.
int RunPlainPage(std::span<const char* const> arguments, std::FILE* out, bool utf8,
                 std::string* said_after = nullptr);

}  // namespace tipview
