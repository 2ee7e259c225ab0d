/*
 * Fills a terminal control's numbers in, or measures the result, without running terminfo's
 * interpreter each time. The constructor strips the padding and tries to split the control into
 * fixed text around at most two decimal numbers; where that works, output is joined from those
 * pieces. Any other control goes through terminfo once per pair of numbers, and the result is
 * kept.
 */
#include "numeric_control.h"

#include <charconv>
#include <string_view>

#include "terminfo.h"

namespace tipview {

namespace {

std::size_t Digits(int value) {
  char text[16];
  return static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text);
}

void AppendNumber(std::string& out, int value) {
  char text[16];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  out.append(text, static_cast<std::size_t>(end - text));
}

}  // namespace

NumericControl::NumericControl(const char* control) {
  if (control == nullptr) return;
  control_ = terminfo::WithoutPadding(control);
  plain_ = ParsePlain();
}

// Reads the control as text, an optional `%i`, `%p1%d`, text and optionally `%p2%d` and
// text; `%%` is a percent sign.
bool NumericControl::ParsePlain() {
  const std::string_view text = *control_;
  std::size_t piece = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] != '%') {
      pieces_[piece] += text[at++];
      continue;
    }
    const std::string_view op = text.substr(at);
    if (op.starts_with("%%")) {
      pieces_[piece] += '%';
      at += 2;
    } else if (op.starts_with("%i") && numbers_ == 0 && added_ == 0) {
      added_ = 1;
      at += 2;
    } else if (numbers_ < 2 && op.starts_with(numbers_ == 0 ? "%p1%d" : "%p2%d")) {
      ++numbers_;
      ++piece;
      at += 5;
    } else {
      // The pieces split so far stay behind, but are not used while `plain_` is false.
      return false;
    }
  }
  return numbers_ > 0;
}

const std::string& NumericControl::FilledByTerminfo(int first, int second) {
  // Small first numbers with a zero second are looked up by index; an empty string there means not
  // filled yet.
  if (second == 0 && first >= 0 && first < static_cast<int>(small_.size())) {
    std::string& kept = small_[static_cast<std::size_t>(first)];
    if (kept.empty()) kept = terminfo::Filled(control_->c_str(), first, second);
    return kept;
  }
  // Going through 32 unsigned bits keeps a negative second number from overwriting the first one's
  // half.
  const auto key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 32) |
                   static_cast<std::uint32_t>(second);
  auto [at, made] = filled_.try_emplace(key);
  if (made) at->second = terminfo::Filled(control_->c_str(), first, second);
  return at->second;
}

void NumericControl::AppendTo(std::string& out, int first, int second) {
  if (!plain_) {
    out += FilledByTerminfo(first, second);
    return;
  }
  out += pieces_[0];
  AppendNumber(out, first + added_);
  out += pieces_[1];
  if (numbers_ == 2) {
    AppendNumber(out, second + added_);
    out += pieces_[2];
  }
}

// Must mirror AppendTo: the bytes it would add, counted without building them.
std::size_t NumericControl::Size(int first, int second) {
  if (!plain_) return FilledByTerminfo(first, second).size();
  std::size_t size = pieces_[0].size() + Digits(first + added_) + pieces_[1].size();
  if (numbers_ == 2) size += Digits(second + added_) + pieces_[2].size();
  return size;
}

}  // namespace tipview
