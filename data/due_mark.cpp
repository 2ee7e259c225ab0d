/*
 * Reads the period setting and the due mark from text, writes the mark back as text, and decides
 * from the two whether a tip is due. DueMarkText writes the line that ReadDueMark takes apart, so
 * field names and order, seconds first, must agree in both. One unknown field makes the whole text
 * no mark. IsDue reads neither clock nor file: the caller hands it the moment and the login.
 */
#include "due_mark.h"

#include <algorithm>
#include <climits>

#include "ascii.h"

namespace tipview {

namespace {

constexpr std::string_view kLoginField = "login=";
constexpr std::size_t kLoginHashDigits = 16;
constexpr std::string_view kOffField = "off";

// The local calendar day of a moment: year, month and day in one number.
long LocalDay(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  // tm_year counts from 1900 and tm_mon from 0: 5 March 2024 gives 20240305.
  return (local.tm_year + 1900L) * 10000 + (local.tm_mon + 1L) * 100 + local.tm_mday;
}

}  // namespace

std::optional<DuePeriod> ReadDuePeriod(std::string_view text) {
  if (text == "day") return DuePeriod{};
  if (text == "time") return DuePeriod{DuePeriod::Kind::kEveryTime};
  if (text == "login") return DuePeriod{DuePeriod::Kind::kLogin};
  constexpr long kMostHours = 366L * 24;
  // A lone "h" has no number and ends as nothing; "8h" passes on "8".
  if (text.size() > 1 && text.back() == 'h')
    if (const std::optional<long> hours =
            DecimalNumber(text.substr(0, text.size() - 1), 1, kMostHours))
      return DuePeriod{DuePeriod::Kind::kHours, *hours};
  return std::nullopt;
}

std::string DueMarkText(const DueMark& mark) {
  std::string text = std::to_string(static_cast<long long>(mark.taken));
  if (!mark.login.empty()) text += " " + std::string(kLoginField) + mark.login;
  if (mark.off) text += " " + std::string(kOffField);
  return text + "\n";
}

std::optional<DueMark> ReadDueMark(std::string_view text) {
  if (text.size() > kLongestDueMark) return std::nullopt;
  if (text.ends_with('\n')) text.remove_suffix(1);
  DueMark mark;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view field = text.substr(0, end);
    // At the last field find gives npos; both min calls then keep to the text's end, since
    // removing more than is left is undefined.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (first) {
      const std::optional<long> seconds = DecimalNumber(field, 0, LONG_MAX);
      if (!seconds) return std::nullopt;
      mark.taken = static_cast<std::time_t>(*seconds);
      first = false;
    } else if (field.starts_with(kLoginField) &&
               field.size() == kLoginField.size() + kLoginHashDigits) {
      mark.login = field.substr(kLoginField.size());
    } else if (field == kOffField) {
      mark.off = true;
    } else {
      return std::nullopt;
    }
  }
  // Empty text, or a newline alone, never enters the loop.
  if (first) return std::nullopt;
  return mark;
}

bool IsDue(const DueMark& mark, std::time_t now, const DuePeriod& period, std::string_view login) {
  if (mark.off) return false;
  const std::time_t taken = mark.taken;
  // Settled before the clock is looked at, so a mark in the future brings no second tip within one
  // login.
  if (period.kind == DuePeriod::Kind::kLogin) return mark.login != login;
  if (taken > now) return true;
  switch (period.kind) {
    case DuePeriod::Kind::kEveryTime:
    case DuePeriod::Kind::kLogin:
      return true;
    case DuePeriod::Kind::kHours:
      // For 8 hours, due from 28800 seconds on, that second included.
      return now - taken >= period.hours * 3600;
    case DuePeriod::Kind::kDay:
      break;
  }
  // Dates count, not elapsed time: a tip taken at 23:59 is due again at 00:00.
  return LocalDay(taken) != LocalDay(now);
}

}  // namespace tipview
