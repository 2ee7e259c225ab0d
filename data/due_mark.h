#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace tipview {

// The mark beside the settings that says when a tip of the day was last taken, on one line:
// seconds since 1970; then, where it was taken once per login, `login=` and the login's
// 16-digit hash; then `off` where tips are turned off. What is longer than a mark can be is
// none.
inline constexpr const char* kDueMarkName = "tipshown";
inline constexpr std::size_t kLongestDueMark = 48;

struct DueMark {
  std::time_t taken = 0;
  std::string login = {};  // the login it was taken in, where taken once per login
  bool off = false;        // no tip is due until tips are turned on again
};

// How often a tip is due.
struct DuePeriod {
  enum class Kind { kDay, kHours, kEveryTime, kLogin };
  Kind kind = Kind::kDay;
  long hours = 0;  // for kHours
};

// "day", "N h" written together ("8h", 1 to 8784: a year), "time" or "login"; nothing
// otherwise.
std::optional<DuePeriod> ReadDuePeriod(std::string_view text);

std::string DueMarkText(const DueMark& mark);
// What a mark's text says, where it is one.
std::optional<DueMark> ReadDueMark(std::string_view text);

// Whether a tip is due at `now` after `mark`, for the login whose hash is `login` (used
// where the period is a login). The day is the local calendar day, however long it is (23
// or 25 hours where the clocks change). A mark in the future is a clock that went
// backwards: due, rather than no tip until the clock catches up.
bool IsDue(const DueMark& mark, std::time_t now, const DuePeriod& period, std::string_view login);

}  // namespace tipview
