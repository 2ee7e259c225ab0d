// Files as other users and machines leave them: links planted by someone else, and a file
// system mounted read-only. These need root, as CI has; elsewhere they are skipped.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

#include "commands.h"
#include "error_words.h"
#include "paths.h"
#include "settings_file.h"
#include "stop_number.h"
#include "stop_with_error.h"
#include "stopping_calls.h"
#include "test_support.h"
#include "tip_library.h"

namespace tipview {
namespace {

using testing::FetchOrStop;
using testing::Library;
using testing::LoadOrStop;
using testing::ReadFile;
using testing::SaveOrStop;
using testing::StopNumber;
using testing::TempDir;
using testing::WriteFile;

constexpr uid_t kNobody = 65534;
constexpr const char* kSettings = "1\r\n2\r\n3\r\n4\r\n";

// A tmpfs of the given options mounted on "mnt" in the current directory, for as long as
// the object lives; `mounted` false where the machine cannot mount.
struct Tmpfs {
  explicit Tmpfs(const char* options) {
    std::filesystem::create_directory("mnt");
    mounted = mount("tipview-test", "mnt", "tmpfs", 0, options) == 0;
    if (!mounted) error = std::strerror(errno);
  }
  ~Tmpfs() {
    if (mounted) umount2("mnt", MNT_DETACH);
  }
  bool mounted = false;
  std::string error;
};

int Fetch(const std::string& directory) {
  TipLibraryState library;
  library.tip_file_name.Assign("tips.ran");
  library.directory = directory;
  std::int16_t index = 0;
  TipLines lines;
  return StopNumber([&] { FetchOrStop(library, false, index, lines); });
}

// Root runs the viewer in a directory another user owns, whose data files are that user's
// links to a file only root may read and write.
TEST(FileSituations, ALinkOfAnotherUsersIsNeverFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  TempDir dir;
  std::filesystem::create_directory("home");
  WriteFile("secret", "root's own\n");
  chmod("secret", 0600);
  for (const char* name : {"home/tipparam", "home/tips.ran"}) {
    ASSERT_EQ(symlink("../secret", name), 0);
    ASSERT_EQ(lchown(name, kNobody, kNobody), 0);
  }
  ASSERT_EQ(chown("home", kNobody, kNobody), 0);
  std::string found;
  EXPECT_EQ(StopNumber([&] { LoadOrStop("home", found); }), 5);
  EXPECT_EQ(Fetch("home"), 5);
  try {
    SaveOrStop(Settings{}, "home", "tipparam");
    ADD_FAILURE() << "saved through another user's link";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.number, 5);
    EXPECT_EQ(stop.location, 0x00230009u);
  }
  EXPECT_EQ(ReadFile("secret"), "root's own\n");
  EXPECT_TRUE(std::filesystem::is_symlink("home/tipparam"));

