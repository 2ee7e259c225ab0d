/*
 * Composes one page as text from the run state: the fetch fills the tip lines, the layout turns
 * those into page lines, and the page takes its body from them.
 */
#include "next_page.h"

#include "tip_layout.h"
#include "tip_library.h"

namespace tipview {

PageText NextPage(RunState& state) {
  FetchTip(state.library, state.random_mode, state.settings.tip_index, state.tip_lines);
  LayoutTip(state.tip_lines, state.page_lines);
  PageText page;
  page.banner = std::string(kBanner) + std::to_string(state.settings.tip_index);
  for (std::size_t k = 0; k < kBodyLinesShown; ++k) page.body[k] = state.page_lines[k];
  page.version_line = std::string(kVersionLabel) + std::string(kVersion);
  return page;
}

}  // namespace tipview
