// tiplib due: whether a tip is due for a directory, taken in the same step, so that a login
// script shows the tip of the day once however many shells start at once.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "ascii.h"
#include "commands.h"
#include "due_mark.h"
#include "due_mark_file.h"
#include "lookup.h"
#include "paths.h"
#include "safe_text.h"
#include "settings_file.h"
#include "signals_held.h"
#include "tip_library.h"
#include "tip_page.h"
#include "wording.h"

namespace tipview {

namespace {

// The login this shell belongs to, the same for every window, pane and nested shell it
// starts: what the login block exports (TIPVIEW_LOGIN), else the login session of the
// system's (XDG_SESSION_ID), else the tmux server or screen session every window of it
// shares, else this shell's own session. Kept in the mark as a hash, never as given.
std::string LoginMark() {
  std::string login;
  for (const char* name : {"TIPVIEW_LOGIN", "XDG_SESSION_ID", "TMUX", "STY"})
    if (const char* value = std::getenv(name); value && *value) {
      login = value;
      // tmux's names its server, then the session: the windows of every session of one
      // server are one login, as the login block's ${TMUX%,*} has it.
      if (std::string_view(name) == "TMUX") login = login.substr(0, login.rfind(','));
      break;
    }
  if (login.empty()) login = "session=" + std::to_string(static_cast<long>(getsid(0)));
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
  for (const char c : login) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

// What the question came to: due or not, and what is wrong, where something is (a tip is
// then due: better one tip too many than one never shown again).
struct Answer {
  bool due = true;
  std::string trouble;
  bool marked = false;    // where there was trouble: the tip is marked taken all the same
  bool unlocked = false;  // the file system takes no locks: asked and marked without one
  std::string waiting;    // due, but the page cannot be shown now: why (not taken)
};

Answer Trouble(std::string text) {
  Answer answer;
  answer.trouble = std::move(text);
  return answer;
}

// A tip that is due but could not be shown now: not taken, so it stays due.
Answer Waiting(std::string reason) {
  Answer answer;
  answer.due = false;
  answer.waiting = std::move(reason);
  return answer;
}

// What stands in the way of the tip's page in `directory`, on the terminal standard output
// is (where it is one): the files the viewer needs, and room for the frame. Empty where
// nothing does.
std::string Unshowable(const std::string& directory) {
  for (const char* name : {kSettingsFileName, kTipFileName})
    if (!FindFileName(directory, name))
      return "no " + SafeText(NameInDirectory(name, directory)) + ", so no tip can be shown (" +
             (name == kSettingsFileName
                  ? "tiplib init " + SafeText(ShellWord(DisplayDirectory(directory))) + " makes one"
                  : std::string("tiplib build makes one")) +
             ")";
  winsize size{};
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
      size.ws_row > 0 && (size.ws_col < kFrameRect.right || size.ws_row < kFrameRect.bottom))
    return "the terminal is " + std::to_string(size.ws_col) + "x" + std::to_string(size.ws_row) +
           ", smaller than the tip's page (" + std::to_string(kFrameRect.right) + "x" +
           std::to_string(kFrameRect.bottom) + ")";
  return {};
}

// What is asked of the mark: whether a tip is due, taken in the same step, or tips turned off
// or on.
enum class Ask { kTakeIfDue, kTurnOff, kTurnOn };

// The mark that a tip taken now leaves.
DueMark Taken(const DuePeriod& period, std::time_t now) {
  return DueMark{now, period.kind == DuePeriod::Kind::kLogin ? LoginMark() : std::string(), false};
}

// The mark taken in turn, each shell in turn: what it says decides, and the one that finds
// the tip due writes the new mark before the next may look. Turning tips off or on writes
// the same mark with `off` set or cleared, in the same way.
// `unshowable` says what stands in the way of the page, where something does: the tip is
// then not taken, and stays due.
Answer AskMark(const std::string& directory, const DuePeriod& period, std::time_t now, Ask ask,
               const std::function<std::string()>& unshowable) {
  const std::string shown = SafeText(NameInDirectory(kDueMarkName, directory));
  Answer answer;
  bool writing = false;
  auto decide = [&](const DueMarkFound& found) -> std::optional<DueMark> {
    answer = Answer{};
    writing = false;
    if (!found.exists) {
      // No mark yet: the first tip.
      if (ask == Ask::kTakeIfDue)
        if (std::string reason = unshowable(); !reason.empty()) {
          answer = Waiting(std::move(reason));
          return std::nullopt;
        }
      DueMark fresh = Taken(period, now);
      fresh.off = ask == Ask::kTurnOff;
      writing = true;
      return fresh;
    }
    const std::optional<DueMark>& mark = found.mark;
    DueMark written = mark.value_or(Taken(period, now));
    if (ask != Ask::kTakeIfDue) {
      written.off = ask == Ask::kTurnOff;
      answer.due = false;
    } else if (!mark) {
      answer =
          Trouble(shown + " holds no time a tip was taken (" +
                  (found.empty ? std::string("it is empty") : "it holds something else") + ")");
      written = Taken(period, now);
    } else {
      answer.due =
          IsDue(*mark, now, period, period.kind == DuePeriod::Kind::kLogin ? LoginMark() : "");
      if (!answer.due) return std::nullopt;
      written = Taken(period, now);
    }
    if (ask == Ask::kTakeIfDue)
      if (std::string reason = unshowable(); !reason.empty()) {
        answer = Waiting(std::move(reason));
        return std::nullopt;
      }
    if (mark && written.taken == mark->taken && written.login == mark->login &&
        written.off == mark->off)
      return std::nullopt;  // said already: nothing to write
    writing = true;
    return written;
  };
  bool unlocked = false;
  std::optional<SignalsHeld> held;  // while the mark is written: whole or not at all
  if (const Failure failure = TakeDueMarkTurn(directory, decide, unlocked, [&held](bool during) {
        if (during)
          held.emplace();
        else
          held.reset();
      }))
    return Trouble(SafeText(failure.what));
  answer.unlocked = unlocked;
  answer.marked = writing && !answer.trouble.empty();
  return answer;
}

struct DueOptions {
  std::optional<std::string> every;  // day, Nh, time or login
  bool off = false;                  // tips off until --on
  bool on = false;
};

int Due(const DueOptions& options, const Call& call) {
  if (call.positional.size() > 1) return call.Refuse(TooMany(call.positional, 1));
  DuePeriod period;
  if (options.every) {
    const std::optional<DuePeriod> read = ReadDuePeriod(*options.every);
    if (!read)
      return call.Refuse("--every takes day, a number of hours such as 8h, time or login, not " +
                         GivenWord(*options.every));
    period = *read;
  }
  if (options.off && options.on) return call.Refuse("--off and --on cannot both be given");
  const std::string directory =
      call.positional.empty() ? DataDirectoryOrCurrent() : call.positional[0];
  const Ask ask = options.off ? Ask::kTurnOff : options.on ? Ask::kTurnOn : Ask::kTakeIfDue;
  const Answer answer = AskMark(directory, period, std::time(nullptr), ask,
                                [&directory] { return Unshowable(directory); });
  if (answer.unlocked) call.err << NoLocksNote(SafeText(NameInDirectory(kDueMarkName, directory)));
  const std::string shown_directory = SafeText(ShellWord(DisplayDirectory(directory)));
  if (ask != Ask::kTakeIfDue) {
    if (!answer.trouble.empty()) {
      call.err << "tiplib: " << answer.trouble << "\n";
      return tiplib_exit::kBadInput;
    }
    if (ask == Ask::kTurnOff)
      call.err << "tiplib: tips are off for " << shown_directory
               << ": none is due until tiplib due " << shown_directory << " --on\n";
    else
      call.err << "tiplib: tips are on for " << shown_directory
               << ": the next is due as --every says\n";
    return tiplib_exit::kDone;
  }
  if (!answer.waiting.empty())
    call.err << "tiplib: " << answer.waiting << ": the tip waits, still due\n";
  if (!answer.trouble.empty())
    call.err << "tiplib: " << answer.trouble << ": a tip is due"
             << (answer.marked ? ", and the mark is written anew" : "") << "\n";
  return answer.due ? tiplib_exit::kDone : tiplib_exit::kNotDue;
}

}  // namespace

const Command& DueCommand() {
  static const Command command = DeclareCommand<DueOptions>(
      "due",
      {"[DIR]",
       std::string("Says by its exit status whether a tip is due for DIR\n") + kDirDefault +
           ", and marks it taken in the same\n"
           "step: 0 where it is due, 1 where one was taken already. However many shells\n"
           "ask at once, one is told 0. A tip is taken only where its page can be shown:\n"
           "DIR has tipparam and tips.ran, and the terminal on standard output holds the\n"
           "frame; else it stays due. The mark is the file tipshown beside tipparam. What\n"
           "is wrong with it (missing directory, a mark that cannot be read or written) is\n"
           "said, and a tip is due.\n",
       "In ~/.profile, only in an interactive shell on a terminal (so that su -c, ssh host\n"
       "cmd and bash -l -c show none):\n"
       "  case $- in *i*) [ -t 1 ] && tiplib due ~/.tips && TIPVIEW_DIR=~/.tips tipview -s;; "
       "esac\n"
       "The README's set-up section gives the form for bash, zsh and fish.\n"},
      {Value("--every", &DueOptions::every, "day|Nh|time|login",
             "how often: day, once each calendar day, in local time (the default);\n"
             "Nh, once every N hours (8h, 24h); time, every time it is asked;\n"
             "login, once a login, however many windows, panes and shells it starts"),
       OrNext(Flag("--off", &DueOptions::off, "no tip is due until --on")),
       Flag("--on", &DueOptions::on, "tips on again, due as --every says")},
      Due);
  return command;
}

}  // namespace tipview
