#include "console.h"

#include <csignal>

#include "run_stops.h"

namespace tipview {

void Console::CheckBreak() {
  if (!terminal_.TakeBreakRequest()) return;
  terminal_.DiscardKeys();
  scan_code_pending_ = false;
  screen_.WriteText("^C");
  screen_.WriteLineEnd();
  throw BreakRequest();
}

void Console::AfterOutput() {
  for (int beeps = screen_.TakeBeeps(); beeps > 0; --beeps) terminal_.Beep();
  CheckBreak();
}

void Console::WriteText(std::string_view text) {
  screen_.WriteText(text);
  AfterOutput();
}

void Console::WriteLineEnd() {
  screen_.WriteLineEnd();
  AfterOutput();
}

void Console::Pause(std::uint16_t ms) {
  if (ms == 0) return;
  const auto now = terminal_.Now();
  const auto delay = std::chrono::milliseconds(ms);
  // Keep to the previous deadline while we are less than one delay behind it; after a longer
  // gap, or a wait for a key, start afresh from now.
  const bool in_step = last_deadline_ != Clock::time_point{} && now - last_deadline_ < delay;
  const auto base = in_step ? last_deadline_ : now;
  last_deadline_ = base + delay;
  terminal_.Show(screen_);
  terminal_.SleepUntil(last_deadline_);
}

std::uint8_t Console::GetKey() {
  // A wait for a key ends the run of pauses: the next animation keeps its own time.
  last_deadline_ = Clock::time_point{};
  if (scan_code_pending_) {
    scan_code_pending_ = false;
    CheckBreak();
    return pending_scan_code_;
  }
  CheckBreak();
  terminal_.Show(screen_);
  PcKey key;
  do {
    key = terminal_.ReadKey();
    CheckBreak();
  } while (key.kind == PcKey::Kind::kInterrupted);
  // Nobody is left to answer: the run ends as when the terminal hangs up, saving nothing.
  if (key.kind == PcKey::Kind::kEndOfInput) throw RunEnded(SIGHUP, true);
  if (key.character == 0) {
    scan_code_pending_ = true;
    pending_scan_code_ = key.scan_code;
  }
  return key.character;
}

}  // namespace tipview
