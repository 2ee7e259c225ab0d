#include "cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "safe_text.h"

namespace tipview {
namespace {

// The upper half of the table against the C library's own converter.
TEST(Cp437, UpperHalfMatchesIconv) {
  iconv_t converter = iconv_open("UTF-32LE", "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP437 converter here";
  for (int byte = 128; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    char32_t out = 0;
    char* in_pointer = &in;
    char* out_pointer = reinterpret_cast<char*>(&out);
    std::size_t in_left = 1, out_left = sizeof out;
    ASSERT_NE(iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left),
              static_cast<std::size_t>(-1));
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(byte)), out) << "byte " << byte;
  }
  iconv_close(converter);
}

TEST(Cp437, ControlBytesAreGlyphsNeverControls) {
  const std::pair<std::uint8_t, char32_t> glyphs[] = {
      {0, U' '}, {1, U'☺'}, {7, U'•'}, {8, U'◘'}, {10, U'◙'}, {13, U'♪'}, {27, U'←'}, {127, U'⌂'}};
  for (const auto& [byte, glyph] : glyphs) EXPECT_EQ(Cp437ToUnicode(byte), glyph) << int{byte};
  // Each byte as UTF-8 between printable ASCII, which goes across in runs: its own glyph.
  for (int byte = 0; byte < 256; ++byte) {
    std::string expected = "ab";
    AppendUtf8(expected, Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    expected += "yz";
    EXPECT_EQ(Cp437ToUtf8(std::string("ab") + static_cast<char>(byte) + "yz"), expected)
        << "byte " << byte;
  }
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t u = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u < 0xA0)) << "byte " << byte;
    const char ascii = Cp437ToAscii(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << "byte " << byte;
  }
}

TEST(Cp437, Utf8OfTheFrameCharacters) {
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB\xBA\xC8\xBC"), "╔═╗║╚╝");
  EXPECT_EQ(Cp437ToUtf8("caf\x82"), "café");
  std::string wide;
  for (const char32_t c : {U'A', U'é', U'═', U'😀'}) AppendUtf8(wide, c);
  EXPECT_EQ(wide, "Aé═😀");
  EXPECT_EQ(Cp437ToPlainAscii("\xC9\xCD\xBB caf\x82"), "+-+ cafe");
  EXPECT_EQ(Cp437BoxPiece(0xC9), BoxPiece::kTopLeft);
  EXPECT_EQ(Cp437BoxPiece(0xB3), BoxPiece::kVertical);
  EXPECT_EQ(Cp437BoxPiece('A'), BoxPiece::kNone);
}

