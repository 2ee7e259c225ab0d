#pragma once

#include <string>

namespace tipview {

// An error number in words: "not found", "access refused", "disk full", or the system's
// own message.
std::string ErrorInWords(int error_number);
// A failed call's errno in words: the system's own message for it ("disk full" for a full
// disk), never the words of another meaning of its error number (EIO is 5, as access
// refused is).
std::string SystemErrorInWords(int errno_value);

}  // namespace tipview
