// What the viewer sends a terminal, byte for byte, for a run of two pages and ESC: a change
// meant to make the drawing cheaper must not change what arrives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e_support.h"
#include "test_support.h"
#include "version.h"
#include "vterm_session.h"

namespace tipview::testing {
namespace {

constexpr std::string_view kVersionMark = "@VERSION@";

// The bytes with the version number marked, so that a new version needs no new recording.
std::string WithVersionMarked(std::string bytes) {
  for (std::size_t at;
       (at = bytes.find(std::string(kVersionLabel) + std::string(kVersion))) != std::string::npos;)
    bytes.replace(at + kVersionLabel.size(), kVersion.size(), kVersionMark);
  return bytes;
}

TEST(TerminalBytes, TwoPagesAndEscSendWhatWasRecorded) {
  TempDir dir;
  WriteFile("tips.ran", Library({"Keep your tools sharp and your workbench clear.",
                                 "Measure twice, cut once; then measure the cut."}));
  WriteFile("tipparam", kStandardSettings);
  VtermSession session(Viewer());
  ASSERT_TRUE(WaitForPage(session, 1));
  session.Send("x");
  ASSERT_TRUE(WaitForPage(session, 2));
  session.Send("\x1b");
  ASSERT_EQ(ExitCode(session.WaitExit()), 0);
  const std::string sent = WithVersionMarked(session.Output());
  // TIPVIEW_RECORD_BYTES=1 writes a new recording, for a change meant to change the bytes.
  if (const char* record = std::getenv("TIPVIEW_RECORD_BYTES"); record && *record == '1') {
    std::ofstream(TIPVIEW_TWO_PAGES_BYTES, std::ios::binary) << sent;
    GTEST_SKIP() << "recorded " << TIPVIEW_TWO_PAGES_BYTES;
  }
  std::ifstream in(TIPVIEW_TWO_PAGES_BYTES, std::ios::binary);
  const std::string recorded{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(recorded.empty()) << "no recording at " << TIPVIEW_TWO_PAGES_BYTES;
  ASSERT_EQ(sent.size(), recorded.size());
  EXPECT_EQ(sent, recorded);
}

}  // namespace
}  // namespace tipview::testing
