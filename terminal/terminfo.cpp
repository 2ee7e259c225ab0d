// The only file that includes terminfo's headers.
#include "terminfo.h"

#include <term.h>

namespace tipview::terminfo {

namespace {

// The VT100 line-drawing letter that stands for each box piece in `acsc`.
char Vt100Letter(BoxPiece piece) {
  switch (piece) {
    case BoxPiece::kTopLeft:
      return 'l';
    case BoxPiece::kTopRight:
      return 'k';
    case BoxPiece::kBottomLeft:
      return 'm';
    case BoxPiece::kBottomRight:
      return 'j';
    case BoxPiece::kHorizontal:
      return 'q';
    case BoxPiece::kVertical:
      return 'x';
    case BoxPiece::kCross:
      return 'n';
    case BoxPiece::kTeeRight:
      return 't';
    case BoxPiece::kTeeLeft:
      return 'u';
    case BoxPiece::kTeeDown:
      return 'w';
    case BoxPiece::kTeeUp:
      return 'v';
    case BoxPiece::kNone:
      break;
  }
  return '\0';
}

}  // namespace

bool Load(const char* term, int fd) {
  // A description loaded before is given up: setupterm would leave it behind.
  if (cur_term != nullptr) {
    del_curterm(cur_term);
    cur_term = nullptr;
  }
  int status = 0;
  // The status argument keeps setupterm from printing and exiting on an unknown name.
  if (setupterm(term, fd, &status) != 0) return false;  // 0 is OK
  if (StringCapability("cup") != nullptr) return true;
  del_curterm(cur_term);
  cur_term = nullptr;
  return false;
}

const char* StringCapability(const char* name) {
  char* value = tigetstr(name);
  // terminfo's own mark for a name that is no string capability is the address -1.
  const bool absent = value == nullptr || value == reinterpret_cast<char*>(-1);  // NOLINT
  return absent ? nullptr : value;
}

std::string WithoutPadding(std::string_view control) {
  std::string text;
  for (std::size_t at = 0; at < control.size(); ++at) {
    if (control.substr(at, 2) == "$<") {
      const std::size_t end = control.find('>', at);
      if (end != std::string_view::npos) {
        at = end;
        continue;
      }
    }
    text += control[at];
  }
  return text;
}

int NumberCapability(const char* name) {
  const int value = tigetnum(name);
  return value < 0 ? -1 : value;
}

bool FlagCapability(const char* name) {
  return tigetflag(name) > 0;
}

std::string Filled(const char* control, int first, int second) {
  const char* filled = tiparm(control, first, second);
  return filled ? WithoutPadding(filled) : "";
}

std::string Plain(const char* name) {
  const char* control = StringCapability(name);
  return control ? WithoutPadding(control) : "";
}

char LineDrawingChar(BoxPiece piece) {
  const char letter = Vt100Letter(piece);
  const char* pairs = StringCapability("acsc");
  if (letter == '\0' || pairs == nullptr) return '\0';
  // `acsc` is pairs: the VT100 letter, then what this terminal draws it with.
  for (const char* at = pairs; at[0] != '\0' && at[1] != '\0'; at += 2)
    if (at[0] == letter) return at[1];
  return '\0';
}

}  // namespace tipview::terminfo
