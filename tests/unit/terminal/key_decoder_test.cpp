/*
 * Feeds raw terminal bytes to a KeyDecoder and checks the PC keys that Next hands out, one per
 * call. The first argument of Next says whether more bytes may still come: with true, an
 * unfinished start is reported as kIncomplete and kept, with false it is decoded as it stands.
 * Feed can also carry an arrival time, and the gap between pieces decides whether they may join
 * into one key. The tests go from single sequences to split reads, a full buffer, marked pastes
 * and the escape delay.
 */
#include "key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_keys.h"

namespace tipview {
namespace {

// A key is told either by its character or by its scan code. The field not named keeps its
// default.
PcKey Char(std::uint8_t c) {
  return PcKey{.character = c};
}
PcKey Scan(std::uint8_t s) {
  return PcKey{.scan_code = s};
}

// The table holds just three sequences of the terminal's own. Others used below, such as ESC [ A
// or ESC [ 15;2~, are not in it, so the decoder has to know them by itself.
KeyDecoder Decoder(bool utf8 = true) {
  return KeyDecoder({{"\033OA", Scan(72)}, {"\033[11~", Scan(59)}, {"\033OM", Char(13)}}, utf8);
}

// Every key the bytes make once nothing more is coming.
std::vector<PcKey> Keys(KeyDecoder& decoder) {
  // The loop ends at the first status other than kKey, which alone does not prove that all bytes
  // were used. That is why the table test also checks Empty().
  std::vector<PcKey> keys;
  PcKey key;
  while (decoder.Next(false, key) == KeyDecoder::Status::kKey) keys.push_back(key);
  return keys;
}

TEST(KeyDecoder, BytesBecomeTheKeysAPcKeyboardGives) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<PcKey> keys;
    // Stands last with a default, so that only the case without UTF-8 has to name it.
    bool utf8 = true;
  };
  // In the expected scan codes, Alt adds 80 to a cursor key (Up 72 becomes 152) and 45 to F1 (59
  // becomes 104). In sequences such as ESC [ 1;3D the number after the semicolon is the modifier:
  // 2 is Shift, 3 is Alt, 5 is Ctrl. A sequence without a PC code must still be used up whole as
  // one unknown key, which the trailing x or z proves by coming out as itself. The Ctrl-@ case
  // gives its length because a plain literal would end at the zero byte.
  const Case cases[] = {
      {"printable ASCII and controls as themselves",
       "a\r\t\x13\x11\x1c",
       {Char('a'), Char(13), Char(9), Char(19), Char(17), Char(28)}},
      {"delete is Backspace", "\x7f", {Char(8)}},
      {"a terminfo sequence", "\033OA", {Scan(72)}},
      {"the keypad's Enter", "\033OM", {Char(13)}},
      {"a lone ESC once nothing follows", "\033", {Char(27)}},
      {"ESC ESC is ESC, twice", "\033\033", {Char(27), Char(27)}},
      {"ESC before a terminfo sequence is Alt and that key", "\033\033OA", {Scan(152)}},
      {"ESC before a control sequence is Alt and that key (rxvt's Alt+Up, Alt+F1, Alt+PgDn)",
       "\033\033[A\033\033[11~\033\033[6~",
       {Scan(152), Scan(104), Scan(161)}},
      {"ESC before a sequence the PC has no code for is still one key",
       "\033\033[25~x",
       {Scan(kUnknownKeyScanCode), Char('x')}},
      {"ESC before Alt and a letter is ESC", "\033\033q", {Char(27), Scan(16)}},
      {"three ESCs are three", "\033\033\033", {Char(27), Char(27), Char(27)}},
      {"an ESC after ESC O starts a key, as after ESC [",
       "\033O\033OA\033[\033OA",
       {Scan(kUnknownKeyScanCode), Scan(72), Scan(kUnknownKeyScanCode), Scan(72)}},
      {"Alt and a letter", "\033q", {Scan(16)}},
      {"Alt and a digit", "\0331", {Scan(120)}},
      {"Alt and punctuation", "\033,\033=\033;", {Scan(51), Scan(131), Scan(39)}},
      {"Alt and Enter, Tab, Backspace", "\033\r\033\t\033\x7f", {Scan(28), Scan(165), Scan(14)}},
      {"Alt with a key the PC has no code for is still a key",
       "\033\x18\033 x",
       {Scan(kUnknownKeyScanCode), Scan(kUnknownKeyScanCode), Char('x')}},
      {"Alt+] is no ESC", "\033]", {Scan(kUnknownKeyScanCode)}},
      {"Alt with a character beyond ASCII",
       "\033\xc3\xa9x",
       {Scan(kUnknownKeyScanCode), Char('x')}},
      {"ESC [ and ESC O alone are Alt+[ and Alt+O", "\033[", {Scan(26)}},
      {"ESC O alone", "\033O", {Scan(24)}},
      {"Shift+Up is Up", "\033[1;2A", {Scan(72)}},
      {"Alt+Left", "\033[1;3D", {Scan(155)}},
      {"Alt+Home", "\033[1;3H", {Scan(151)}},
      {"Alt+Insert", "\033[2;3~", {Scan(162)}},
      {"Ctrl+Delete", "\033[3;5~", {Scan(147)}},
      {"Shift+F5", "\033[15;2~", {Scan(88)}},
      {"F1 of old xterms, from the terminal's own table", "\033[11~", {Scan(59)}},
      {"an unknown control sequence is a key without a character",
       "\033[38;5;1mz",
       {Scan(kUnknownKeyScanCode), Char('z')}},
      {"a sequence with an intermediate byte is one key",
       "\033[2 qz",
       {Scan(kUnknownKeyScanCode), Char('z')}},
      {"a number too long for any key is one key",
       "\033[123456789012345678901234567890;3~z",
       {Scan(kUnknownKeyScanCode), Char('z')}},
      {"F13 and Menu of a VT220",
       "\033[25~\033[29~",
       {Scan(kUnknownKeyScanCode), Scan(kUnknownKeyScanCode)}},
      {"keypad keys in application mode",
       "\033Ok\033Om\033Op",
       {Scan(kUnknownKeyScanCode), Scan(kUnknownKeyScanCode), Scan(kUnknownKeyScanCode)}},
      {"Ctrl-@ is 0 then 3", std::string("\0x", 2), {Scan(3), Char('x')}},
      {"a character cut off is one question mark", "\xe2\x82", {Char('?')}},
      {"a character beyond ASCII is its code page 437 byte", "é", {Char(130)}},
      {"one code page 437 lacks is a question mark", "€", {Char('?')}},
      {"invalid UTF-8 is a question mark a byte", "\xff\xfe", {Char('?'), Char('?')}},
      {"without UTF-8 each high byte is a key", "\xe9", {Char('?')}, false},
      {"keys in a row keep their order",
       "x\033OAy\033[11~",
       {Char('x'), Scan(72), Char('y'), Scan(59)}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder = Decoder(c.utf8);
    decoder.Feed(c.bytes);
    EXPECT_EQ(Keys(decoder), c.keys) << c.name;
    // A correct list of keys is not enough: bytes left behind would be taken as part of whatever
    // is typed next.
    EXPECT_TRUE(decoder.Empty()) << c.name;
  }
}

TEST(KeyDecoder, TheStartOfALongerKeyWaitsForTheRest) {
  // Each of these could still grow into a longer key, so none may be decided while more can come.
  // With false the same bytes do give keys: in the table above a lone ESC is Escape and ESC O is
  // Alt+O. The byte 0xc3 opens a two-byte UTF-8 character.
  const std::string starts[] = {"\033",     "\033O",     "\033[1",     "\033[11",  "\xc3",
                                "\033\033", "\033\033[", "\033\033[1", "\033\033O"};
  for (const std::string& start : starts) {
    KeyDecoder decoder = Decoder();
    decoder.Feed(start);
    PcKey key;
    EXPECT_EQ(decoder.Next(true, key), KeyDecoder::Status::kIncomplete) << start;
  }
  // The rest arrives in a later read.
  KeyDecoder decoder = Decoder();
  // An incomplete result must leave the bytes in place: ESC [ 1 followed by 1~ makes ESC [ 11~,
  // which the table maps to 59.
  decoder.Feed("\033[1");
  PcKey key;
  ASSERT_EQ(decoder.Next(true, key), KeyDecoder::Status::kIncomplete);
  decoder.Feed("1~");
  ASSERT_EQ(decoder.Next(true, key), KeyDecoder::Status::kKey);
  EXPECT_EQ(key, Scan(59));
  EXPECT_EQ(decoder.Next(true, key), KeyDecoder::Status::kEmpty);
}

TEST(KeyDecoder, HoldsAtMostItsCapacityDroppingTheOldestOrdinaryKeys) {
  using std::chrono::milliseconds;
  const Clock::time_point start{};
  KeyDecoder decoder = Decoder();
  // The 100 bytes over the limit push out as many old ones, leaving the buffer exactly full.
  // Taking one key then frees one place, so the two bytes of yz cost one more x and kCapacity - 2
  // of them remain.
  decoder.Feed(std::string(KeyDecoder::kCapacity + 100, 'x'), start);
  PcKey key;
  ASSERT_EQ(decoder.Next(false, key), KeyDecoder::Status::kKey);
  decoder.Feed("yz", start + milliseconds(100));  // room for one more: the oldest x goes
  std::string keys;
  while (decoder.Next(false, key) == KeyDecoder::Status::kKey)
    keys += static_cast<char>(key.character);
  EXPECT_EQ(keys, std::string(KeyDecoder::kCapacity - 2, 'x') + "yz");

  // Full, with an ESC and a Ctrl-C among the oldest keys: they stay, in their places, and
  // one typed when it is full is kept too; ordinary keys make the room.
  decoder.Feed("a", start);
  // The gaps of 100 ms keep the ESC a key of its own. Arriving together with the next byte, it
  // would be read as Alt with that key.
  decoder.Feed("\x1b", start + milliseconds(100));
  decoder.Feed("\x03", start + milliseconds(200));
  // With a, ESC and Ctrl-C already held, kCapacity - 3 more bytes fill the buffer exactly.
  decoder.Feed(std::string(KeyDecoder::kCapacity - 3, 'x'), start + milliseconds(300));
  // Each of these two needs room: the ESC pushes out the a, and the Ctrl-C pushes out the first x,
  // since the older ESC and Ctrl-C may not go.
  decoder.Feed("\x1b", start + milliseconds(400));
  decoder.Feed("\x03", start + milliseconds(500));
  keys.clear();
  while (decoder.Next(false, key) == KeyDecoder::Status::kKey)
    keys += static_cast<char>(key.character);
  EXPECT_EQ(keys.size(), KeyDecoder::kCapacity);
  EXPECT_EQ(keys.substr(0, 4), "\x1b\x03xx") << "the oldest ordinary key, a, made room";
  EXPECT_EQ(keys.substr(keys.size() - 3), "x\x1b\x03");
  decoder.Feed("abc");
  // Clear must drop keys that were fed but not yet taken.
  decoder.Clear();
  EXPECT_EQ(decoder.Next(false, key), KeyDecoder::Status::kEmpty);
}

// A marked paste is one key however long, its bytes dropped as they come so that nothing
// after it is lost: its marks may be cut across reads anywhere, and the keys before and
// after it stay keys.
TEST(KeyDecoder, AMarkedPasteIsOneKey) {
  // The paste contains ESC [ A, which outside a paste would be the Up key, and it ends in an ESC
  // directly before the end mark, so the decoder must still find the mark behind a stray ESC.
  const std::string paste = "a\x1b[A" + std::string(200000, 'p') + "\x1b";  // all of it text
  const std::string bytes = "k" + std::string(KeyDecoder::kPasteStart) + paste +
                            std::string(KeyDecoder::kPasteEnd) + "\x1b";
  // Pieces of one byte cut both marks at every possible place, the other sizes cut the stream at
  // different offsets, and 4096 brings long stretches of the paste in one read.
  for (const std::size_t piece :
       {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{7}, std::size_t{4096}}) {
    KeyDecoder decoder = Decoder();
    std::vector<PcKey> keys;
    PcKey key;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      // Keys are taken after every piece with true, so a mark that has only partly arrived must be
      // held back and not given out as keys. The last drain, with false, is what releases the
      // final ESC.
      decoder.Feed(std::string_view(bytes).substr(at, piece));
      while (decoder.Next(true, key) == KeyDecoder::Status::kKey) keys.push_back(key);
    }
    while (decoder.Next(false, key) == KeyDecoder::Status::kKey) keys.push_back(key);
    // Must be an ASSERT, because the lines below index three keys.
    ASSERT_EQ(keys.size(), 3u) << "pieces of " << piece;
    EXPECT_EQ(keys[0], PcKey{.character = 'k'}) << piece;
    EXPECT_EQ(keys[1], KeyDecoder::kPasteKey) << piece;
    EXPECT_EQ(keys[2], PcKey{.character = 27}) << "the ESC after the paste, pieces of " << piece;
  }
}

