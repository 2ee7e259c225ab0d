#pragma once

#include "console.h"
#include "run_state.h"

namespace tipview {

// The product texts on every page.
inline constexpr std::string_view kBanner = "Orvandelmire Tip of the Day....#";
inline constexpr std::string_view kVersionLabel = "Kestrane version ";
inline constexpr std::string_view kVersion = "1.4";
inline constexpr std::string_view kPrompt = "ESC to exit, any other key for more...";
// Page lines 1 to 16 are shown; the version line stands over the sixteenth.
inline constexpr std::size_t kBodyLinesShown = 16;

// Fetches the next tip and draws its page: the frame, the banner with the tip's number, the
// laid-out tip, the version line and the prompt.
void DrawTipPage(RunState& state, Console& console);

}  // namespace tipview
