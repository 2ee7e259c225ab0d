// The layout on arbitrary tip lines: it ends, no line is over 40, every line but the last is
// exactly 40 and ends in a non-space whenever it can be widened, and the words stay in order.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tip_layout.h"

namespace {

std::vector<std::string> Words(std::string_view text, bool cut) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(' ', at)) != std::string_view::npos) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.emplace_back(text.substr(at, cut ? std::min<std::size_t>(end - at, 25) : end - at));
    at = end;
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Lines are separated by byte 0xFF in the input, each cut to 80.
  tipview::TipLines tip;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (auto& line : tip) {
    const std::size_t end = std::min(rest.find('\xFF'), rest.size());
    line.Assign(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  tipview::PageLines page;
  tipview::LayoutTip(tip, page);

  std::size_t used = page.size();
  while (used > 0 && page[used - 1].empty()) --used;
  if (used == 0) std::abort();  // the end entry always leaves a last line
  std::vector<std::string> shown;
  for (std::size_t k = 0; k < used; ++k) {
    const std::string_view line = page[k].View();
    if (line.size() > 40) std::abort();
    if (k + 1 < used) {
      const std::size_t last = line.find_last_not_of(' ');
      const bool widenable = last != std::string_view::npos &&
                             line.substr(0, last).find(' ') != std::string_view::npos;
      if (widenable && (line.size() != 40 || line.back() == ' ')) std::abort();
      if (!widenable && line.find(' ') != std::string_view::npos) std::abort();
    }
    for (std::string& word : Words(line, false)) shown.push_back(std::move(word));
  }
  std::vector<std::string> expected;
  for (const auto& line : tip)
    for (std::string& word : Words(line.View(), true)) expected.push_back(std::move(word));
  // Words may be lost only past the 25th page line, so compare them when the last is unused.
  if (page.back().empty() && shown != expected) std::abort();
  return 0;
}
