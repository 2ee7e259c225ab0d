#include "safe_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "failing_calls.h"
#include "scratch_file.h"
#include "settings_file.h"
#include "test_support.h"

namespace tipview {
namespace {

using testing::DirectoryEntries;
using testing::kStandardSettingsText;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

ino_t Inode(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_ino;
}

// A file with other hard links is rewritten in place, so every name keeps the new text;
// without the rewrite in place it is replaced as ever.
TEST(SafeWrite, AFileWithOtherLinksKeepsThemAll) {
  TempDir dir;
  WriteFile("tipparam", kStandardSettingsText);
  ASSERT_EQ(link("tipparam", "saved-copy"), 0);
  const ino_t before = Inode("tipparam");
  SaveSettings(Settings{4, ColourSet{7, 14, 1}}, "", "tipparam");
  EXPECT_EQ(ReadFile("tipparam"), "4\r\n7\r\n14\r\n1\r\n");
  EXPECT_EQ(ReadFile("saved-copy"), "4\r\n7\r\n14\r\n1\r\n");
  EXPECT_EQ(Inode("tipparam"), before);
  EXPECT_EQ(DirectoryEntries(), (std::set<std::string>{"saved-copy", "tipparam"}));

  EXPECT_FALSE(ReplaceFile("tipparam", "new"));
  EXPECT_EQ(ReadFile("saved-copy"), "4\r\n7\r\n14\r\n1\r\n") << "replaced, not rewritten";
}

// Where the directory refuses the rename (EPERM, EACCES), the file is rewritten in place,
// under its own inode; any other refusal stops the save with the old file whole.
TEST(SafeWrite, ARefusedRenameRewritesTheFileInPlace) {
  struct Case {
    int error;
    bool saved;
  };
  for (const Case c : {Case{EPERM, true}, Case{EACCES, true}, Case{EXDEV, false}}) {
    TempDir dir;
    WriteFile("tipparam", kStandardSettingsText);
    const ino_t before = Inode("tipparam");
    static int s_error = 0;
    s_error = c.error;
    FileCalls refusing;
    refusing.rename = [](const char*, const char*) {
      errno = s_error;
      return -1;
    };
    const WriteFailure failure = ReplaceFile("tipparam", "1\r\n2\r\n3\r\n4\r\n",
                                             ReplaceOptions{.rewrite_in_place = true}, refusing);
    EXPECT_EQ(!failure, c.saved) << strerror(c.error);
    EXPECT_EQ(ReadFile("tipparam"), c.saved ? "1\r\n2\r\n3\r\n4\r\n" : kStandardSettingsText)
        << strerror(c.error);
    EXPECT_EQ(Inode("tipparam"), before);
    EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"tipparam"}) << strerror(c.error);
  }
}

// A shared sticky directory (mode 1777, as /tmp) with another user's settings file that
// anyone may write: a second user's save rewrites it in place, since the rename is refused.
TEST(SafeWrite, ASaveInASharedStickyDirectoryAsASecondUser) {
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "needs root to act as a second user";
  TempDir dir;
  std::filesystem::create_directory("shared");
  ASSERT_EQ(chmod("shared", 01777), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  WriteFile("shared/tipparam", kStandardSettingsText);
  ASSERT_EQ(chmod("shared/tipparam", 0666), 0);
  const ino_t before = Inode("shared/tipparam");
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(3);
    const WriteFailure failure = ReplaceFile("shared/tipparam", "5\r\n6\r\n7\r\n0\r\n",
                                             ReplaceOptions{.rewrite_in_place = true});
    _exit(failure ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(ReadFile("shared/tipparam"), "5\r\n6\r\n7\r\n0\r\n");
  EXPECT_EQ(Inode("shared/tipparam"), before);
  struct stat info {};
  stat("shared/tipparam", &info);
  EXPECT_EQ(info.st_uid, 0u) << "still the first user's file";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("shared"),
                          std::filesystem::directory_iterator()),
            1)
      << "no scratch file left";
}

