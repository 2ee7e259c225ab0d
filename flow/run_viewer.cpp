#include "run_viewer.h"

#include <new>

#include "command_line.h"
#include "random_draw.h"
#include "settings_file.h"
#include "stop_with_error.h"
#include "tip_page.h"

namespace tipview {

namespace {

constexpr std::uint32_t kAtScreenSave = 0x00110001;
constexpr std::uint8_t kEsc = 27;

}  // namespace

void StartUp(RunState& state, Console& console, std::span<const char* const> arguments) {
  state.StartRow = static_cast<std::uint8_t>(console.Screen().CursorRow());
  state.ScreenSave.reset(new (std::nothrow) TextScreen::Cells);
  if (!state.ScreenSave) StopWithError(error_number::kNoMemory, kAtScreenSave);
  SeedRandom(state.library.RandomSeed);
  state.library.TipFileName.Assign("tips.ran");
  *state.ScreenSave = console.Screen().ScreenCells();
  const Settings settings = LoadSettings();
  state.TipIndex = settings.TipIndex;
  state.colours = settings.colours;
  state.RandomMode = RandomModeFor(arguments) ? 1 : 0;
}

void EndRun(RunState& state, Console& console, const FileCalls& calls) {
  TextScreen& screen = console.Screen();
  screen.ScreenCells() = *state.ScreenSave;
  screen.SetWindow(1, 1, TextScreen::kColumns, TextScreen::kRows);
  screen.MoveCursor(1, state.StartRow);
  screen.SetBackground(0);
  screen.ClearToLineEnd();
  console.Finish();
  if (state.RandomMode == 0) SaveSettings(Settings{state.TipIndex, state.colours}, calls);
}

int RunViewer(std::span<const char* const> arguments, Terminal& terminal, const FileCalls& calls) {
  Console console(terminal);
  RunState state;
  StartUp(state, console, arguments);
  do {
    DrawTipPage(state, console);
    state.last_key = console.GetKey();
  } while (state.last_key != kEsc);
  EndRun(state, console, calls);
  return 0;
}

}  // namespace tipview
