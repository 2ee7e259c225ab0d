#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace tipview {

// A terminfo control string that takes one or two numbers (a cursor move, a colour, a count),
// filled in as terminfo itself would fill it, padding left out. The forms nearly every
// terminal uses (text, `%i`, `%p1%d`, text, `%p2%d`, text) are filled straight into the
// output; any other goes through terminfo once for each value and is kept.
class NumericControl {
 public:
  NumericControl() = default;  // a control the terminal lacks
  explicit NumericControl(const char* control);

  explicit operator bool() const { return control_.has_value(); }

  // Appends the control with its numbers filled in.
  void AppendTo(std::string& out, int first, int second = 0);
  // How many bytes AppendTo would append.
  std::size_t Size(int first, int second = 0);

 private:
  bool ParsePlain();
  const std::string& FilledByTerminfo(int first, int second);

  std::optional<std::string> control_;  // as terminfo holds it, its padding left out
  // The plain form: pieces_[0], a number, pieces_[1], a number, pieces_[2].
  bool plain_ = false;
  int numbers_ = 0;  // how many the plain form takes: 1 or 2
  int added_ = 0;    // 1 where `%i` counts from 1
  std::array<std::string, 3> pieces_;
  // Any other form, filled once for each value asked for.
  std::array<std::string, 16> small_;  // values 0 to 15 (the second 0), where non-empty
  std::unordered_map<std::uint64_t, std::string> filled_;
};

}  // namespace tipview
