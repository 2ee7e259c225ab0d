#pragma once

#include <string>
#include <string_view>

namespace tipview {

// Text from outside (a file, a file name, an argument, the environment) as a message may
// show it, so that no message carries a control: printable ASCII as it is, and every other
// byte escaped as \n, \r, \t or \xNN. Where `utf8`, a well-formed character beyond ASCII
// that prints as itself (no control, no format or direction mark) is kept as it is.
std::string SafeText(std::string_view text, bool utf8 = false);

// `word` as one word of a shell command, quoted where the shell would read it otherwise.
std::string ShellWord(std::string_view word);

}  // namespace tipview
