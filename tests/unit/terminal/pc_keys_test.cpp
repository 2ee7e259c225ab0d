#include "pc_keys.h"

#include <gtest/gtest.h>

namespace tipview {
namespace {

// The PC's scan codes, key by key: the terminfo table and the modifier forms agree with
// what a PC keyboard gives.
TEST(PcKeys, EachKeyGivesThePcsScanCode) {
  const std::pair<const char*, int> table[] = {
      {"kcuu1", 72}, {"kcud1", 80}, {"kcub1", 75}, {"kcuf1", 77},  {"khome", 71},  {"kend", 79},
      {"kpp", 73},   {"knp", 81},   {"kich1", 82}, {"kdch1", 83},  {"kcbt", 15},   {"kf1", 59},
      {"kf10", 68},  {"kf11", 133}, {"kf12", 134}, {"kf13", 84},   {"kf22", 93},   {"kf23", 135},
      {"kf24", 136}, {"kf25", 94},  {"kf34", 103}, {"kf35", 137},  {"kf36", 138},  {"kf49", 104},
      {"kf58", 113}, {"kf59", 139}, {"kf60", 140}, {"kLFT5", 115}, {"kRIT5", 116}, {"kUP5", 141},
  };
  for (const auto& [capability, code] : table)
    EXPECT_EQ(ScanCodeOf(capability), code) << capability;
  struct Sequence {
    char final_byte;
    int number, modifier, code;
  };
  const Sequence sequences[] = {
      {'~', 24, 1, 134},
      {'~', 24, 2, 136},
      {'~', 24, 5, 138},
      {'~', 24, 3, 140},
      {'~', 23, 1, 133},
      {'~', 15, 1, 63},
      {'~', 5, 5, 132},
      {'~', 6, 3, 161},
      {'A', 1, 3, 152},
      {'B', 1, 5, 145},
      {'C', 1, 2, 77},
      {'P', 1, 2, 84},
      {'S', 1, 3, 107},
      {'~', 30, 1, kUnknownKeyScanCode},
      // Several held at once: Alt over Ctrl over Shift, as the PC's BIOS reads them.
      {'A', 1, 7, 152},
      {'~', 24, 6, 138},
      {'~', 24, 4, 140},
  };
  for (const Sequence& s : sequences)
    EXPECT_EQ(SequenceScanCode(s.final_byte, s.number, s.modifier), s.code)
        << s.final_byte << " " << s.number << ";" << s.modifier;
  EXPECT_EQ(AltKeyScanCode('m'), 50);
  EXPECT_EQ(AltKeyScanCode('Q'), 16);
  EXPECT_EQ(AltKeyScanCode('0'), 129);
  EXPECT_EQ(AltKeyScanCode(']'), kUnknownKeyScanCode);
}

}  // namespace
}  // namespace tipview
