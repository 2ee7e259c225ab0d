#include "text_out.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "test_support.h"

namespace tipview {
namespace {

using testing::ReadFile;
using testing::TempDir;

// Opens a new file in the test's directory for the writer to write to.
int NewFile(const char* name) {
  return open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

TEST(TextOut, WritesTextAndNumbersAsAStreamWould) {
  TextOut out;
  const std::uint8_t byte = 'A';
  out << "count " << std::size_t{32767} << ' ' << -5 << ' ' << byte << " " << std::string("s")
      << std::string_view("v") << "\n";
  EXPECT_EQ(out.Text(), "count 32767 -5 A sv\n");
}

// Messages reach the terminal a line at a time, each as SafeText shows it: a byte from a
// file name or a source never acts as a control.
TEST(TextOut, MessageLinesGoOutAtOnceShownSafely) {
  TempDir dir;
  const int fd = NewFile("err");
  ASSERT_GE(fd, 0);
  {
    TextOut err(fd, TextOut::Lines::kShownSafely, true);
    err << "tiplib: bad\x1b[31mname\n";
    EXPECT_EQ(ReadFile("err"), "tiplib: bad\\x1b[31mname\n") << "a whole line waits";
    err << "part";
    EXPECT_EQ(ReadFile("err"), "tiplib: bad\\x1b[31mname\n") << "a part line went out";
  }
  EXPECT_EQ(ReadFile("err"), "tiplib: bad\\x1b[31mname\npart");
  close(fd);
}

// Output goes on in large pieces while it is written, so memory stays bounded however much
// there is, and all of it arrives.
TEST(TextOut, OutputIsHandedOnInPiecesAndArrivesWhole) {
  TempDir dir;
  const int fd = NewFile("out");
  ASSERT_GE(fd, 0);
  const std::string line(99, 'x');
  {
    TextOut out(fd, TextOut::Lines::kAsWritten, true);
    for (int i = 0; i < 2000; ++i) out << line << "\n";
    struct stat info {};
    ASSERT_EQ(fstat(fd, &info), 0);
    EXPECT_GE(info.st_size, 64 * 1024) << "nothing handed on before the end";
    EXPECT_TRUE(out.Flush());
  }
  EXPECT_EQ(ReadFile("out").size(), 2000u * 100u);
  close(fd);
}

TEST(TextOut, AFailedWriteIsReportedWithItsCause) {
  const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  TextOut out(fd, TextOut::Lines::kAsWritten, true);
  out << "lost\n";
  EXPECT_FALSE(out.Flush());
  EXPECT_FALSE(out);
  EXPECT_EQ(out.Error(), ENOSPC);
  close(fd);
}

}  // namespace
}  // namespace tipview