// Each piece keeps the time it came: bytes that came more than the escape delay after the
// piece before them are a key of their own, however long they waited to be decoded; a piece,
// or pieces within the delay of each other, may make one key.
TEST(KeyDecoder, PiecesThatCameApartAreKeysApart) {
  using std::chrono::milliseconds;
  struct Piece {
    std::string bytes;
    // Milliseconds after a common start, not after the piece before.
    int at_ms;
  };
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<PcKey> keys;
  };
  // The delay in these cases is 25 ms, and a gap of exactly 25 is already too long. ESC, [1 and 1~
  // at 0, 20 and 40 ms still make F1, because each gap is only 20. When A comes 60 ms after ESC O,
  // the first piece is decided alone as Alt+O, 24, and the A is a plain letter.
  const Case cases[] = {
      {"ESC, then a letter 60 ms later", {{"\033", 0}, {"l", 60}}, {Char(27), Char('l')}},
      {"ESC and a letter in one piece", {{"\033l", 0}}, {Scan(38)}},
      {"ESC, then a letter within the delay", {{"\033", 0}, {"l", 10}}, {Scan(38)}},
      {"a letter just at the delay is late", {{"\033", 0}, {"l", 25}}, {Char(27), Char('l')}},
      {"a sequence in pieces within the delay", {{"\033O", 0}, {"A", 10}}, {Scan(72)}},
      {"the delay counts from the piece before, not the first",
       {{"\033", 0}, {"[1", 20}, {"1~", 40}},
       {Scan(59)}},
      {"a sequence whose end came late", {{"\033O", 0}, {"A", 60}}, {Scan(24), Char('A')}},
      {"an ESC behind keys typed ahead",
       {{"ab", 0}, {"\033", 5}, {"ls", 70}},
       {Char('a'), Char('b'), Char(27), Char('l'), Char('s')}},
      {"an ESC at the end of a piece", {{"x\033", 0}, {"q", 60}}, {Char('x'), Char(27), Char('q')}},
      {"a whole sequence in one late piece stays one key",
       {{"\033", 0}, {"\033OA", 60}},
       {Char(27), Scan(72)}},
  };
  const Clock::time_point start{std::chrono::hours(1)};
  for (const Case& c : cases) {
    // All pieces are fed before the first key is taken, so the split can only come from the
    // arrival times stored with them, not from when Next is called.
    KeyDecoder decoder({{"\033OA", Scan(72)}, {"\033[11~", Scan(59)}}, true, milliseconds(25));
    for (const Piece& piece : c.pieces)
      decoder.Feed(piece.bytes, start + milliseconds(piece.at_ms));
    EXPECT_EQ(Keys(decoder), c.keys) << c.name;
  }
}

