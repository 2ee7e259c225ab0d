#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tipview {

// One tip of a source: its lines in code page 437, at most 8 of at most 80 bytes.
using SourceTip = std::vector<std::string>;

// What is wrong with a source, and where: line and column count from 1.
struct SourceError {
  std::size_t line = 0;
  std::size_t column = 0;
  std::string message;
};

struct ParseOptions {
  bool wrap = false;  // rewrap each paragraph to 80 columns first
  bool skip = false;  // leave out tips that do not fit instead of failing
};

struct ParseResult {
  std::vector<SourceTip> tips;
  std::vector<SourceError> errors;  // empty when the source is good
  std::size_t skipped = 0;          // tips left out under `skip`
};

// Reads a source: UTF-8 text, LF or CR LF line ends, tips separated by lines holding only
// "%". An empty part before the first "%" or after the last is no tip. Trailing empty
// lines of a tip are dropped.
ParseResult ParseTipSource(std::string_view text, const ParseOptions& options = {});

// The source text of a list of tips: the inverse of ParseTipSource for a source in this form.
std::string FormatTipSource(const std::vector<SourceTip>& tips);

}  // namespace tipview
