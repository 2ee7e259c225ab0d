#include "run_viewer.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "command_line.h"
#include "cp437.h"
#include "random_draw.h"
#include "settings_file.h"
#include "stop_with_error.h"
#include "tip_layout.h"
#include "tip_library.h"
#include "tip_page.h"

namespace tipview {

namespace {

constexpr std::uint32_t kAtScreenSave = 0x00110001;
constexpr std::uint8_t kEsc = 27;
constexpr std::size_t kBodyLinesShown = 16;

// A terminal with nothing to show and no keys: the run ends at the first key read.
class NoTerminal final : public Terminal {
 public:
  void Show(const TextScreen&) override {}
  PcKey ReadKey() override { return PcKey{.kind = PcKey::Kind::kEndOfInput}; }
  void DiscardKeys() override {}
  void Beep() override {}
  Clock::time_point Now() override { return Clock::now(); }
  void SleepUntil(Clock::time_point) override {}
  bool TakeBreakRequest() override { return false; }
  void Finish(const TextScreen&) override {}
};

std::string TrimTrailingSpaces(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
}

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

int RunPlainPage(std::span<const char* const> arguments, std::FILE* out, bool utf8) {
  NoTerminal terminal;
  Console console(terminal);
  RunState state;
  StartUp(state, console, arguments);
  FetchTip(state.library, state.RandomMode != 0, state.TipIndex, state.tip_lines);
  LayoutTip(state.tip_lines, state.page_lines);

  std::size_t shown = kBodyLinesShown;
  while (shown > 0 && state.page_lines[shown - 1].empty()) --shown;
  std::vector<std::string> lines;
  lines.push_back(std::string(kBanner) + std::to_string(state.TipIndex));
  for (std::size_t k = 0; k < shown; ++k) lines.push_back(TrimTrailingSpaces(state.page_lines[k]));
  lines.push_back(std::string(kVersionLabel) + std::string(kVersion));
  // Each line becomes glyphs on its own, so that every byte of the tip, control codes
  // included, is shown as a character and only the line ends are controls.
  std::string text;
  for (const std::string& line : lines)
    text += (utf8 ? Cp437ToUtf8(line) : Cp437ToPlainAscii(line)) + "\n";
  std::fputs(text.c_str(), out);
  std::fflush(out);
  EndRun(state, console);
  return 0;
}

}  // namespace tipview
