#include "library_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "commands.h"
#include "cp437.h"
#include "cp437_text.h"
#include "sample_library.h"
#include "test_support.h"
#include "tip_layout.h"
#include "tip_source.h"
#include "tiplib_run.h"
#include "version.h"

namespace tipview {
namespace {

using namespace testing;
using Output = TiplibOutput;

// The edges of what a library can hold and give back.
TEST(TiplibEdges, WhatBuildRefusesAndWhatExtractAndShowGiveBack) {
  struct Case {
    const char* name;
    std::string source;
    std::string message;
  };
  const Case refused[] = {
      {"a line that is % once a zero-width space is gone", "ok\n\xE2\x80\x8B%\n",
       "source.txt:2:1: a line that reads as %"},
      {"the glyph of byte 8", "inverse \xE2\x97\x98 bullet\n",
       "source.txt:1:9: U+25D8 \xE2\x97\x98 would act as a control"},
      {"the glyph of byte 7", "a \xE2\x80\xA2 dot\n", ""},  // the bullet has a form of its own
      {"the glyph of byte 13", "note \xE2\x99\xAA\n", "would act as a control"},
  };
  for (const Case& c : refused) {
    TempDir dir;
    WriteFile("source.txt", c.source);
    const Output built = Tiplib({"build", "source.txt"});
    if (c.message.empty()) {
      EXPECT_EQ(built.status, 0) << c.name << ": " << built.err;
      continue;
    }
    EXPECT_EQ(built.status, 1) << c.name;
    EXPECT_NE(built.err.find(c.message), std::string::npos) << c.name << ": " << built.err;
  }

  {
    // Set on a line of its own by the re-flow, a lone % would come back as a separator.
    TempDir dir;
    WriteFile("source.txt", std::string(80, 'x') + " %\n");
    const Output wrapped = Tiplib({"build", "source.txt", "--wrap"});
    EXPECT_EQ(wrapped.status, 1);
    EXPECT_NE(wrapped.err.find("source.txt:1:1: a line that reads as % once re-flowed"),
              std::string::npos)
        << wrapped.err;
  }

  // Exactly 32767 tips is a library; the last one shows.
  TempDir dir;
  std::string source;
  for (int i = 1; i <= 32767; ++i) source += "t" + std::to_string(i) + "\n%\n";
  WriteFile("many", source);
  ASSERT_EQ(Tiplib({"build", "many", "-o", "many.ran"}).status, 0);
  EXPECT_EQ(ReadFile("many.ran").size(), 32767u * 648u);
  EXPECT_EQ(Tiplib({"show", "many.ran", "32767"}).out, "t32767\n");
  EXPECT_EQ(Tiplib({"check", "many.ran"}).status, 0);

  // An empty first or last record gets a separator of its own, so extract keeps it.
  WriteFile("gaps.ran", testing::Record({}) + testing::Record({"b"}) + testing::Record({}));
  EXPECT_EQ(Tiplib({"extract", "gaps.ran"}).out, "%\n%\nb\n%\n%\n");
}

// The sixteenth page line shows only past the version line, whatever its length.
TEST(TiplibEdges, ShowPageCoversWhatTheVersionLineStandsOver) {
  TempDir dir;
  std::vector<std::string> lines(8, std::string(39, 'a') + " " + std::string(39, 'b'));
  std::string source;
  for (const std::string& line : lines) source += line + "\n";
  WriteFile("s", source);
  ASSERT_EQ(Tiplib({"build", "s", "--skip"}).status, 1) << "eight such lines do not fit";
  WriteFile("long.ran", testing::Record(lines));
  const Output shown = Tiplib({"show", "long.ran", "1", "--page"});
  std::vector<std::string> rows;
  std::istringstream in(shown.out);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  ASSERT_EQ(rows.size(), 16u) << shown.out;
  // The words cut to 25 stand one a line: a, b, a, ... so line 15 is a's, line 16 b's.
  EXPECT_EQ(rows[14], std::string(25, 'a'));  // page line 15, whole
  EXPECT_EQ(rows[15].substr(0, kVersionLineWidth), std::string(kVersionLineWidth, ' '));
  EXPECT_EQ(rows[15].substr(kVersionLineWidth, 25 - kVersionLineWidth),
            std::string(25 - kVersionLineWidth, 'b'));
  EXPECT_NE(shown.err.find("the version line covers the start of line 16"), std::string::npos);
}

}  // namespace
}  // namespace tipview
