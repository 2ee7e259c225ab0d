#pragma once

#include "page_geometry.h"
#include "short_string.h"
#include "tip_types.h"

namespace tipview {

// The line being built while a tip is laid out.
using WorkLine = ShortString<kTipLineCapacity>;

// Sets a tip for the page: its words in order, filled greedily into lines of at most 40
// characters, every line but the last justified to exactly 40. Entries after the last page
// line are empty. The result depends on the tip lines alone.
void LayoutTip(const TipLines& tip_lines, PageLines& page_lines);

// How many page lines a layout fills: up to the last one that is not empty.
std::size_t PageLinesUsed(const PageLines& page_lines);
// The same for a tip's layout, told without making it.
std::size_t PageLinesFilled(const TipLines& tip_lines);

// Whether a tip surely fits the page's 15 whole lines, told from its length alone: a quick
// answer that spares most tips their layout. False says only that the layout must tell.
bool SurelyFitsWholeLines(const TipLines& tip_lines);
// The page lines a tip's layout fills where they are more than the 15 whole lines, else 0:
// the quick answer first, the composition only where it cannot tell.
std::size_t PageLinesPastWholeLines(const TipLines& tip_lines);

// Widens a line of at most 40 characters to exactly 40 by doubling its runs of spaces, pass
// after pass from the left. Trailing spaces go first. A line left with no space cannot be
// widened and stays as it is.
void JustifyLine(WorkLine& line);

}  // namespace tipview