TEST(SafeText, NoByteFromOutsideReachesAMessageAsAControl) {
  struct Case {
    std::string text;
    bool utf8;
    std::string shown;
  };
  const Case cases[] = {
      {"tipparam in /home/ann", false, "tipparam in /home/ann"},
      {"\x9d"
       "2;TITLE\x9c\x9b"
       "7m\x1b[2J",
       false, "\\x9d2;TITLE\\x9c\\x9b7m\\x1b[2J"},
      {"a\nb\rc\td\x7f", false, "a\\nb\\rc\\td\\x7f"},
      {"Caf\xc3\xa9", false, "Caf\\xc3\\xa9"},
      {"Caf\xc3\xa9", true, "Caf\xc3\xa9"},
      // U+009B as UTF-8 is the eight-bit control sequence introducer all the same.
      {"\xc2\x9b"
       "31m",
       true, "\\xc2\\x9b31m"},
      {"\x9b"
       "31m",
       true, "\\x9b31m"},                             // not UTF-8 at all
      {"a\xe2\x80\xaeZ", true, "a\\xe2\\x80\\xaeZ"},  // a right-to-left override
      {"\xf0\x9f\x98\x80", true, "\xf0\x9f\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeText(c.text, c.utf8), c.shown) << c.shown;
}

// Only well-formed UTF-8 decodes: over-long forms, surrogates, values past U+10FFFF, stray
// continuation bytes and cut-off sequences give nothing.
TEST(Utf8, OnlyWellFormedSequencesDecode) {
  struct Case {
    std::string bytes;
    std::optional<char32_t> code_point;
    std::size_t used;  // where the decoder stands after a valid one
  };
  const Case cases[] = {
      {"A", U'A', 1},
      {"\xc3\xa9", U'é', 2},
      {"\xe2\x82\xac", U'€', 3},
      {"\xf0\x9f\x98\x80", U'\U0001F600', 4},
      {"\xf4\x8f\xbf\xbf", U'\U0010FFFF', 4},
      {"\xed\x9f\xbf", U'\uD7FF', 3},
      {"\xc0\x80", std::nullopt, 0},          // over-long NUL
      {"\xc1\xbf", std::nullopt, 0},          // over-long
      {"\xe0\x80\xaf", std::nullopt, 0},      // over-long slash
      {"\xf0\x8f\xbf\xbf", std::nullopt, 0},  // over-long
      {"\xed\xa0\x80", std::nullopt, 0},      // a surrogate
      {"\xed\xbf\xbf", std::nullopt, 0},      // a surrogate
      {"\xf4\x90\x80\x80", std::nullopt, 0},  // past U+10FFFF
      {"\xf8\x88\x80\x80\x80", std::nullopt, 0},
      {"\x80", std::nullopt, 0},
      {"\xe2\x82", std::nullopt, 0},  // cut off
      {"\xe2\x28\xa1", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    std::size_t at = 0;
    EXPECT_EQ(NextCodePoint(c.bytes, at), c.code_point) << testing::PrintToString(c.bytes);
    if (c.code_point) {
      EXPECT_EQ(at, c.used) << testing::PrintToString(c.bytes);
    }
  }
}

// Beyond ASCII, what prints as itself is kept and everything of the categories that do not
// (controls Cc, format Cf, separators Zl and Zp, private use Co, unassigned Cn) is escaped,
// by Unicode's own data rather than a hand list.
TEST(SafeText, CharactersThatDoNotPrintAreEscapedByTheirUnicodeCategory) {
  struct Case {
    char32_t c;
    bool kept;
    const char* what;
  };
  const Case cases[] = {
      {0x00E9, true, "é"},
      {0x263A, true, "a smiling face"},
      {0x1F600, true, "an emoji"},
      {0x00A0, true, "a no-break space (Zs)"},
      {0x0085, false, "a C1 control (Cc)"},
      {0x00AD, false, "a soft hyphen (Cf)"},
      {0x061C, false, "the Arabic letter mark (Cf)"},
      {0x180E, false, "the Mongolian vowel separator (Cf)"},
      {0x200B, false, "a zero-width space (Cf)"},
      {0x202E, false, "a right-to-left override (Cf)"},
      {0x2066, false, "a left-to-right isolate (Cf)"},
      {0xFEFF, false, "a byte order mark (Cf)"},
      {0xE0001, false, "the language tag (Cf)"},
      {0xE0020, false, "the first tag character (Cf)"},
      {0xE007F, false, "the cancel tag (Cf)"},
      {0x2028, false, "the line separator (Zl)"},
      {0x2029, false, "the paragraph separator (Zp)"},
      {0xE000, false, "private use (Co)"},
      {0x10FFFD, false, "private use, plane 16 (Co)"},
      {0x0378, false, "unassigned (Cn)"},
      {0xFFFF, false, "a noncharacter (Cn)"},
  };
  for (const Case& c : cases) {
    std::string text;
    AppendUtf8(text, c.c);
    const std::string shown = SafeText("<" + text + ">", true);
    if (c.kept) {
      EXPECT_EQ(shown, "<" + text + ">") << c.what;
    } else {
      EXPECT_EQ(shown.find(text), std::string::npos) << c.what;
      EXPECT_EQ(shown.substr(0, 3), "<\\x") << c.what;
    }
  }
}

// A word in a suggested command reads back as itself in a POSIX shell.
TEST(ShellWord, QuotesWhatTheShellWouldReadOtherwise) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/ann/.tips", "/home/ann/.tips"},
      {".", "."},
      {"my tips", "'my tips'"},
      {"it's", "'it'\\''s'"},
      {"$HOME", "'$HOME'"},
      {"a*b;c", "'a*b;c'"},
      {"~/x", "'~/x'"},
      {"", "''"},
  };
  for (const auto& [word, quoted] : cases) EXPECT_EQ(ShellWord(word), quoted) << word;
}

}  // namespace
}  // namespace tipview
