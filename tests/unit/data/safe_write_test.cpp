#include "safe_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "failing_calls.h"
#include "locks.h"
#include "scratch_file.h"
#include "settings_file.h"
#include "settings_texts.h"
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
  ASSERT_FALSE(SaveSettings(Settings{4, ColourSet{7, 14, 1}}, "", "tipparam"));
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
    const Failure failure = ReplaceFile("tipparam", "1\r\n2\r\n3\r\n4\r\n",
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
    const Failure failure = ReplaceFile("shared/tipparam", "5\r\n6\r\n7\r\n0\r\n",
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
#ifndef TIPVIEW_FALLBACKS  // built so, there is no unnamed file to name
      {"by rename: not named", unnamed_link_fails, false, WriteStep::kReplace},
#endif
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
      const Failure failure = ReplaceFile("tipparam", "5\r\n6\r\n7\r\n8\r\n",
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
      EXPECT_EQ(static_cast<WriteStep>(failure.step), c.step) << name;
      EXPECT_EQ(ReadFile("tipparam"), old) << name;
      EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"tipparam"}) << name;
    }
}

// A save killed in the moment its new file has a name (SIGKILL at the rename, a power cut)
// leaves that file, of the scratch form; the next save removes it.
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
      [[maybe_unused]] const Failure failure =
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
    EXPECT_FALSE(ReplaceFile("tipparam", "newer", ReplaceOptions{.rewrite_in_place = in_place}));
    EXPECT_EQ(ReadFile("tipparam"), "newer");
    EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"tipparam"});
  }
}

// Touched an hour ago, as a leftover is by the time anyone looks.
void MakeOld(const std::string& name) {
  const timespec times[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0) << name;
}

// Of the files a save meets, it removes only what it can prove a leftover of its own: of
// its scratch form, the running user's, with one link, held by no save at work. The user's
// own files stay, whatever they are called, with every kind of save on every file system.
TEST(SafeWrite, ASaveRemovesOnlyItsOwnLeftovers) {
  struct FileSystem {
    const char* name;
    FileCalls calls;
    bool locks;
  };
  const FileSystem file_systems[] = {
      {"this one", FileCalls{}, true},
      {"no unnamed files", testing::NoUnnamedFiles(), true},
      {"no /proc", testing::NoProc(), true},
      {"no locks", testing::NoLocks(), false},
      {"no locks, no unnamed files", testing::NoLocks(testing::NoUnnamedFiles()), false},
  };
  enum class Kind { kRename, kInPlace, kOnlyIfAbsent };
  const passwd* nobody = getpwnam("nobody");
  for (const FileSystem& fs : file_systems)
    for (const Kind kind : {Kind::kRename, Kind::kInPlace, Kind::kOnlyIfAbsent}) {
      const std::string what = std::string(fs.name) + (kind == Kind::kRename    ? ", by rename"
                                                       : kind == Kind::kInPlace ? ", in place"
                                                                                : ", a new file");
      TempDir dir;
      std::set<std::string> kept;
      for (const char* users : {".tipview.backup", ".tipview.config", ".tipview.abc123"}) {
        WriteFile(users, "the user's own");
        MakeOld(users);
        kept.insert(users);
      }
      WriteFile(ScratchName("", 0), "left by a killed save");
      MakeOld(ScratchName("", 0));
      // A save at work: its file locked, or where there are no locks, written a moment ago.
      WriteFile(ScratchName("", 1), "");
      const int held = open(ScratchName("", 1).c_str(), O_RDWR);
      ASSERT_EQ(TryLockFile(held, true), 0);
      if (fs.locks) MakeOld(ScratchName("", 1));
      kept.insert(ScratchName("", 1));
      // Of the scratch form, but with another name: the user's.
      WriteFile("linked", "the user's");
      MakeOld("linked");
      ASSERT_EQ(link("linked", ScratchName("", 2).c_str()), 0);
      kept.insert({"linked", ScratchName("", 2)});
      if (geteuid() == 0 && nobody != nullptr) {
        WriteFile(ScratchName("", 3), "");
        MakeOld(ScratchName("", 3));
        ASSERT_EQ(chown(ScratchName("", 3).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        kept.insert(ScratchName("", 3));
      }
      // A second leftover, past the kept ones: every slot up to the first free one is looked at.
      const int next_slot = geteuid() == 0 && nobody != nullptr ? 4 : 3;
      WriteFile(ScratchName("", next_slot), "left by another killed save");
      MakeOld(ScratchName("", next_slot));
      std::string target = "tipparam";
      ReplaceOptions options;
      FileCalls calls = fs.calls;
      if (kind == Kind::kOnlyIfAbsent) {
        target = "tipshown";
        options.only_if_absent = true;
      } else {
        WriteFile(target, "old");
      }
      if (kind == Kind::kInPlace) {
        options.rewrite_in_place = true;
        calls = testing::FailingTemporary<EACCES>(calls);
      }
      kept.insert(target);
      bool unlocked = false;
      const Failure failure = ReplaceFile(target, "new", options, calls, &unlocked);
      EXPECT_FALSE(failure) << what << ": " << failure.what;
      EXPECT_EQ(unlocked, !fs.locks) << what;
      EXPECT_EQ(ReadFile(target), "new") << what;
      EXPECT_EQ(DirectoryEntries(), kept) << what;
      close(held);
    }
}

// Where a file system has no unnamed files, a save's scratch file has a name from the start,
// and a cleanup beside it must never make it fail or remove it: saves side by side,
// each cleaning up before it writes, all succeed and leave nothing behind.
TEST(SafeWrite, SavesSideBySideNeverFailForEachOthersCleanup) {
  TempDir dir;
  WriteFile("tipparam", "0");
  constexpr int kSavers = 60, kRounds = 17;  // 1,020 saves, 60 at a time
  std::vector<pid_t> savers;
  for (int i = 0; i < kSavers; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      for (int round = 0; round < kRounds; ++round)
        if (ReplaceFile("tipparam", std::to_string(i), {}, testing::NoUnnamedFiles())) _exit(1);
      _exit(0);
    }
    savers.push_back(pid);
  }
  int failed = 0;
  for (const pid_t pid : savers) {
    int status = 0;
    waitpid(pid, &status, 0);
    failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"tipparam"});
}

// The scratch form is one no person gives a file.
TEST(SafeWrite, TheScratchFormIsOursAlone) {
  EXPECT_TRUE(IsScratchName(ScratchName("", 0)));
  EXPECT_TRUE(IsScratchName(ScratchName("", kScratchSlots - 1)));
  EXPECT_EQ(ScratchName("dir", 7), "dir/.tipview-save-007.scratch");
  for (const char* name : {".tipview.backup", ".tipview.abc123", ".tipview-save-07.scratch",
                           ".tipview-save-0007.scratch", ".tipview-save-00a.scratch",
                           ".tipview-save-007.scratch~", "tipview-save-007.scratch"})
    EXPECT_FALSE(IsScratchName(name)) << name;
}

}  // namespace
}  // namespace tipview
