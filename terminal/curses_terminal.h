#pragma once

#include <memory>

#include "terminal.h"
#include "text_screen.h"

namespace tipview {

// The real terminal: the model drawn at the top-left on the alternate screen, PC keys from
// the terminal's key sequences, the terminal handed back on every way out.
class CursesTerminal final : public Terminal {
 public:
  // Takes over the terminal on standard output, or returns nullptr when there is none that
  // can be driven (output not a terminal, TERM unset or unknown, no cursor addressing).
  static std::unique_ptr<CursesTerminal> Open();
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void RequireSize(int columns, int rows, std::string_view notice) override;
  void Show(const TextScreen& screen) override;
  PcKey ReadKey() override;
  void DiscardKeys() override;
  void Beep() override;
  Clock::time_point Now() override { return Clock::now(); }
  void SleepUntil(Clock::time_point deadline) override;
  bool TakeBreakRequest() override;

  // The normal end: draws `final_screen`, hands the terminal back and clears the row on
  // which the cursor stood, leaving the cursor in its first column.
  void Finish(const TextScreen& final_screen) override;
  // Hands the terminal back as it was: modes, main screen, cursor, colours. Harmless twice.
  void Restore();

 private:
  struct State;  // everything the driver holds, and how it draws
  explicit CursesTerminal(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace tipview