// Every step that fails, on either path, once part of its work is done (half the text
// written, the text written and not cut or flushed): the file holds the old text, byte for
// byte and at its old length, whether the new one is shorter or longer, and no scratch file
// is left.
TEST(SafeWrite, EveryStepThatFailsPartWayLeavesTheOldFileWhole) {
  using namespace testing;
  FileCalls half_write;  // half the text, then the disk is full
  half_write.write = [](int fd, const void* bytes, std::size_t count) -> ssize_t {
    static bool second = false;
    second = !second;
    if (second) return ::write(fd, bytes, count / 2);
    errno = ENOSPC;
    return -1;
  };
  FileCalls half_in_place = NoNewFiles();
  half_in_place.pwrite = [](int fd, const void* bytes, std::size_t count, off_t at) -> ssize_t {
    if (at == 0) return ::pwrite(fd, bytes, count / 2, at);
    errno = EIO;
    return -1;
  };
  FileCalls unnamed_link_fails;
  unnamed_link_fails.link = [](const char*, const char*) {
    errno = EMLINK;
    return -1;
  };
  struct Case {
    const char* name;
    FileCalls calls;
    bool in_place;
    WriteStep step;
    bool only_over_a_longer_old = false;  // a shorter old text needs no such step
  };
  const Case cases[] = {
      {"by rename: half written", half_write, false, WriteStep::kWrite},
      {"by rename: written, not flushed", FailingFlush<EIO>(), false, WriteStep::kFlush},
      {"by rename: flushed, not closed", FailingClose<EIO>(), false, WriteStep::kClose},
      {"by rename: not named", unnamed_link_fails, false, WriteStep::kReplace},
      {"by rename: not renamed", FailingRename<EXDEV>(), false, WriteStep::kReplace},
      {"in place: half written", half_in_place, true, WriteStep::kWrite},
      {"in place: written, not cut", FailingCut<EIO>(NoNewFiles()), true, WriteStep::kCutToLength,
       true},
      {"in place: cut, not flushed", FailingFlush<EIO>(NoNewFiles()), true, WriteStep::kFlush},
  };
  const std::string olds[] = {"0\r\n15\r\n14\r\n1\r\n" + std::string(40, ' '), "9\r\n"};
  for (const Case& c : cases)
    for (const std::string& old : olds) {
      TempDir dir;
      WriteFile("tipparam", old);
      const WriteFailure failure =
          ReplaceFile("tipparam", "5\r\n6\r\n7\r\n8\r\n",
                      ReplaceOptions{.rewrite_in_place = c.in_place}, c.calls);
      const bool longer_old = old.size() > 12;
      const std::string name =
          std::string(c.name) + (longer_old ? ", longer old" : ", shorter old");
      if (c.only_over_a_longer_old && !longer_old) {
        EXPECT_FALSE(failure) << name << ": " << failure.number;
        EXPECT_EQ(ReadFile("tipparam"), "5\r\n6\r\n7\r\n8\r\n") << name;
        continue;
      }
      EXPECT_TRUE(failure) << name;
      EXPECT_EQ(failure.step, c.step) << name;
      EXPECT_EQ(ReadFile("tipparam"), old) << name;
      EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"tipparam"}) << name;
    }
}

// A save killed in the moment its new file has a name (SIGKILL at the rename, a power cut)
// leaves that file; the next save removes it, in the viewer and in tiplib alike, but never a
// file of that naming that a save still at work holds locked, nor another user's.
TEST(SafeWrite, TheNextSaveRemovesWhatAKilledSaveLeft) {
  for (const bool in_place : {false, true}) {
    TempDir dir;
    WriteFile("tipparam", "old");
    const pid_t pid = fork();
    if (pid == 0) {
      FileCalls killed;
      killed.rename = [](const char*, const char*) {
        raise(SIGKILL);
        return -1;
      };
      ReplaceFile("tipparam", "new", ReplaceOptions{.rewrite_in_place = in_place}, killed);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    std::set<std::string> left = DirectoryEntries();
    left.erase("tipparam");
    ASSERT_EQ(left.size(), 1u) << "the killed save left no file to find";
    EXPECT_TRUE(IsScratchName(*left.begin())) << *left.begin();

    // A save at work: its file locked, as every save holds its own until it is in place.
    WriteFile(".tipview.inUse0", "");
    const int held = open(".tipview.inUse0", O_RDWR);
    ASSERT_EQ(HoldScratchFile(held), 0);
    std::set<std::string> kept = {".tipview.inUse0", "tipparam"};
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() == 0 && nobody != nullptr) {
      WriteFile(".tipview.theirs", "");
      ASSERT_EQ(chown(".tipview.theirs", nobody->pw_uid, nobody->pw_gid), 0);
      kept.insert(".tipview.theirs");
    }
    WriteFile(".tipview.mine", "not of the scratch naming");  // four letters: not ours
    kept.insert(".tipview.mine");
    // A name of the scratch naming for a file that has another: the user's, whatever it is
    // called, never a save's own, which has that one name only.
    WriteFile("linked", "the user's");
    ASSERT_EQ(link("linked", ".tipview.Linked"), 0);
    kept.insert({"linked", ".tipview.Linked"});

    EXPECT_FALSE(ReplaceFile("tipparam", "newer", ReplaceOptions{.rewrite_in_place = in_place}));
    EXPECT_EQ(ReadFile("tipparam"), "newer");
    EXPECT_EQ(DirectoryEntries(), kept) << (in_place ? "in place" : "by rename");
    close(held);
  }
}

}  // namespace
}  // namespace tipview
