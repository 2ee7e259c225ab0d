#include "cp437_text.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

#include "ascii.h"
#include "byte_blocks.h"
#include "cp437.h"
#include "page_geometry.h"
#include "tip_types.h"

namespace tipview {

namespace {

constexpr std::size_t kTabStop = 8;

// Characters pasted text carries that code page 437 lacks, with the form they take. Spaces
// of every width come first: code page 437's own no-break space would show as a blank but
// never break a line.
constexpr std::pair<char32_t, std::string_view> kNearestForms[] = {
    {0x00A0, " "},    {0x2000, " "},    {0x2001, " "},   {0x2002, " "},   {0x2003, " "},
    {0x2004, " "},    {0x2005, " "},    {0x2006, " "},   {0x2007, " "},   {0x2008, " "},
    {0x2009, " "},    {0x200A, " "},    {0x202F, " "},   {0x205F, " "},   {0x3000, " "},
    {0x200B, ""},     {0x200C, ""},     {0x200D, ""},    {0x2060, ""},    {0xFEFF, ""},
    {0x00AD, ""},  // soft hyphen: shown only where a word breaks, which the page never does
    {0x2018, "'"},    {0x2019, "'"},    {0x201A, "'"},   {0x201B, "'"},   {0x2032, "'"},
    {0x02BC, "'"},    {0x201C, "\""},   {0x201D, "\""},  {0x201E, "\""},  {0x201F, "\""},
    {0x2033, "\""},   {0x2010, "-"},    {0x2011, "-"},   {0x2012, "-"},   {0x2013, "-"},
    {0x2014, "-"},    {0x2015, "-"},    {0x2212, "-"},   {0x2026, "..."}, {0x2039, "<"},
    {0x203A, ">"},    {0x2022, "\xF9"},  // bullet: code page 437's own is a screen control
    {0x2023, "\xF9"}, {0x2043, "-"},    {0x00A9, "(c)"}, {0x00AE, "(R)"}, {0x2122, "(TM)"},
    {0x20AC, "EUR"},  {0x00D7, "x"},    {0x2044, "/"},   {0x2215, "/"},   {0x00B4, "'"},
    {0x02C6, "^"},    {0x02DC, "~"},    {0x00B9, "1"},   {0x00B3, "3"},
};

std::string Hex(char32_t code_point) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code_point));
  return text;
}

// A control character in words: "U+0007 (bell)", "C1 control U+0091".
std::string ControlNamed(char32_t code_point) {
  if (code_point >= 0x80) return "C1 control " + Hex(code_point);
  static constexpr std::pair<char32_t, const char*> kNames[] = {
      {0x00, "NUL"},       {0x07, "bell"},         {0x08, "backspace"}, {0x09, "tab"},
      {0x0A, "line feed"}, {0x0B, "vertical tab"}, {0x0C, "form feed"}, {0x0D, "carriage return"},
      {0x1B, "escape"},    {0x7F, "delete"}};
  for (const auto& [control, name] : kNames)
    if (control == code_point) return Hex(code_point) + " (" + name + ")";
  return Hex(code_point) + " (Ctrl-" + static_cast<char>('@' + code_point) + ")";
}

bool IsControl(char32_t code_point) {
  return code_point < 0x20 || code_point == 0x7F || (code_point >= 0x80 && code_point < 0xA0);
}

// "U+1F600 😀", the character itself shown where it is printable.
std::string Named(char32_t code_point) {
  if (IsControl(code_point)) return ControlNamed(code_point);
  std::string name = Hex(code_point);
  name += ' ';
  AppendUtf8(name, code_point);
  return name;
}

// Letters that Unicode's data gives no decomposition, with the base letter a reader sees.
constexpr std::pair<char32_t, std::string_view> kLettersOfTheirOwn[] = {
    {0x00D8, "O"},  {0x00F8, "o"},  {0x0141, "L"}, {0x0142, "l"},  {0x0110, "D"},
    {0x0111, "d"},  {0x00D0, "D"},  {0x00F0, "d"}, {0x0126, "H"},  {0x0127, "h"},
    {0x0166, "T"},  {0x0167, "t"},  {0x0131, "i"}, {0x0152, "OE"}, {0x0153, "oe"},
    {0x00DE, "Th"}, {0x00FE, "th"}, {0x014A, "N"}, {0x014B, "n"},  {0x0138, "k"},
    {0x0197, "I"},  {0x0268, "i"},  {0x0180, "b"}, {0x01B5, "Z"},  {0x01B6, "z"},
};

