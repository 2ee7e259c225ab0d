// A library built, extracted and built again: what comes back, and what check names.
#include "tiplib_tests.h"

namespace tipview::testing {
namespace {

// check names what extract cannot give back as it is stored: a no-break space (byte 255),
// which the text builds to a plain space, and bytes past a line's length.
TEST(TiplibRoundTrip, CheckNamesWhatDoesNotComeBack) {
  TempDir dir;
  TipRecord record{};
  const std::string first =
      "a\xff"
      "b";
  record[0] = static_cast<std::uint8_t>(first.size());
  std::memcpy(record.data() + 1, first.data(), first.size());
  record[kStoredLineBytes] = 2;
  record[kStoredLineBytes + 1] = 'o';
  record[kStoredLineBytes + 2] = 'k';
  record[kStoredLineBytes + 40] = 'z';  // past the length of 2
  WriteFile("lib.ran", std::string(reinterpret_cast<const char*>(record.data()), record.size()));
  const Output checked = Tiplib({"check", "lib.ran"});
  EXPECT_EQ(checked.out,
            "lib.ran: 1 record\n"
            "lib.ran: record 1 line 1: byte 255, a no-break space, which extract gives as U+00A0 "
            "and build stores as a plain space (32)\n"
            "lib.ran: record 1 line 2: bytes stored past the line's length of 2, which extract "
            "drops (building its text gives zeros there)\n");
}

// For generated libraries, building the text that extract gives back makes the very same
// library wherever check reports nothing; where check reports something, it said why.
TEST(TiplibRoundTrip, ExtractThenBuildIsTheSameLibraryWhereCheckFindsNothing) {
  std::mt19937 random(20261221);
  auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  auto byte = [&]() -> std::uint8_t {
    const int kind = static_cast<int>(random() % 1000);
    if (kind < 800) return static_cast<std::uint8_t>(0x20 + random() % 0x5F);
    if (kind < 990) return static_cast<std::uint8_t>(0x80 + random() % 0x7F);
    if (kind < 995) return 0xFF;
    return static_cast<std::uint8_t>(1 + random() % 31);
  };
  int silent = 0, reported = 0;
  for (int round = 0; round < 300; ++round) {
    TempDir dir;
    std::string library;
    const int records = 1 + static_cast<int>(random() % 5);
    for (int r = 0; r < records; ++r) {
      TipRecord record{};
      const std::size_t used = random() % 4 + (chance(20) ? 0 : 1);
      for (std::size_t line = 0; line < used; ++line) {
        std::uint8_t* stored = record.data() + line * kStoredLineBytes;
        const std::size_t length = random() % 40;
        stored[0] = static_cast<std::uint8_t>(length);
        for (std::size_t i = 1; i <= length; ++i) stored[i] = byte();
        if (chance(3)) stored[1 + length + random() % (80 - length)] = 'z';
      }
      library.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    WriteFile("lib.ran", library);
    const Output checked = Tiplib({"check", "lib.ran"});
    if (checked.out !=
        "lib.ran: " + std::to_string(records) + (records == 1 ? " record\n" : " records\n")) {
      ++reported;
      continue;
    }
    ++silent;
    const Output extracted = Tiplib({"extract", "lib.ran"});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    WriteFile("text.txt", extracted.out);
    const Output built = Tiplib({"build", "text.txt", "-o", "again.ran"});
    ASSERT_EQ(built.status, 0) << built.err << "\n" << extracted.out;
    ASSERT_EQ(ReadFile("again.ran"), library) << "round " << round << "\n" << extracted.out;
  }
  EXPECT_GT(silent, 100);
  EXPECT_GT(reported, 30);
}

}  // namespace
}  // namespace tipview::testing
