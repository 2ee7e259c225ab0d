#pragma once

#include <termios.h>

namespace tipview {

// The terminal's modes: the user's, saved, and ours applied over them for the run. Keys
// arrive one at a time without echo, Enter as 13; no flow control, so Ctrl-S and Ctrl-Q are
// keys; no quit character, so Ctrl-\ is one too; the stop key read as a byte. Output is
// left as the user had it.
class TtyModes {
 public:
  // Saves the modes of the terminal on `fd` and applies ours. False where it has none.
  bool Take(int fd);
  // After a stop or a continue: the modes as they are now become the user's (the shell may
  // have changed them meanwhile), unless they are still ours, and ours are applied again;
  // whether keys make signals and whether the run may stop are decided again.
  void TakeAgain();
  // Puts the user's modes back. Harmless twice.
  void Restore();
  // Whether the terminal still holds the modes we applied: no one (a shell that took it
  // back) has set modes of their own since.
  bool StillOurs() const;

  const termios& UserModes() const { return user_; }
  // Whether Ctrl-C reaches us as a signal from the terminal. Only a terminal that is our
  // controlling one, with us in its foreground, sends it; otherwise the terminal's signal
  // characters are switched off and Ctrl-C arrives as its byte, BreakByte().
  bool SignalsFromKeys() const { return signals_from_keys_; }
  // Whether the run may stop: only where a shell can take the terminal back and continue the
  // job later.
  bool StopAllowed() const { return stop_allowed_; }
  // The stop key's byte (the user's, Ctrl-Z as a rule) where the run may stop; -1 where it
  // is an ordinary key.
  int StopByte() const;
  // The byte of the break request where it arrives as a key; -1 where it is a signal.
  int BreakByte() const;

 private:
  void Apply();
  void ApplyFor(bool foreground);
  static bool SameModes(const termios& a, const termios& b);

  int fd_ = -1;
  termios user_{};
  termios ours_{};  // as last applied
  bool applied_ = false;
  bool signals_from_keys_ = true;
  bool stop_allowed_ = true;
};

}  // namespace tipview
