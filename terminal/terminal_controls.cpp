#include "terminal_controls.h"

#include <langinfo.h>

#include <cstdlib>
#include <cstring>

#include "curses_api.h"

namespace tipview {

namespace {

// A control string that takes one parameter, filled in; nothing where the terminal lacks it.
std::function<std::string(int)> OneParameter(const char* name) {
  const char* control = curses::StringCapability(name);
  if (control == nullptr) return {};
  return [control](int value) { return curses::Filled(control, value); };
}

}  // namespace

bool LocaleIsUtf8() {
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

ColourDepth DetectDepth() {
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour && *no_colour) return ColourDepth::kMonochrome;
  if (!curses::StringCapability("setaf") || !curses::StringCapability("setab"))
    return ColourDepth::kMonochrome;
  const int colours = curses::NumberCapability("colors");
  if (colours >= 16) return ColourDepth::kSixteen;
  if (colours >= 8) return ColourDepth::kEight;
  return ColourDepth::kMonochrome;
}

TerminalControls ControlsOfTerminal(bool utf8) {
  TerminalControls controls;
  const char* address = curses::StringCapability("cup");
  controls.move_to = [address](int row, int column) {
    return curses::Filled(address, row, column);
  };
  controls.to_column = OneParameter("hpa");
  controls.to_row = OneParameter("vpa");
  // Erased cells take the current background only where the terminal says so.
  if (curses::FlagCapability("bce")) controls.erase_characters = OneParameter("ech");
  controls.foreground = OneParameter("setaf");
  controls.background = OneParameter("setab");
  controls.default_colours = curses::Plain("op");
  controls.reset = curses::Plain("sgr0");
  controls.bold = curses::Plain("bold");
  controls.blink = curses::Plain("blink");
  controls.underline = curses::Plain("smul");
  controls.reverse = curses::Plain("rev");
  controls.enter_line_drawing = curses::Plain("smacs");
  controls.exit_line_drawing = curses::Plain("rmacs");
  for (std::size_t piece = 1; piece < controls.line_drawing.size(); ++piece)
    controls.line_drawing[piece] = curses::LineDrawingChar(static_cast<BoxPiece>(piece));
  controls.utf8 = utf8;
  controls.last_column_wraps_late = curses::FlagCapability("xenl");
  return controls;
}

LifecycleControls LifecycleControlsOfTerminal() {
  LifecycleControls controls;
  controls.attributes_off = curses::Plain("sgr0") + curses::Plain("op");
  controls.wipe_screen = controls.attributes_off + curses::Plain("clear");
  controls.clear_to_end = curses::Plain("el");
  controls.hand_back = controls.attributes_off;
  for (const char* name : {"cnorm", "rmkx", "rmcup"}) controls.hand_back += curses::Plain(name);
  return controls;
}

}  // namespace tipview
