/*
 * Passes one tip through the run state's buffers, tip lines first, then page lines; a failed fetch
 * stops before either is used.
 */
#include "next_page.h"

#include "stop_with_error.h"
#include "tip_layout.h"
#include "tip_library.h"

namespace tipview {

PageText NextPage(RunState& state) {
  StopOnFailure(
      FetchTip(state.library, state.random_mode, state.settings.tip_index, state.tip_lines));
  LayoutTip(state.tip_lines, state.page_lines);
  return ComposePage(state.settings.tip_index, state.page_lines);
}

}  // namespace tipview
