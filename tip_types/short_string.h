#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tipview {

// A text of 0 to Capacity 8-bit characters. Storing a longer text keeps only its first
// Capacity characters, silently.
template <std::size_t Capacity>
class ShortString {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  ShortString() = default;
  ShortString(std::string_view text) { Assign(text); }  // NOLINT: as the text it holds

  void Assign(std::string_view text) {
    length_ = text.size() < Capacity ? text.size() : Capacity;
    for (std::size_t i = 0; i < length_; ++i) chars_[i] = text[i];
  }
  void Clear() { length_ = 0; }
  // Appends as much of the text as fits.
  void Append(std::string_view text) {
    for (const char c : text) {
      if (length_ == Capacity) return;
      chars_[length_++] = c;
    }
  }
  void Insert(std::size_t at, char c) {  // at is 0-based; the last character falls off if full
    if (at > length_) return;
    const std::size_t end = length_ < Capacity ? length_ + 1 : Capacity;
    for (std::size_t i = end - 1; i > at; --i) chars_[i] = chars_[i - 1];
    if (at < Capacity) chars_[at] = c;
    length_ = end;
  }
  void PopBack() {
    if (length_ > 0) --length_;
  }

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  char operator[](std::size_t i) const { return chars_[i]; }
  char back() const { return chars_[length_ - 1]; }
  std::string_view View() const { return {chars_.data(), length_}; }
  operator std::string_view() const { return View(); }  // NOLINT: read as text anywhere
  bool operator==(const ShortString& other) const { return View() == other.View(); }

 private:
  std::size_t length_ = 0;
  std::array<char, Capacity> chars_{};
};

}  // namespace tipview
