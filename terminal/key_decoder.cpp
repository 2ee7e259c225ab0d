#include "key_decoder.h"

#include <algorithm>
#include <utility>

#include "cp437.h"
#include "pc_keys.h"

namespace tipview {

namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCtrlC = 3;
constexpr std::uint8_t kDelete = 127;
constexpr char kUnknownCharacter = '?';
constexpr std::uint8_t kCtrlAtScanCode = 3;

PcKey Character(std::uint8_t character) {
  return PcKey{.character = character};
}

}  // namespace

KeyDecoder::KeyDecoder(std::vector<Sequence> sequences, bool utf8, Clock::duration escape_delay)
    : sequences_(std::move(sequences)), utf8_(utf8), escape_delay_(escape_delay) {
  sequences_.push_back({std::string(kPasteStart), kPasteKey});
}

namespace {

// Where `mark` ends in `tail` followed by `bytes`, counted in `bytes` (0 where it ends with
// the tail itself), or npos. The tail is shorter than the mark: what may have begun it.
std::size_t MarkEnd(std::string_view tail, std::string_view bytes, std::string_view mark) {
  const std::string joined =
      std::string(tail) + std::string(bytes.substr(0, std::min(bytes.size(), mark.size())));
  if (const std::size_t at = joined.find(mark); at != std::string::npos && at < tail.size())
    return at + mark.size() - tail.size();
  const std::size_t at = bytes.find(mark);
  return at == std::string_view::npos ? at : at + mark.size();
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, Clock::time_point arrival) {
  while (!bytes.empty()) {
    if (in_paste_) {
      const std::size_t end = MarkEnd(paste_tail_, bytes, kPasteEnd);
      if (end == std::string_view::npos) {
        // Only what may begin the end mark is kept of the paste's bytes.
        paste_tail_ += bytes.substr(bytes.size() - std::min(bytes.size(), kPasteEnd.size()));
        paste_tail_.erase(0,
                          paste_tail_.size() - std::min(paste_tail_.size(), kPasteEnd.size() - 1));
        return;
      }
      in_paste_ = false;
      paste_tail_.clear();
      bytes.remove_prefix(end);
      continue;
    }
    // The start mark may have begun in what is held already.
    const std::size_t unread = held_.size() - front_;
    const std::string_view tail =
        std::string_view(held_).substr(held_.size() - std::min(unread, kPasteStart.size() - 1));
    const std::size_t start = MarkEnd(tail, bytes, kPasteStart);
    if (start == std::string_view::npos) {
      Hold(bytes, arrival);
      return;
    }
    Hold(bytes.substr(0, start), arrival);
    in_paste_ = true;
    bytes.remove_prefix(start);
  }
}

void KeyDecoder::FeedPaste(Clock::time_point arrival) {
  Hold(kPasteStart, arrival);
}

void KeyDecoder::Hold(std::string_view bytes, Clock::time_point arrival) {
  if (bytes.empty()) return;
  if (front_ > 0 && front_ >= held_.size() / 2) {
    held_.erase(0, front_);
    for (Piece& piece : pieces_) piece.end -= front_;
    front_ = 0;
    last_key_start_ = 0;
  }
  if (held_.size() - front_ + bytes.size() > kCapacity)
    MakeRoom(held_.size() - front_ + bytes.size() - kCapacity);
  const std::size_t room = kCapacity - std::min(kCapacity, held_.size() - front_);
  if (room == 0) return;
  held_.append(bytes.data(), std::min(bytes.size(), room));
  pieces_.push_back({held_.size(), arrival});
}

void KeyDecoder::MakeRoom(std::size_t needed) {
  // The keys held, in order: the oldest that are not ESC go until there is room, the rest
  // stay as they are, each piece's end moved back by what went before it.
  std::string kept = held_.substr(0, front_);
  std::vector<std::pair<std::size_t, std::size_t>> dropped;  // [from, to) of held_
  std::size_t freed = 0;
  std::size_t at = front_;
  while (at < held_.size() && freed < needed) {
    PcKey key;
    std::size_t used = 0;
    const std::string_view window = std::string_view(held_).substr(at, KeyWindowEnd(at) - at);
    const Step step = Decode(window, false, key, used);
    if (used == 0) break;
    if (step == Step::kKey && (key == Character(kEsc) || key == Character(kCtrlC))) {
      kept.append(held_, at, used);
    } else {
      dropped.push_back({at, at + used});
      freed += used;
    }
    at += used;
  }
  kept.append(held_, at, std::string::npos);
  for (Piece& piece : pieces_) {
    std::size_t before = 0;
    for (const auto& [from, to] : dropped)
      if (from < piece.end) before += std::min(to, piece.end) - from;
    piece.end -= before;
  }
  held_ = std::move(kept);
  while (!pieces_.empty() && pieces_.front().end <= front_) pieces_.pop_front();
}

void KeyDecoder::Clear() {
  held_.clear();
  pieces_.clear();
  in_paste_ = false;
  paste_tail_.clear();
  front_ = 0;
  last_key_start_ = 0;
}

std::size_t KeyDecoder::KeyWindowEnd(std::size_t from) const {
  // No key is longer than this: past it, the window need not be walked.
  constexpr std::size_t kLongestKey = 4096;
  std::size_t at = 0;
  while (at < pieces_.size() && pieces_[at].end <= from) ++at;
  if (at == pieces_.size()) return held_.size();
  std::size_t end = pieces_[at].end;
  for (++at; at < pieces_.size() && end - from < kLongestKey; ++at) {
    if (pieces_[at].arrival - pieces_[at - 1].arrival >= escape_delay_) break;
    end = pieces_[at].end;
  }
  return end;
}

bool KeyDecoder::EndsInSettledEscape(Clock::time_point now) const {
  return !Empty() && static_cast<std::uint8_t>(held_.back()) == kEsc && !pieces_.empty() &&
         now - pieces_.back().arrival >= escape_delay_;
}

KeyDecoder::Status KeyDecoder::Next(bool more_may_follow, PcKey& key) {
  const std::size_t start = front_;
  while (!Empty()) {
    std::size_t used = 0;
    const std::size_t window_end = KeyWindowEnd(front_);
    // Bytes that came later than the escape delay allows end this key's window: nothing
    // more can join it.
    const bool more = more_may_follow && window_end == held_.size();
    const std::string_view held = std::string_view(held_).substr(front_, window_end - front_);
    const Step step = Decode(held, more, key, used);
    if (step == Step::kIncomplete) return Status::kIncomplete;
    front_ += used;
    while (!pieces_.empty() && pieces_.front().end <= front_) pieces_.pop_front();
    if (step == Step::kKey) {
      last_key_start_ = start;
      return Status::kKey;
    }
  }
  return Status::kEmpty;
}

KeyDecoder::Step KeyDecoder::Decode(std::string_view held, bool more_may_follow, PcKey& key,
                                    std::size_t& used) const {
  const auto first = static_cast<std::uint8_t>(held[0]);
  if (first == kEsc) return AfterEscape(held, more_may_follow, key, used);
  used = 1;
  // Ctrl-@ is a key without a character on the PC: 0, then 3.
  if (first == 0) {
    key = PcKey{.scan_code = kCtrlAtScanCode};
    return Step::kKey;
  }
  if (first == kDelete) {
    key = Character(kBackspace);
    return Step::kKey;
  }
  if (first < 0x80 || !utf8_) {
    key = Character(first < 0x80 ? first : kUnknownCharacter);
    return Step::kKey;
  }
  const int length = Utf8Length(first);
  if (length > 0 && held.size() < static_cast<std::size_t>(length) && more_may_follow)
    return Step::kIncomplete;
  std::size_t at = 0;
  const std::optional<char32_t> code_point = NextCodePoint(held, at);
  // A character typed beyond ASCII is its code page 437 byte, where it has one.
  const std::uint8_t byte =
      code_point ? UnicodeToCp437(*code_point).value_or(kUnknownCharacter) : kUnknownCharacter;
  // A character cut off or malformed is one key, not one a byte.
  if (!code_point) {
    at = 1;
    while (at < held.size() && at < static_cast<std::size_t>(length > 1 ? length : 1) &&
           (static_cast<std::uint8_t>(held[at]) & 0xC0) == 0x80)
      ++at;
  }
  used = at;
  key = Character(byte >= 0x80 ? byte : kUnknownCharacter);
  return Step::kKey;
}

KeyDecoder::Step KeyDecoder::AfterEscape(std::string_view held, bool more_may_follow, PcKey& key,
                                         std::size_t& used) const {
  if (held.size() == 1) {
    if (more_may_follow) return Step::kIncomplete;
    used = 1;
    key = Character(kEsc);
    return Step::kKey;
  }
  const Step step = EscapeSequence(held, more_may_follow, key, used);
  if (step != Step::kSkipped) return step;
  const auto next = static_cast<std::uint8_t>(held[1]);
  if (next == kEsc) return EscapePrefixed(held, more_may_follow, key, used);
  // Alt and a key: the PC's scan code for it, or the unknown key's.
  used = 2;
  if (next >= 0x80 && utf8_) {
    const int length = Utf8Length(next);
    if (length > 1 && held.size() < 1 + static_cast<std::size_t>(length) && more_may_follow)
      return Step::kIncomplete;
    if (length > 1) used = std::min(held.size(), 1 + static_cast<std::size_t>(length));
  }
  key = PcKey{.scan_code =
                  next >= 0x80 ? kUnknownKeyScanCode : AltKeyScanCode(static_cast<char>(next))};
  return Step::kKey;
}

KeyDecoder::Step KeyDecoder::EscapeSequence(std::string_view held, bool more_may_follow, PcKey& key,
                                            std::size_t& used) const {
  // The terminal's own sequences first, the longest that matches; wait while the bytes so
  // far could still become a longer one.
  std::size_t matched = 0;
  bool could_grow = false;
  for (const Sequence& sequence : sequences_) {
    const std::string_view bytes = sequence.bytes;
    if (held.substr(0, bytes.size()) == bytes && bytes.size() > matched) {
      matched = bytes.size();
      key = sequence.key;
    } else if (bytes.size() > held.size() && bytes.substr(0, held.size()) == held) {
      could_grow = true;
    }
  }
  if (could_grow && more_may_follow) return Step::kIncomplete;
  if (matched > 0) {
    used = matched;
    return Step::kKey;
  }
  const char next = held[1];
  if (next == '[' && held.size() > 2) return ControlSequence(held, more_may_follow, key, used);
  if (next == 'O' && held.size() > 2) {
    // An ESC after `ESC O` starts a key of its own, as it does after `ESC [`.
    if (static_cast<std::uint8_t>(held[2]) == kEsc) {
      used = 2;
      key = PcKey{.scan_code = kUnknownKeyScanCode};
      return Step::kKey;
    }
    // SS3 and one byte: the application-mode cursor, keypad and function keys.
    used = 3;
    key = PcKey{.scan_code = SequenceScanCode(held[2], 1, 1)};
    return Step::kKey;
  }
  if ((next == '[' || next == 'O') && more_may_follow) return Step::kIncomplete;
  return Step::kSkipped;
}

KeyDecoder::Step KeyDecoder::EscapePrefixed(std::string_view held, bool more_may_follow, PcKey& key,
                                            std::size_t& used) const {
  // Terminals that send Alt as an ESC prefix (rxvt's Alt+Up is `ESC ESC [ A`) put it before
  // a whole key sequence: that is Alt and the key. Two presses of ESC, or ESC before
  // anything else, leave the first ESC an ESC.
  const std::string_view rest = held.substr(1);
  PcKey inner;
  std::size_t inner_used = 0;
  Step step = Step::kSkipped;
  if (rest.size() == 1) {
    if (more_may_follow) return Step::kIncomplete;
  } else if (static_cast<std::uint8_t>(rest[1]) != kEsc) {
    step = EscapeSequence(rest, more_may_follow, inner, inner_used);
  }
  if (step == Step::kIncomplete) return step;
  if (step == Step::kKey) {
    used = 1 + inner_used;
    key = PcKey{.scan_code = inner.scan_code != 0
                                 ? AltScanCode(inner.scan_code)
                                 : AltKeyScanCode(static_cast<char>(inner.character))};
    return Step::kKey;
  }
  used = 1;
  key = Character(kEsc);
  return Step::kKey;
}

KeyDecoder::Step KeyDecoder::ControlSequence(std::string_view held, bool more_may_follow,
                                             PcKey& key, std::size_t& used) const {
  // Parameter bytes, then intermediate bytes, then one final byte.
  std::size_t end = 2;
  while (end < held.size() && held[end] >= 0x20 && held[end] <= 0x3F) ++end;
  if (end == held.size() && more_may_follow) return Step::kIncomplete;
  const bool whole = end < held.size() && held[end] >= 0x40 && held[end] <= 0x7E;
  used = whole ? end + 1 : end;
  // The key's number and modifier, as in `ESC [ 5 ; 3 ~`; anything else names no PC key.
  int number = 1, modifier = 1, field = 0;
  bool plain = true;
  std::string_view parameters = held.substr(2, end - 2);
  for (std::size_t at = 0; at < parameters.size() && plain; ++at) {
    const char c = parameters[at];
    int& value = field == 0 ? number : modifier;
    if (c >= '0' && c <= '9') {
      value = (at == 0 || parameters[at - 1] == ';' ? 0 : value) * 10 + (c - '0');
      if (value > 999) plain = false;
    } else if (c == ';' && field == 0) {
      field = 1;
    } else {
      plain = false;
    }
  }
  const std::uint8_t scan =
      whole && plain ? SequenceScanCode(held[end], number, modifier) : kUnknownKeyScanCode;
  key = PcKey{.scan_code = scan};
  return Step::kKey;
}

}  // namespace tipview
