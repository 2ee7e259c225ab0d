// The settings reader on arbitrary bytes: it stops only with 106, every value is one the
// number syntax gives, and nothing at or after byte 26 makes a difference.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "number_syntax.h"
#include "settings_file.h"

namespace {

using tipview::ByteReader;
using tipview::Settings;

std::optional<Settings> Read(std::string_view bytes, int& error) {
  ByteReader reader(bytes);
  Settings settings;
  error = tipview::ReadSettings(reader, settings).number;
  if (error != 0) return std::nullopt;
  return settings;
}

// The colour words as the file holds them, found the plain way: line 1 skipped, then words
// separated by bytes 0-32, each cut to 32 bytes; the text ends at byte 26.
std::vector<std::string> ColourWords(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] != '\r') ++at;
  if (at < text.size()) ++at;
  if (at < text.size() && text[at] == '\n') ++at;
  std::vector<std::string> words;
  while (words.size() < 3) {
    while (at < text.size() && static_cast<unsigned char>(text[at]) <= 32) ++at;
    if (at >= text.size()) {
      words.emplace_back();  // the end: the value is 0
      continue;
    }
    std::string word;
    while (at < text.size() && static_cast<unsigned char>(text[at]) > 32) {
      if (word.size() < 32) word += text[at];
      ++at;
    }
    words.push_back(word);
    // The rest of the line is skipped.
    while (at < text.size() && text[at] != '\r') ++at;
    if (at < text.size()) ++at;
    if (at < text.size() && text[at] == '\n') ++at;
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  int error = 0;
  const std::optional<Settings> settings = Read(bytes, error);
  if (!settings && error != 106) std::abort();

  // Nothing at or after byte 26 is read.
  const std::string_view before_end = bytes.substr(0, std::min(bytes.find('\x1A'), bytes.size()));
  int error_before_end = 0;
  const std::optional<Settings> same = Read(before_end, error_before_end);
  if (same != settings || error_before_end != error) std::abort();

  // 106 exactly when a colour word is not a number; otherwise each colour is its low 16 bits.
  // (Line 1 is at most 255 bytes long; past that its rest is skipped just the same.)
  const std::vector<std::string> words = ColourWords(before_end);
  bool malformed = false;
  std::int16_t colours[3] = {};
  for (std::size_t i = 0; i < 3 && !malformed; ++i) {
    if (words[i].empty()) continue;
    const std::optional<std::int32_t> value = tipview::ParseNumber(words[i]);
    if (!value)
      malformed = true;
    else
      colours[i] = tipview::Low16Bits(*value);
  }
  if (malformed != !settings) std::abort();
  if (settings &&
      (settings->colours.text_colour != colours[0] || settings->colours.high_colour != colours[1] ||
       settings->colours.back_colour != colours[2]))
    std::abort();
  return 0;
}
