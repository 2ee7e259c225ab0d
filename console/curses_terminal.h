#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>

#include "colour_map.h"
#include "terminal.h"
#include "text_screen.h"

namespace tipview {

// The real terminal, through ncursesw: the model drawn at the top-left on the alternate
// screen, PC keys from terminal key sequences, the terminal handed back on every way out.
class CursesTerminal final : public Terminal {
 public:
  // Takes over the terminal on standard output, or returns nullptr when there is none that
  // can be driven (output not a terminal, TERM unset or unknown, no cursor addressing).
  static std::unique_ptr<CursesTerminal> Open();
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void Show(const TextScreen& screen) override;
  PcKey ReadKey() override;
  void DiscardKeys() override;
  void Beep() override;
  Clock::time_point Now() override { return Clock::now(); }
  void SleepUntil(Clock::time_point deadline) override;
  bool TakeBreakRequest() override;

  // The normal end: hands the terminal back and clears the row on which the cursor stood,
  // leaving the cursor in its first column. `final_screen` is drawn first on a terminal
  // without an alternate screen, where it is what the user is left with.
  void Finish(const TextScreen& final_screen) override;
  // Hands the terminal back as it was: modes, main screen, cursor, colours. Harmless twice.
  void Restore();

 private:
  struct Private;
  explicit CursesTerminal(std::unique_ptr<Private> p);
  void Draw();
  void WriteOut(const std::string& bytes);
  void RedrawIfContinued();
  std::optional<PcKey> TranslateKey(int status, unsigned key);
  // The key that an ESC starts: ESC itself, Alt and a key, or nothing for a sequence that
  // names no PC key.
  std::optional<PcKey> AfterEscape();

  std::unique_ptr<Private> p_;
};

}  // namespace tipview
