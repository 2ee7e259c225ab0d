#include "environment_number.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

namespace tipview {
namespace {

// A number from the environment is digits alone within its range; anything else is no
// number, so the caller keeps its own value.
TEST(EnvironmentNumber, OnlyDigitsWithinTheRangeAreANumber) {
  struct Case {
    const char* value;  // nullptr: not set
    std::optional<long> number;
  };
  const Case cases[] = {
      {nullptr, std::nullopt},
      {"", std::nullopt},
      {"25", 25},
      {"1", 1},
      {"0", std::nullopt},  // below the least
      {"10000", 10000},
      {"10001", std::nullopt},
      {"010", 10},
      {"99999999999", std::nullopt},                 // past a 32-bit int
      {"99999999999999999999999999", std::nullopt},  // past every integer type
      {"18446744073709551641", std::nullopt},        // 2^64 + 25: wraps round to 25
      {"-1", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"5ms", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const Case& c : cases) {
    if (c.value)
      setenv("TIPVIEW_TEST_NUMBER", c.value, 1);
    else
      unsetenv("TIPVIEW_TEST_NUMBER");
    EXPECT_EQ(EnvironmentNumber("TIPVIEW_TEST_NUMBER", 1, 10000), c.number)
        << (c.value ? c.value : "(unset)");
  }
  unsetenv("TIPVIEW_TEST_NUMBER");
}

}  // namespace
}  // namespace tipview
