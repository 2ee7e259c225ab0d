#include "settings_file.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "failing_calls.h"
#include "number_syntax.h"
#include "signals_held.h"
#include "stop_number.h"
#include "stop_with_error.h"
#include "stopping_calls.h"
#include "test_support.h"

namespace tipview {
namespace {

using testing::ReadFile;
using testing::StopNumber;
using testing::TempDir;
using testing::WriteFile;
using namespace testing;

struct ReadCase {
  const char* name;
  std::string text;
  Settings expected;           // when no error
  int error = 0;               // the run stops with this number
  std::uint32_t location = 0;  // and at this location, where given
};

Settings S(int index, int text, int high, int back) {
  return Settings{static_cast<std::int16_t>(index),
                  ColourSet{static_cast<std::int16_t>(text), static_cast<std::int16_t>(high),
                            static_cast<std::int16_t>(back)}};
}

Settings Load() {
  std::string found;
  return LoadOrStop("", found);
}

// The settings file's name in the current directory as the viewer finds it.
std::string Found() {
  std::string found;
  try {
    LoadOrStop("", found);
  } catch (const RunStopped&) {
  }
  return found;
}

TEST(SettingsFile, ReadsTheFourLinesAsTheFormatDefinesThem) {
  const ReadCase cases[] = {
      {"standard", "3\r\n15\r\n14\r\n1\r\n", S(3, 15, 14, 1)},
      {"line 1 only", "7\r\n", S(7, 0, 0, 0)},
      {"empty file", "", S(0, 0, 0, 0)},
      {"lines 1 and 2", "7\r\n9\r\n", S(7, 9, 0, 0)},
      {"blank line moves the numbers up", "1\r\n2\r\n\r\n3\r\n4\r\n", S(1, 2, 3, 4)},
      {"blank line at the end of the file", "1\r\n2\r\n\r\n3\r\n", S(1, 2, 3, 0)},
      {"colours kept as read", "0\r\n-5\r\n300\r\n+7\r\n", S(0, -5, 300, 7)},
      {"leading zeros and hex", "0\r\n007\r\n$7\r\n$FFFFFFFF\r\n", S(0, 7, 7, -1)},
      {"negated hex applies the sign last", "0\r\n-$FFFFFFFF\r\n$ff\r\n-$0\r\n", S(0, 1, 255, 0)},
      {"a word after the number", "0\r\n15 bright white\r\n14\ttab\r\n1\x01x\r\n", S(0, 15, 14, 1)},
      {"line 1 with leading blanks", "   12\r\n1\r\n2\r\n3\r\n", S(12, 1, 2, 3)},
      {"line 1 with a trailing blank", "12 \r\n1\r\n2\r\n3\r\n", S(0, 1, 2, 3)},
      {"line 1 with a tab", "\t12\r\n1\r\n2\r\n3\r\n", S(0, 1, 2, 3)},
      {"line 1 a word", "next\r\n1\r\n2\r\n3\r\n", S(0, 1, 2, 3)},
      {"line 1 low 16 bits", "70000\r\n1\r\n2\r\n3\r\n", S(4464, 1, 2, 3)},
      {"line 1 65535", "65535\r\n1\r\n2\r\n3\r\n", S(-1, 1, 2, 3)},
      {"line 1 32768", "32768\r\n0\r\n0\r\n0\r\n", S(-32768, 0, 0, 0)},
      {"line 1 negative", "-1\r\n0\r\n0\r\n0\r\n", S(-1, 0, 0, 0)},
      {"line 1 decimal limit", "2147483647\r\n", S(-1, 0, 0, 0)},
      {"line 1 past the limit", "2147483648\r\n", S(0, 0, 0, 0)},
      {"line 1 cut to 255", std::string(254, ' ') + "12345\r\n1\r\n2\r\n3\r\n", S(1, 1, 2, 3)},
      {"line feed alone is no line end", "5\n7\n14\n1\n", S(0, 0, 0, 0)},
      {"carriage return alone is a line end", "5\r7\r14\r1\r", S(5, 7, 14, 1)},
      {"line feeds on the colour lines: skipped to the next CR", "1\r\n2\n3\n4\n", S(1, 2, 0, 0)},
      {"CR LF LF: the second LF leads the next line", "1\r\n\n2\r\n3\r\n4\r\n", S(1, 2, 3, 4)},
      {"byte 26 ends all reading",
       "5\r\n7\r\n\x1A"
       "14\r\n1\r\n",
       S(5, 7, 0, 0)},
      {"byte 26 in line 1", "5\x1A\r\n7\r\n14\r\n1\r\n", S(5, 0, 0, 0)},
      {"nothing after line 4 is read", "1\r\n2\r\n3\r\n4\r\nrubbish\r\n", S(1, 2, 3, 4)},
      {"colour a word", "0\r\nwhite\r\n14\r\n1\r\n", {}, 106},
      {"colour out of range", "0\r\n2147483648\r\n14\r\n1\r\n", {}, 106},
      {"hex past 32 bits", "0\r\n1\r\n$100000000\r\n1\r\n", {}, 106},
      {"a sign alone", "0\r\n1\r\n2\r\n-\r\n", {}, 106},
      {"a dollar alone", "0\r\n$\r\n", {}, 106},
      {"only 32 bytes count", "0\r\n" + std::string(31, '0') + "7x\r\n", S(0, 7, 0, 0)},
      {"the 32 bytes must be a number", "0\r\n" + std::string(30, '0') + "x7\r\n", {}, 106},
      {"the text colour's line", "0\r\nx\r\n14\r\n1\r\n", {}, 106, 0x00220003},
      {"the highlight colour's line", "0\r\n1\r\nx\r\n1\r\n", {}, 106, 0x00220004},
      {"the background's line", "0\r\n1\r\n2\r\nx\r\n", {}, 106, 0x00220005},
  };
  for (const ReadCase& c : cases) {
    ByteReader reader(c.text);
    if (c.error != 0) {
      try {
        ReadOrStop(reader);
        ADD_FAILURE() << c.name << ": no error";
      } catch (const RunStopped& stop) {
        EXPECT_EQ(stop.number, c.error) << c.name;
        if (c.location != 0) {
          EXPECT_EQ(stop.location, c.location) << c.name;
        }
      }
    } else {
      EXPECT_EQ(ReadOrStop(reader), c.expected) << c.name;
    }
  }
}

// A read that fails part way through the file (a disk error, a file system gone) stops at
// the line it was reading, with the system's error, never reads on as if the file had ended.
// The file here is a page of this process's memory read through /proc/self/mem, with no page
// after it: the read past its end fails with EIO.
TEST(SettingsFile, AReadThatFailsPartWayStopsAtTheLineItWasReading) {
  const long page_size = sysconf(_SC_PAGESIZE);
  if (page_size != 4096) GTEST_SKIP() << "the reader's piece is one page of 4096 bytes";
  const auto page = static_cast<std::size_t>(page_size);
  const int memory = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (memory < 0) GTEST_SKIP() << "no /proc/self/mem";
  void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(munmap(static_cast<char*>(pages) + page, page), 0);
  struct Case {
    const char* before;  // the lines before the blanks the read fails in
    std::uint32_t location;
  };
  for (const Case c : {Case{"0\r\n", 0x00220008}, Case{"0\r\n15\r\n", 0x00220009},
                       Case{"0\r\n15\r\n14\r\n", 0x0022000A}}) {
    std::string text = c.before;
    text.resize(page, ' ');
    std::memcpy(pages, text.data(), text.size());
    ASSERT_EQ(lseek(memory, static_cast<off_t>(reinterpret_cast<std::uintptr_t>(pages)), SEEK_SET),
              static_cast<off_t>(reinterpret_cast<std::uintptr_t>(pages)));
    ByteReader reader(memory);
    Settings settings;
    const Failure failure = ReadSettings(reader, settings, "tipparam in /home/u");
    EXPECT_EQ(failure.number, EIO) << c.before;
    EXPECT_EQ(failure.errno_value, EIO) << c.before;
    EXPECT_EQ(failure.step, c.location) << c.before;
    EXPECT_EQ(failure.what, "cannot read tipparam in /home/u: " + std::string(strerror(EIO)))
        << c.before;
  }
  munmap(pages, page);
  close(memory);
}

TEST(SettingsFile, NumberSyntax) {
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"0", 0},
      {"+12", 12},
      {"-12", -12},
      {"$1f", 31},
      {"$00000000FF", 255},
      {"-2147483647", -2147483647},
      {"-2147483648", std::nullopt},
      {"", std::nullopt},
      {"+-1", std::nullopt},
      {"1 ", std::nullopt},
      {"$g", std::nullopt},
      {"$80000000", INT32_MIN},
      {"-$80000000", INT32_MIN},
      {"1e3", std::nullopt}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseNumber(text), expected) << text;
}

