#pragma once

#include "run_state.h"
#include "tip_page.h"

namespace tipview {

// Fetches the next tip, lays it out and composes its page. The body refers to the state's
// page lines.
PageText NextPage(RunState& state);

}  // namespace tipview
