#include "tip_library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "random_draw.h"
#include "stop_with_error.h"
#include "test_support.h"

namespace tipview {
namespace {

using testing::Library;
using testing::Record;
using testing::TempDir;
using testing::WriteFile;

// Fetches one page's tip; returns its first line.
std::string Fetch(TipLibraryState& library, bool random_mode, std::int16_t& index) {
  TipLines lines;
  EXPECT_FALSE(FetchTip(library, random_mode, index, lines));
  return std::string(lines[0].View());
}

TipLibraryState State() {
  TipLibraryState state;
  state.tip_file_name.Assign("tips.ran");
  return state;
}

int ErrorOfFetch(TipLibraryState& library, bool random_mode, std::int16_t index) {
  TipLines lines;
  return FetchTip(library, random_mode, index, lines).number;
}

TEST(TipLibrary, SequentialFetchWalksTheRecordsAndWraps) {
  TempDir dir;
  WriteFile("tips.ran", Library({"zero", "one", "two"}));
  TipLibraryState library = State();
  std::int16_t index = 1;
  EXPECT_EQ(Fetch(library, false, index), "one");
  EXPECT_EQ(index, 2);
  EXPECT_EQ(Fetch(library, false, index), "two");
  EXPECT_EQ(index, 3);  // the record count: the next page wraps
  EXPECT_EQ(Fetch(library, false, index), "zero");
  EXPECT_EQ(index, 1);
  index = 500;
  EXPECT_EQ(Fetch(library, false, index), "zero");
}

TEST(TipLibrary, APartialTrailingRecordIsNeverCountedOrShown) {
  TempDir dir;
  WriteFile("tips.ran", Library({"only"}) + std::string(647, 'x'));
  TipLibraryState library = State();
  std::int16_t index = 1;
  EXPECT_EQ(Fetch(library, false, index), "only");
  EXPECT_EQ(index, 1);
  EXPECT_EQ(Fetch(library, true, index), "only");  // random with one record: always 0
  // The count of whole records, and no more than the count can hold however long the file.
  const std::pair<std::int64_t, std::int32_t> counts[] = {{0, 0},
                                                          {647, 0},
                                                          {648, 1},
                                                          {1295, 1},
                                                          {648LL * 32768, 32768},
                                                          {648LL * INT32_MAX, INT32_MAX},
                                                          {INT64_MAX, INT32_MAX}};
  for (const auto& [length, count] : counts) EXPECT_EQ(TipCountForLength(length), count) << length;
}

TEST(TipLibrary, LengthBytesAreCappedAtEighty) {
  std::string record = Record({"short"});
  record[81] = static_cast<char>(200);
  record.replace(82, 80, std::string(80, 'y'));
  TipLines lines;
  DecodeTipRecord(
      std::span<const std::uint8_t, 648>(reinterpret_cast<const std::uint8_t*>(record.data()), 648),
      lines);
  EXPECT_EQ(lines[0].View(), "short");
  EXPECT_EQ(lines[1].View(), std::string(80, 'y'));
  EXPECT_TRUE(lines[2].empty());
}

TEST(TipLibrary, Failures) {
  TempDir dir;
  TipLibraryState library = State();
  EXPECT_EQ(ErrorOfFetch(library, false, 0), 2);  // no library

  WriteFile("tips.ran", "");
  EXPECT_EQ(ErrorOfFetch(library, false, 0), 100);  // empty
  EXPECT_EQ(ErrorOfFetch(library, true, 0), 100);
  WriteFile("tips.ran", std::string(647, 'x'));
  EXPECT_EQ(ErrorOfFetch(library, false, 0), 100);  // shorter than a record

  WriteFile("tips.ran", Library({"a", "b"}));
  EXPECT_EQ(ErrorOfFetch(library, false, -1), 100);  // a negative index
  EXPECT_EQ(ErrorOfFetch(library, true, -1), 0);     // the draw replaces it

  chmod("tips.ran", 0444);  // read-only, also for root
  EXPECT_EQ(ErrorOfFetch(library, false, 0), 5);
  chmod("tips.ran", 0644);

  std::filesystem::remove("tips.ran");
  std::filesystem::create_directory("tips.ran");
  EXPECT_EQ(ErrorOfFetch(library, false, 0), 5);
}

TEST(TipLibrary, FoundUnderAnyLetterCase) {
  TempDir dir;
  WriteFile("TIPS.RAN", Library({"upper"}));
  TipLibraryState library = State();
  std::int16_t index = 0;
  EXPECT_EQ(Fetch(library, false, index), "upper");
}

TEST(TipLibrary, IndexPast32767WrapsNegativeAndStops) {
  // Choose and read without a 21 MB file: the count is what matters to the choice.
  std::uint32_t seed = 0;
  std::int16_t index = 32767;
  ChooseTip(40000, false, seed, index);
  EXPECT_EQ(index, 32767);  // below the count: kept
  TempDir dir;
  // A sparse file of 32768 records: the page after record 32767 has index -32768.
  {
    WriteFile("tips.ran", "");
    ASSERT_EQ(truncate("tips.ran", 32768L * 648), 0);
  }
  TipLibraryState library = State();
  index = 32767;
  Fetch(library, false, index);
  EXPECT_EQ(index, -32768);
  EXPECT_EQ(ErrorOfFetch(library, false, index), 100);
}

TEST(TipLibrary, RandomDrawFollowsTheGenerator) {
  // Seed from 10:20:30.40: (30 * 256 + 40) * 65536 + (10 * 256 + 20).
  EXPECT_EQ(SeedFromTimeOfDay(10, 20, 30, 40), 505940500u);
  // By hand: 505940500 * 134775813 + 1 mod 2^32 = 748323429, whose upper 16 bits are 11418.
  std::uint32_t seed = 505940500u;
  EXPECT_EQ(RandomBelow(seed, 100), 18);
  EXPECT_EQ(seed, 748323429u);
  // Next: 3311968250, upper 16 bits 50536, and 50536 mod 7 is 3.
  EXPECT_EQ(RandomBelow(seed, 7), 3);
  EXPECT_EQ(seed, 3311968250u);
  // A bound of 0 gives 0 but still advances the state.
  const std::uint32_t before = seed;
  EXPECT_EQ(RandomBelow(seed, 0), 0);
  EXPECT_EQ(seed, before * 134775813u + 1u);
}

TEST(TipLibrary, RandomChoiceUsesTheCountModulo65536) {
  std::int16_t index = 5;
  std::uint32_t seed = 12345;
  ChooseTip(65536, true, seed, index);  // bound 0: always record 0
  EXPECT_EQ(index, 0);
  // A bound above 32768 can draw a number above 32767, which becomes negative.
  bool saw_negative = false;
  for (int i = 0; i < 200 && !saw_negative; ++i) {
    ChooseTip(60000, true, seed, index);
    saw_negative = index < 0;
  }
  EXPECT_TRUE(saw_negative);
}

}  // namespace
}  // namespace tipview