TEST(SettingsFile, LoadFindsTheFileUnderAnyLetterCase) {
  TempDir dir;
  WriteFile("TIPPARAM", "4\r\n1\r\n2\r\n3\r\n");
  EXPECT_EQ(Load(), S(4, 1, 2, 3));
}

TEST(SettingsFile, LoadFailures) {
  TempDir dir;
  try {
    Load();
    FAIL() << "a missing file must stop the run";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.number, 2);
  }
  ASSERT_EQ(mkfifo("tipparam", 0644), 0);  // never opened for a blocking read
  try {
    Load();
    FAIL() << "a FIFO must be refused";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.number, 5);
  }
}

TEST(SettingsFile, SaveWritesDecimalLinesWithCrLfUnderTheExistingName) {
  TempDir dir;
  WriteFile("tipparam", "old");
  chmod("tipparam", 0640);
  SaveOrStop(S(-3, 15, 14, 1), "", Found());
  EXPECT_EQ(ReadFile("tipparam"), "-3\r\n15\r\n14\r\n1\r\n");
  EXPECT_FALSE(testing::FileExists("TipParam"));  // no second file beside it
  struct stat info;
  ASSERT_EQ(stat("tipparam", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // Nothing else is left in the directory.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(SettingsFile, SaveRefusesAReadOnlyFileWhoeverRunsIt) {
  TempDir dir;
  WriteFile("TipParam", "1\r\n2\r\n3\r\n4\r\n");
  chmod("TipParam", 0444);
  try {
    SaveOrStop(S(9, 9, 9, 9), "", Found());
    FAIL() << "a read-only file must be refused";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.number, 5);
  }
  EXPECT_EQ(ReadFile("TipParam"), "1\r\n2\r\n3\r\n4\r\n");
}

// Writes of a partly written save: half the text, then a full disk.
int g_writes = 0;
ssize_t HalfThenFull(int fd, const void* bytes, size_t count) {
  if (g_writes++ == 0) return ::write(fd, bytes, count / 2);
  errno = ENOSPC;
  return -1;
}

// Each failing step of a save leaves the old file as it was, leaves nothing else behind and
// stops with its number and a location code of its own.
TEST(SettingsFile, AFailedSaveLeavesTheOldFileIntact) {
  struct Case {
    const char* name;
    FileCalls calls;
    int error;
    std::uint32_t location;
  };
  FileCalls half_then_full;
  half_then_full.write = HalfThenFull;
  const Case cases[] = {
      {"disk full", FailingWrite<ENOSPC>(), 101, 0x00230003},
      {"partly written", half_then_full, 101, 0x00230003},
      {"write error", FailingWrite<EIO>(), EIO, 0x00230003},
      {"flush", FailingFlush<EIO>(), EIO, 0x00230004},
      {"close", FailingClose<EDQUOT>(), 101, 0x00230005},
      {"rename", FailingRename<EXDEV>(), EXDEV, 0x00230006},
      {"in place, disk full", FailingPositionedWrite<ENOSPC>(NoNewFiles()), 101, 0x00230003},
  };
  for (const Case& c : cases) {
    TempDir dir;
    g_writes = 0;
    WriteFile("tipparam", "1\r\n2\r\n3\r\n4\r\n");
    try {
      SaveOrStop(S(5, 6, 7, 8), "", Found(), c.calls);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RunStopped& stop) {
      EXPECT_EQ(stop.number, c.error) << c.name;
      EXPECT_EQ(stop.location, c.location) << c.name;
    }
    EXPECT_EQ(ReadFile("tipparam"), "1\r\n2\r\n3\r\n4\r\n") << c.name;
    EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"tipparam"})
        << c.name << ": a temporary file was left behind";
  }
  // Cut short after a whole positioned write, the old text goes back whole, as the message
  // says ("the old file is unchanged").
  TempDir dir;
  WriteFile("tipparam", "1\r\n2\r\n3\r\n4\r\n" + std::string(20, ' '));
  try {
    SaveOrStop(S(5, 6, 7, 8), "", Found(), FailingCut<EIO>(NoNewFiles()));
    ADD_FAILURE() << "no error";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.location, 0x00230008u);
    EXPECT_NE(stop.explanation.find("the old file is unchanged"), std::string::npos);
  }
  EXPECT_EQ(ReadFile("tipparam"), "1\r\n2\r\n3\r\n4\r\n" + std::string(20, ' '));
}

