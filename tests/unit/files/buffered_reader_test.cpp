/*
 * Reads short texts back through a buffered reader, from real files in a temporary directory and,
 * in one test, from memory. The piece sizes are mostly far smaller than the text, so it arrives
 * over several reads and the joins between pieces are put to work. Text leaves either by copying
 * with Take or, in Drain, by alternating Window and Consume. An empty window marks the end, and
 * Error tells a plain end from a failed read.
 */
#include "buffered_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "test_support.h"

namespace tipview {
namespace {

using testing::TempDir;
using testing::WriteFile;

class OpenFile {
 public:
  explicit OpenFile(const char* name) : fd_(open(name, O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() {
    // A failed open leaves -1, which must not be closed.
    if (fd_ >= 0) close(fd_);
  }
  // A copy would close the same descriptor a second time.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Everything a reader gives, window after window.
std::string Drain(BufferedReader& reader) {
  std::string all;
  for (std::string_view window; !(window = reader.Window()).empty(); reader.Consume(window.size()))
    all += window;
  return all;
}

TEST(BufferedReader, TakeCrossesPiecesAndTheEndGivesWhatIsLeft) {
  TempDir dir;
  WriteFile("f", "0123456789abcdefghijklmnopqrstuvwxyz");
  OpenFile file("f");
  // Pieces of 7 bytes and takes of 10: every take but the first straddles two pieces.
  BufferedReader reader(file.fd(), 7);
  char taken[10];
  for (const char* expected : {"0123456789", "abcdefghij", "klmnopqrst"}) {
    ASSERT_EQ(reader.Take(taken, sizeof taken), 10u);
    EXPECT_EQ(std::string(taken, 10), expected);
  }
  // Three takes of 10 from 36 bytes leave 6, so a short count comes before the 0.
  EXPECT_EQ(reader.Take(taken, sizeof taken), 6u);
  EXPECT_EQ(std::string(taken, 6), "uvwxyz");
  EXPECT_EQ(reader.Take(taken, sizeof taken), 0u);
  EXPECT_TRUE(reader.Window().empty());
  EXPECT_EQ(reader.Error(), 0);
}

TEST(BufferedReader, TheLimitEndsTheTextAndTellsWhatCameNext) {
  TempDir dir;
  struct Case {
    const char* bytes;
    std::size_t limit;
    const char* read;
    int after;
  } cases[] = {
      {"abcdef", 4, "abcd", 'e'},
      {"abcd", 4, "abcd", BufferedReader::kNothing},
      {"ab", 4, "ab", BufferedReader::kNothing},
      {"abcdef", 0, "", 'a'},
  };
  for (const Case& c : cases) {
    WriteFile("f", c.bytes);
    OpenFile file("f");
    // With pieces of 3, a limit of 4 falls inside the second piece.
    BufferedReader reader(file.fd(), 3, c.limit);
    EXPECT_EQ(Drain(reader), c.read) << c.bytes << " to " << c.limit;
    EXPECT_EQ(reader.ByteAfterLimit(), c.after) << c.bytes << " to " << c.limit;
  }
}

TEST(BufferedReader, RestartReadsFromTheOffsetInAFileAndInMemory) {
  TempDir dir;
  WriteFile("f", "0123456789");
  OpenFile file("f");
  BufferedReader from_file(file.fd(), 4);
  EXPECT_EQ(Drain(from_file), "0123456789");
  from_file.Restart(6);
  EXPECT_EQ(Drain(from_file), "6789");
  BufferedReader from_memory(std::string_view("0123456789"));
  EXPECT_EQ(Drain(from_memory), "0123456789");
  from_memory.Restart(3);
  EXPECT_EQ(Drain(from_memory), "3456789");
  // An offset past the 10 bytes gives empty text.
  from_memory.Restart(99);
  EXPECT_EQ(Drain(from_memory), "");
}

TEST(BufferedReader, AFailedReadIsKeptAndEndsTheText) {
  TempDir dir;
  OpenFile directory(".");
  // A directory opens for reading, but read then fails with EISDIR, so the error first shows at
  // Window.
  BufferedReader reader(directory.fd(), 16);
  EXPECT_TRUE(reader.Window().empty());
  EXPECT_EQ(reader.Error(), EISDIR);
}

}  // namespace
}  // namespace tipview
