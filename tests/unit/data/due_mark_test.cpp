#include "due_mark.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tipview {
namespace {

// The local time zone `zone` for the life of the object, then the one before.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* before = std::getenv("TZ")) before_ = before;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (before_)
      setenv("TZ", before_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  std::optional<std::string> before_;
};

// The moment of a local time in the zone in force.
std::time_t Local(int year, int month, int day, int hour, int minute) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// Once a calendar day is the local day, on the days the clocks change too (23 and 25 hours
// long) and far from UTC: a tip taken late one evening is due again just after midnight, and
// one taken just after midnight is not due again until the next, however many hours that is.
TEST(DueMark, TheDayIsTheLocalCalendarDay) {
  struct Case {
    const char* zone;
    int taken[5], now[5];  // year, month, day, hour, minute
    bool due;
  };
  const Case cases[] = {
      // Spring forward: 2027-03-14 has 23 hours.
      {"America/Los_Angeles", {2027, 3, 13, 23, 30}, {2027, 3, 14, 0, 30}, true},
      {"America/Los_Angeles", {2027, 3, 14, 0, 10}, {2027, 3, 14, 23, 50}, false},
      {"America/Los_Angeles", {2027, 3, 14, 23, 50}, {2027, 3, 15, 0, 5}, true},
      // Fall back: 2027-11-07 has 25 hours; its last 50 minutes are past 24 hours.
      {"America/Los_Angeles", {2027, 11, 7, 0, 5}, {2027, 11, 7, 23, 55}, false},
      {"America/Los_Angeles", {2027, 11, 6, 23, 55}, {2027, 11, 7, 0, 5}, true},
      // Fourteen hours ahead of UTC, and eleven behind: the UTC day differs.
      {"Pacific/Kiritimati", {2027, 1, 4, 0, 30}, {2027, 1, 4, 13, 0}, false},
      {"Pacific/Kiritimati", {2027, 1, 3, 23, 59}, {2027, 1, 4, 0, 1}, true},
      {"Pacific/Pago_Pago", {2027, 1, 4, 12, 30}, {2027, 1, 4, 13, 30}, false},
      {"Pacific/Pago_Pago", {2027, 1, 4, 23, 0}, {2027, 1, 5, 0, 30}, true},
  };
  for (const Case& c : cases) {
    if (!std::filesystem::exists(std::string("/usr/share/zoneinfo/") + c.zone)) continue;
    const TimeZone zone(c.zone);
    const std::time_t taken = Local(c.taken[0], c.taken[1], c.taken[2], c.taken[3], c.taken[4]);
    const std::time_t now = Local(c.now[0], c.now[1], c.now[2], c.now[3], c.now[4]);
    EXPECT_EQ(IsDue(DueMark{.taken = taken}, now, DuePeriod{}, ""), c.due)
        << c.zone << " taken " << c.taken[1] << "-" << c.taken[2] << " " << c.taken[3] << ":"
        << c.taken[4] << ", now " << c.now[1] << "-" << c.now[2] << " " << c.now[3] << ":"
        << c.now[4];
  }
}

// A mark's text and what it says, both ways.
TEST(DueMark, ItsTextBothWays) {
  const std::string login(16, 'a');
  for (const DueMark& mark :
       {DueMark{.taken = 0}, DueMark{.taken = 1799000000, .login = login},
        DueMark{.taken = 5, .off = true}, DueMark{.taken = 5, .login = login, .off = true}}) {
    const std::optional<DueMark> read = ReadDueMark(DueMarkText(mark));
    ASSERT_TRUE(read) << DueMarkText(mark);
    EXPECT_EQ(read->taken, mark.taken);
    EXPECT_EQ(read->login, mark.login);
    EXPECT_EQ(read->off, mark.off);
  }
  EXPECT_EQ(DueMarkText(DueMark{.taken = 7, .login = login, .off = true}),
            "7 login=" + login + " off\n");
  for (const char* none : {"", "\n", "x\n", "-1\n", "7 on\n", "7 login=abc\n", "7  off\n"})
    EXPECT_FALSE(ReadDueMark(none)) << none;
  EXPECT_FALSE(ReadDueMark(std::string(kLongestDueMark + 1, '1'))) << "longer than a mark";
}

}  // namespace
}  // namespace tipview
