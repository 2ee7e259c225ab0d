// tiplib's source parser: every source it accepts comes back the same through build and
// extract, each tip fits a record, and the viewer's layout shows it whole on one page.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "library_file.h"
#include "tip_layout.h"
#include "tip_library.h"
#include "tip_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tipview::ParseResult parsed = tipview::ParseTipSource(text);
  if (!parsed.errors.empty()) return 0;
  for (const tipview::SourceTip& tip : parsed.tips) {
    if (tip.size() > 8) std::abort();
    for (const auto& line : tip)
      if (line.size() > 80) std::abort();
    // The record holds the tip exactly.
    const std::string record = tipview::EncodeTipRecord(tip);
    tipview::TipLines lines;
    tipview::DecodeTipRecord(std::span<const std::uint8_t, 648>(
                                 reinterpret_cast<const std::uint8_t*>(record.data()), 648),
                             lines);
    for (std::size_t i = 0; i < 8; ++i)
      if (lines[i].View() != (i < tip.size() ? std::string_view(tip[i]) : std::string_view{}))
        std::abort();
    // No byte the viewer acts on as a screen control.
    for (const auto& line : tip)
      for (const char byte : line)
        if (byte == '\a' || byte == '\b' || byte == '\n' || byte == '\r') std::abort();
    tipview::PageLines page;
    tipview::LayoutTip(lines, page);
    if (!page[tipview::kWholeLinesShown].empty()) std::abort();
  }
  // Extracted and read again, the same tips.
  const tipview::ParseResult again = tipview::ParseTipSource(tipview::FormatTipSource(parsed.tips));
  if (!again.errors.empty() || again.tips != parsed.tips) std::abort();
  return 0;
}
