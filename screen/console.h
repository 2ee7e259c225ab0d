#pragma once

#include <cstdint>
#include <string_view>

#include "terminal_interface.h"
#include "text_screen.h"

namespace tipview {

// The text console the program calls: the screen model tied to a terminal. Every change to
// the screen goes through here, so text output always beeps and checks for a break; the
// model itself is read-only to everyone else.
class Console {
 public:
  // The start: the terminal starts on a blank screen with the cursor at its top-left, so
  // the model starts the same way, the window the whole screen, attribute 7.
  explicit Console(Terminal& terminal) : terminal_(terminal) {}

  const TextScreen& Screen() const { return screen_; }

  void SetWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
    screen_.SetWindow(x1, y1, x2, y2);
  }
  void ClearWindow() { screen_.ClearWindow(); }
  void ClearToLineEnd() { screen_.ClearToLineEnd(); }
  void InsertLine() { screen_.InsertLine(); }
  void MoveCursor(std::uint8_t column, std::uint8_t row) { screen_.MoveCursor(column, row); }
  int CursorRow() const { return screen_.CursorRow(); }
  void SetForeground(std::uint8_t colour) { screen_.SetForeground(colour); }
  void SetBackground(std::uint8_t colour) { screen_.SetBackground(colour); }
  // Puts a whole cell memory back, as one block copy.
  void PutCells(const TextScreen::Cells& cells) { screen_.ScreenCells() = cells; }

  void WriteText(std::string_view text);
  void WriteLineEnd();
  // Returns after about ms milliseconds. Deadlines are absolute (the previous one plus ms)
  // so a sequence of pauses does not drift by the drawing time between them.
  void Pause(std::uint16_t ms);
  // The next character: a key's character, or 0 and then its scan code at the next call.
  // Key input that has closed for good ends the run as a hangup does.
  std::uint8_t GetKey();
  // Acts on a break request that has arrived, as text output does.
  void CheckBreak();
  // Whether the screen as last shown has been on the terminal whole.
  bool FrameSeen() const { return terminal_.FrameSeen(); }
  // Hands the terminal back, the model's screen being the one the run leaves.
  void Finish() { terminal_.Finish(screen_); }

 private:
  void AfterOutput();

  Terminal& terminal_;
  TextScreen screen_;
  bool scan_code_pending_ = false;
  std::uint8_t pending_scan_code_ = 0;
  Clock::time_point last_deadline_{};
};

}  // namespace tipview
