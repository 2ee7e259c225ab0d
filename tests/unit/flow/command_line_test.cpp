/*
 * Checks how the arguments choose between sequential and random mode. Only the first word counts,
 * with blanks and control bytes as separators even inside one argument.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace tipview {
namespace {

TEST(CommandLine, OnlyAnExactDashSSelectsSequentialMode) {
  struct Case {
    std::vector<const char*> arguments;
    bool random;
  };
  // No arguments means sequential; "-s x" in one argument gives the word -s, while "x" followed by
  // "-s" is random because x comes first.
  const Case cases[] = {
      {{}, false},        {{"-s"}, false},         {{"-S"}, false}, {{"-s", "extra"}, false},
      {{" -s\t"}, false}, {{"", "-S"}, false},     {{"-x"}, true},  {{"s"}, true},
      {{"/s"}, true},     {{"-sequential"}, true}, {{"-"}, true},   {{"x", "-s"}, true},
      {{"-s x"}, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char* a : c.arguments) shown += std::string("[") + a + "]";
    EXPECT_EQ(RandomModeFor(c.arguments), c.random) << shown;
  }
}

TEST(CommandLine, FirstArgumentSkipsBlanksAndControlBytes) {
  const std::vector<const char*> arguments = {"\x01\x1F  ", "word\tmore"};
  EXPECT_EQ(FirstArgument(arguments), "word");
  EXPECT_EQ(FirstArgument(std::vector<const char*>{" ", "\t"}), std::nullopt);
}

}  // namespace
}  // namespace tipview
