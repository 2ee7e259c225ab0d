#include "source_encoding.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "test_support.h"

namespace tipview {
namespace {

using testing::TempDir;
using testing::WriteFile;

// `text`, ASCII, in UTF-16 or UTF-32 of either order.
std::string Wide(std::string_view text, int width, bool little) {
  std::string out;
  for (const char c : text) {
    std::string unit(static_cast<std::size_t>(width), '\0');
    unit[little ? 0 : static_cast<std::size_t>(width - 1)] = c;
    out += unit;
  }
  return out;
}

const std::string kUtf16LeMark = "\xFF\xFE";
const std::string kUtf16BeMark = "\xFE\xFF";
const std::string kUtf32LeMark = std::string("\xFF\xFE\0\0", 4);
const std::string kUtf32BeMark = std::string("\0\0\xFE\xFF", 4);

// What a decoder makes of `bytes`: through a pipe, written in pieces of `piece` bytes by
// another thread where `piece` is not 0 (a program feeding it), else from a file.
struct Decoded {
  std::string start_failure;
  std::string text;
  std::string failure;
  const char* unmarked = nullptr;
};

Decoded Decode(const std::string& bytes, const std::string& from, std::size_t piece = 0) {
  Decoded result;
  int fd = -1;
  std::thread feeder;
  int ends[2] = {-1, -1};
  if (piece == 0) {
    WriteFile("source.bin", bytes);
    fd = open("source.bin", O_RDONLY);
  } else {
    EXPECT_EQ(pipe(ends), 0);
    fd = ends[0];
    feeder = std::thread([&bytes, piece, write_end = ends[1]] {
      for (std::size_t at = 0; at < bytes.size(); at += piece) {
        const std::string_view part = std::string_view(bytes).substr(at, piece);
        if (write(write_end, part.data(), part.size()) < 0) break;
        std::this_thread::yield();
      }
      close(write_end);
    });
  }
  SourceDecoder decoder(fd);
  result.start_failure = decoder.Start(from).what;
  if (result.start_failure.empty()) {
    char buffer[65536];
    for (long n; (n = decoder.Read(buffer, sizeof buffer)) != 0;) {
      if (n < 0) {
        result.failure = decoder.ReadFailure();
        break;
      }
      result.text.append(buffer, static_cast<std::size_t>(n));
    }
  }
  result.unmarked = decoder.Unmarked();
  if (feeder.joinable()) {
    // Whatever the decoder left unread, so that the feeder can end.
    char drain[4096];
    while (read(fd, drain, sizeof drain) > 0) {
    }
    feeder.join();
  }
  close(fd);
  return result;
}

// A byte order mark of every width and order names the encoding, on a pipe as in a file, a
// few bytes at a time or all at once; --from names it where there is none; UTF-8 passes as
// it is, its own mark left for the line reader.
TEST(SourceDecoder, EveryByteOrderMarkOnAPipeAsInAFile) {
  TempDir dir;
  const std::string text = "Hello, tip.\n%\ncaf\xC3\xA9\n";  // as UTF-8
  const std::string ascii = "Hello, tip.\n%\ncafe\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::string from;
    std::string expected;
  };
  const Case cases[] = {
      {"UTF-8", text, "", text},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + text, "", "\xEF\xBB\xBF" + text},
      {"UTF-8 named", text, "UTF-8", text},
      {"UTF-16LE with its mark", kUtf16LeMark + Wide(ascii, 2, true), "", ascii},
      {"UTF-16BE with its mark", kUtf16BeMark + Wide(ascii, 2, false), "", ascii},
      {"UTF-32LE with its mark", kUtf32LeMark + Wide(ascii, 4, true), "", ascii},
      {"UTF-32BE with its mark", kUtf32BeMark + Wide(ascii, 4, false), "", ascii},
      {"UTF-16LE named, no mark", Wide(ascii, 2, true), "utf-16le", ascii},
      {"UTF-32BE named, no mark", Wide(ascii, 4, false), "UTF-32BE", ascii},
      {"Latin-1 named", "caf\xE9\n", "latin1", "caf\xC3\xA9\n"},
      {"Windows-1252 named", "\x93quoted\x94\n", "cp1252", "\xE2\x80\x9Cquoted\xE2\x80\x9D\n"},
      {"a mark as named, kept as a character", kUtf16LeMark + Wide("a\n", 2, true), "utf-16le",
       "\xEF\xBB\xBF"
       "a\n"},
  };
  for (const Case& c : cases)
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
      const Decoded decoded = Decode(c.bytes, c.from, piece);
      const std::string name = std::string(c.name) + (piece ? ", pipe of " : ", file") +
                               (piece ? std::to_string(piece) : "");
      EXPECT_EQ(decoded.start_failure, "") << name;
      EXPECT_EQ(decoded.failure, "") << name;
      EXPECT_EQ(decoded.text, c.expected) << name;
    }
}

