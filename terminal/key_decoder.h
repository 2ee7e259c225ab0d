#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "terminal_interface.h"

namespace tipview {

// Turns the bytes a terminal sends for keys into PC keys, in the order they were typed.
// Holds what has been read and not yet taken, up to kCapacity bytes. No I/O.
class KeyDecoder {
 public:
  // Typed-ahead keys kept; bytes read past this are dropped, so memory stays bounded
  // however much is pasted.
  static constexpr std::size_t kCapacity = std::size_t{64} * 1024;

  // A byte sequence of the terminal's (from terminfo, say) and the key it stands for.
  struct Sequence {
    std::string bytes;
    PcKey key;
  };
  // `utf8`: characters beyond ASCII arrive as UTF-8; otherwise each such byte is one key.
  KeyDecoder(std::vector<Sequence> sequences, bool utf8);

  // Adds bytes as read from the terminal.
  void Feed(std::string_view bytes);

  enum class Status { kKey, kIncomplete, kEmpty };
  // Takes the next key. Bytes that may be the start of a longer key (a lone ESC, part of a
  // sequence or of a character) give kIncomplete while `more_may_follow`; once nothing more
  // is coming they are taken for what they are: a lone ESC is ESC, ESC with one
  // more byte is Alt and that key, and ESC before a whole key sequence is Alt and that key. Every
  // complete sequence is a key: one that names no PC key is a key without a character all the same.
  Status Next(bool more_may_follow, PcKey& key);

  // The bytes of the key the last kKey took, until the next Feed or Clear.
  std::string_view LastKeyBytes() const {
    return std::string_view(held_).substr(last_key_start_, front_ - last_key_start_);
  }

  // Drops every byte held.
  void Clear();
  bool Empty() const { return front_ == held_.size(); }
  // Bytes dropped because the queue was full.

 private:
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
  std::string held_;
  std::size_t front_ = 0;           // the first byte not yet taken
  std::size_t last_key_start_ = 0;  // where the bytes of the key taken last begin
};

}  // namespace tipview
