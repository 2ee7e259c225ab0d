// What tiplib says, in the user's words: no line a name can forge, the word a refusal is
// about, the cause that is the cause.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"
#include "tiplib_run.h"

namespace tipview {
namespace {

using testing::Library;
using testing::TempDir;
using testing::Tiplib;
using testing::TiplibOutput;
using testing::WriteFile;

// The index strfile writes beside a cookie file of `count` strings.
std::string StrfileIndex(std::uint32_t count) {
  std::string index;
  auto word = [&](std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) index += static_cast<char>(value >> shift);
  };
  word(2);      // version
  word(count);  // strings
  word(120);    // longest
  word(4);      // shortest
  word(0);      // flags
  index += std::string("%\0\0\0", 4);
  for (std::uint32_t i = 0; i <= count; ++i) word(i * 40);
  return index;
}

// A newline in a name or an argument is \n in every message that repeats it, never a line
// of its own: no line a name holds can pass for one of tiplib's.
TEST(TiplibMessages, ANewlineInANameOrAnArgumentForgesNoLine) {
  TempDir dir;
  const std::string odd = "x\ntiplib: forged";
  const std::string shown = "\\ntiplib: forged";
  WriteFile("lib.ran", Library({"one", "two"}));
  WriteFile(odd + ".txt", std::string(81, 'w') + "\n");
  std::filesystem::create_directory(odd);
  WriteFile(odd + "/tipparam", "0\r\nX\r\n14\r\n1\r\n");
  WriteFile(odd + "-cookies", "one\n%\ntwo\n");
  WriteFile(odd + "-cookies.dat", StrfileIndex(2));
  ASSERT_EQ(symlink((odd + "-loop").c_str(), (odd + "-loop").c_str()), 0);
  const std::vector<std::vector<std::string>> commands = {
      {"show", "lib.ran", "7\ntiplib: forged"},
      {"show", odd + ".ran", "1"},
      {"list", "lib.ran", odd},
      {"list", odd + ".txt"},
      {"list", odd + "-cookies.dat"},
      {"check", odd + "-missing"},
      {"extract", odd + "-missing"},
      {"settings", odd},
      {"settings", odd + "-none"},
      {"settings", ".", "--next", odd},
      {"settings", ".", "--colours", odd, "1", "2"},
      {"due", odd + "-none"},
      {"due", ".", "--every", odd},
      {"init", "-" + odd},
      {"build", odd + ".txt", "-o", "out.ran"},
      {"build", "lib.ran", "--from", odd},
      {"build", odd + "-missing"},
      {"build", odd + ".txt", "-o", odd + "-none/out.ran"},
      {"build", odd + ".txt", "-o", odd + "-loop"},
      {"build", "--" + odd},
      {odd},
  };
  for (const std::vector<std::string>& command : commands) {
    const TiplibOutput output = Tiplib(command);
    const std::string said = output.out + output.err;
    std::string name;
    for (const std::string& word : command) name += word + " ";
    EXPECT_EQ(said.find("\ntiplib: forged"), std::string::npos) << name << "\n" << said;
    EXPECT_NE(said.find(shown), std::string::npos) << name << "\n" << said;
  }
}

// A refusal of the command line names the word it refuses, and numbers are read by one
// rule wherever they are given: digits alone.
TEST(TiplibMessages, ARefusalNamesTheWordItRefuses) {
  TempDir dir;
  WriteFile("lib.ran", Library({"one", "two"}));
  WriteFile("tipparam", "0\r\n15\r\n14\r\n1\r\n");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {{"settings", ".", "--colours", "1", "2", "3", "4"}, 2, "one argument too many: 4"},
      {{"settings", ".", "--colours", " 1", "2", "3"}, 2, "from 0 to 255, not  1\n"},
      {{"settings", ".", "--colours", "1", "2", "256"}, 2, "not 256\n"},
      {{"settings", ".", "--next", " 5"}, 2, "1 to 32767, not  5\n"},
      {{"settings", ".", "--next", "+5"}, 2, "not +5\n"},
      {{"settings", ".", "--next", "32768"}, 2, "not 32768\n"},
      {{"settings", ".", "--next", "32767"}, 0, "next tip: 32767"},
      {{"list", "lib.ran", "more.ran"}, 2, "one argument too many: more.ran"},
      {{"list"}, 2, "no library given"},
      {{"show", "lib.ran"}, 2, "no tip number given"},
      {{"show", "lib.ran", "1", "2"}, 2, "one argument too many: 2"},
      {{"show", "lib.ran", " 2"}, 1, "no tip  2 (it holds 2)"},
      {{"show", "lib.ran", "2"}, 0, "two"},
      {{"show", "lib.ran", "3"}, 1, "no tip 3 (it holds 2)"},
      {{"build"}, 2, "no SOURCE given"},
      {{"check", "lib.ran", "x"}, 2, "one argument too many: x"},
      {{"extract", "lib.ran", "x"}, 2, "one argument too many: x"},
      {{"init", "a", "b"}, 2, "one argument too many: b"},
      {{"due", "a", "b"}, 2, "one argument too many: b"},
  };
  for (const Case& c : cases) {
    const TiplibOutput output = Tiplib(c.arguments);
    std::string name;
    for (const std::string& word : c.arguments) name += word + " ";
    EXPECT_EQ(output.status, c.status) << name << "\n" << output.err;
    EXPECT_NE((output.out + output.err).find(c.says), std::string::npos)
        << name << "\n"
        << output.out << output.err;
    if (c.status == 2) EXPECT_NE(output.err.find("\nusage: tiplib "), std::string::npos) << name;
  }
}

