#pragma once

namespace tipview {

// Where standard input, output or error was closed by the caller (`>&-`), a placeholder
// takes its number, so that no file opened later takes it and receives what was meant for
// the terminal. Reads and writes on a placeholder fail as on a closed stream (EBADF), so a
// closed output is still a failed output.
void HoldClosedStandardStreams();

}  // namespace tipview