// An ESC that nothing followed within the delay is settled: it is an ESC key whatever comes.
TEST(KeyDecoder, AnEscIsSettledOnceTheDelayHasPassedWithNothingAfterIt) {
  using std::chrono::milliseconds;
  const Clock::time_point start{std::chrono::hours(1)};
  // Escape needs no entry in the table, so an empty one will do.
  KeyDecoder decoder({}, true, milliseconds(25));
  decoder.Feed("a\033", start);
  // The limit is the same as between pieces: at 24 ms the ESC may still begin a longer key, at 25
  // it is settled.
  EXPECT_FALSE(decoder.EndsInSettledEscape(start + milliseconds(24)));
  EXPECT_TRUE(decoder.EndsInSettledEscape(start + milliseconds(25)));
  decoder.Feed("b", start + milliseconds(30));
  EXPECT_FALSE(decoder.EndsInSettledEscape(start + milliseconds(90))) << "no longer last";
  // Empties the buffer so that the next ESC is the only byte in it.
  PcKey key;
  while (decoder.Next(false, key) == KeyDecoder::Status::kKey) {
  }
  decoder.Feed("\033", start + milliseconds(100));
  // Asking does not take the ESC out: Next still returns it afterwards, and only then does the
  // answer turn false.
  EXPECT_TRUE(decoder.EndsInSettledEscape(start + milliseconds(130)));
  ASSERT_EQ(decoder.Next(false, key), KeyDecoder::Status::kKey);
  EXPECT_EQ(key, Char(27));
  EXPECT_FALSE(decoder.EndsInSettledEscape(start + milliseconds(130))) << "taken";
}

}  // namespace
}  // namespace tipview
