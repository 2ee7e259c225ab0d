/*
 * Swaps signal actions and remembers the replaced ones in one process-wide table indexed by signal
 * number. Take fills a slot, Taken and Found read it, and PutBackFound and PutBackAll reinstall
 * from it. SetForTheProcess and DefaultMeanwhile call sigaction directly and leave the table
 * alone.
 */
#include "signal_dispositions.h"

#include <array>
#include <cstddef>

namespace tipview {

namespace {

// What the program found, and whether it put its own in place: read by signal handlers,
// written only outside them.
struct Table {
  std::array<struct sigaction, kSignalSlots> found{};
  std::array<bool, kSignalSlots> taken{};
};
Table g_dispositions;

// Refuses 0 and negative numbers too, so slot 0 stays unused and the casts to size_t behind this
// test cannot wrap.
bool InTable(int signal_number) {
  return signal_number > 0 && signal_number < kSignalSlots;
}

}  // namespace

bool SignalDispositions::Take(int signal_number, const struct sigaction& action,
                              bool even_if_ignored) {
  if (!InTable(signal_number)) return false;
  const auto slot = static_cast<std::size_t>(signal_number);
  struct sigaction before {};
  if (sigaction(signal_number, &action, &before) != 0) return false;
  // The call above both installs ours and reports the old action, so a signal found ignored needs
  // a second call to restore it; its slot is left as it was.
  if (!even_if_ignored && before.sa_handler == SIG_IGN) {
    sigaction(signal_number, &before, nullptr);
    return false;
  }
  // Taken again after PutBackFound: what was found is what stood there then.
  g_dispositions.found[slot] = before;
  g_dispositions.taken[slot] = true;
  return true;
}

bool SignalDispositions::Taken(int signal_number) {
  return InTable(signal_number) && g_dispositions.taken[static_cast<std::size_t>(signal_number)];
}

const struct sigaction& SignalDispositions::Found(int signal_number) {
  static const struct sigaction kDefault = {};  // SIG_DFL
  return InTable(signal_number) ? g_dispositions.found[static_cast<std::size_t>(signal_number)]
                                : kDefault;
}

void SignalDispositions::PutBackFound(int signal_number) {
  if (Taken(signal_number)) sigaction(signal_number, &Found(signal_number), nullptr);
}

void SignalDispositions::PutBackAll() {
  for (int s = 1; s < kSignalSlots; ++s) {
    PutBackFound(s);
    // Cleared only after PutBackFound, which acts on nothing but a signal still marked taken.
    g_dispositions.taken[static_cast<std::size_t>(s)] = false;
  }
}

void SignalDispositions::SetForTheProcess(int signal_number, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

// Each object keeps the replaced action itself, so nested ones for one signal must end in reverse
// order.
SignalDispositions::DefaultMeanwhile::DefaultMeanwhile(int signal_number)
    : signal_number_(signal_number) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number_, &action, &before_);
}

SignalDispositions::DefaultMeanwhile::~DefaultMeanwhile() {
  sigaction(signal_number_, &before_, nullptr);
}

}  // namespace tipview
