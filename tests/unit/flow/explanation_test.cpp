// Every stop says in plain words what failed, where, and what to do, before the run's own
// "Runtime error" line.
#include <errno.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>

#include "failing_calls.h"
#include "plain_page.h"
#include "settings_file.h"
#include "settings_texts.h"
#include "stop_with_error.h"
#include "stopping_calls.h"
#include "test_support.h"
#include "tip_library.h"

namespace tipview {
namespace {

using testing::FetchOrStop;
using testing::kStandardSettingsText;
using testing::Library;
using testing::LoadOrStop;
using testing::SaveOrStop;
using testing::WriteFile;

// Returns a copy of the stop, so that it can be examined after the handler has ended, or nothing
// when the run returns normally. An exception of another type passes through to the test.
std::optional<RunStopped> StopOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const RunStopped& stop) {
    return stop;
  }
  return std::nullopt;
}

// The empty default directory makes the file name relative to the working directory, which is the
// row's temporary one.
void Fetch(const std::string& directory = "") {
  TipLibraryState library;
  library.tip_file_name.Assign("tips.ran");
  library.directory = directory;
  std::int16_t index = 0;
  TipLines lines;
  FetchOrStop(library, false, index, lines);
}

// Takes the index from the row, so that a number outside the library can be asked for without a
// settings file to hold it.
void FetchAt(std::int16_t index) {
  TipLibraryState library;
  library.tip_file_name.Assign("tips.ran");
  TipLines lines;
  FetchOrStop(library, false, index, lines);
}

// Only the stop matters here, so the name of the file found is dropped.
void Load(const std::string& directory = "") {
  std::string found;
  LoadOrStop(directory, found);
}

// With the default calls a stop has to come from the state of the files; the rows for later steps
// of the save pass calls in which a chosen one fails.
void Save(const FileCalls& calls = {}) {
  SaveOrStop(Settings{}, "", "tipparam", calls);
}

