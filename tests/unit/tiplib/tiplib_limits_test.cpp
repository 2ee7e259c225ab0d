// Each limit tiplib's commands document, at the limit itself and one past it on each side.
#include <ctime>

#include "tiplib_tests.h"

namespace tipview::testing {
namespace {

// A record whose first line's length byte is `length`, over 80 bytes of text.
std::string RecordWithLengthByte(int length) {
  std::string record = Record({std::string(80, 'x')});
  record[0] = static_cast<char>(length);
  return record;
}

TEST(TiplibLimits, EachNumberAtItsLimitAndOnePast) {
  TempDir dir;
  ASSERT_EQ(Tiplib({"init", "."}).status, 0);
  WriteFile("three.ran", Library({"tip one", "tip two", "tip three"}));
  WriteFile("eighty.ran", RecordWithLengthByte(80));
  WriteFile("eighty-one.ran", RecordWithLengthByte(81));
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string says;  // in the output or the messages; "" for nothing to look for
    std::string never_says = "";
  };
  const Case cases[] = {
      {{"settings", "--colours", "0", "0", "0"}, 0, "text colour: 0\n"},
      {{"settings", "--colours", "255", "255", "255"}, 0, "highlight colour: 255\n"},
      {{"settings", "--colours", "256", "1", "1"}, 2, "from 0 to 255, not 256\n"},
      {{"settings", "--colours", "1", "256", "1"}, 2, "from 0 to 255, not 256\n"},
      {{"settings", "--colours", "1", "1", "256"}, 2, "from 0 to 255, not 256\n"},
      {{"settings", "--next", "1"}, 0, "next tip: 1 "},
      {{"settings", "--next", "32767"}, 0, "next tip: 32767 "},
      {{"settings", "--next", "0"}, 2, "1 to 32767, not 0\n"},
      {{"settings", "--next", "32768"}, 2, "1 to 32767, not 32768\n"},
      {{"show", "three.ran", "1"}, 0, "tip one"},
      {{"show", "three.ran", "3"}, 0, "tip three"},
      {{"show", "three.ran", "0"}, 1, "no tip 0 (it holds 3)"},
      {{"show", "three.ran", "4"}, 1, "no tip 4 (it holds 3)"},
      {{"check", "eighty.ran"}, 0, "eighty.ran: 1 record", "over 80"},
      {{"check", "eighty-one.ran"}, 1, "length byte 81 over 80"},
      {{"due", ".", "--every", "1h"}, 0, ""},
      {{"due", ".", "--every", "8784h"}, 1, ""},
      {{"due", ".", "--every", "0h"}, 2, "time or login, not 0h\n"},
      {{"due", ".", "--every", "8785h"}, 2, "time or login, not 8785h\n"},
  };
  for (const Case& c : cases) {
    const Output output = ExpectTiplib(c.arguments, c.status, c.says);
    if (!c.never_says.empty()) {
      EXPECT_EQ((output.out + output.err).find(c.never_says), std::string::npos)
          << CommandLineShown(c.arguments);
    }
  }
}

// A period of hours is over once exactly that many hours have passed since the mark, and
// not a second sooner. The answer at the limit is looked at only where no second began
// while tiplib ran, so that the clock cannot move the mark past it.
TEST(TiplibLimits, APeriodOfHoursEndsAtItsLastSecond) {
  TempDir dir;
  ASSERT_EQ(Tiplib({"init", "."}).status, 0);
  auto due_with_mark = [](std::time_t mark) {
    WriteFile("tipshown", std::to_string(static_cast<long long>(mark)) + "\n");
    return Tiplib({"due", ".", "--every", "2h"}).status;
  };
  EXPECT_EQ(due_with_mark(std::time(nullptr) - 2 * 3600 + 10), 1) << "ten seconds to go";
  bool looked = false;
  for (int tries = 0; tries < 20 && !looked; ++tries) {
    const std::time_t now = std::time(nullptr);
    const int status = due_with_mark(now - 2 * 3600);
    if (std::time(nullptr) != now) continue;
    looked = true;
    EXPECT_EQ(status, 0) << "two hours to the second";
  }
  EXPECT_TRUE(looked) << "every try straddled a second";
}

// A mark is at most 48 bytes, its line end included (the longest a mark of a login that
// turned tips off is): one that long is read (leading zeros and all), one byte more is no
// mark, said so, and a tip is due.
TEST(TiplibLimits, AMarkOfFortyEightBytesIsReadAndOneLongerIsNot) {
  TempDir dir;
  ASSERT_EQ(Tiplib({"init", "."}).status, 0);
  const std::string now = std::to_string(static_cast<long long>(std::time(nullptr)));
  const std::string rest = " login=0123456789abcdef\n";
  WriteFile("tipshown", std::string(48 - rest.size() - now.size(), '0') + now + rest);
  const Output read = Tiplib({"due", "."});
  EXPECT_EQ(read.status, 1) << read.err;
  WriteFile("tipshown", std::string(49 - rest.size() - now.size(), '0') + now + rest);
  const Output longer = Tiplib({"due", "."});
  EXPECT_EQ(longer.status, 0);
  EXPECT_NE(longer.err.find("holds no time a tip was taken"), std::string::npos) << longer.err;
}

}  // namespace
}  // namespace tipview::testing
