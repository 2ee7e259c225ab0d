// The frame writer's output, fed to a real terminal emulator, leaves exactly the model's
// screen: every character and colour, over many random frames.
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>

#include "colour_map.h"
#include "cp437.h"
#include "frame_writer.h"
#include "text_screen.h"

namespace tipview {
namespace {

std::string Csi(const std::string& body) {
  return "\x1b[" + body;
}

// xterm's controls, as terminfo gives them for xterm-256color.
TerminalControls Xterm() {
  // The %i in the three moves adds one to the parameters, as xterm counts rows and columns from 1:
  // row 0, column 0 gives "1;1".
  TerminalControls c;
  c.move_to = NumericControl("\x1b[%i%p1%d;%p2%dH");
  c.to_column = NumericControl("\x1b[%i%p1%dG");
  c.to_row = NumericControl("\x1b[%i%p1%dd");
  c.erase_characters = NumericControl("\x1b[%p1%dX");
  // Three ranges, three forms: 4 gives "34", 12 gives "94" (12 less 8 after the 9), and 16 or more
  // gives "38;5;N". The background does the same with 4, 10 and 48.
  c.foreground =
      NumericControl("\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m");
  c.background =
      NumericControl("\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m");
  c.default_colours = Csi("39;49m");
  c.reset = "\x1b(B" + Csi("m");
  c.bold = Csi("1m");
  c.blink = Csi("5m");
  c.underline = Csi("4m");
  c.reverse = Csi("7m");
  return c;
}

// The palette index of a cell's colour, -1 for the terminal's default and -2 for a direct RGB
// colour. The default is tested first because libvterm flags it apart from the colour's type.
int Index(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return -1;
  return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -2;
}

// One random change to the model, of the kinds the viewer makes.
void Change(TextScreen& screen, std::mt19937& random) {
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  switch (pick(0, 5)) {
    case 0: {
      const int x1 = pick(1, 78), y1 = pick(1, 23);
      // The far corner is drawn from the near one upwards, so the window is never inverted but may
      // be a single cell.
      screen.SetWindow(static_cast<std::uint8_t>(x1), static_cast<std::uint8_t>(y1),
                       static_cast<std::uint8_t>(pick(x1, 80)),
                       static_cast<std::uint8_t>(pick(y1, 25)));
      break;
    }
    case 1:
      screen.ClearWindow();
      break;
    case 2:
      screen.InsertLine();
      break;
    case 3:
      // Foregrounds run past 15 to take in the blinking forms.
      screen.SetForeground(static_cast<std::uint8_t>(pick(0, 31)));
      screen.SetBackground(static_cast<std::uint8_t>(pick(0, 7)));
      break;
    case 4: {
      std::string text;
      for (int n = pick(1, 60); n > 0; --n) {
        int byte = pick(0, 255);
        // Bell, backspace, line feed and carriage return become blanks; other control values, 27
        // among them, go to the model as they are.
        if (byte == 7 || byte == 8 || byte == 10 || byte == 13) byte = ' ';
        text += static_cast<char>(byte);
      }
      screen.WriteText(text);
      break;
    }
    case 5:
      screen.MoveCursor(static_cast<std::uint8_t>(pick(1, 80)),
                        static_cast<std::uint8_t>(pick(1, 25)));
      break;
  }
}

// Writer, model and emulator all live through the 400 frames, so a wrong idea of what is on the
// screen in one frame can show up in a later one.
TEST(FrameWriterEmulated, TheEmulatedScreenMatchesTheModelFrameAfterFrame) {
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, 1);
  VTermScreen* emulated = vterm_obtain_screen(vt);
  vterm_screen_reset(emulated, 1);
  FrameWriter writer(Xterm(), ColourDepth::kSixteen);
  // The size must agree with vterm_new above; the reset has just left the emulator blank.
  writer.Cleared(25, 80);
  TextScreen screen;
  // A fixed seed repeats the same run, so a reported frame number can be reached again.
  std::mt19937 random(1221);
  for (int frame = 0; frame < 400; ++frame) {
    for (int changes = std::uniform_int_distribution<int>(1, 6)(random); changes > 0; --changes)
      Change(screen, random);
    std::string out;
    writer.Write(screen, out);
    vterm_input_write(vt, out.data(), out.size());
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        VTermScreenCell cell;
        // The model counts from 1, libvterm from 0.
        vterm_screen_get_cell(emulated, VTermPos{row - 1, column - 1}, &cell);
        // An erased or never written cell holds 0, which looks the same as a space.
        const char32_t shown = cell.chars[0] == 0 ? U' ' : cell.chars[0];
        ASSERT_EQ(shown, Cp437ToUnicode(screen.CharAt(column, row)))
            << "frame " << frame << " at " << column << "," << row;
        const CellStyle style =
            StyleForAttribute(screen.AttributeAt(column, row), ColourDepth::kSixteen);
        // Colours matter where they show: a blank shows only its background.
        ASSERT_EQ(Index(cell.bg, false), style.default_colours ? -1 : style.background)
            << "frame " << frame << " at " << column << "," << row;
        if (shown != U' ') {
          ASSERT_EQ(Index(cell.fg, true), style.default_colours ? -1 : style.foreground)
              << "frame " << frame << " at " << column << "," << row;
          ASSERT_EQ(cell.attrs.blink != 0, style.blink);
        }
      }
    }
    // Drawing moves the emulator's cursor about, so each frame must also end with it where the
    // model has it.
    VTermPos cursor;
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
    ASSERT_EQ(cursor.row + 1, screen.CursorScreenRow()) << "frame " << frame;
    ASSERT_EQ(cursor.col + 1, screen.CursorScreenColumn()) << "frame " << frame;
  }
  vterm_free(vt);
}

}  // namespace
}  // namespace tipview
