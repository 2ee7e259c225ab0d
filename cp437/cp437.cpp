/*
 * Turns code page 437 bytes into Unicode, UTF-8 or plain ASCII, sorts the line-drawing bytes by
 * shape, and decodes UTF-8 for the way back. Outward conversions index two 256-entry tables, so
 * every byte has a result and nothing can fail. The way back can fail: decoding a code point and
 * finding its byte each return an empty optional when there is no answer. The reverse map is built
 * from the Unicode table itself, so the two directions cannot drift apart.
 */
#include "cp437.h"

#include <unordered_map>

#include "ascii.h"

namespace tipview {

namespace {

// Unicode for each code page 437 byte. Byte 0 shows as a blank, as it does on the PC screen.
constexpr char32_t kUnicode[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// What a terminal without Unicode shows for each byte: the character itself for printable
// ASCII, a plain look-alike otherwise, so no byte ever reaches the terminal as a control.
constexpr char kAscii[257] =
    " @@vo%*.o0o%%dd*><|!PS_|^v><L-^v"
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?--24!<>###||||++||+++++"
    "+--+-+||++--|-+----++++++++#_||~"
    "aBGpSsmtPTOdifen=+><()/~o..vn2# ";

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) {
  return kUnicode[byte];
}

// The index cannot run past the table's 256 characters; its 257th element is only the literal's
// closing NUL.
char Cp437ToAscii(std::uint8_t byte) {
  return kAscii[byte];
}

// Single, double and mixed lines share one piece, as BoxPiece has no line weights: 0xDA (single)
// and 0xC9 (double) both give kTopLeft. A tee is named for the side its arm points to, so 0xC3,
// U+251C, is kTeeRight.
BoxPiece Cp437BoxPiece(std::uint8_t byte) {
  switch (byte) {
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6:
      return BoxPiece::kTopLeft;
    case 0xBF:
    case 0xBB:
    case 0xB8:
    case 0xB7:
      return BoxPiece::kTopRight;
    case 0xC0:
    case 0xC8:
    case 0xD4:
    case 0xD3:
      return BoxPiece::kBottomLeft;
    case 0xD9:
    case 0xBC:
    case 0xBE:
    case 0xBD:
      return BoxPiece::kBottomRight;
    case 0xC4:
    case 0xCD:
      return BoxPiece::kHorizontal;
    case 0xB3:
    case 0xBA:
      return BoxPiece::kVertical;
    case 0xC5:
    case 0xCE:
    case 0xD7:
    case 0xD8:
      return BoxPiece::kCross;
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7:
      return BoxPiece::kTeeRight;
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6:
      return BoxPiece::kTeeLeft;
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2:
      return BoxPiece::kTeeDown;
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0:
      return BoxPiece::kTeeUp;
    default:
      // Blocks and shades land here as well as text: 0xDB, the full block, is no line piece.
      return BoxPiece::kNone;
  }
}

// U+00E9 gives 0x82. Control characters give nothing, because the table holds pictures at those
// bytes: U+000A is not found, while U+25D9 gives byte 10.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point) {
  if (AsciiIsPrintable(code_point)) return static_cast<std::uint8_t>(code_point);
  // Built on the first call that gets past the ASCII test, then only read; the language makes this
  // initialisation happen once even with several threads.
  static const std::unordered_map<char32_t, std::uint8_t> kBytes = [] {
    std::unordered_map<char32_t, std::uint8_t> bytes;
    // Byte 0 shows as a blank but is no character of its own, so it is left out.
    for (int byte = 1; byte < 256; ++byte)
      if (!AsciiIsPrintable(static_cast<char32_t>(byte)))
        bytes.emplace(Cp437ToUnicode(static_cast<std::uint8_t>(byte)),
                      static_cast<std::uint8_t>(byte));
    return bytes;
  }();
  const auto found = kBytes.find(code_point);
  if (found == kBytes.end()) return std::nullopt;
  return found->second;
}

// Reads the length from the lead byte's top bits: 0xE2 >> 4 is 14, so three bytes. 0 marks a byte
// that cannot start a character, such as a continuation byte (0x80 to 0xBF).
int Utf8Length(std::uint8_t lead) {
  return lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
}

// `at` must be inside the text. It moves past the character only on success, so after a failure
// the caller has to step on itself or it will meet the same byte again.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  const int length = Utf8Length(lead);
  if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
  // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2 to 4. E2 94 8C starts
  // as 2, then becomes 0x94, then 0x250C.
  char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[at + static_cast<std::size_t>(i)]);
    if ((next >> 6) != 2) return std::nullopt;
    code_point = (code_point << 6) | (next & 0x3F);
  }
  // Smallest value that needs each length, indexed by length. It refuses overlong forms: C0 80
  // decodes to 0, below 0x80.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code_point < kSmallest[length] || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF))
    return std::nullopt;
  at += static_cast<std::size_t>(length);
  return code_point;
}

// Expects a valid code point, as it does no checking of its own; the table's values all fit in
// three bytes.
void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
    return;
  }
  // Lead byte, then six bits a byte from the top.
  const int continuation = code_point < 0x800 ? 1 : code_point < 0x10000 ? 2 : 3;
  constexpr unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
  // U+250C has two continuation bytes: 0xE0 | 2 gives E2, then shifts 6 and 0 give 94 and 8C.
  out += static_cast<char>(kLead[continuation] | (code_point >> (6 * continuation)));
  for (int shift = 6 * (continuation - 1); shift >= 0; shift -= 6)
    out += static_cast<char>(0x80 | ((code_point >> shift) & 0x3F));
}

void AppendCp437AsUtf8(std::string& out, std::string_view bytes) {
  // Printable ASCII is the same in both, so runs of it are copied whole.
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t run = at;
    while (run < bytes.size() && AsciiIsPrintable(static_cast<unsigned char>(bytes[run]))) ++run;
    out.append(bytes.substr(at, run - at));
    // The text ended with a plain run, so there is no byte at `run` to convert.
    if (run == bytes.size()) break;
    AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(bytes[run])));
    at = run + 1;
  }
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  // A lower bound only: a byte beyond ASCII grows to two or three.
  out.reserve(bytes.size());
  AppendCp437AsUtf8(out, bytes);
  return out;
}

std::string Cp437ToPlainAscii(std::string_view bytes) {
  std::string out;
  // Exact, since each byte becomes one character, which also keeps columns aligned.
  out.reserve(bytes.size());
  for (const char c : bytes) out += Cp437ToAscii(static_cast<std::uint8_t>(c));
  return out;
}

}  // namespace tipview