// A character as code page 437 bytes through the forms it has: its own byte, its nearest
// form; nothing for one with neither, or whose byte the viewer acts on.
std::optional<std::string> DirectForm(char32_t code_point) {
  if (const std::optional<std::string_view> form = NearestForm(code_point))
    return std::string(*form);
  const std::optional<std::uint8_t> byte = UnicodeToCp437(code_point);
  if (!byte || IsScreenControl(*byte)) return std::nullopt;
  return std::string(1, static_cast<char>(*byte));
}

// Overstrike as old cookie files and manual pages write bold and underline, read as col -b
// reads it: a backspace moves back one column over the line being built, and where two
// characters meet in a column the letter wins over an underscore, and otherwise the later
// one (a repeated letter is that letter), for runs of any length (`____\b\b\b\bword`).
// What is left is the text a reader sees. Counts what it resolves; `stray` is set to the
// column (from 1) of a backspace with nothing to go back over.
std::string WithoutOverstrike(std::string_view utf8, std::size_t& resolved,
                              std::optional<std::size_t>& stray) {
  std::vector<std::string_view> cells;  // the line being built, a character a column
  std::size_t column = 0;               // where the next character goes, from 0
  std::size_t source_column = 0;        // of the source, for the stray backspace
  std::size_t at = 0;
  while (at < utf8.size()) {
    ++source_column;
    if (utf8[at] == '\b') {
      ++at;
      if (column > 0)
        --column;
      else if (!stray)
        stray = source_column;
      continue;
    }
    const std::size_t start = at;
    if (!NextCodePoint(utf8, at)) at = start + 1;
    const std::string_view character = utf8.substr(start, at - start);
    if (column == cells.size()) {
      cells.push_back(character);
    } else {
      ++resolved;
      std::string_view& below = cells[column];
      if (character != "_" || below == "_") below = character;  // an underline never covers
    }
    ++column;
  }
  std::string out;
  for (const std::string_view cell : cells) out.append(cell);
  return out;
}

// A run of printable ASCII from `at`: where it ends, whether a word in it (counting the
// `carried` characters of a word that began before it) is longer than the page's 25, and
// how long the word it ends in is.
struct AsciiRun {
  std::size_t end = 0;
  bool long_word = false;
  std::size_t last_word = 0;
};

// Looks at eight bytes at a time where it can: every byte of nearly every source passes
// through here, and a byte-at-a-time loop is bound by its chain of word lengths.
AsciiRun ScanAsciiRun(std::string_view text, std::size_t at, std::size_t carried) {
  AsciiRun run;
  run.long_word = carried > kWordCapacity;  // the word in hand may be long already
  std::size_t length = carried;             // of the word in hand
  std::size_t i = at;
  if constexpr (kBlocksReadable) {
    for (; i + 8 <= text.size(); i += 8) {
      const std::uint64_t x = LoadBlock(text.data() + i);
      // The high bit of each byte below the space or from 127 up; only the first one found
      // is sure (a borrow or carry may mark bytes after it), which is all that is wanted:
      // where the run ends.
      const std::uint64_t outside =
          (((x - kEachByte * 0x20) & ~x) | ((x + kEachByte) | x)) & kHighBits;
      const std::size_t inside = outside != 0 ? FirstByte(outside) : 8;
      std::uint64_t spaces = BytesEqual(x, ' ');
      if (inside < 8) spaces &= (std::uint64_t{1} << (8 * inside)) - 1;
      if (spaces == 0) {
        length += inside;
      } else {
        // Words between two spaces of the block are shorter than eight: only the word that
        // ends at the first space can be long.
        if (length + FirstByte(spaces) > kWordCapacity) run.long_word = true;
        length = inside - 1 - LastByte(spaces);
      }
      if (length > kWordCapacity) run.long_word = true;
      if (inside < 8) {
        run.end = i + inside;
        run.last_word = length;
        return run;
      }
    }
  }
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!AsciiIsPrintable(c)) break;
    length = c == ' ' ? 0 : length + 1;
    if (length > kWordCapacity) run.long_word = true;
  }
  run.end = i;
  run.last_word = length;
  return run;
}

}  // namespace