// Each row prepares files, runs one operation and compares the stop it ends in. The number alone
// does not identify the step: four of the save rows expect EIO and differ only in their location.
// A full disk is expected as 101 and not as ENOSPC, while EIO and EXDEV keep their errno values.
TEST(Explanation, EveryStopSaysWhatFailedAndWhatToDo) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> run;
    int number;
    std::uint32_t location;
    std::vector<std::string> says;  // each must stand in the explanation
    bool as_root = false;           // needs root, to make a file of another user's
  };
  // A valid file to start from, so that in the rows using it the stop comes from the injected
  // failure and not from what the file holds.
  auto settings = [] { WriteFile("tipparam", kStandardSettingsText); };
  // Three records, which is the count the negative index row expects to read in its explanation.
  auto library = [] { WriteFile("tips.ran", Library({"a", "b", "c"})); };
  const Case cases[] = {
      {"no settings file",
       [] {},
       [] { Load(); },
       2,
       0x00220001,
       {"no tipparam in /", "in any letter case", "run 'tiplib init"}},
      {"no such directory",
       [] {},
       [] { Load("no-such-dir"); },
       3,
       0x00220001,
       {"no directory no-such-dir", "TIPVIEW_DIR"}},
      {"settings not a file",
       [] { mkfifo("tipparam", 0644); },
       [] { Load(); },
       5,
       0x00220001,
       {"cannot open tipparam in /", "access refused"}},
      {"a colour that is no number",
       [] { WriteFile("tipparam", "0\r\n15\r\nyellow\r\n1\r\n"); },
       [] { Load(); },
       106,
       0x00220004,
       {"tipparam in /", "line 3 (the highlight colour) is not a number: 'yellow'"}},
      {"no library",
       [] {},
       [] { Fetch(); },
       2,
       0x00210001,
       {"no tips.ran in /", "tiplib build", "tiplib init"}},
      {"a read-only library",
       [] { WriteFile("tips.ran", Library({"a"})), chmod("tips.ran", 0444); },
       [] { Fetch(); },
       5,
       0x00210001,
       {"cannot open tips.ran in /", "read-only"}},
      {"an empty library",
       [] { WriteFile("tips.ran", ""); },
       [] { Fetch(); },
       100,
       0x00210005,
       {"tips.ran in /", "has no whole tip record at 0 (it holds 0)", "tiplib build"}},
      {"a negative tip number",
       library,
       [] { FetchAt(-5); },
       100,
       0x00210003,
       {"has no whole tip record at -5 (it holds 3)", "set it to 0"}},
      {"a read-only settings file",
       [] { WriteFile("tipparam", kStandardSettingsText), chmod("tipparam", 0444); },
       [] { Save(); },
       5,
       0x00230001,
       {"cannot save tipparam in /", "read-only", "the old file is unchanged"}},
      {"settings reached through another user's link",
       [] {
         WriteFile("real", kStandardSettingsText);
         symlink("real", "tipparam");
         // lchown changes the owner of the link itself, where chown would follow it and change the
         // file behind it. getpwnam gives null where the system has no such user.
         const passwd* nobody = getpwnam("nobody");
         if (nobody) lchown("tipparam", nobody->pw_uid, nobody->pw_gid);
       },
       [] { Save(); },
       5,
       0x00230009,
       {"cannot save tipparam in /", "it is another user's symbolic link, which is never followed",
        "the old file is unchanged"},
       true},
      {"no file beside it",
       settings,
       [] { Save(testing::FailingTemporary<EIO>()); },
       EIO,
       0x00230002,
       {"cannot save tipparam", "no file can be made beside it", "unchanged"}},
      {"disk full",
       settings,
       [] { Save(testing::FailingWrite<ENOSPC>()); },
       101,
       0x00230003,
       {"cannot save tipparam in /", "disk full (the old file is unchanged)"}},
      {"flush",
       settings,
       [] { Save(testing::FailingFlush<EIO>()); },
       EIO,
       0x00230004,
       {"cannot save", "unchanged"}},
      {"close",
       settings,
       [] { Save(testing::FailingClose<EIO>()); },
       EIO,
       0x00230005,
       {"cannot save", "unchanged"}},
      {"rename",
       settings,
       [] { Save(testing::FailingRename<EXDEV>()); },
       EXDEV,
       0x00230006,
       {"cannot save", "unchanged"}},
      {"cut in place",
       settings,
       [] { Save(testing::FailingCut<EIO>(testing::NoNewFiles())); },
       EIO,
       0x00230008,
       {"cannot save", "unchanged"}},
      {"a page that cannot be written",
       [] { WriteFile("tipparam", kStandardSettingsText), WriteFile("tips.ran", Library({"a"})); },
       [] {
         // This device opens normally and fails writes with ENOSPC. Because stdio buffers, the
         // error may not appear until the stream is flushed.
         std::FILE* full = std::fopen("/dev/full", "w");
         const std::vector<const char*> arguments = {"-s"};
         // The run is expected to throw, so the stream is closed by a destructor during unwinding;
         // a plain fclose after the call would be skipped.
         struct Closer {
           std::FILE* f;
           ~Closer() { std::fclose(f); }
         } closer{full};
         RunPlainPage(arguments, full, true);
       },
       101,
       0x00110002,
       {"cannot write the page: disk full", "nothing saved"}},
  };
  for (const Case& c : cases) {
    // Giving a link to another user needs root, so without it the row is passed over and does not
    // count as a failure.
    if (c.as_root && geteuid() != 0) continue;
    // Made before prepare runs, since the rows use relative names, and made anew for each row so
    // that no files carry over to the next.
    testing::TempDir dir;
    c.prepare();
    // Only the run goes through StopOf; a stop thrown during preparation would not be taken for
    // the expected one.
    const std::optional<RunStopped> stop = StopOf(c.run);
    // This has to end the test, not just record a failure, because the lines below dereference the
    // optional.
    ASSERT_TRUE(stop) << c.name << ": no stop";
    EXPECT_EQ(stop->number, c.number) << c.name;
    EXPECT_EQ(stop->location, c.location) << c.name;
    // The parts may stand anywhere and in any order. The temporary path is not known when the
    // table is written, so rows match only up to the slash that begins it, as in "no tipparam in
    // /".
    for (const std::string& part : c.says)
      EXPECT_NE(stop->explanation.find(part), std::string::npos)
          << c.name << ": \"" << stop->explanation << "\" does not say \"" << part << "\"";
  }
}

}  // namespace
}  // namespace tipview
