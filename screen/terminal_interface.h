#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "text_screen.h"

namespace tipview {

using Clock = std::chrono::steady_clock;

// One key as a PC keyboard delivers it: a character, or character 0 and a scan code for a
// key without a character (cursor and function keys).
struct PcKey {
  enum class Kind { kKey, kEndOfInput, kInterrupted };
  Kind kind = Kind::kKey;
  std::uint8_t character = 0;
  std::uint8_t scan_code = 0;
  bool operator==(const PcKey&) const = default;
};

// A rectangle of the screen's cells, counted from 1, both corners included.
struct ScreenRect {
  int left = 1, top = 1, right = TextScreen::kColumns, bottom = TextScreen::kRows;
};

// What lies beneath the console: something that shows the cell memory, reads keys, beeps
// and keeps time. The real one drives a terminal; tests use a scripted one.
class Terminal {
 public:
  virtual ~Terminal() = default;

  // The part of the screen that must be seen whole: a terminal that ends before its
  // bottom-right cell shows `notice` instead, and one larger than the screen shows the
  // screen placed so that this part stands at its centre. Said before the first Show.
  virtual void RequireWhole(const ScreenRect& part, std::string_view notice) = 0;
  // Shows the screen as the model holds it, in one refresh.
  virtual void Show(const TextScreen& screen) = 0;
  // Whether the screen last handed to Show has been on the terminal whole: false while a
  // terminal too small for it shows the notice instead.
  virtual bool FrameSeen() const = 0;
  // Waits for the next key. Returns kEndOfInput when the key source has closed for good and
  // kInterrupted when a break request arrived during the wait.
  virtual PcKey ReadKey() = 0;
  // Drops every key typed but not yet read.
  virtual void DiscardKeys() = 0;
  virtual void Beep() = 0;
  virtual Clock::time_point Now() = 0;
  virtual void SleepUntil(Clock::time_point deadline) = 0;
  // True once when a break request (Ctrl-C) has arrived since the last call.
  virtual bool TakeBreakRequest() = 0;
  // The run is over: shows the screen as the run leaves it and hands the terminal back.
  virtual void Finish(const TextScreen& final_screen) = 0;
};

}  // namespace tipview
