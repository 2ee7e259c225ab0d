#include "plain_page.h"

#include <cerrno>

#include "error_numbers.h"
#include "error_words.h"
#include "location_codes.h"
#include "next_page.h"
#include "run_state.h"
#include "run_viewer.h"
#include "settings_file.h"
#include "signals_held.h"
#include "stop_with_error.h"

namespace tipview {

int RunPlainPage(std::span<const char* const> arguments, std::FILE* out, bool utf8,
                 std::string* said_after) {
  RunState state;
  LoadRunSettings(state, arguments);
  if (said_after) *said_after = SettingsWarnings(state);
  const std::string text = PlainPageText(NextPage(state), utf8);
  // A page that did not arrive (a full disk, a closed output) is no page shown: the walk
  // does not move on past it.
  errno = 0;
  if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
    const int error = errno != 0 ? errno : EIO;
    StopWithError(ErrorNumberFor(error), location::kPlainPage,
                  "cannot write the page: " + SystemErrorInWords(error) + " (nothing saved)");
  }
  SaveRunSettings(state);  // as after ESC
  if (said_after) *said_after = SettingsWarnings(state);
  return 0;
}

}  // namespace tipview