// Without a mark or --from, the NUL bytes of a wide text's start name it, so that the
// message can give the --from that reads it; no other text is taken for one.
TEST(SourceDecoder, AWideTextWithoutAMarkIsNamedByItsNulBytes) {
  TempDir dir;
  const std::string ascii = "A tip about tabs.\n%\nAnother one.\n";
  struct Case {
    std::string bytes;
    const char* unmarked;
  };
  const Case cases[] = {
      {Wide(ascii, 2, true), "utf-16le"},
      {Wide(ascii, 2, false), "utf-16be"},
      {Wide(ascii, 4, true), "utf-32le"},
      {Wide(ascii, 4, false), "utf-32be"},
      {ascii, nullptr},
      {std::string("bin\0ary\0data\x01\x02\x03\x04garbage", 24), nullptr},
      {Wide("short", 2, true).substr(0, 6), nullptr},  // too little to tell
  };
  for (const Case& c : cases) {
    const Decoded decoded = Decode(c.bytes, "");
    EXPECT_EQ(decoded.text, c.bytes) << "nothing is turned without a mark";
    if (c.unmarked == nullptr) {
      EXPECT_EQ(decoded.unmarked, nullptr) << decoded.unmarked;
    } else {
      ASSERT_NE(decoded.unmarked, nullptr) << c.unmarked;
      EXPECT_STREQ(decoded.unmarked, c.unmarked);
    }
  }
  // A named encoding is taken as named: nothing is guessed.
  EXPECT_EQ(Decode(Wide(ascii, 2, true), "latin1").unmarked, nullptr);
}

// Characters cut by the end of a read piece meet their rest: every width, in every place a
// character can be cut; the text is the same as read whole. A character cut by the end of
// the text, or bytes not in the encoding, are a failure that names the byte.
TEST(SourceDecoder, CharactersCutByTheEndOfAPieceAreWhole) {
  TempDir dir;
  // Characters of 1 to 4 bytes in UTF-8 (a, é, €, 😀), the last beyond UTF-16's plane.
  const std::u32string characters = U"a\u00e9\u20ac\U0001F600";
  const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  for (const int width : {2, 4}) {
    std::string one;  // the four characters, UTF-16LE (a surrogate pair for the last) or UTF-32LE
    for (const char32_t c : characters) {
      std::u32string units;
      if (width == 2 && c > 0xFFFF)
        units = {0xD800 + ((c - 0x10000) >> 10), 0xDC00 + ((c - 0x10000) & 0x3FF)};
      else
        units = {c};
      for (const char32_t unit : units)
        for (int i = 0; i < width; ++i) one += static_cast<char>((unit >> (8 * i)) & 0xFF);
    }
    for (std::size_t shift = 0; shift < one.size(); ++shift) {
      // The characters over the end of the decoder's 16 KiB piece at each offset.
      const std::size_t lead_units = (16384 - shift) / static_cast<std::size_t>(width);
      const std::string lead = Wide(std::string(lead_units, 'x'), width, true);
      const Decoded decoded =
          Decode(lead + one + Wide("\n", width, true), width == 2 ? "UTF-16LE" : "UTF-32LE");
      EXPECT_EQ(decoded.failure, "") << width << " " << shift;
      EXPECT_EQ(decoded.text, std::string(lead_units, 'x') + utf8 + "\n") << width << " " << shift;
    }
    // Through a pipe in pieces of every size, so that reads end inside a unit too.
    for (const std::size_t piece : {1u, 2u, 3u, 5u, 7u})
      EXPECT_EQ(
          Decode(one + Wide("\n", width, true), width == 2 ? "UTF-16LE" : "UTF-32LE", piece).text,
          utf8 + "\n")
          << width << " in pieces of " << piece;
  }
  // More UTF-8 than the piece the reader asks for: the rest comes at the next read.
  std::string wide_cjk;
  for (int i = 0; i < 40000; ++i) wide_cjk += "\x2d\x4e";  // U+4E2D, three bytes in UTF-8
  const Decoded cjk = Decode(wide_cjk, "UTF-16LE");
  EXPECT_EQ(cjk.text.size(), 120000u);
  EXPECT_EQ(cjk.failure, "");

  // Latin-1, turned without iconv, read in pieces of every small size: a character of two
  // bytes never split, never written past the room given.
  WriteFile("latin1.txt", std::string(11, 'a') + "\xE9\xE8 z\xFF\n");
  for (const std::size_t room : {2u, 3u, 4u, 7u}) {
    const int fd = open("latin1.txt", O_RDONLY);
    SourceDecoder decoder(fd);
    ASSERT_FALSE(decoder.Start("latin1"));
    std::string text;
    std::vector<char> buffer(room + 1, '#');
    for (long n; (n = decoder.Read(buffer.data(), room)) > 0;) {
      text.append(buffer.data(), static_cast<std::size_t>(n));
      EXPECT_EQ(buffer[room], '#') << "written past the room of " << room;
    }
    close(fd);
    EXPECT_EQ(text, std::string(11, 'a') + "\xC3\xA9\xC3\xA8 z\xC3\xBF\n") << room;
  }
  const Decoded cut = Decode(Wide("ab", 2, true) + "\x3d", "UTF-16LE");
  EXPECT_EQ(cut.text, "ab");
  EXPECT_NE(cut.failure.find("not UTF-16LE text at byte 5 (a character cut short at the end)"),
            std::string::npos)
      << cut.failure;
  const Decoded foreign = Decode("plain \xFF then more\n", "ASCII");
  EXPECT_EQ(foreign.text, "plain ");
  EXPECT_NE(foreign.failure.find("not ASCII text at byte 7"), std::string::npos) << foreign.failure;
  EXPECT_NE(Decode("x", "no-such-encoding").start_failure.find("an encoding iconv does not know"),
            std::string::npos);
}

}  // namespace
}  // namespace tipview
