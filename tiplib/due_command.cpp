// tiplib due: whether a tip is due for a directory, taken in the same step, so that a login
// script shows the tip of the day once however many shells start at once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <optional>
#include <string>

#include "ascii.h"
#include "commands.h"
#include "error_words.h"
#include "held_signals.h"
#include "links.h"
#include "locks.h"
#include "paths.h"
#include "safe_text.h"
#include "safe_write.h"
#include "wording.h"

namespace tipview {

namespace {

// The mark beside the settings: when a tip was last taken, in seconds since 1970, on one
// line of its own.
constexpr const char* kMarkName = "tipshown";
// A mark is a few bytes: what is longer is no mark.
constexpr std::size_t kLongestMark = 32;

// How often a tip is due.
struct Period {
  enum class Kind { kDay, kHours, kEveryTime };
  Kind kind = Kind::kDay;
  long hours = 0;  // for kHours
};

// "day", "N h" written together ("8h", 1 to 8784: a year), or "time"; nothing otherwise.
std::optional<Period> ReadPeriod(const std::string& text) {
  if (text == "day") return Period{};
  if (text == "time") return Period{Period::Kind::kEveryTime};
  constexpr long kMostHours = 366L * 24;
  if (text.size() > 1 && text.back() == 'h')
    if (const std::optional<long> hours =
            DecimalNumber(std::string_view(text).substr(0, text.size() - 1), 1, kMostHours))
      return Period{Period::Kind::kHours, *hours};
  return std::nullopt;
}

// The local calendar day of a moment: year, month and day in one number.
long LocalDay(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return (local.tm_year + 1900L) * 10000 + (local.tm_mon + 1L) * 100 + local.tm_mday;
}

// Whether a tip is due at `now` when the last was taken at `taken`. A mark in the future is
// a clock that went backwards: due, rather than no tip until the clock catches up.
bool IsDue(std::time_t taken, std::time_t now, const Period& period) {
  if (taken > now) return true;
  switch (period.kind) {
    case Period::Kind::kEveryTime:
      return true;
    case Period::Kind::kHours:
      return now - taken >= period.hours * 3600;
    case Period::Kind::kDay:
      break;
  }
  return LocalDay(taken) != LocalDay(now);
}

std::string MarkText(std::time_t moment) {
  return std::to_string(static_cast<long long>(moment)) + "\n";
}

// The moment a mark's text gives, where it is one.
std::optional<std::time_t> ReadMark(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  const std::optional<long> seconds = DecimalNumber(text, 0, LONG_MAX);
  if (!seconds) return std::nullopt;
  return static_cast<std::time_t>(*seconds);
}

// What the question came to: due or not, and what is wrong, where something is (a tip is
// then due: better one tip too many than one never shown again).
struct Answer {
  bool due = true;
  std::string trouble;
  bool marked = false;    // where there was trouble: the tip is marked taken all the same
  bool unlocked = false;  // the file system takes no locks: asked and marked without one
};

Answer Trouble(std::string text) {
  return {true, std::move(text)};
}

// Writes the mark of `now`: over the old one, or where none stands and never over one that
// another shell made meanwhile (false then: it is to be read).
std::optional<std::string> WriteMark(const std::string& path, std::time_t now, bool only_if_absent,
                                     bool& raced, bool& unlocked) {
  const SignalsHeld held;  // written whole or not at all
  const WriteFailure failure =
      ReplaceFile(path, MarkText(now), ReplaceOptions{.only_if_absent = only_if_absent});
  raced = only_if_absent && failure.errno_value == EEXIST;
  unlocked = unlocked || failure.unlocked;
  if (!failure || raced) return std::nullopt;
  return DescribeFailure(failure, SystemErrorInWords(failure.errno_value));
}

// The mark open and locked, each shell in turn: what it says decides, and the one that
// finds the tip due writes the new mark before the next may look.
Answer TakeIfDue(const std::string& directory, const Period& period, std::time_t now) {
  const std::string shown = SafeText(NameInDirectory(kMarkName, directory));
  if (struct stat info; stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return Trouble("no directory " + SafeText(directory));
  std::string path;
  bool foreign = false;
  if (const int error = ResolveLinks(JoinPath(directory, kMarkName), path, &foreign))
    return Trouble(foreign ? shown + " is reached through another user's symbolic link"
                           : "the links that lead to " + shown + ": " + SystemErrorInWords(error));
  const auto give_up = std::chrono::steady_clock::now() + kLockWait;
  while (std::chrono::steady_clock::now() < give_up) {
    const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      // No mark yet: the first tip, unless another shell has just made the mark.
      bool raced = false;
      Answer answer;
      if (std::optional<std::string> failure = WriteMark(path, now, true, raced, answer.unlocked))
        return Trouble("cannot mark a tip taken in " + shown + ": " + *failure);
      if (raced) continue;
      return answer;
    }
    if (fd < 0) return Trouble("cannot open " + shown + ": " + SystemErrorInWords(errno));
    struct FileCloser {
      int fd;
      ~FileCloser() { close(fd); }
    } closer{fd};
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
      return Trouble(shown + " is not a regular file");
    if (opened.st_uid != geteuid()) return Trouble(shown + " is another user's file");
    // A file system that takes no locks (NFS without its lock service) still has its
    // tip of the day: the mark is read and written without one.
    const int lock_error = LockFile(fd, true);
    if (lock_error != 0 && lock_error != ENOLCK)
      return Trouble("cannot lock " + shown + ": " + SystemErrorInWords(lock_error));
    // Replaced while this shell waited for the lock: the new mark is the one to read.
    struct stat named;
    if (stat(path.c_str(), &named) != 0 || named.st_ino != opened.st_ino ||
        named.st_dev != opened.st_dev)
      continue;
    char text[kLongestMark + 1];
    const ssize_t got = pread(fd, text, sizeof text, 0);
    const std::optional<std::time_t> taken =
        got >= 0 && static_cast<std::size_t>(got) <= kLongestMark
            ? ReadMark(std::string_view(text, static_cast<std::size_t>(got)))
            : std::nullopt;
    Answer answer;
    answer.unlocked = lock_error == ENOLCK;
    if (!taken)
      answer = Trouble(shown + " holds no time a tip was taken (" +
                       (got == 0 ? std::string("it is empty") : "it holds something else") + ")");
    else
      answer.due = IsDue(*taken, now, period);
    if (!answer.due) return answer;
    bool raced = false;
    if (std::optional<std::string> failure = WriteMark(path, now, false, raced, answer.unlocked))
      return Trouble("cannot mark a tip taken in " + shown + ": " + *failure);
    answer.marked = true;
    return answer;
  }
  return Trouble(shown + " is locked by another program, which has not let go of it");
}

struct DueOptions {
  std::optional<std::string> every;  // day, Nh or time
};

int Due(const DueOptions& options, const Call& call) {
  if (call.positional.size() > 1) return call.Refuse(TooMany(call.positional, 1));
  Period period;
  if (options.every) {
    const std::optional<Period> read = ReadPeriod(*options.every);
    if (!read)
      return call.Refuse("--every takes day, a number of hours such as 8h, or time, not " +
                         GivenWord(*options.every));
    period = *read;
  }
  std::string directory = call.positional.empty() ? DataDirectoryOrCurrent() : call.positional[0];
  const Answer answer = TakeIfDue(directory, period, std::time(nullptr));
  if (answer.unlocked) call.err << NoLocksNote(SafeText(NameInDirectory(kMarkName, directory)));
  if (!answer.trouble.empty())
    call.err << "tiplib: " << answer.trouble << ": a tip is due"
             << (answer.marked ? ", and the mark is written anew" : "") << "\n";
  return answer.due ? tiplib_exit::kDone : tiplib_exit::kNotDue;
}

}  // namespace

const Command& DueCommand() {
  static const Command command = DeclareCommand<DueOptions>(
      "due", "tiplib due [DIR] [--every day|Nh|time]",
      "Says by its exit status whether a tip is due for DIR (default TIPVIEW_DIR, else the\n"
      "current directory), and marks it taken in the same step: 0 where it is due, 1\n"
      "where one was taken already. However many shells ask at once, one is told 0.\n"
      "The mark is the file tipshown beside tipparam. What is wrong with it (missing\n"
      "directory, a mark that cannot be read or written) is said, and a tip is due.\n"
      "  --every day   once each calendar day, in local time (the default)\n"
      "  --every Nh    once every N hours (8h, 24h)\n"
      "  --every time  every time it is asked\n"
      "In ~/.profile: [ -t 1 ] && tiplib due ~/.tips && TIPVIEW_DIR=~/.tips tipview -s\n",
      {Value("--every", &DueOptions::every)}, Due);
  return command;
}

}  // namespace tipview