TEST(SettingsFile, ADirectoryThatTakesNoNewFileGetsTheFileRewrittenInPlace) {
  TempDir dir;
  WriteFile("tipparam", "1\r\n2\r\n3\r\n4\r\n");
  const FileCalls no_new_files = NoNewFiles();
  SaveOrStop(S(5, 6, 7, 8), "", Found(), no_new_files);
  EXPECT_EQ(ReadFile("tipparam"), "5\r\n6\r\n7\r\n8\r\n");
  // With no file to rewrite, the refusal stands.
  std::filesystem::remove("tipparam");
  try {
    SaveOrStop(S(5, 6, 7, 8), "", Found(), no_new_files);
    FAIL() << "nothing could be written";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.number, 5);
  }
}

// The rewrite in place, call by call: the exclusive lock before the first byte, one
// positioned write, the cut, the flush to the disk; a write that stops part way puts the
// old bytes back; each failing step has its location.
std::vector<std::string> g_calls;
TEST(SettingsFile, TheRewriteInPlaceLocksWritesCutsAndFlushes) {
  FileCalls recorded = NoNewFiles();
  recorded.try_lock = [](int fd, bool exclusive) {
    g_calls.push_back(exclusive ? "lock exclusive" : "lock shared");
    return TryLockFile(fd, exclusive);
  };
  recorded.pwrite = [](int fd, const void* bytes, size_t count, off_t at) -> ssize_t {
    g_calls.push_back("pwrite " + std::to_string(count) + " at " + std::to_string(at));
    return ::pwrite(fd, bytes, count, at);
  };
  recorded.ftruncate = [](int fd, off_t length) {
    g_calls.push_back("cut " + std::to_string(length));
    return ::ftruncate(fd, length);
  };
  recorded.fsync = [](int fd) {
    g_calls.push_back("fsync");
    return ::fsync(fd);
  };
  {
    TempDir dir;
    g_calls.clear();
    WriteFile("tipparam", "100\r\n2\r\n3\r\n4\r\n");
    SaveOrStop(S(5, 6, 7, 8), "", Found(), recorded);
    EXPECT_EQ(ReadFile("tipparam"), "5\r\n6\r\n7\r\n8\r\n");
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"lock exclusive", "pwrite 12 at 0", "cut 12", "fsync"}));
  }
  // A write that stops part way: the old bytes and length go back.
  FileCalls partial = NoNewFiles();
  partial.pwrite = [](int fd, const void* bytes, size_t count, off_t at) -> ssize_t {
    static int calls = 0;
    if (at == 0 && count > 4 && calls++ % 2 == 0) return ::pwrite(fd, bytes, 4, at);
    if (at != 0) {
      errno = EIO;
      return -1;
    }
    return ::pwrite(fd, bytes, count, at);
  };
  // The same, with the old bytes read back a few at a time, as a read may give them.
  FileCalls partial_reads = partial;
  partial_reads.pread = [](int fd, void* bytes, size_t count, off_t at) -> ssize_t {
    return ::pread(fd, bytes, count < 3 ? count : 3, at);
  };
  struct Case {
    const char* name;
    FileCalls calls;
    std::uint32_t location;
  };
  FileCalls no_open = NoNewFiles();
  no_open.open_in_place = [](const char*) {
    errno = EIO;
    return -1;
  };
  const Case cases[] = {
      {"a write cut short", partial, 0x00230003},
      {"a write cut short, the old bytes read in pieces", partial_reads, 0x00230003},
      {"the open", no_open, 0x00230007},
      {"the flush", FailingFlush<EIO>(NoNewFiles()), 0x00230004},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile("tipparam", "100\r\n2\r\n3\r\n4\r\n");
    try {
      SaveOrStop(S(5, 6, 7, 8), "", Found(), c.calls);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RunStopped& stop) {
      EXPECT_EQ(stop.location, c.location) << c.name;
    }
    if (c.location != 0x00230004) {
      EXPECT_EQ(ReadFile("tipparam"), "100\r\n2\r\n3\r\n4\r\n") << c.name;
    }
  }
  // Another program in the middle of its own rewrite: waited for, then given up on.
  TempDir dir;
  WriteFile("tipparam", "100\r\n2\r\n3\r\n4\r\n");
  const int other = ::open("tipparam", O_RDWR);
  ASSERT_EQ(LockFile(other, false), 0);
  int pauses = 0;
  try {
    SaveOrStop(S(5, 6, 7, 8), "", Found(), NoNewFiles(), [&] { return ++pauses < 5; });
    ADD_FAILURE() << "wrote under another's lock";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.location, 0x0023000Au);
    EXPECT_NE(stop.explanation.find("locked by another program"), std::string::npos);
  }
  EXPECT_EQ(pauses, 5);
  EXPECT_EQ(ReadFile("tipparam"), "100\r\n2\r\n3\r\n4\r\n");
  ::close(other);
}

