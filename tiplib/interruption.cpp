/*
 * Installs one handler for three signals while an object lives; Pending polls what it recorded,
 * and the destructor restores the old actions.
 */
#include "interruption.h"

#include <signal.h>

#include <atomic>

namespace tipview {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// tiplib's only global: the signal its handler recorded.
std::atomic<int> g_interrupting_signal{0};

void Record(int signal_number) {
  int none = 0;
  // Succeeds only from 0, so the first signal stays: SIGTERM after SIGINT changes nothing.
  g_interrupting_signal.compare_exchange_strong(none, signal_number);
}

}  // namespace

Interruption::Interruption() {
  for (int i = 0; i < 3; ++i) {
    struct sigaction action = {};
    action.sa_handler = Record;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a read waiting for input returns
    replaced_[i] = sigaction(kSignals[i], &action, &previous_[i]) == 0;
    if (replaced_[i] && previous_[i].sa_handler == SIG_IGN) {
      sigaction(kSignals[i], &previous_[i], nullptr);
      replaced_[i] = false;
    }
  }
}

Interruption::~Interruption() {
  for (int i = 0; i < 3; ++i)
    if (replaced_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
  // Raised once the old actions are back, so it meets them and not Record; the exchange leaves 0
  // for a later object.
  if (const int signal_number = g_interrupting_signal.exchange(0)) raise(signal_number);
}

int Interruption::Pending() {
  return g_interrupting_signal.load();
}

}  // namespace tipview
