#pragma once

#include <signal.h>

#include <optional>
#include <utility>

#include "key_decoder.h"
#include "terminal_interface.h"

namespace tipview {

// Reads the terminal's key bytes into the decoder's queue, each piece with the time it
// arrived: at every wait and whenever the driver draws, so the terminal's own input buffer
// never fills and a Ctrl-C behind any amount of typed-ahead keys reaches the terminal's
// signal at once. Once the queue ends in an ESC that nothing followed within the escape
// delay, the run will end at that ESC: what is typed after it is left in the terminal for
// whoever reads it next (the shell), unless a break can only be read as a byte.
class KeyReader {
 public:
  KeyReader(int fd, KeyDecoder decoder);

  enum class Event {
    kKey,         // a key, in the argument
    kDeadline,    // the deadline has passed
    kSignal,      // a signal came in, or the break or stop byte: the caller looks at them
    kEndOfInput,  // the terminal has closed or hung up, and every key before it is taken
  };
  // Waits, with `wait_mask` as the signal mask, until a key is whole (when `key` is given),
  // the deadline (if any) passes or a signal comes in. Keys keep being read meanwhile.
  Event Wait(const std::optional<Clock::time_point>& deadline, PcKey* key,
             const sigset_t* wait_mask);
  // The bytes of the key the last kKey gave, until the next read.
  std::string_view LastKeyBytes() const { return decoder_.LastKeyBytes(); }
  // Reads what has arrived, without waiting.
  void Pump();
  // Drops every key typed but not yet taken, the terminal's buffer included.
  void Discard();
  // True once when the break byte has been read since the last call. What follows it is
  // not taken as keys.
  bool TakeBreak() { return std::exchange(break_read_, false); }
  // The byte that is the break request where the terminal sends no signal for it, or -1.
  void SetBreakByte(int break_byte) { break_byte_ = break_byte; }
  // True once when a read was refused because another job has the terminal.
  bool TakeRefused() { return std::exchange(refused_, false); }
  // True once when the stop byte has been read since the last call.
  bool TakeStop() { return std::exchange(stop_read_, false); }
  // The byte that is the stop key, read as a key so that the terminal is handed back before
  // anything stops; -1 where the stop key is an ordinary key.
  void SetStopByte(int stop_byte) { stop_byte_ = stop_byte; }

 private:
  // Reads once from a readable terminal.
  void ReadAvailable();
  // Whether the terminal is to be read now: not once it has ended, nor past the ESC that
  // ends the run.
  bool Reading() const;

  // The fewest bytes of one read that are a burst no hand types: the viewer reads whenever
  // input is there, at least every 10 ms of its animation, so keys typed by hand (at most
  // some 20 a second) or repeated (some 30 a second) come a byte or a key sequence a read;
  // even a lagging link that holds keys back for half a second gives fewer than this.
  static constexpr std::size_t kBurst = 16;
  // Pieces of one paste come closer together than this; no hand follows a paste so fast.
  static constexpr Clock::duration kPasteGap = std::chrono::milliseconds(100);

  int fd_;
  KeyDecoder decoder_;
  bool unmarked_paste_ = false;           // the last read was (part of) an unmarked paste
  Clock::time_point last_paste_piece_{};  // when it came
  Clock::time_point last_arrival_{};
  bool ended_ = false;
  int break_byte_ = -1;
  bool break_read_ = false;
  int stop_byte_ = -1;
  bool stop_read_ = false;
  bool refused_ = false;
};

}  // namespace tipview
