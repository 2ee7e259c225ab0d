#include "terminal_controls.h"

#include <cstdlib>

#include "terminfo.h"

namespace tipview {

namespace {

NumericControl Numeric(const char* name) {
  return NumericControl(terminfo::StringCapability(name));
}

}  // namespace

ColourDepth DetectDepth() {
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour && *no_colour) return ColourDepth::kMonochrome;
  if (!terminfo::StringCapability("setaf") || !terminfo::StringCapability("setab"))
    return ColourDepth::kMonochrome;
  const int colours = terminfo::NumberCapability("colors");
  if (colours >= 16) return ColourDepth::kSixteen;
  if (colours >= 8) return ColourDepth::kEight;
  return ColourDepth::kMonochrome;
}

TerminalControls ControlsOfTerminal(bool utf8) {
  TerminalControls controls;
  controls.move_to = Numeric("cup");
  controls.to_column = Numeric("hpa");
  controls.to_row = Numeric("vpa");
  // Erased cells take the current background only where the terminal says so.
  if (terminfo::FlagCapability("bce")) controls.erase_characters = Numeric("ech");
  controls.foreground = Numeric("setaf");
  controls.background = Numeric("setab");
  controls.default_colours = terminfo::Plain("op");
  controls.reset = terminfo::Plain("sgr0");
  controls.bold = terminfo::Plain("bold");
  controls.blink = terminfo::Plain("blink");
  controls.underline = terminfo::Plain("smul");
  controls.reverse = terminfo::Plain("rev");
  controls.enter_line_drawing = terminfo::Plain("smacs");
  controls.exit_line_drawing = terminfo::Plain("rmacs");
  for (std::size_t piece = 1; piece < controls.line_drawing.size(); ++piece)
    controls.line_drawing[piece] = terminfo::LineDrawingChar(static_cast<BoxPiece>(piece));
  controls.utf8 = utf8;
  controls.last_column_wraps_late = terminfo::FlagCapability("xenl");
  return controls;
}

LifecycleControls LifecycleControlsOfTerminal() {
  LifecycleControls controls;
  // An alternate screen that cannot be left is none: the run would strand the user on it.
  const std::string leave = terminfo::Plain("rmcup");
  controls.enter = leave.empty() ? std::string() : terminfo::Plain("smcup");
  // Some terminals (GNU screen, tmux, consoles, the VT100) draw lines only once `enacs` has
  // set up their alternate character set.
  controls.enable_line_drawing = terminfo::Plain("enacs");
  // A paste is one action of the user's: where the description says the terminal marks
  // pastes (its BE and BD), it is asked to, so that a paste is one key.
  controls.mark_pastes = terminfo::Plain("BE");
  const std::string unmark_pastes = controls.mark_pastes.empty() ? "" : terminfo::Plain("BD");
  controls.attributes_off = terminfo::Plain("sgr0") + terminfo::Plain("op");
  controls.wipe_screen = controls.attributes_off + terminfo::Plain("clear");
  controls.clear_to_end = terminfo::Plain("el");
  // The cursor is never hidden and the keypad never switched, so neither is put back.
  // The normal character set is selected again, whatever the frame left selected.
  controls.hand_back = controls.attributes_off + terminfo::Plain("rmacs") + unmark_pastes +
                       (controls.enter.empty() ? "" : leave);
  controls.bell = terminfo::Plain("bel");
  if (controls.bell.empty())
    controls.bell = std::string("\a");  // GCC 12 -O3 misfires on a bare literal
  return controls;
}

}  // namespace tipview
