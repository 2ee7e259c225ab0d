// tiplib list, show, check and extract: a library read as it stands, from a file or a stream.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "tiplib_tests.h"

namespace tipview::testing {
namespace {

// Where a library is expected: a missing one, a text file, standard input.
TEST(TiplibLibraries, OneRuleForExitsTextFilesAndStandardInput) {
  TempDir dir;
  WriteFile("my-tips.txt", "A tip.\n%\nAnother.\n");
  WriteFile("lib.ran", testing::Library({"one", "two"}));
  for (const char* command : {"list", "check", "extract"}) {
    EXPECT_EQ(Tiplib({command, "missing.ran"}).status, 1) << command;
    EXPECT_EQ(Tiplib({command}).status, 2) << command << ": wrong usage";
    const Output text = Tiplib({command, "my-tips.txt"});
    EXPECT_EQ(text.status, 1) << command;
    EXPECT_NE(text.err.find("my-tips.txt is text, not a tip library; make one of it with: "
                            "tiplib build my-tips.txt -o tips.ran"),
              std::string::npos)
        << command << ": " << text.err;
    EXPECT_EQ(text.out.find("length byte"), std::string::npos) << command;
  }
  EXPECT_EQ(Tiplib({"show", "missing.ran", "1"}).status, 1);
  EXPECT_EQ(Tiplib({"show", "my-tips.txt", "1"}).status, 1);
  // A library padded with blanks, not NULs, with a line of 10 characters (a line feed for
  // its length byte) is a library all the same, as the viewer reads it.
  std::string padded;
  for (const std::string& first : {std::string("Ten chars."), std::string("Another tip")}) {
    std::string record = Record({first, "second line"});
    for (std::size_t at = 0; at < record.size(); ++at)
      if (record[at] == '\0') record[at] = ' ';
    padded += record;
  }
  WriteFile("padded.ran", padded);
  for (const char* command : {"list", "check", "extract"}) {
    const Output read = Tiplib({command, "padded.ran"});
    EXPECT_EQ(read.err.find("is text"), std::string::npos) << command << ": " << read.err;
  }
  EXPECT_EQ(Tiplib({"list", "padded.ran"}).out, "1\tTen chars.\n2\tAnother tip\n");
  // "-" reads the library from standard input, a file or a pipe alike.
  ASSERT_TRUE(std::freopen("lib.ran", "rb", stdin));
  EXPECT_EQ(Tiplib({"list", "-"}).out, "1\tone\n2\ttwo\n");
  // Left part way in by whoever had it before, it is still read whole.
  ASSERT_EQ(lseek(STDIN_FILENO, 100, SEEK_SET), 100);
  EXPECT_EQ(Tiplib({"list", "-"}).out, "1\tone\n2\ttwo\n");
  ASSERT_TRUE(std::freopen("/dev/null", "rb", stdin));
}

// "-" in every place a command takes it: standard input as the source or the library,
// standard output as build's output.
TEST(TiplibLibraries, EveryCommandTakesDashWhereItTakesAFile) {
  TempDir dir;
  WriteFile("source.txt", "one\n%\ntwo\n");
  WriteFile("lib.ran", testing::Library({"one", "two"}));
  struct Case {
    std::vector<std::string> arguments;
    const char* input;  // standard input's file
    std::string out;    // what standard output holds
  };
  const Case cases[] = {
      {{"build", "-", "-o", "built.ran"}, "source.txt", ""},
      {{"build", "source.txt", "-o", "-"}, "/dev/null", ReadFile("lib.ran")},
      {{"build", "-", "-o", "-"}, "source.txt", ReadFile("lib.ran")},
      {{"list", "-"}, "lib.ran", "1\tone\n2\ttwo\n"},
      {{"check", "-"}, "lib.ran", "standard input: 2 records\n"},
      {{"extract", "-"}, "lib.ran", "one\n%\ntwo\n"},
      {{"show", "-", "2"}, "lib.ran", "two\n"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(std::freopen(c.input, "rb", stdin));
    const Output output = Tiplib(c.arguments);
    EXPECT_EQ(output.status, 0) << c.arguments[0] << " " << c.arguments[1] << "\n" << output.err;
    EXPECT_EQ(output.out, c.out) << c.arguments[0] << " " << c.arguments[1];
  }
  EXPECT_EQ(ReadFile("built.ran"), ReadFile("lib.ran"));
  ASSERT_TRUE(std::freopen("/dev/null", "rb", stdin));
}

// A library cut short while it is read says so, never hands out a part record as whole.
TEST(TiplibLibraries, ALibraryThatBecomesShorterWhileReadIsAnError) {
  TempDir dir;
  std::vector<std::string> lines;
  for (int i = 1; i <= 300; ++i) lines.push_back("tip " + std::to_string(i));
  WriteFile("shrinks.ran", testing::Library(lines));
  LibraryReader library;
  ASSERT_FALSE(library.Open("shrinks.ran"));
  ASSERT_EQ(library.records(), 300u);
  TipRecord record;
  ASSERT_FALSE(library.Next(record));
  ASSERT_EQ(truncate("shrinks.ran", 150 * 648 + 100), 0);
  Failure failure;
  std::size_t read = 1;
  while (!failure && read < library.records()) {
    failure = library.Next(record);
    if (!failure) ++read;
  }
  EXPECT_EQ(failure.what, "the file has become shorter");
  EXPECT_EQ(read, 150u);
}

// A library far longer than one read: every record comes, in order, from a file and from a
// pipe alike, and show reaches a record past the first pieces.
TEST(TiplibLibraries, ALongLibraryIsReadWholeAndInOrder) {
  TempDir dir;
  std::vector<std::string> lines;
  std::string listed, extracted;
  for (int i = 1; i <= 333; ++i) {
    lines.push_back("tip " + std::to_string(i));
    listed += std::to_string(i) + "\ttip " + std::to_string(i) + "\n";
    extracted += (i > 1 ? "%\n" : "") + lines.back() + "\n";
  }
  const std::string library = testing::Library(lines);
  WriteFile("long.ran", library);
  EXPECT_EQ(Tiplib({"list", "long.ran"}).out, listed);
  EXPECT_EQ(Tiplib({"extract", "long.ran"}).out, extracted);
  EXPECT_EQ(Tiplib({"check", "long.ran"}).out, "long.ran: 333 records\n");
  for (int n : {1, 101, 102, 203, 333})
    EXPECT_EQ(Tiplib({"show", "long.ran", std::to_string(n)}).out,
              "tip " + std::to_string(n) + "\n");
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  std::thread writer([&] {
    EXPECT_EQ(write(pipe_ends[1], library.data(), library.size()),
              static_cast<ssize_t>(library.size()));
    close(pipe_ends[1]);
  });
  const int kept_stdin = dup(STDIN_FILENO);
  dup2(pipe_ends[0], STDIN_FILENO);
  close(pipe_ends[0]);
  const Output from_pipe = Tiplib({"list", "-"});
  writer.join();
  dup2(kept_stdin, STDIN_FILENO);
  close(kept_stdin);
  EXPECT_EQ(from_pipe.out, listed) << from_pipe.err;
}

// A library with other hard links is rebuilt in place: every name has the new records.
TEST(TiplibLibraries, ABuildOverALinkedLibraryKeepsItsLinks) {
  TempDir dir;
  WriteFile("source.txt", "one tip\n%\nanother\n");
  WriteFile("tips.ran", testing::Library({"old"}));
  ASSERT_EQ(link("tips.ran", "also.ran"), 0);
  const Output built = Tiplib({"build", "source.txt", "-o", "tips.ran"});
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(ReadFile("also.ran"), ReadFile("tips.ran"));
  EXPECT_EQ(ReadFile("also.ran").size(), 2 * kTipRecordBytes);
  EXPECT_EQ(testing::DirectoryEntries(),
            (std::set<std::string>{"also.ran", "source.txt", "tips.ran"}));
}

// The scratch copy of standard input or output is made in TMPDIR (else /tmp), unnamed, and
// a failure there names that folder, not the stream.
TEST(TiplibLibraries, ScratchCopiesOfStreamsGoToTmpdir) {
  TempDir dir;
  WriteFile("source.txt", "one tip\n%\nanother\n");
  std::filesystem::create_directory("scratch");
  setenv("TMPDIR", (dir.path() + "/scratch").c_str(), 1);
  const Output built = Tiplib({"build", "source.txt", "-o", "-"});
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(built.out.size(), 2 * kTipRecordBytes);
  EXPECT_TRUE(std::filesystem::is_empty("scratch")) << "the scratch file has no name";
  setenv("TMPDIR", (dir.path() + "/gone").c_str(), 1);
  const Output refused = Tiplib({"build", "source.txt", "-o", "-"});
  unsetenv("TMPDIR");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("the scratch copy in " + dir.path() +
                             "/gone: No such file or directory (TMPDIR names another folder)"),
            std::string::npos)
      << refused.err;
}

// Every kind of file where a library or a source is named is answered at once, with the
// name and a status of 1: none is read as if it were one, and none makes a command wait.
TEST(TiplibLibraries, EveryKindOfFileWhereAFileIsNamed) {
  TempDir dir;
  struct Kind {
    const char* name;
    std::function<void()> make;
  };
  const Kind kinds[] = {
      {"an empty file", [] { WriteFile("it", ""); }},
      {"a directory", [] { std::filesystem::create_directory("it"); }},
      {"a FIFO with no writer", [] { mkfifo("it", 0600); }},
      {"a dangling link", [] { std::filesystem::create_symlink("nowhere", "it"); }},
      {"a link loop", [] { std::filesystem::create_symlink("it", "it"); }},
      {"a device", [] { std::filesystem::create_symlink("/dev/null", "it"); }},
      {"a missing file", [] {}},
  };
  for (const Kind& kind : kinds) {
    std::error_code ignored;
    std::filesystem::remove_all("it", ignored);
    kind.make();
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"list", "it"}, std::vector<std::string>{"show", "it", "1"},
          std::vector<std::string>{"check", "it"}, std::vector<std::string>{"extract", "it"},
          std::vector<std::string>{"build", "it", "-o", "out.ran"}}) {
      // A FIFO is a source people give on purpose (a process's output); build waits for
      // its writer as cat does, and Ctrl-C ends the wait.
      if (std::string(kind.name) == "a FIFO with no writer" && command[0] == "build") continue;
      const auto start = std::chrono::steady_clock::now();
      const Output output = Tiplib(command);
      const std::string what = std::string(kind.name) + ", " + command[0];
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << what;
      // An empty library is no error to list, and an empty source builds an empty library:
      // every other kind is refused.
      const bool empty_fine =
          std::string(kind.name) == "an empty file" &&
          (command[0] == "list" || command[0] == "extract" || command[0] == "check");
      if (empty_fine) continue;
      EXPECT_NE(output.status, 0) << what << "\n" << output.err;
      EXPECT_NE(output.err.find("it"), std::string::npos) << what << ": the name is said";
      EXPECT_FALSE(std::filesystem::exists("out.ran")) << what << ": nothing written";
    }
  }
}

}  // namespace
}  // namespace tipview::testing
