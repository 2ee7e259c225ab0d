// The modes of what the programs make, under the umask, beside what the shell's own tools
// make; and the modes of what they write over, kept.
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data_file.h"
#include "tiplib_tests.h"

namespace tipview {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::TempDir;
using testing::Tiplib;
using testing::WriteFile;

// The umask `mask` for the life of the object, then the one before.
class UmaskSet {
 public:
  explicit UmaskSet(mode_t mask) : before_(umask(mask)) {}
  ~UmaskSet() { umask(before_); }
  UmaskSet(const UmaskSet&) = delete;
  UmaskSet& operator=(const UmaskSet&) = delete;

 private:
  mode_t before_;
};

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return static_cast<mode_t>(-1);
  return info.st_mode & 07777;
}

// Every directory and file the programs make is made as `mkdir -p` and a shell's
// redirection make them under the same umask: tiplib init's directory and its parents, the
// settings and the sample library in it, a new library from build, the mark of due.
TEST(FileModes, WhatIsMadeHasTheModesTheUmaskGives) {
  for (const mode_t mask : {mode_t{022}, mode_t{002}, mode_t{077}, mode_t{027}, mode_t{0}}) {
    const std::string name = "umask " + std::to_string(mask);
    TempDir dir;
    const UmaskSet set(mask);
    ASSERT_EQ(std::system("mkdir -p shell/a && : > shell/file"), 0) << name;
    const mode_t directory_mode = ModeOf("shell/a");
    const mode_t file_mode = ModeOf("shell/file");
    ASSERT_EQ(directory_mode, 0777 & ~mask) << name;

    ASSERT_EQ(Tiplib({"init", "made/deeper"}).status, 0) << name;
    EXPECT_EQ(ModeOf("made"), directory_mode) << name << ": a parent init made";
    EXPECT_EQ(ModeOf("made/deeper"), directory_mode) << name;
    EXPECT_EQ(ModeOf("made/deeper/tipparam"), file_mode) << name;
    EXPECT_EQ(ModeOf("made/deeper/tips.ran"), file_mode) << name;

    WriteFile("source.txt", "a tip\n");
    ASSERT_EQ(Tiplib({"build", "source.txt", "-o", "new.ran"}).status, 0) << name;
    EXPECT_EQ(ModeOf("new.ran"), file_mode) << name;

    Tiplib({"due", "made/deeper"});
    ASSERT_TRUE(FileExists("made/deeper/tipshown")) << name;
    EXPECT_EQ(ModeOf("made/deeper/tipshown"), file_mode) << name;
  }
}

// A file written over keeps its mode, the set-group-ID bit of a shared one included,
// whatever the umask: the settings and a library, each put in place by a rename.
TEST(FileModes, WhatIsWrittenOverKeepsItsMode) {
  const UmaskSet set(077);
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}, mode_t{02660}}) {
    const std::string name = "mode " + std::to_string(mode);
    TempDir dir;
    ASSERT_EQ(Tiplib({"init", "data"}).status, 0) << name;
    ASSERT_EQ(chmod("data/tipparam", mode), 0) << name;
    ASSERT_EQ(chmod("data/tips.ran", mode), 0) << name;
    EXPECT_EQ(Tiplib({"settings", "data", "--next", "2"}).status, 0) << name;
    EXPECT_EQ(ReadFile("data/tipparam"), "1\r\n15\r\n14\r\n1\r\n") << name;
    EXPECT_EQ(ModeOf("data/tipparam"), mode) << name << ": the settings";
    WriteFile("source.txt", "a tip\n");
    ASSERT_EQ(Tiplib({"build", "source.txt", "-o", "data/tips.ran"}).status, 0) << name;
    EXPECT_EQ(ReadFile("data/tips.ran").size(), 648u) << name;
    EXPECT_EQ(ModeOf("data/tips.ran"), mode) << name << ": the library";
  }
}

// A directory this user may not search (another user's, of mode 700) is access refused,
// said as such, never a missing file that `tiplib init` would be advised to make.
TEST(FileModes, ADirectoryThatMayNotBeSearchedIsAccessRefused) {
  TempDir dir;
  std::filesystem::create_directory("theirs");
  WriteFile("theirs/tipparam", "0\r\n15\r\n14\r\n1\r\n");
  std::filesystem::create_directory("theirs/inner");
  WriteFile("theirs/inner/tipparam", "0\r\n15\r\n14\r\n1\r\n");
  const passwd* nobody = getpwnam("nobody");
  const bool as_root = geteuid() == 0;
  if (as_root && nobody == nullptr) GTEST_SKIP() << "needs a second user to be refused";
  ASSERT_EQ(chmod("theirs", as_root ? 0700 : 0), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    if (as_root && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) _exit(9);
    // The directory itself, and one inside it, which cannot even be looked at.
    for (const char* directory : {"theirs", "theirs/inner"}) {
      DataFile file;
      const Failure failure =
          DataFile::Open(directory, "tipparam", DataFile::Access::kRead, file, nullptr, "run init");
      const std::string& said = failure.what;
      const bool told = said.find("access refused to the directory") != std::string::npos &&
                        said.find("run init") == std::string::npos;
      if (failure.number != 5) _exit(1);
      if (!told) _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  chmod("theirs", 0700);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "1: not 5; 2: not said as a directory refused";
}

}  // namespace
}  // namespace tipview
