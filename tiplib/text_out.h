#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

namespace tipview {

// Text for standard output or for the messages, gathered and handed on in large pieces to a
// file descriptor, or kept whole for whoever asks (the tests). Messages are shown line by
// line as SafeText shows them, so that no byte from outside acts as a control; line ends
// are the writer's own and pass as they are.
class TextOut {
 public:
  enum class Lines { kAsWritten, kShownSafely };

  // Kept whole, for Text().
  TextOut() = default;
  // To `fd`; each line at once where the lines are shown safely, else in large pieces.
  TextOut(int fd, Lines lines, bool utf8);
  ~TextOut();
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;

  TextOut& operator<<(std::string_view text);
  TextOut& operator<<(const char* text) { return *this << std::string_view(text); }
  TextOut& operator<<(const std::string& text) { return *this << std::string_view(text); }
  TextOut& operator<<(char ch) { return *this << std::string_view(&ch, 1); }
  // Numbers in decimal; a byte-sized char type stays a character, as in a stream.
  template <std::integral Number>
  requires(!std::same_as<Number, char> && !std::same_as<Number, signed char> &&
           !std::same_as<Number, unsigned char> && !std::same_as<Number, bool>) TextOut&
  operator<<(Number number) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, number).ptr;
    return *this << std::string_view(text, static_cast<std::size_t>(end - text));
  }
  void Write(const char* data, std::size_t size) { *this << std::string_view(data, size); }

  // Hands on all that is gathered; false once any write has failed (Error() says why).
  bool Flush();
  explicit operator bool() const { return error_ == 0; }
  int Error() const { return error_; }
  // All that was written, where it is kept whole.
  const std::string& Text() const { return gathered_; }

 private:
  void Hand(std::string_view text);

  int fd_ = -1;  // -1: kept whole
  Lines lines_ = Lines::kAsWritten;
  bool utf8_ = true;
  std::string gathered_;  // not yet handed on, or everything where kept whole
  std::string line_;      // a line shown safely, until it ends
  int error_ = 0;         // errno of the first failed write
};

}  // namespace tipview