  // Links of root's own, and of the user's own, are followed.
  WriteFile("secret", kSettings);
  ASSERT_EQ(lchown("home/tipparam", 0, 0), 0);
  EXPECT_EQ(StopNumber([&] { LoadOrStop("home", found); }), 0);
  EXPECT_EQ(StopNumber([&] { SaveOrStop(Settings{.tip_index = 7, .colours = {}}, "home", found); }),
            0);
  EXPECT_EQ(ReadFile("secret"), "7\r\n0\r\n0\r\n0\r\n");
}

// A library or settings file on a read-only mount is access refused, as a read-only file is.
// The same redirection through a link to a directory: each link on the way to the file,
// the directory's own included, is followed only when it is the running user's or root's.
TEST(FileSituations, ADirectoryLinkOfAnotherUsersIsNeverFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  TempDir dir;
  std::filesystem::create_directory("victim");
  WriteFile("victim/tipparam", kSettings);
  WriteFile("victim/tips.ran", Library({"a"}));
  std::filesystem::create_directory("adv");
  ASSERT_EQ(chown("adv", kNobody, kNobody), 0);
  ASSERT_EQ(symlink("../victim", "adv/.tips"), 0);
  ASSERT_EQ(lchown("adv/.tips", kNobody, kNobody), 0);
  std::string found;
  for (const std::string directory : {"adv/.tips", "adv/.tips/", "adv/../adv/.tips"}) {
    EXPECT_EQ(StopNumber([&] { LoadOrStop(directory, found); }), 5) << directory;
    EXPECT_EQ(Fetch(directory), 5) << directory;
    EXPECT_EQ(StopNumber([&] { SaveOrStop(Settings{}, directory, "tipparam"); }), 5) << directory;
  }
  EXPECT_EQ(ReadFile("victim/tipparam"), kSettings);
  std::set<std::string> in_victim;
  for (const auto& entry : std::filesystem::directory_iterator("victim"))
    in_victim.insert(entry.path().filename().string());
  EXPECT_EQ(in_victim, (std::set<std::string>{"tipparam", "tips.ran"})) << "a file made there";
  // Root's own link to the same directory is followed.
  ASSERT_EQ(lchown("adv/.tips", 0, 0), 0);
  EXPECT_EQ(StopNumber([&] { LoadOrStop("adv/.tips", found); }), 0);
  EXPECT_EQ(
      StopNumber([&] { SaveOrStop(Settings{.tip_index = 7, .colours = {}}, "adv/.tips", found); }),
      0);
  EXPECT_EQ(ReadFile("victim/tipparam"), "7\r\n0\r\n0\r\n0\r\n");
}

// Links that lead round in a ring stop the save with an error, never a loop, and the ring is
// left as it was; a file in the root directory keeps its scratch file beside it there.
// The running user's own links are followed on load and save whatever their targets:
// absolute, relative, through "..", and chains of them, in the file's name and in the
// directory on its way; the save writes the file at the end and leaves every link a link.
TEST(FileSituations, OwnLinksOfEveryKindAreFollowedOnLoadAndSave) {
  struct Case {
    const char* name;
    std::function<void(const std::string& here)> make;  // makes dir/tipparam and dir/tips.ran
    const char* directory;                              // where the viewer looks
    const char* real;                                   // the settings file at the end
  };
  const Case cases[] = {
      {"an absolute link",
       [](const std::string& here) {
         ASSERT_EQ(symlink((here + "/real/settings").c_str(), "dir/tipparam"), 0);
       },
       "dir", "real/settings"},
      {"a relative link through ..",
       [](const std::string&) { ASSERT_EQ(symlink("../real/settings", "dir/tipparam"), 0); }, "dir",
       "real/settings"},
      {"a chain: absolute, then relative",
       [](const std::string& here) {
         ASSERT_EQ(symlink((here + "/middle").c_str(), "dir/tipparam"), 0);
         ASSERT_EQ(symlink("real/settings", "middle"), 0);
       },
       "dir", "real/settings"},
      {"a chain: relative, then absolute",
       [](const std::string& here) {
         ASSERT_EQ(symlink("../middle", "dir/tipparam"), 0);
         ASSERT_EQ(symlink((here + "/real/settings").c_str(), "middle"), 0);
       },
       "dir", "real/settings"},
      {"the directory an absolute link",
       [](const std::string& here) {
         ASSERT_EQ(symlink((here + "/dir").c_str(), "linked"), 0);
         WriteFile("dir/tipparam", kSettings);
       },
       "linked", "dir/tipparam"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::create_directories("dir");
    std::filesystem::create_directories("real");
    WriteFile("real/settings", kSettings);
    c.make(here);
    std::string found;
    EXPECT_EQ(LoadOrStop(c.directory, found), (Settings{1, ColourSet{2, 3, 4}})) << c.name;
    SaveOrStop(Settings{5, ColourSet{6, 7, 8}}, c.directory, found);
    EXPECT_EQ(ReadFile(c.real), "5\r\n6\r\n7\r\n8\r\n") << c.name;
    EXPECT_EQ(ReadFile(std::string(c.directory) + "/" + found), "5\r\n6\r\n7\r\n8\r\n") << c.name;
    if (std::string(c.real) == "real/settings") {
      EXPECT_TRUE(std::filesystem::is_symlink("dir/tipparam")) << c.name << ": still a link";
    }
  }
}

TEST(FileSituations, ARingOfLinksStopsTheSave) {
  TempDir dir;
  ASSERT_EQ(symlink("ring-b", "tipparam"), 0);
  ASSERT_EQ(symlink("tipparam", "ring-b"), 0);
  EXPECT_NE(StopNumber([&] { SaveOrStop(Settings{}, "", "tipparam"); }), 0);
  for (const char* link : {"tipparam", "ring-b"}) {
    struct stat info;
    ASSERT_EQ(lstat(link, &info), 0) << link;
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << link;
  }
  const std::pair<const char*, const char*> parents[] = {
      {"/tipparam", "/"}, {"home/tipparam", "home"}, {"tipparam", "."}, {"/a/b/c", "/a/b"}};
  for (const auto& [path, parent] : parents) EXPECT_EQ(DirectoryOf(path), parent) << path;
}

// A failure outside the named ones says what actually failed: EIO is 5, as access refused
// is, and its words are the system's own.
TEST(FileSituations, TheWordsOfAnErrorAreThoseOfWhatFailed) {
  TempDir dir;
  WriteFile("tipparam", kSettings);
  FileCalls calls;
  calls.fsync = [](int) {
    errno = EIO;
    return -1;
  };
  try {
    SaveOrStop(Settings{}, "", "tipparam", calls);
    ADD_FAILURE() << "the save went on";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.number, 5);
    EXPECT_NE(stop.explanation.find(std::strerror(EIO)), std::string::npos) << stop.explanation;
    EXPECT_EQ(stop.explanation.find("access refused"), std::string::npos) << stop.explanation;
  }
  EXPECT_EQ(ReadFile("tipparam"), kSettings);
}

TEST(FileSituations, AReadOnlyFileSystemRefusesWriting) {
  TempDir dir;
  const Tmpfs mnt("size=1m");
  if (!mnt.mounted) GTEST_SKIP() << "this machine cannot mount: " << mnt.error;
  WriteFile("mnt/tips.ran", Library({"a"}));
  WriteFile("mnt/tipparam", kSettings);
  ASSERT_EQ(mount(nullptr, "mnt", nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  std::string found;
  EXPECT_EQ(StopNumber([&] { LoadOrStop("mnt", found); }), 0) << "reading is fine";
  EXPECT_EQ(Fetch("mnt"), 5);
  EXPECT_EQ(StopNumber([&] { SaveOrStop(Settings{.tip_index = 9, .colours = {}}, "mnt", found); }),
            5);
  EXPECT_EQ(ReadFile("mnt/tipparam"), kSettings);
}

// tiplib's output onto a disk that fills up: an error, and the old library as it was.
TEST(FileSituations, ALibraryBuiltOntoAFullDiskLeavesTheOldOne) {
  TempDir dir;
  const Tmpfs mnt("size=16k");
  if (!mnt.mounted) GTEST_SKIP() << "this machine cannot mount: " << mnt.error;
  WriteFile("mnt/tips.ran", Library({"old"}));
  std::string source;
  for (int i = 0; i < 100; ++i) source += "tip " + std::to_string(i) + "\n%\n";
  WriteFile("source.txt", source);
  TextOut out, err;
  EXPECT_EQ(RunTiplib({"build", "source.txt", "-o", "mnt/tips.ran"}, out, err), 1);
  EXPECT_NE(err.Text().find("disk full"), std::string::npos) << err.Text();
  EXPECT_EQ(ReadFile("mnt/tips.ran"), Library({"old"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("mnt"),
                          std::filesystem::directory_iterator{}),
            1)
      << "a scratch file was left behind";
}

}  // namespace
// The program's own numbers in their own words, never the system's for the errno of the same
// value (100 is ENETDOWN, 106 EISCONN, 203 none); every other number is an errno.
TEST(FileSituations, TheProgramsOwnNumbersAreInTheirOwnWords) {
  const struct {
    int number;
    const char* words;
  } own[] = {{2, "not found"},
             {3, "no such directory"},
             {4, "too many open files"},
             {5, "access refused"},
             {100, "no whole tip record"},
             {101, "disk full"},
             {106, "a colour that is no number"},
             {203, "no memory"}};
  for (const auto& o : own) EXPECT_EQ(ErrorInWords(o.number), o.words) << o.number;
  EXPECT_EQ(ErrorInWords(EXDEV), std::strerror(EXDEV));
  EXPECT_EQ(SystemErrorInWords(ENOSPC), "disk full");
  EXPECT_EQ(SystemErrorInWords(EIO), std::strerror(EIO));
}

}  // namespace tipview
