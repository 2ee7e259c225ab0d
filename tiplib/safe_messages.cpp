/*
 * Gathers characters into a line that passes through SafeText whole, at its end or at a flush.
 */
#include "safe_messages.h"

#include "safe_text.h"

namespace tipview {

void SafeMessages::Put(char ch) {
  if (ch != '\n') {
    line_ += ch;
    return;
  }
  to_ << SafeText(line_, utf8_) << '\n';
  line_.clear();
}

SafeMessages::int_type SafeMessages::overflow(int_type ch) {
  if (!traits_type::eq_int_type(ch, traits_type::eof())) Put(traits_type::to_char_type(ch));
  // An eof argument comes back as another value, since returning eof would report failure.
  return traits_type::not_eof(ch);
}

std::streamsize SafeMessages::xsputn(const char* text, std::streamsize count) {
  for (std::streamsize i = 0; i < count; ++i) Put(text[i]);
  return count;
}

int SafeMessages::sync() {
  return Flush();
}

int SafeMessages::Flush() {
  // An unfinished line goes out without a line end; later characters start afresh.
  if (!line_.empty()) to_ << SafeText(line_, utf8_);
  line_.clear();
  to_.flush();
  return to_ ? 0 : -1;
}

}  // namespace tipview
