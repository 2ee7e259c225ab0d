// The console model on arbitrary operations: the cursor stays inside the window, nothing is
// written outside the window, and the cell memory is never overrun (the sanitizers see to it).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tipview::TextScreen screen;
  std::size_t at = 0;
  auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  while (at < size) {
    const tipview::TextScreen::Cells before = screen.ScreenCells();
    const tipview::TextScreen::Window window = screen.CurrentWindow();
    switch (next() % 11) {
      case 0: {
        const std::uint8_t x1 = next(), y1 = next(), x2 = next(), y2 = next();
        screen.SetWindow(x1, y1, x2, y2);
        break;
      }
      case 1:
        screen.ClearWindow();
        break;
      case 2:
        screen.ClearToLineEnd();
        break;
      case 3:
        screen.InsertLine();
        break;
      case 4: {
        const std::uint8_t column = next(), row = next();
        screen.MoveCursor(column, row);
        break;
      }
      case 5:
        screen.SetForeground(next());
        break;
      case 6:
        screen.SetBackground(next());
        break;
      case 7: {
        std::string text;
        for (int n = next() % 200; n > 0 && at < size; --n) text += static_cast<char>(next());
        screen.WriteText(text);
        break;
      }
      case 8:
        screen.WriteText(std::to_string(
            static_cast<std::int32_t>(next() << 24 | next() << 16 | next() << 8 | next())));
        break;
      case 9:
        screen.WriteLineEnd();
        break;
      case 10:
        screen.TakeBeeps();
        break;
    }
    const tipview::TextScreen::Window& now = screen.CurrentWindow();
    if (screen.CursorColumn() < 1 || screen.CursorColumn() > now.Width() ||
        screen.CursorRow() < 1 || screen.CursorRow() > now.Height())
      std::abort();
    // Only cells of the window the operation ran in may change; the two cells past the
    // screen never do.
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        const bool inside = column >= window.left && column <= window.right && row >= window.top &&
                            row <= window.bottom;
        const std::size_t offset = static_cast<std::size_t>((row - 1) * 160 + (column - 1) * 2);
        if (!inside && (before[offset] != screen.ScreenCells()[offset] ||
                        before[offset + 1] != screen.ScreenCells()[offset + 1]))
          std::abort();
      }
    for (std::size_t i = 4000; i < 4004; ++i)
      if (before[i] != screen.ScreenCells()[i]) std::abort();
  }
  return 0;
}
