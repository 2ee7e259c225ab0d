#pragma once

#include <span>

#include "console.h"
#include "file_calls.h"
#include "locks.h"
#include "run_state.h"
#include "terminal_interface.h"

namespace tipview {

// The part of start-up that needs no screen: the random draw seeded, the settings read, the
// mode set from the command line.
// `pause` is what a wait for the settings file's lock does between tries.
void LoadRunSettings(RunState& state, std::span<const char* const> arguments,
                     const LockPause& pause = {});
// Start-up: the start row and the screen saved, then the settings and the mode.
void StartUp(RunState& state, Console& console, std::span<const char* const> arguments);
// The end after ESC: the screen put back with the start row cleared, the terminal handed
// back and, in sequential mode, the settings written.
void EndRun(RunState& state, Console& console, const FileCalls& calls = {});
// In sequential mode, the settings written whole, or not at all where the file's line ends
// are not CR LF throughout: what was misread must not be saved over what the user wrote.
// Notes in the state a save the file system took without locks.
void SaveRunSettings(RunState& state, const FileCalls& calls = {});
// What the user is told once the terminal is theirs again, however the run ends: where the
// settings file's line ends are not CR LF throughout, that nothing was saved, what was
// read and the command that mends it; where the file system takes no locks, that once.
// Empty where there is nothing to say.
std::string SettingsWarnings(const RunState& state);

// The whole run on a terminal: tip pages until ESC. Returns the exit code; a failure or a
// break request leaves by exception (RunStopped, BreakRequest, RunEnded).
// `calls` writes the settings file; tests hand in failing ones. `said_after`, where given,
// gets what is to be told once the terminal is the user's again (SettingsWarnings), as soon
// as it is known, so that every way out can tell it.
int RunViewer(std::span<const char* const> arguments, Terminal& terminal,
              const FileCalls& calls = {}, std::string* said_after = nullptr);

}  // namespace tipview
