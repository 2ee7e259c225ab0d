#include "data_file.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "test_support.h"

namespace tipview {
namespace {

using testing::TempDir;
using testing::WriteFile;

// What a failed open says names the file in its directory, and what to do only where the
// file is missing; the number and errno are those of what failed.
TEST(DataFile, AFailedOpenSaysWhatFailedAndWhatToDoWhereItIsMissing) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string directory;
    int number;
    int errno_value;
    std::string says;
  };
  ASSERT_EQ(mkdir("sub", 0755), 0);
  ASSERT_EQ(mkdir("sub/tipparam", 0755), 0);
  WriteFile("plain", "x");
  const Case cases[] = {
      {"missing", "", 2, 0, "no tipparam in " + dir.path() + ", in any letter case (run init)"},
      {"no such directory", "nowhere", 3, 0, "no directory nowhere (TIPVIEW_DIR names"},
      {"a file where the directory is", "plain", 3, 0, "no directory plain"},
      {"a directory where the file is", "sub", 5, 0, "cannot open tipparam in sub: access refused"},
  };
  for (const Case& c : cases) {
    DataFile file;
    std::string found;
    const Failure failure =
        DataFile::Open(c.directory, "tipparam", DataFile::Access::kRead, file, &found, "run init");
    EXPECT_EQ(failure.number, c.number) << c.name;
    EXPECT_EQ(failure.errno_value, c.errno_value) << c.name;
    EXPECT_EQ(failure.what.substr(0, c.says.size()), c.says) << c.name << ": " << failure.what;
    EXPECT_EQ(file.fd(), -1) << c.name;
  }
  DataFile file;
  const Failure unadvised = DataFile::Open("", "tipparam", DataFile::Access::kRead, file);
  EXPECT_EQ(unadvised.what, "no tipparam in " + dir.path() + ", in any letter case");
}

// The shared lock of a file read: a file system that takes none reads on without one, and
// says so; a lock given up on is a failure that names the file.
TEST(DataFile, ALockIsTakenOrTheFileSystemTakesNone) {
  TempDir dir;
  WriteFile("TipParam", "0\r\n");
  struct Case {
    const char* name;
    int (*try_lock)(int, bool);
    bool fails;
    bool unlocked;
  };
  const Case cases[] = {
      {"a lock taken", nullptr, false, false},
      {"no locks on this file system",
       [](int, bool) {
         errno = ENOLCK;
         return -1;
       },
       false, true},
      {"the lock given up on",
       [](int, bool) {
         errno = EWOULDBLOCK;
         return -1;
       },
       true, false},
  };
  for (const Case& c : cases) {
    DataFile file;
    std::string found;
    ASSERT_FALSE(DataFile::Open("", "tipparam", DataFile::Access::kRead, file, &found));
    EXPECT_EQ(found, "TipParam");
    const Failure failure = file.Lock(false, [] { return false; }, c.try_lock);
    EXPECT_EQ(static_cast<bool>(failure), c.fails) << c.name;
    EXPECT_EQ(file.unlocked(), c.unlocked) << c.name;
    if (c.fails) {
      EXPECT_NE(failure.what.find("cannot lock TipParam in " + dir.path()), std::string::npos)
          << c.name << ": " << failure.what;
    }
    EXPECT_FALSE(file.Close()) << c.name;
  }
}

}  // namespace
}  // namespace tipview