TEST(SettingsFile, TheFileReadIsTheFileWrittenWhateverStandsBesideIt) {
  {
    TempDir dir;
    WriteFile("tipparam", "1\r\n2\r\n3\r\n4\r\n");
    WriteFile("TipParam", "9\r\n9\r\n9\r\n9\r\n");
    std::string found;
    EXPECT_EQ(LoadOrStop("", found), S(1, 2, 3, 4));
    SaveOrStop(S(2, 2, 3, 4), "", found);
    EXPECT_EQ(Load(), S(2, 2, 3, 4)) << "the walk must move on";
    EXPECT_EQ(ReadFile("TipParam"), "9\r\n9\r\n9\r\n9\r\n");
  }
  {
    TempDir dir;
    WriteFile("TIPPARAM", "1\r\n2\r\n3\r\n4\r\n");
    SaveOrStop(S(2, 2, 3, 4), "", Found());
    EXPECT_EQ(ReadFile("TIPPARAM"), "2\r\n2\r\n3\r\n4\r\n");
    EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"TIPPARAM"});
  }
}

// A save in place holds an exclusive lock for its write and cut; a load waits for it.
TEST(SettingsFile, ALoadWaitsForARewriteInPlace) {
  TempDir dir;
  WriteFile("tipparam", "1\r\n2\r\n3\r\n4\r\n");
  // A rewrite in place holds the file's exclusive lock for the moment it writes.
  const int writer = ::open("tipparam", O_RDWR);
  ASSERT_EQ(LockFile(writer, true), 0);
  std::atomic<bool> loaded{false};
  std::thread reader([&] {
    Load();
    loaded = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(loaded) << "the load read a file that was being rewritten";
  ::close(writer);  // the lock goes with the open file
  reader.join();
  EXPECT_TRUE(loaded);
}

// A wrapper that serialises runs with flock(2) holds no lock of ours: the load goes on.
TEST(SettingsFile, AWrappersFlockDoesNotStopTheLoad) {
#ifdef TIPVIEW_FALLBACKS
  GTEST_SKIP() << "built with the fallbacks, whose flock locks are the wrapper's kind";
#endif
  TempDir dir;
  WriteFile("tipparam", "1\r\n2\r\n3\r\n4\r\n");
  const int wrapper = ::open("tipparam", O_RDONLY);
  ASSERT_EQ(flock(wrapper, LOCK_EX), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Load(), S(1, 2, 3, 4));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  ::close(wrapper);
}

// A lock that is not let go is waited for a bounded time, with the pause between tries;
// then the run stops, saying so, and a pause that gives up ends the wait at once.
TEST(SettingsFile, ALockNeverLetGoStopsTheLoadInTime) {
  TempDir dir;
  WriteFile("tipparam", "1\r\n2\r\n3\r\n4\r\n");
  const int holder = ::open("tipparam", O_RDWR);
  ASSERT_EQ(LockFile(holder, true), 0);
  int pauses = 0;
  std::string found;
  const auto start = std::chrono::steady_clock::now();
  try {
    LoadOrStop("", found, [&] {
      ++pauses;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return true;
    });
    ADD_FAILURE() << "the load went on under a held lock";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.number, EWOULDBLOCK);
    EXPECT_EQ(stop.location, 0x00220007u);
    EXPECT_NE(stop.explanation.find("locked by another program"), std::string::npos)
        << stop.explanation;
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  // The bound the README and the man page give: 2 seconds, not whatever the code says.
  constexpr auto kDocumentedWait = std::chrono::seconds(2);
  EXPECT_EQ(kLockWait, kDocumentedWait);
  EXPECT_GE(waited, kDocumentedWait);
  EXPECT_LT(waited, kDocumentedWait + std::chrono::milliseconds(1000));
  EXPECT_GT(pauses, 10);
  pauses = 0;
  EXPECT_EQ(StopNumber([&] { LoadOrStop("", found, [&] { return ++pauses < 3; }); }), EINTR);
  EXPECT_EQ(pauses, 3);
  ::close(holder);
}

// No file of four numbers is longer than 64 KiB: past that the file reads as ended, so an
// endless one cannot hold up the start.
// Where the limit cuts the file before its fourth number ends, the run stops: zeros read
// there would be written back over the user's colours.
TEST(SettingsFile, OnlyTheFirst64KiBAreRead) {
  struct Case {
    const char* name;
    std::string text;
    int stops_with;
    std::uint32_t location;  // the line the limit cut, by its own code
  };
  const Case cases[] = {
      {"an endless first line", "0\n15\n14\n1\n" + std::string(70000, '\0') + "\r\n5\r\n6\r\n7\r\n",
       106, 0x0022000B},
      {"40,000 blank lines before the colours",
       "3\r\n" + std::string(80000, '\n') + "15\r\n14\r\n1\r\n", 106, 0x0022000B},
      {"blank lines before the highlight", "3\r\n15\r\n" + std::string(70000, ' ') + "14\r\n1\r\n",
       106, 0x0022000C},
      {"blank lines before the background", "3\r\n15\r\n14\r\n" + std::string(70000, '\n') + "1",
       106, 0x0022000D},
      {"the fourth number just inside", "3\r\n" + std::string(65000, '\n') + "15 14 1\r\n", 0, 0},
      {"anything after the fourth line", "3\r\n15\r\n14\r\n1\r\n" + std::string(70000, 'x'), 0, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile("tipparam", c.text);
    std::string found;
    try {
      LoadOrStop("", found);
      EXPECT_EQ(c.stops_with, 0) << c.name << ": no stop";
    } catch (const RunStopped& stop) {
      EXPECT_EQ(stop.number, c.stops_with) << c.name;
      EXPECT_EQ(stop.location, c.location) << c.name;
    }
  }
  TempDir dir;
  WriteFile("tipparam", "3\r\n15\r\n14\r\n1\r\n" + std::string(70000, 'x'));
  EXPECT_EQ(Load(), S(3, 15, 14, 1));
}

// A fourth number whose last digit is the 64 KiB limit's last byte is whole, whatever ends
// it after the limit; one that crosses the limit is cut, and stops the run.
TEST(SettingsFile, ANumberEndingAtTheLimitIsRead) {
  struct Case {
    std::size_t last_digit;  // the byte of the file, from 1, that holds the number's end
    const char* after;
    int stops_with;
  };
  const Case cases[] = {{65535, "\r\n", 0}, {65536, "\r\n", 0}, {65537, "\r\n", 106},
                        {65535, "\n", 0},   {65536, "\n", 0},   {65537, "\n", 106},
                        {65535, "", 0},     {65536, "", 0},     {65537, "", 106}};
  for (const Case& c : cases) {
    const std::string head = "3\r\n15\r\n14\r\n";
    const std::string number = "12";
    const std::string text =
        head + std::string(c.last_digit - head.size() - number.size(), ' ') + number + c.after;
    ASSERT_EQ(text.find(number, head.size()) + number.size(), c.last_digit);
    TempDir dir;
    WriteFile("tipparam", text);
    const std::string name = std::to_string(c.last_digit) + " then " +
                             (*c.after ? (c.after[0] == '\r' ? "CR LF" : "LF") : "the end");
    std::string found;
    EXPECT_EQ(StopNumber([&] { LoadOrStop("", found); }), c.stops_with) << name;
    if (c.stops_with == 0) {
      EXPECT_EQ(Load(), S(3, 15, 14, 12)) << name;
    }
  }
}

TEST(SettingsFile, SaveCreatesTheFileWhenItHasGoneAndFollowsALink) {
  {
    TempDir dir;
    SaveOrStop(S(1, 2, 3, 4), "", Found());
    EXPECT_EQ(ReadFile("TipParam"), "1\r\n2\r\n3\r\n4\r\n");
  }
  {
    TempDir dir;
    std::filesystem::create_directory("real");
    WriteFile("real/settings", "0\r\n0\r\n0\r\n0\r\n");
    std::filesystem::create_symlink("real/settings", "tipparam");
    SaveOrStop(S(1, 2, 3, 4), "", Found());
    EXPECT_TRUE(std::filesystem::is_symlink("tipparam"));
    EXPECT_EQ(ReadFile("real/settings"), "1\r\n2\r\n3\r\n4\r\n");
  }
}

}  // namespace
}  // namespace tipview

namespace tipview {
namespace {}  // namespace
// One errno of a failed write against what is shown for it: the error number the exit status
// and the runtime error line carry (the documented ones where there is one, the system's own
// otherwise), and the words the explanation gives.
struct ErrnoShown {
  const char* name;
  FileCalls calls;
  int number;
  const char* words;
};
template <int Error>
ErrnoShown Shown(const char* name, int number, const char* words) {
  return {name, FailingWrite<Error>(), number, words};
}

TEST(SettingsFile, EveryErrnoIsShownByItsNumberAndWords) {
  const ErrnoShown table[] = {
      Shown<ENOENT>("ENOENT", 2, "No such file or directory"),
      Shown<ENOTDIR>("ENOTDIR", 3, "Not a directory"),
      Shown<EMFILE>("EMFILE", 4, "Too many open files"),
      Shown<ENFILE>("ENFILE", 4, "Too many open files in system"),
      Shown<EACCES>("EACCES", 5, "Permission denied"),
      Shown<EPERM>("EPERM", 5, "Operation not permitted"),
      Shown<EISDIR>("EISDIR", 5, "Is a directory"),
      Shown<ETXTBSY>("ETXTBSY", 5, "Text file busy"),
      Shown<EROFS>("EROFS", 5, "Read-only file system"),
      Shown<ENOSPC>("ENOSPC", 101, "disk full (the old file is unchanged)"),
      Shown<EDQUOT>("EDQUOT", 101, "Disk quota exceeded"),
      Shown<EIO>("EIO", EIO, "Input/output error"),
      Shown<EFBIG>("EFBIG", EFBIG, "File too large"),
  };
  for (const ErrnoShown& shown : table) {
    TempDir dir;
    WriteFile("tipparam", "1\r\n2\r\n3\r\n4\r\n");
    try {
      SaveOrStop(S(5, 6, 7, 8), "", Found(), shown.calls);
      ADD_FAILURE() << shown.name << ": no error";
    } catch (const RunStopped& stop) {
      EXPECT_EQ(stop.number, shown.number) << shown.name;
      char line[64];
      std::snprintf(line, sizeof line, "Runtime error %03d at 0023:0003.", shown.number);
      EXPECT_NE(RunStoppedMessage(stop).find(line), std::string::npos)
          << shown.name << ": " << RunStoppedMessage(stop);
      EXPECT_NE(stop.explanation.find(std::string("cannot save tipparam in ") + dir.path() + ": " +
                                      shown.words),
                std::string::npos)
          << shown.name << ": " << stop.explanation;
    }
    EXPECT_EQ(ReadFile("tipparam"), "1\r\n2\r\n3\r\n4\r\n") << shown.name;
  }
}

}  // namespace tipview