std::optional<std::string> BaseForm(char32_t code_point) {
  for (const auto& [letter, base] : kLettersOfTheirOwn)
    if (letter == code_point) return std::string(base);
  utf8proc_int32_t parts[32];
  int boundary = 0;
  const utf8proc_ssize_t count = utf8proc_decompose_char(
      static_cast<utf8proc_int32_t>(code_point), parts, 32,
      static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT | UTF8PROC_STRIPMARK),
      &boundary);
  if (count <= 0 || count > 32) return std::nullopt;
  if (count == 1 && static_cast<char32_t>(parts[0]) == code_point) return std::nullopt;
  std::string bytes;
  for (utf8proc_ssize_t i = 0; i < count; ++i) {
    const std::optional<std::string> form = DirectForm(static_cast<char32_t>(parts[i]));
    if (!form) return std::nullopt;
    bytes += *form;
  }
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

std::optional<std::string_view> NearestForm(char32_t code_point) {
  // The general punctuation block, where pasted prose's quotes, dashes and spaces are, by
  // direct lookup: each entry is where its form stands in the table, from 1 (0 for none).
  constexpr char32_t kBlock = 0x2000, kBlockEnd = 0x2070;
  static constexpr auto kInBlock = [] {
    std::array<std::uint8_t, kBlockEnd - kBlock> entries{};
    for (std::size_t i = 0; i < std::size(kNearestForms); ++i)
      if (kNearestForms[i].first >= kBlock && kNearestForms[i].first < kBlockEnd)
        entries[kNearestForms[i].first - kBlock] = static_cast<std::uint8_t>(i + 1);
    return entries;
  }();
  static_assert(std::size(kNearestForms) < 255);
  if (code_point >= kBlock && code_point < kBlockEnd) {
    const std::uint8_t entry = kInBlock[code_point - kBlock];
    if (entry == 0) return std::nullopt;
    return kNearestForms[entry - 1].second;
  }
  // The rest by a search of the table sorted once, by the compiler.
  using Form = std::pair<char32_t, std::string_view>;
  static constexpr auto kSorted = [] {
    std::array<Form, std::size(kNearestForms)> sorted{};
    std::copy(std::begin(kNearestForms), std::end(kNearestForms), sorted.begin());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }();
  const auto found = std::lower_bound(kSorted.begin(), kSorted.end(), code_point,
                                      [](const Form& form, char32_t c) { return form.first < c; });
  if (found == kSorted.end() || found->first != code_point) return std::nullopt;
  return found->second;
}

namespace {

// The word being written onto a line: where it starts in the output and in the source, and
// how long it is so far; one longer than the page's 25 characters is kept for its warning.
struct WordInHand {
  std::size_t start = 0;   // in the line's bytes
  std::size_t column = 0;  // of the source, from 1
  std::size_t length = 0;

  // Before `byte` goes onto the line for the source character at `at_column`.
  void Before(char byte, std::size_t at_column, Cp437Line& line) {
    if (byte == ' ') {
      End(line);
    } else if (length++ == 0) {
      start = line.bytes.size();
      column = at_column;
    }
  }
  void End(Cp437Line& line) {
    if (length > kWordCapacity)
      line.long_words.push_back({column, line.bytes.substr(start, length)});
    length = 0;
  }
};

// A line being converted: the bytes with the word in hand, and the problems, kept up to
// the cap unless every one is asked for.
struct LineInHand {
  Cp437Line& line;
  const ConvertOptions& options;
  WordInHand word;
  std::size_t column = 0;  // of the source character in hand, from 1

