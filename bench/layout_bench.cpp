// Time per layout of a tip: a full eight-line tip, and the worst case of 640 empty words.
#include <benchmark/benchmark.h>

#include <string>

#include "tip_layout.h"

namespace {

tipview::TipLines FullTip() {
  const char* lines[] = {
      "Save your work often and keep a copy of every important file on a second disk. ",
      "A few seconds now can spare you hours later, when a disk fails or a file is lost",
      "to a slip of the hand. Keep the copies somewhere else too: a fire or a thief can",
      "take the computer and the disk beside it in one go. Test the copies now and then",
      "by bringing one file back, so you know that the day you need them they will work",
      "as you expect. Name the copies by date, keep several, and throw the oldest away ",
      "only when a newer one has been checked. A little order in this saves a lot later",
      "and lets you sleep at night, which is worth more than the time it takes to do it",
  };
  tipview::TipLines tip;
  // The bound is written out by hand, so it has to change together with the number of strings in
  // the array above.
  for (std::size_t i = 0; i < 8; ++i) tip[i].Assign(lines[i]);
  return tip;
}

void BM_LayoutFullTip(benchmark::State& state) {
  // Built before the loop, so filling the tip is not part of the measured time.
  const tipview::TipLines tip = FullTip();
  tipview::PageLines page;
  for (auto _ : state) {
    tipview::LayoutTip(tip, page);
    // Nothing else reads the page, so this keeps the compiler from dropping the layout as dead
    // work.
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_LayoutFullTip);

void BM_LayoutEmptyWords(benchmark::State& state) {
  tipview::TipLines tip;
  // A line of 80 spaces has no letters at all; eight such lines give the 640 empty words, 8 * 80.
  for (auto& line : tip) line.Assign(std::string(80, ' '));
  // One page serves all iterations, so its construction is not timed and each layout writes into
  // the page the last one left.
  tipview::PageLines page;
  for (auto _ : state) {
    tipview::LayoutTip(tip, page);
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_LayoutEmptyWords);

}  // namespace

BENCHMARK_MAIN();
