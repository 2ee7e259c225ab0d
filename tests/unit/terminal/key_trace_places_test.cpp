// The key trace, against every kind of thing its name can stand for.
#include <gtest/gtest.h>

#include <string>

#include "file_kinds.h"
#include "key_trace.h"

namespace tipview::testing {
namespace {

// The key trace: trouble with it is a warning, the keys go on; a FIFO someone reads and a
// device take the keys as a file does.
TEST(NamedPlaces, TheKeyTrace) {
  ExpectEveryKindAnswered({.what = "the key trace",
                           .file = "trace",
                           .good = "",
                           .run =
                               [](const std::string& dir) {
                                 KeyTrace trace((dir + "/trace").c_str());
                                 trace.Record("a", PcKey{.character = 'a'});
                                 return PlaceRun{trace.Warning().empty() ? 0 : 1, trace.Warning()};
                               },
                           .fine = {"a regular file", "an empty file", "a dangling link",
                                    "a FIFO with someone at its other end", "a device",
                                    "a good file this user may not read"},
                           .output = true});
}

}  // namespace
}  // namespace tipview::testing