  void Put(char byte) {
    word.Before(byte, column, line);
    line.bytes += byte;
  }
  void Put(std::string_view bytes) {
    for (const char byte : bytes) Put(byte);
  }
  void Problem(std::size_t at_column, std::string message) {
    if (options.all_problems || line.problems.size() < Cp437Line::kKeptProblems)
      line.problems.push_back({at_column, std::move(message)});
    else
      ++line.more_problems;
  }
};

// A run of printable ASCII taken whole, where no word in it is longer than the page's 25
// (nearly every run of nearly every source): the word it ends in is the one left in hand.
void TakeAsciiRun(std::string_view utf8, std::size_t at, const AsciiRun& scan,
                  LineInHand& in_hand) {
  WordInHand& word = in_hand.word;
  const std::size_t size = scan.end - at, last = scan.last_word;
  // The word the run ends in starts inside it, unless the run is all of one word in hand.
  if (last > 0 && (word.length == 0 || last < word.length + size)) {
    word.start = in_hand.line.bytes.size() + size - last;
    word.column = in_hand.column + size - last;
  }
  word.length = last;
  in_hand.line.bytes.append(utf8.substr(at, size));
}

// A character beyond printable ASCII onto the line: its nearest form, its own byte, its
// base form, ? where asked for; else a problem.
void PutCharacter(char32_t code_point, LineInHand& in_hand) {
  Cp437Line& line = in_hand.line;
  if (code_point >= 0x80) line.non_ascii = true;
  if (const std::optional<std::string_view> form = NearestForm(code_point)) {
    in_hand.Put(*form);
    ++line.replaced;
    return;
  }
  const std::optional<std::uint8_t> byte = UnicodeToCp437(code_point);
  if (byte && IsScreenControl(*byte)) {
    in_hand.Problem(
        in_hand.column,
        Named(code_point) + " would act as a control on the viewer's screen: remove it");
  } else if (byte) {
    in_hand.Put(static_cast<char>(*byte));
  } else if (const std::optional<std::string> base = BaseForm(code_point)) {
    in_hand.Put(*base);
    ++line.replaced;
  } else if (in_hand.options.replace) {
    in_hand.Put('?');
    ++line.questioned;
  } else if (IsControl(code_point)) {
    in_hand.Problem(in_hand.column, "the control character " + Named(code_point) +
                                        " has no place in a tip: remove it (--replace puts ? "
                                        "for it)");
  } else {
    in_hand.Problem(in_hand.column, Named(code_point) + " has no code page 437 form");
  }
}

// The one conversion: a loop over the source's characters. `ascii_runs` takes runs of
// printable ASCII whole, the same result sooner.
void Convert(std::string_view source, const ConvertOptions& options, Cp437Line& line,
             bool ascii_runs) {
  std::string room = std::move(line.bytes);
  line = Cp437Line{};
  line.bytes = std::move(room);
  line.bytes.clear();
  LineInHand in_hand{line, options, WordInHand{}, 0};
  std::string struck;
  const bool overstruck = source.find('\b') != std::string_view::npos;
  if (overstruck) {
    std::optional<std::size_t> stray;
    struck = WithoutOverstrike(source, line.replaced, stray);
    if (stray)
      in_hand.Problem(*stray,
                      "a backspace (U+0008) with nothing before it to strike over; overstrike "
                      "is a character, a backspace, then another: remove the backspace");
  }
  const std::string_view utf8 = overstruck ? std::string_view(struck) : source;
  line.bytes.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    ++in_hand.column;
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (AsciiIsPrintable(lead)) {
      std::size_t end = at + 1;
      if (ascii_runs) {
        const AsciiRun scan = ScanAsciiRun(utf8, at, in_hand.word.length);
        if (!scan.long_word) {
          TakeAsciiRun(utf8, at, scan, in_hand);
          in_hand.column += scan.end - at - 1;
          at = scan.end;
          continue;
        }
        end = scan.end;
      }
      // A character at a time: one alone, or a run that holds a word longer than the page's.
      for (const std::size_t first = at; at < end; ++at) {
        if (at > first) ++in_hand.column;
        in_hand.Put(utf8[at]);
      }
      continue;
    }
    if (lead == '\t') {
      for (std::size_t spaces = kTabStop - line.bytes.size() % kTabStop; spaces > 0; --spaces)
        in_hand.Put(' ');
      ++at;
      continue;
    }
    if (const std::optional<char32_t> code_point = NextCodePoint(utf8, at)) {
      PutCharacter(*code_point, in_hand);
      continue;
    }
    // Said once a line; the rest of the line is still read, for what else it holds.
    if (line.valid_utf8)
      in_hand.Problem(in_hand.column,
                      "invalid UTF-8 (a Latin-1 file? convert it first: iconv -f latin1 -t "
                      "utf-8)");
    line.valid_utf8 = false;
    ++at;
  }
  in_hand.word.End(line);
}

}  // namespace

Cp437Line ToCp437(std::string_view source, const ConvertOptions& options) {
  Cp437Line line;
  ToCp437(source, options, line);
  return line;
}

void ToCp437(std::string_view source, const ConvertOptions& options, Cp437Line& line) {
  Convert(source, options, line, true);
}

void ToCp437OneByOne(std::string_view source, const ConvertOptions& options, Cp437Line& line) {
  Convert(source, options, line, false);
}

}  // namespace tipview
