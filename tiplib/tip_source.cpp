#include "tip_source.h"

#include <optional>

#include "cp437.h"
#include "tip_types.h"

namespace tipview {

namespace {

// A source line as read, with where it stood.
struct RawLine {
  std::string_view text;  // UTF-8, without its line end
  std::size_t number;
};

std::vector<RawLine> SplitLines(std::string_view text) {
  std::vector<RawLine> lines;
  std::size_t number = 1;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back({line, number++});
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Rewraps each paragraph (lines between blank lines) to the width of a tip line.
std::vector<std::string> Rewrap(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  std::string current;
  auto flush = [&] {
    if (!current.empty()) out.push_back(current);
    current.clear();
  };
  for (const std::string& line : lines) {
    if (line.find_first_not_of(' ') == std::string::npos) {
      flush();
      out.emplace_back();
      continue;
    }
    std::size_t at = 0;
    while (at < line.size()) {
      const std::size_t start = line.find_first_not_of(' ', at);
      if (start == std::string::npos) break;
      const std::size_t end = std::min(line.find(' ', start), line.size());
      const std::string word = line.substr(start, end - start);
      if (!current.empty() && current.size() + 1 + word.size() > kTipLineCapacity) flush();
      if (!current.empty()) current += ' ';
      current += word;
      at = end;
    }
  }
  flush();
  return out;
}

// Converts and checks one tip. Returns its errors; the tip is filled either way.
std::vector<SourceError> BuildTip(const std::vector<RawLine>& raw, const ParseOptions& options,
                                  SourceTip& tip) {
  std::vector<SourceError> errors;
  std::vector<std::string> converted;
  for (const RawLine& line : raw) {
    std::string bytes;
    std::size_t at = 0, column = 1;
    while (at < line.text.size()) {
      const std::optional<char32_t> code_point = NextCodePoint(line.text, at);
      if (!code_point) {
        errors.push_back({line.number, column, "invalid UTF-8"});
        break;
      }
      const std::optional<std::uint8_t> byte = UnicodeToCp437(*code_point);
      if (!byte) {
        errors.push_back(
            {line.number, column,
             *code_point == '\t' ? "a tab; use spaces" : "a character with no code page 437 form"});
      } else {
        bytes += static_cast<char>(*byte);
      }
      ++column;
    }
    converted.push_back(bytes);
  }
  if (options.wrap) converted = Rewrap(converted);
  while (!converted.empty() && converted.back().empty()) converted.pop_back();
  for (std::size_t i = 0; i < converted.size(); ++i) {
    if (converted[i].size() <= kTipLineCapacity) continue;
    // Rewrapped lines no longer match the source's, so they are named by the tip's first.
    const std::size_t where = options.wrap ? raw.front().number : raw[i].number;
    errors.push_back(
        {where, kTipLineCapacity + 1,
         "line longer than 80 characters (" + std::to_string(converted[i].size()) + ")"});
  }
  if (converted.size() > kTipLineCount) {
    const std::size_t where = options.wrap ? raw.front().number : raw[kTipLineCount].number;
    errors.push_back(
        {where, 1, "tip of more than 8 lines (" + std::to_string(converted.size()) + ")"});
  }
  tip = std::move(converted);
  return errors;
}

}  // namespace

ParseResult ParseTipSource(std::string_view text, const ParseOptions& options) {
  ParseResult result;
  const std::vector<RawLine> lines = SplitLines(text);
  std::vector<std::vector<RawLine>> parts(1);
  for (const RawLine& line : lines) {
    if (line.text == "%") {
      parts.emplace_back();
    } else {
      parts.back().push_back(line);
    }
  }
  auto blank = [](const std::vector<RawLine>& part) {
    for (const RawLine& line : part)
      if (!line.text.empty()) return false;
    return true;
  };
  if (parts.size() > 1 && blank(parts.front())) parts.erase(parts.begin());
  if (parts.size() > 1 && blank(parts.back())) parts.pop_back();
  if (parts.size() == 1 && blank(parts.front())) parts.clear();
  for (const auto& part : parts) {
    SourceTip tip;
    std::vector<SourceError> errors =
        part.empty() ? std::vector<SourceError>{} : BuildTip(part, options, tip);
    if (!errors.empty() && options.skip) {
      ++result.skipped;
      continue;
    }
    result.errors.insert(result.errors.end(), errors.begin(), errors.end());
    result.tips.push_back(std::move(tip));
  }
  if (result.tips.empty() && result.errors.empty())
    result.errors.push_back({1, 1, "no tip in the source"});
  return result;
}

std::string FormatTipSource(const std::vector<SourceTip>& tips) {
  std::string text;
  // An empty part before the first separator or after the last is no tip, so an empty first
  // or last tip needs a separator of its own.
  if (!tips.empty() && tips.front().empty()) text += "%\n";
  for (std::size_t i = 0; i < tips.size(); ++i) {
    if (i > 0) text += "%\n";
    for (const std::string& line : tips[i]) text += Cp437ToUtf8(line) + "\n";
  }
  if (!tips.empty() && tips.back().empty()) text += "%\n";
  return text;
}

}  // namespace tipview