// A failure says its own cause: a ring of links is a ring, not another user's link; a
// folder that makes no file says why, not "no such file".
TEST(TiplibMessages, AFailureSaysItsOwnCause) {
  TempDir dir;
  WriteFile("s.txt", "a tip\n");
  ASSERT_EQ(symlink("loop", "loop"), 0);
  const TiplibOutput loop = Tiplib({"build", "s.txt", "-o", "loop"});
  EXPECT_EQ(loop.status, 1);
  EXPECT_NE(loop.err.find("Too many levels of symbolic links"), std::string::npos) << loop.err;
  EXPECT_EQ(loop.err.find("another user's"), std::string::npos) << loop.err;

  setenv("TMPDIR", "/proc", 1);
  const TiplibOutput proc = Tiplib({"build", "s.txt", "-o", "-"});
  unsetenv("TMPDIR");
  EXPECT_EQ(proc.status, 1);
  EXPECT_NE(proc.err.find("the scratch copy in /proc: "), std::string::npos) << proc.err;
  EXPECT_EQ(proc.err.find("No such file"), std::string::npos) << proc.err;
}

// Over the tips a library holds, from many sources: the count and a few of them named.
TEST(TiplibMessages, ManySourcesAreNamedByAFew) {
  TempDir dir;
  std::vector<std::string> arguments = {"build"};
  for (int file = 0; file < 40; ++file) {
    std::string source;
    for (int i = 0; i < 820; ++i) source += "t" + std::to_string(i) + "\n%\n";
    const std::string name = "part-" + std::to_string(file) + ".txt";
    WriteFile(name, source);
    arguments.push_back(name);
  }
  arguments.insert(arguments.end(), {"-o", "all.ran"});
  const TiplibOutput output = Tiplib(arguments);
  EXPECT_EQ(output.status, 1);
  EXPECT_NE(output.err.find("tiplib: 40 sources (part-0.txt, part-1.txt, part-2.txt and 37 more) "
                            "hold 32800 tips, and a library holds at most 32767"),
            std::string::npos)
      << output.err;
  EXPECT_LT(output.err.size(), 400u);
}

// The index strfile writes beside a cookie file is no library: one line names the cookie
// file and the build that makes a library of it, for every command that reads a library.
TEST(TiplibMessages, AStrfileIndexLeadsToItsCookieFile) {
  TempDir dir;
  WriteFile("computers", "one\n%\ntwo\n");
  WriteFile("computers.dat", StrfileIndex(2));
  WriteFile("lonely.dat", StrfileIndex(5));
  for (const std::vector<std::string>& command :
       std::vector<std::vector<std::string>>{{"list", "computers.dat"},
                                             {"check", "computers.dat"},
                                             {"show", "computers.dat", "1"},
                                             {"extract", "computers.dat"}}) {
    const TiplibOutput output = Tiplib(command);
    EXPECT_EQ(output.status, 1) << command[0];
    EXPECT_EQ(output.out, "") << command[0];
    EXPECT_EQ(output.err,
              "tiplib: computers.dat is the index strfile makes of a cookie file, not a tip "
              "library; make a library of the cookie file computers with: tiplib build computers "
              "-o tips.ran\n")
        << command[0];
  }
  EXPECT_NE(Tiplib({"list", "lonely.dat"}).err.find("of the cookie file it indexes"),
            std::string::npos);
  // A library of the length an index of 155 strings has (648 bytes) is a library still.
  WriteFile("lib.ran", Library({"one"}));
  EXPECT_EQ(Tiplib({"list", "lib.ran"}).out, "1\tone\n");
}

// A first line that reads as 0 for a blank or tab around its number is explained, with the
// command that mends it.
TEST(TiplibMessages, AFirstLineThatReadsAsZeroIsExplained) {
  TempDir dir;
  for (const char* first : {"3 ", "3\t", "\t3", " 3 "}) {
    WriteFile("tipparam", std::string(first) + "\r\n15\r\n14\r\n1\r\n");
    const TiplibOutput output = Tiplib({"settings", "."});
    EXPECT_EQ(output.status, 1) << first;
    EXPECT_NE(output.out.find("next tip: 1 (the file's first line: 0)"), std::string::npos);
    EXPECT_NE(output.err.find("reads as 0, for the blank or tab around its number"),
              std::string::npos)
        << output.err;
    EXPECT_NE(output.err.find("mend it with: tiplib settings . --next 4\n"), std::string::npos)
        << output.err;
  }
  for (const char* first : {"3", " 3", "x", ""}) {
    WriteFile("tipparam", std::string(first) + "\r\n15\r\n14\r\n1\r\n");
    const TiplibOutput output = Tiplib({"settings", "."});
    EXPECT_EQ(output.status, 0) << first;
    EXPECT_EQ(output.err, "") << first;
  }
}

}  // namespace
}  // namespace tipview
