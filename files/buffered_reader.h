#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tipview {

// A file read forward in pieces through one buffer, so that memory stays the size of a piece
// whatever the file; or text already in memory, read the same way. Every reader of a file
// from its start (the settings, a tip source, a library read record after record) reads
// through one of these.
class BufferedReader {
 public:
  // Says whether a read that a signal cut short should end the reading (true) rather than be
  // made again.
  using StopAsked = bool (*)();
  // Moves up to `size` bytes into `data` as read(2) does: how many, 0 at the end, -1 with
  // errno set.
  using ReadSome = std::function<long(char* data, std::size_t size)>;

  explicit BufferedReader(std::string_view memory) : memory_(memory), from_memory_(true) {}
  // Reads `fd` in pieces of `piece` bytes, at most `limit` bytes far: past that the file
  // reads as ended, and ByteAfterLimit() tells what came next.
  BufferedReader(int fd, std::size_t piece, std::size_t limit = SIZE_MAX,
                 StopAsked stop_asked = nullptr)
      : fd_(fd), piece_(piece), left_(limit), stop_asked_(stop_asked) {}
  // Reads through `read` (text turned into another encoding as it is read, say) in pieces of
  // `piece` bytes.
  BufferedReader(ReadSome read, std::size_t piece, StopAsked stop_asked = nullptr)
      : read_(std::move(read)), piece_(piece), stop_asked_(stop_asked) {}

  // The bytes read and not yet taken: empty only at the end, or after a failed read.
  std::string_view Window() {
    if (position_ < window_.size() || Fill()) return window_.substr(position_);
    return {};
  }
  // Takes `count` bytes of the window.
  void Consume(std::size_t count) { position_ += count; }
  // Copies the next `size` bytes into `data`, piece after piece: the bytes copied, fewer only
  // at the end or after a failed read.
  std::size_t Take(void* data, std::size_t size);
  // Reads from `offset` in the file from here on, as if nothing had been read yet (for a
  // reader without a limit).
  void Restart(std::uint64_t offset);

  // How many times the window has been filled: a reader that looks at each new window whole
  // tells them apart by it.
  std::size_t Fills() const { return fills_; }
  // 0, or the errno of a failed read.
  int Error() const { return error_; }
  static constexpr int kNothing = -1;
  // The byte just past the limit, or kNothing where the file ended at or before it.
  int ByteAfterLimit() const { return byte_after_limit_; }

 private:
  bool Fill();
  // One read of the file or of `read_`, made again where a signal cut it short.
  long ReadSomeOnce(char* data, std::size_t size) const;

  std::string_view memory_;
  std::size_t memory_start_ = 0;  // where a restart put the reading
  bool from_memory_ = false;
  int fd_ = -1;
  ReadSome read_;  // where set, what is read instead of `fd_`
  std::size_t piece_ = 0;
  std::size_t left_ = SIZE_MAX;  // bytes of the file still to be read
  StopAsked stop_asked_ = nullptr;
  std::vector<char> buffer_;
  std::string_view window_;   // what the last fill gave
  std::size_t position_ = 0;  // in the window
  bool ended_ = false;
  std::size_t fills_ = 0;
  int error_ = 0;
  int byte_after_limit_ = kNothing;
};

}  // namespace tipview
