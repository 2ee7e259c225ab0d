#pragma once

#include <cstdio>
#include <span>

namespace tipview {

// The run without a terminal to draw on: the first page's text as plain lines on `out`,
// UTF-8 or plain ASCII, then, in sequential mode, the settings written as after ESC.
int RunPlainPage(std::span<const char* const> arguments, std::FILE* out, bool utf8);

}  // namespace tipview
