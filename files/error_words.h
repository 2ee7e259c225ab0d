#pragma once

#include <string>
#include <string_view>

#include "failure.h"

namespace tipview {

// An error number in words: the program's own numbers in their own ("not found", "access
// refused", "no whole tip record", "disk full", ...), never the system's words for the errno
// of the same value; any other number is the errno of the call that failed, in its words.
std::string ErrorInWords(int error_number);
// A failed call's errno in words: the system's own message for it ("disk full" for a full
// disk), never the words of another meaning of its error number (EIO is 5, as access
// refused is).
std::string SystemErrorInWords(int errno_value);
// The failure of the call that has just failed, from errno (taken before anything else can
// change it): its words are `what`, ": " and the system's, or the system's alone.
Failure FailedNow(std::string_view what = {});

}  // namespace tipview
