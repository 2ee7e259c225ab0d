#include "interruption.h"

#include <signal.h>

#include <atomic>

#include "signal_dispositions.h"

namespace tipview {

namespace {

// The signal tiplib's handler recorded: global because the handler must reach it.
std::atomic<int> g_interrupting_signal{0};

void Record(int signal_number) {
  int none = 0;
  g_interrupting_signal.compare_exchange_strong(none, signal_number);
}

}  // namespace

Interruption::Interruption() {
  struct sigaction action = {};
  action.sa_handler = Record;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a read waiting for input returns
  ForEachEndingSignal([&](int s) { SignalDispositions::Take(s, action); });
}

Interruption::~Interruption() {
  SignalDispositions::PutBackAll();
  if (const int signal_number = g_interrupting_signal.exchange(0)) raise(signal_number);
}

int Interruption::Pending() {
  return g_interrupting_signal.load();
}

}  // namespace tipview
