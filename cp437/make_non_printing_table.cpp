// Run at build time: writes the table of the characters that do not print as themselves,
// from Unicode's own data (utf8proc's categories), so that the message filter needs no
// Unicode library when it runs.
#include <utf8proc.h>

#include <cstdio>

namespace {

// Controls, format characters (direction marks among them), the line and paragraph
// separators, private use, surrogates and unassigned code points.
bool DoesNotPrint(utf8proc_int32_t c) {
  switch (utf8proc_category(c)) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CN:
      return true;
    default:
      return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return 1;
  std::fprintf(out,
               "// Made at build time from utf8proc %s (Unicode %s): do not edit.\n"
               "#pragma once\n\n"
               "namespace tipview {\n\n"
               "// The ranges of code points that do not print as themselves, in order.\n"
               "inline constexpr char32_t kNonPrintingRanges[][2] = {\n",
               utf8proc_version(), utf8proc_unicode_version());
  constexpr utf8proc_int32_t kLast = 0x10FFFF;
  for (utf8proc_int32_t c = 0; c <= kLast; ++c) {
    if (!DoesNotPrint(c)) continue;
    const utf8proc_int32_t first = c;
    while (c < kLast && DoesNotPrint(c + 1)) ++c;
    std::fprintf(out, "    {0x%X, 0x%X},\n", static_cast<unsigned>(first),
                 static_cast<unsigned>(c));
  }
  std::fprintf(out, "};\n\n}  // namespace tipview\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
