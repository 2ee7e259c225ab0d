#include "plain_page.h"

#include "run_state.h"
#include "run_viewer.h"
#include "settings_file.h"
#include "tip_page.h"

namespace tipview {

int RunPlainPage(std::span<const char* const> arguments, std::FILE* out, bool utf8) {
  RunState state;
  LoadRunSettings(state, arguments);
  const std::string text = PlainPageText(NextPage(state), utf8);
  std::fputs(text.c_str(), out);
  std::fflush(out);
  if (!state.RandomMode) SaveSettings(state.settings, state.directory, state.settings_file);
  return 0;
}

}  // namespace tipview
