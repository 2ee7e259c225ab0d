// The only file that includes curses.
#include "curses_api.h"

#include <curses.h>
#include <term.h>

#include <cstring>

namespace tipview::curses {

namespace {

// The ACS_ values come from a table that curses fills for the running terminal, so this gives real
// glyphs only after Session::Start.
chtype BoxPieceChar(BoxPiece piece) {
  switch (piece) {
    case BoxPiece::kTopLeft:
      return ACS_ULCORNER;
    case BoxPiece::kTopRight:
      return ACS_URCORNER;
    case BoxPiece::kBottomLeft:
      return ACS_LLCORNER;
    case BoxPiece::kBottomRight:
      return ACS_LRCORNER;
    case BoxPiece::kHorizontal:
      return ACS_HLINE;
    case BoxPiece::kVertical:
      return ACS_VLINE;
    case BoxPiece::kCross:
      return ACS_PLUS;
    // Curses names a tee by the box side it sits on, we by where its arm points, so right pairs
    // with LTEE and down with TTEE.
    case BoxPiece::kTeeRight:
      return ACS_LTEE;
    case BoxPiece::kTeeLeft:
      return ACS_RTEE;
    case BoxPiece::kTeeDown:
      return ACS_TTEE;
    case BoxPiece::kTeeUp:
      return ACS_BTEE;
    case BoxPiece::kNone:
      break;
  }
  return ' ';
}

// Drops each `$<...>`: `at` jumps to the '>' and the loop steps past it, so "ab$<5>c" gives "abc".
// An unclosed "$<" is copied as text.
std::string WithoutPadding(const char* control) {
  std::string text;
  for (const char* at = control; *at != '\0'; ++at) {
    if (at[0] == '$' && at[1] == '<') {
      const char* end = std::strchr(at, '>');
      if (end != nullptr) {
        at = end;
        continue;
      }
    }
    text += *at;
  }
  return text;
}

}  // namespace

std::unique_ptr<Session> Session::Start(const char* term, std::FILE* out, std::FILE* in) {
  SCREEN* screen = newterm(term, out, in);
  if (screen == nullptr) return nullptr;
  std::unique_ptr<Session> session(new Session(screen));
  // Returning here destroys the session, whose destructor ends curses again.
  if (StringCapability("cup") == nullptr) return nullptr;
  cbreak();
  noecho();
  // Keeps Enter a carriage return, 13, instead of a newline.
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  // Keys typed ahead must not cut a refresh short.
  typeahead(-1);
  refresh();
  return session;
}

Session::~Session() {
  Stop();
  delscreen(screen_);
}

void Session::Stop() {
  if (!running_) return;
  running_ = false;
  endwin();
  // CursesTerminal::Finish then writes straight to the descriptor, so buffered output must go
  // first.
  std::fflush(stdout);
}

void Session::Resize(int row_count, int column_count) {
  if (!running_) return;
  resize_term(row_count, column_count);
  // Keep curses from drawing its own idea of the resized screen over ours.
  wnoutrefresh(stdscr);
}

void Session::Beep() {
  if (running_) beep();
}

const char* StringCapability(const char* name) {
  char* value = tigetstr(name);
  // tigetstr returns -1 as a pointer for a name that is no string capability.
  return (value == nullptr || value == reinterpret_cast<char*>(-1)) ? nullptr : value;
}

int NumberCapability(const char* name) {
  const int value = tigetnum(name);
  return value < 0 ? -1 : value;
}

bool FlagCapability(const char* name) {
  return tigetflag(name) > 0;
}

std::string Filled(const char* control, int first, int second) {
  // tiparm's buffer is reused by later calls; the returned string is a copy.
  const char* filled = tiparm(control, first, second);
  return filled ? WithoutPadding(filled) : "";
}

std::string Plain(const char* name) {
  const char* control = StringCapability(name);
  return control ? WithoutPadding(control) : "";
}

char LineDrawingChar(BoxPiece piece) {
  // kNone gives a plain space, hence 0.
  const chtype glyph = BoxPieceChar(piece);
  // Without a line-drawing set curses falls back to plain characters; those are ours too.
  return (glyph & A_ALTCHARSET) ? static_cast<char>(glyph & A_CHARTEXT) : '\0';
}

}  // namespace tipview::curses
