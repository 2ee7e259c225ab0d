#include "plain_page.h"

#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "cp437.h"
#include "run_state.h"
#include "run_viewer.h"
#include "tip_layout.h"
#include "tip_library.h"
#include "tip_page.h"

namespace tipview {

namespace {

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
