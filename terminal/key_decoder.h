#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "terminal_interface.h"

namespace tipview {

// Turns the bytes a terminal sends for keys into PC keys, in the order they were typed.
// Holds what has been read and not yet taken, up to kCapacity bytes, each piece with the
// time it arrived: bytes that came more than the escape delay after the piece before them
// are never part of the same key, however long they waited to be decoded. No I/O.
class KeyDecoder {
 public:
  // How long after an ESC the bytes that follow still belong to it, unless the user says
  // otherwise (ESCDELAY): long enough for a sequence over a slow link, short enough that ESC
  // alone feels instant.
  static constexpr Clock::duration kStandardEscapeDelay = std::chrono::milliseconds(25);

  // Typed-ahead keys kept, so memory stays bounded however much is typed: where it is full,
  // the oldest ordinary keys make room for what comes; an ESC or a Ctrl-C is never dropped.
  static constexpr std::size_t kCapacity = std::size_t{64} * 1024;

  // What a terminal that marks pastes (bracketed paste) sends around one.
  static constexpr std::string_view kPasteStart = "\x1b[200~";
  static constexpr std::string_view kPasteEnd = "\x1b[201~";
  // A paste is one action of the user, so one key: one page. It is the space bar's.
  static constexpr PcKey kPasteKey{.character = ' '};

  // A byte sequence of the terminal's (from terminfo, say) and the key it stands for.
  struct Sequence {
    std::string bytes;
    PcKey key;
  };
  // `utf8`: characters beyond ASCII arrive as UTF-8; otherwise each such byte is one key.
  // `escape_delay`: how long after a piece the next may come and still be part of its key.
  KeyDecoder(std::vector<Sequence> sequences, bool utf8,
             Clock::duration escape_delay = kStandardEscapeDelay);

  // Adds bytes as read from the terminal, as one piece that arrived at `arrival`. The bytes
  // of a marked paste are dropped as they come, however many, and the paste is one key.
  void Feed(std::string_view bytes, Clock::time_point arrival = {});
  // Adds a paste that the terminal did not mark (a burst no hand can type) as one key.
  void FeedPaste(Clock::time_point arrival = {});
  // Within a marked paste whose end has not come yet.
  bool InPaste() const { return in_paste_; }

  enum class Status { kKey, kIncomplete, kEmpty };
  // Takes the next key. Bytes that may be the start of a longer key (a lone ESC, part of a
  // sequence or of a character) give kIncomplete while `more_may_follow` (more bytes may
  // still come within the escape delay of the last piece) and nothing later is held; once
  // nothing more is coming they are taken for what they are: a lone ESC is ESC, ESC with
  // one more byte is Alt and that key, and ESC before a whole key sequence is Alt and that
  // key. Every complete sequence is a key: one that names no PC key is a key without a
  // character all the same.
  Status Next(bool more_may_follow, PcKey& key);
  // Whether the last byte held is an ESC that nothing followed within the escape delay, as
  // of `now`: it is an ESC key whatever comes after it.
  bool EndsInSettledEscape(Clock::time_point now) const;

  // The bytes of the key the last kKey took, until the next Feed or Clear.
  std::string_view LastKeyBytes() const {
    return std::string_view(held_).substr(last_key_start_, front_ - last_key_start_);
  }

  Clock::duration EscapeDelay() const { return escape_delay_; }

  // Drops every byte held.
  void Clear();
  bool Empty() const { return front_ == held_.size(); }

 private:
  // One read's bytes: where they end in `held_`, and when they came.
  struct Piece {
    std::size_t end;
    Clock::time_point arrival;
  };
  // Where the bytes that may form one key with the first one held end: at the first piece
  // that came more than the escape delay after the one before it.
  std::size_t KeyWindowEnd(std::size_t from) const;
  // Adds bytes to those held, as one piece, the oldest ordinary keys dropped for room.
  void Hold(std::string_view bytes, Clock::time_point arrival);
  // Drops at least `needed` bytes of the oldest keys held that are neither ESC nor Ctrl-C.
  void MakeRoom(std::size_t needed);

  enum class Step { kKey, kSkipped, kIncomplete };
  Step Decode(std::string_view held, bool more_may_follow, PcKey& key, std::size_t& used) const;
  Step AfterEscape(std::string_view held, bool more_may_follow, PcKey& key,
                   std::size_t& used) const;
  Step EscapeSequence(std::string_view held, bool more_may_follow, PcKey& key,
                      std::size_t& used) const;
  Step EscapePrefixed(std::string_view held, bool more_may_follow, PcKey& key,
                      std::size_t& used) const;
  Step ControlSequence(std::string_view held, bool more_may_follow, PcKey& key,
                       std::size_t& used) const;

  std::vector<Sequence> sequences_;
  bool utf8_;
  Clock::duration escape_delay_;
  std::string held_;
  std::deque<Piece> pieces_;        // those not wholly taken, in order
  std::size_t front_ = 0;           // the first byte not yet taken
  std::size_t last_key_start_ = 0;  // where the bytes of the key taken last begin
  bool in_paste_ = false;           // within a marked paste, its bytes dropped as they come
  std::string paste_tail_;          // its last bytes, where its end mark may have begun
};

}  // namespace tipview
