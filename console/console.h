#pragma once

#include <cstdint>
#include <string_view>

#include "terminal.h"
#include "text_screen.h"

namespace tipview {

// The text console the program calls: the screen model tied to a terminal. Cell operations
// go to Screen(); the operations here are those that wait, beep or check for a break.
class Console {
 public:
  // ConsoleInit: the terminal starts on a blank screen with the cursor at its top-left, so
  // the model starts the same way, the window the whole screen, attribute 7.
  explicit Console(Terminal& terminal) : terminal_(terminal) {}

  TextScreen& Screen() { return screen_; }
  const TextScreen& Screen() const { return screen_; }

  void WriteText(std::string_view text);
  void WriteNumber(std::int32_t number);
  void WriteLineEnd();
  // Returns after about ms milliseconds. Deadlines are absolute (the previous one plus ms)
  // so a sequence of pauses does not drift by the drawing time between them.
  void Pause(std::uint16_t ms);
  // The next character: a key's character, or 0 and then its scan code at the next call.
  // Input that has closed reads as ESC.
  std::uint8_t GetKey();
  // Hands the terminal back, the model's screen being the one the run leaves.
  void Finish() { terminal_.Finish(screen_); }

 private:
  void AfterOutput();
  void CheckBreak();

  Terminal& terminal_;
  TextScreen screen_;
  bool scan_code_pending_ = false;
  std::uint8_t pending_scan_code_ = 0;
  Clock::time_point last_deadline_{};
};

}  // namespace tipview
