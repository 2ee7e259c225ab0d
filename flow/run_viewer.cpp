#include "run_viewer.h"

#include <cstdio>
#include <new>

#include "command_line.h"
#include "error_numbers.h"
#include "location_codes.h"
#include "locks.h"
#include "next_page.h"
#include "paths.h"
#include "random_draw.h"
#include "safe_text.h"
#include "settings_file.h"
#include "signals_held.h"
#include "stop_with_error.h"

namespace tipview {

namespace {

constexpr std::uint8_t kEsc = 27;

}  // namespace

void LoadRunSettings(RunState& state, std::span<const char* const> arguments,
                     const LockPause& pause) {
  state.random_mode = RandomModeFor(arguments);
  // The clock is read, and the local time zone with it, only where a tip is drawn at random.
  if (state.random_mode) SeedRandom(state.library.random_seed);
  state.library.tip_file_name.Assign(kTipFileName);
  state.directory = DataDirectory();
  state.library.directory = state.directory;
  StopOnFailure(LoadSettings(state.directory, state.settings_file, state.settings, pause,
                             &state.settings_reading));
}

void StartUp(RunState& state, Console& console, std::span<const char* const> arguments) {
  state.start_row = static_cast<std::uint8_t>(console.CursorRow());
  state.screen_save.reset(new (std::nothrow) TextScreen::Cells);
  if (!state.screen_save)
    StopWithError(error_number::kNoMemory, location::kScreenSave,
                  "no memory for the screen's copy");
  *state.screen_save = console.Screen().ScreenCells();
  // A wait for the settings' lock keeps the terminal's signals and Ctrl-C acting.
  LoadRunSettings(state, arguments, [&console] {
    console.Pause(static_cast<std::uint16_t>(kLockRetryPause.count()));
    console.CheckBreak();
    return true;
  });
}

void SaveRunSettings(RunState& state, const FileCalls& calls) {
  if (state.random_mode || state.settings_reading.odd_line_ends) return;
  // The save finishes or fails whole: a Ctrl-C, SIGTERM or hangup meanwhile acts once it is
  // done, or ends a wait for the lock at once, with nothing written.
  const SignalsHeld held;
  bool unlocked = false;
  StopOnFailure(SaveSettings(state.settings, state.directory, state.settings_file, calls,
                             held.Pause(), &unlocked));
  if (unlocked) state.settings_reading.unlocked = true;
}

std::string SettingsWarnings(const RunState& state) {
  const SettingsReading& reading = state.settings_reading;
  const std::string file = NameInDirectory(state.settings_file, state.directory);
  std::string said;
  if (reading.odd_line_ends)
    said =
        "tipview: " + SafeText(LineEndsWarning(file, DisplayDirectory(state.directory), reading));
  if (reading.unlocked)
    said += (said.empty() ? "" : "\n") + std::string("tipview: the file system of ") +
            SafeText(file) + " takes no locks, so it was read and written without one";
  return said;
}

void EndRun(RunState& state, Console& console, const FileCalls& calls) {
  console.PutCells(*state.screen_save);
  console.SetWindow(1, 1, TextScreen::kColumns, TextScreen::kRows);
  console.MoveCursor(1, state.start_row);
  console.SetBackground(0);
  console.ClearToLineEnd();
  console.Finish();
  SaveRunSettings(state, calls);
}

int RunViewer(std::span<const char* const> arguments, Terminal& terminal, const FileCalls& calls,
              std::string* said_after) {
  terminal.RequireWhole(kFrameRect, TooSmallNotice());
  Console console(terminal);
  RunState state;
  StartUp(state, console, arguments);
  if (said_after) *said_after = SettingsWarnings(state);
  std::uint8_t last_key = 0;
  // The number saved is that of the last page the user saw: a page a terminal too small
  // for it never showed does not count as read.
  std::int16_t seen_index = state.settings.tip_index;
  do {
    DrawPage(NextPage(state), state.settings.colours, state.frame_chars, console);
    last_key = console.GetKey();
    if (console.FrameSeen()) seen_index = state.settings.tip_index;
  } while (last_key != kEsc);
  state.settings.tip_index = seen_index;
  EndRun(state, console, calls);
  if (said_after) *said_after = SettingsWarnings(state);
  return 0;
}

}  // namespace tipview
