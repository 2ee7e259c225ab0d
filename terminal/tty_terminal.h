#pragma once

#include <memory>

#include "terminal_interface.h"
#include "text_screen.h"

namespace tipview {

// The real terminal, owned outright for the run: its description from terminfo, our own
// modes over the user's, the model drawn centred on the alternate screen, PC keys
// from the terminal's key sequences, a stop and resume of our own, and the terminal handed
// back on every way out.
class TtyTerminal final : public Terminal {
 public:
  // Takes over the terminal on standard output, or returns nullptr when there is none that
  // can be driven (output not a terminal, TERM unset or unknown, no cursor addressing).
  // Started in the background, it waits, stopped, for the foreground; where no shell is
  // left to give it the terminal it throws RunEnded(SIGHUP).
  static std::unique_ptr<TtyTerminal> Open();
  ~TtyTerminal() override;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  void RequireWhole(const ScreenRect& part, std::string_view notice) override;
  void Show(const TextScreen& screen) override;
  bool FrameSeen() const override;
  PcKey ReadKey() override;
  void DiscardKeys() override;
  void Beep() override;
  Clock::time_point Now() override { return Clock::now(); }
  void SleepUntil(Clock::time_point deadline) override;
  bool TakeBreakRequest() override;

  // The normal end: draws `final_screen`, hands the terminal back and clears the row on
  // which the cursor stood, leaving the cursor in its first column.
  void Finish(const TextScreen& final_screen) override;
  // Hands the terminal back as it was: modes, main screen, colours, signals. Harmless twice.
  void Restore();
  // What the user is to be told once the terminal is theirs again (a key trace that could
  // not be opened), a line each; empty where there is nothing.
  std::string Warnings() const;

 private:
  struct State;  // everything the driver holds, and how it draws
  explicit TtyTerminal(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace tipview
