#include "key_reader.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "input_wait.h"

namespace tipview {

namespace {

timespec Until(Clock::time_point deadline) {
  const auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return timespec{0, 0};
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
  return timespec{static_cast<time_t>(seconds.count()), static_cast<long>(nanos.count())};
}

}  // namespace

KeyReader::KeyReader(int fd, KeyDecoder decoder) : fd_(fd), decoder_(std::move(decoder)) {}

bool KeyReader::Reading() const {
  return !ended_ && (break_byte_ >= 0 || !decoder_.EndsInSettledEscape(Clock::now()));
}

void KeyReader::ReadAvailable() {
  char bytes[4096];
  const ssize_t n = read(fd_, bytes, sizeof bytes);
  const Clock::time_point arrival = Clock::now();
  if (n > 0) {
    std::string_view read(bytes, static_cast<std::size_t>(n));
    if (break_byte_ >= 0) {
      const std::size_t at = read.find(static_cast<char>(break_byte_));
      if (at != std::string_view::npos) {
        read = read.substr(0, at);
        break_read_ = true;
      }
    }
    // The stop key is taken out of the keys; those typed after it wait for the resume.
    if (stop_byte_ >= 0) {
      for (std::size_t at; (at = read.find(static_cast<char>(stop_byte_))) != read.npos;) {
        decoder_.Feed(read.substr(0, at), arrival);
        read.remove_prefix(at + 1);
        stop_read_ = true;
      }
    }
    // A burst no hand can type (many characters in one read, none of them part of a key
    // sequence) is a paste the terminal did not mark: one key. What comes right after it,
    // short of an ESC, is the rest of the same paste.
    const bool rest_of_paste =
        unmarked_paste_ && arrival - last_paste_piece_ < kPasteGap && !read.empty();
    if (!decoder_.InPaste() && read.find('\x1b') == std::string_view::npos &&
        (read.size() >= kBurst || rest_of_paste)) {
      if (!rest_of_paste) decoder_.FeedPaste(arrival);
      unmarked_paste_ = true;
      last_paste_piece_ = arrival;
    } else {
      decoder_.Feed(read, arrival);
      unmarked_paste_ = false;
    }
    last_arrival_ = arrival;
  } else if (n < 0 && errno == EIO && tcgetpgrp(fd_) >= 0 && tcgetpgrp(fd_) != getpgrp()) {
    // Refused because another job has the terminal (continued in the background while
    // waiting): no end of input, but a wait for the foreground.
    refused_ = true;
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    ended_ = true;  // end of file, or the terminal has hung up (EIO)
  }
}

void KeyReader::Pump() {
  // Bounded, so that a flood of input cannot hold up the drawing.
  for (int reads = 0; reads < 64 && Reading() && !refused_; ++reads) {
    const timespec now{0, 0};
    bool hung_up = false;
    if (WaitForInput(fd_, &now, nullptr, &hung_up) <= 0) return;
    if (hung_up)
      ended_ = true;  // POLLHUP, POLLERR or POLLNVAL with nothing left to read
    else
      ReadAvailable();
  }
}

void KeyReader::Discard() {
  if (!ended_) tcflush(fd_, TCIFLUSH);
  decoder_.Clear();
}

KeyReader::Event KeyReader::Wait(const std::optional<Clock::time_point>& deadline, PcKey* key,
                                 const sigset_t* wait_mask) {
  for (;;) {
    std::optional<Clock::time_point> until = deadline;
    if (key != nullptr) {
      const bool more_may_follow = !ended_ && Clock::now() - last_arrival_ < decoder_.EscapeDelay();
      switch (decoder_.Next(more_may_follow, *key)) {
        case KeyDecoder::Status::kKey:
          return Event::kKey;
        case KeyDecoder::Status::kIncomplete: {
          const Clock::time_point settled = last_arrival_ + decoder_.EscapeDelay();
          if (!until || settled < *until) until = settled;
          break;
        }
        case KeyDecoder::Status::kEmpty:
          if (ended_) return Event::kEndOfInput;
          break;
      }
    }
    if (deadline && Clock::now() >= *deadline) return Event::kDeadline;
    timespec timeout{};
    if (until) timeout = Until(*until);
    // A closed terminal is watched no more, nor one past the run's end; the wait is then
    // only for time and signals.
    bool hung_up = false;
    const int ready =
        WaitForInput(Reading() ? fd_ : -1, until ? &timeout : nullptr, wait_mask, &hung_up);
    if (ready < 0) {
      if (errno == EINTR) return Event::kSignal;
      ended_ = true;
      continue;
    }
    if (ready == 0) continue;
    // Past the run's end by the time the bytes came: they are left where they are.
    if (!Reading()) continue;
    if (hung_up)
      ended_ = true;
    else
      ReadAvailable();
    if (break_read_ || stop_read_ || refused_) return Event::kSignal;
  }
}

}  // namespace tipview
