#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "cp437.h"

struct screen;  // curses' own, kept opaque here

// The few curses and terminfo calls the driver makes, behind names of our own, so that one
// file alone includes curses.
namespace tipview::curses {

// Curses running on one terminal, from Start to Stop; its memory goes with the object.
class Session {
 public:
  // Starts curses on the terminal `term` (from TERM), writing to `out` and reading `in`:
  // keys unbuffered without echo, the keypad in its application mode, the screen cleared.
  // Nothing when the terminal is unknown or lacks cursor addressing; then nothing changed.
  static std::unique_ptr<Session> Start(const char* term, std::FILE* out, std::FILE* in);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Ends curses: the terminal's modes as they were at the start, the main screen back and
  // the cursor where it stood. Harmless twice.
  void Stop();
  bool running() const { return running_; }
  // Tells curses the terminal's new size, so that it ends with the cursor where it belongs.
  void Resize(int row_count, int column_count);
  void Beep();

 private:
  explicit Session(::screen* screen) : screen_(screen) {}
  ::screen* screen_;
  bool running_ = true;
};

// A terminfo string, or nullptr where the terminal lacks it.
const char* StringCapability(const char* name);
int NumberCapability(const char* name);  // -1 where absent
bool FlagCapability(const char* name);
// A control string with its parameters filled in, without the padding delays ("$<5>") that
// terminfo notes for slow terminals of old, which would otherwise show as text.
std::string Filled(const char* control, int first = 0, int second = 0);
// A control string as it goes to the terminal; empty where the terminal lacks it.
std::string Plain(const char* name);
// The terminal's line-drawing character for a box piece, or 0 where it has none.
char LineDrawingChar(BoxPiece piece);

}  // namespace tipview::curses
