#pragma once

#include <cstdint>
#include <string>

#include "settings_file.h"
#include "stop_with_error.h"
#include "tip_library.h"

namespace tipview::testing {

// The data files' calls as the run makes them: a failure stops it (RunStopped), as the edge
// of the run turns it into a stop, so that a test sees the number, the location code and the
// words a user is shown.

inline Settings ReadOrStop(ByteReader& reader, const std::string& where = kSettingsFileName,
                           SettingsReading* reading = nullptr) {
  Settings settings;
  StopOnFailure(ReadSettings(reader, settings, where, reading));
  return settings;
}

inline Settings LoadOrStop(const std::string& directory, std::string& found,
                           const LockPause& pause = {}, SettingsReading* reading = nullptr) {
  Settings settings;
  StopOnFailure(LoadSettings(directory, found, settings, pause, reading));
  return settings;
}

// Whether the file system took no locks.
inline bool SaveOrStop(const Settings& settings, const std::string& directory,
                       const std::string& name, const FileCalls& calls = {},
                       const LockPause& pause = {}) {
  bool unlocked = false;
  StopOnFailure(SaveSettings(settings, directory, name, calls, pause, &unlocked));
  return unlocked;
}

inline void FetchOrStop(TipLibraryState& library, bool random_mode, std::int16_t& tip_index,
                        TipLines& tip_lines) {
  StopOnFailure(FetchTip(library, random_mode, tip_index, tip_lines));
}

}  // namespace tipview::testing
