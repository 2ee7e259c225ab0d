#include "key_trace.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "test_support.h"

namespace tipview {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const PcKey kA{.character = 'a'};

// The trace follows the links on its way as the data files do: the user's own, never
// another user's, whose target stays untouched.
TEST(KeyTrace, FollowsOnlyTheUsersOwnLinks) {
  TempDir dir;
  WriteFile("target.txt", "");
  ASSERT_EQ(symlink("target.txt", "own-link"), 0);
  {
    KeyTrace trace("own-link");
    trace.Record("a", kA);
    EXPECT_EQ(trace.Warning(), "");
  }
  EXPECT_EQ(ReadFile("target.txt"), "a -> 97\n");

  const passwd* nobody = getpwnam("nobody");
  if (geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "needs root to give a link away";
  ASSERT_EQ(symlink("target.txt", "planted-link"), 0);
  ASSERT_EQ(lchown("planted-link", nobody->pw_uid, nobody->pw_gid), 0);
  KeyTrace trace("planted-link");
  trace.Record("a", kA);
  EXPECT_NE(trace.Warning().find("another user's symbolic link"), std::string::npos)
      << trace.Warning();
  EXPECT_NE(trace.Warning().find("no keys were traced"), std::string::npos) << trace.Warning();
  EXPECT_EQ(ReadFile("target.txt"), "a -> 97\n") << "written through a planted link";
}

// A trace that cannot be written is said once the terminal is back, never a stop, and
// nothing more is tried.
TEST(KeyTrace, AWriteThatFailsIsAWarning) {
  KeyTrace trace("/dev/full");
  EXPECT_EQ(trace.Warning(), "");
  trace.Record("a", kA);
  EXPECT_NE(trace.Warning().find("cannot write the key trace /dev/full: "), std::string::npos)
      << trace.Warning();
  EXPECT_NE(trace.Warning().find("from the 1st on"), std::string::npos) << trace.Warning();
  trace.Record("a", kA);
  EXPECT_NE(trace.Warning().find("from the 1st on"), std::string::npos) << "said again";

  TempDir dir;
  KeyTrace directory(".");
  EXPECT_NE(directory.Warning().find("cannot open the key trace .: "), std::string::npos)
      << directory.Warning();
}

}  // namespace
}  // namespace tipview
