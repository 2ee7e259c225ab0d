#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "commands.h"
#include "cp437.h"
#include "cp437_text.h"
#include "library_file.h"
#include "sample_library.h"
#include "test_support.h"
#include "tip_layout.h"
#include "tip_source.h"
#include "tiplib_run.h"
#include "version.h"

namespace tipview {
namespace {

using namespace testing;
using Output = TiplibOutput;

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
  // "-" reads the library from standard input, a file or a pipe alike.
  ASSERT_TRUE(std::freopen("lib.ran", "rb", stdin));
  EXPECT_EQ(Tiplib({"list", "-"}).out, "1\tone\n2\ttwo\n");
  // Left part way in by whoever had it before, it is still read whole.
  ASSERT_EQ(lseek(STDIN_FILENO, 100, SEEK_SET), 100);
  EXPECT_EQ(Tiplib({"list", "-"}).out, "1\tone\n2\ttwo\n");
  ASSERT_TRUE(std::freopen("/dev/null", "rb", stdin));
}

// The edges of a tip source: blank and spaces-only lines ending a tip are no lines of it (an
// 8-line tip with one after it still fits), blank lines after the last separator are no
// tip, a separator with a CR is a separator, and one with trailing spaces is text, as the
// cookie-file tools have it.
TEST(TiplibSources, TheEdgesOfATipSource) {
  const std::string eight = "1\n2\n3\n4\n5\n6\n7\n8\n";
  struct Case {
    const char* name;
    std::string source;
    std::string listed;  // tiplib list of what build wrote
    std::size_t lines_of_first = 0;
  };
  const Case cases[] = {
      {"an 8-line tip, then a blank line", eight + "\n%\nnext\n", "1\t1\n2\tnext\n", 8},
      {"an 8-line tip, then a line of spaces", eight + "   \n%\nnext\n", "1\t1\n2\tnext\n", 8},
      {"blank lines after the last separator", "one\n%\ntwo\n%\n\n\n", "1\tone\n2\ttwo\n", 1},
      {"a separator with a CR", "one\n%\r\ntwo\n", "1\tone\n2\ttwo\n", 1},
      {"a separator with trailing spaces is text", "one\n% \ntwo\n", "1\tone\n", 3},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile("source.txt", c.source);
    const Output built = Tiplib({"build", "source.txt", "-o", "lib.ran"});
    ASSERT_EQ(built.status, 0) << c.name << "\n" << built.err;
    EXPECT_EQ(Tiplib({"list", "lib.ran"}).out, c.listed) << c.name;
    const std::string library = ReadFile("lib.ran");
    std::size_t used = 0;
    for (std::size_t line = 0; line < kTipLineCount; ++line)
      if (library[line * kStoredLineBytes] != 0) used = line + 1;
    EXPECT_EQ(used, c.lines_of_first) << c.name;
  }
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
  ASSERT_EQ(library.Open("shrinks.ran"), "");
  ASSERT_EQ(library.records(), 300u);
  TipRecord record;
  ASSERT_EQ(library.Next(record), "");
  ASSERT_EQ(truncate("shrinks.ran", 150 * 648 + 100), 0);
  std::string error;
  std::size_t read = 1;
  while (error.empty() && read < library.records()) {
    error = library.Next(record);
    if (error.empty()) ++read;
  }
  EXPECT_EQ(error, "the file has become shorter");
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

// A name with a newline or an escape in it is shown escaped in every message, so that no
// name breaks a line or acts on the terminal.
TEST(TiplibMessages, NamesAreShownSafely) {
  TempDir dir;
  const std::string odd = "a\nb\x1b[2J";
  const std::string shown = "a\\nb\\x1b[2J";
  WriteFile(odd + ".txt", "a tip\n");
  const std::vector<std::vector<std::string>> commands = {
      {"build", odd + ".txt", "-o", odd + ".ran"},
      {"build", odd + ".missing"},
      {"check", odd + ".ran"},
      {"list", odd + ".txt"},
      {"show", odd + ".ran", "9"},
      {"init", odd},
      {"settings", odd + ".none"},
      {odd},
      {"build", "--" + odd},
  };
  for (const std::vector<std::string>& command : commands) {
    const Output output = Tiplib(command);
    const std::string said = output.out + output.err;
    EXPECT_EQ(said.find(odd), std::string::npos) << command[0] << ": " << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << command[0] << ": " << said;
    EXPECT_NE(said.find(shown), std::string::npos) << command[0] << ": " << said;
  }
}

// A word of thousands of characters is named by its start and its length, not whole.
TEST(TiplibMessages, AnEndlessWordIsNamedByItsStart) {
  TempDir dir;
  WriteFile("long.txt", "see " + std::string(3000, 'w') + "\n" + std::string(9000, 'x') + "\n");
  const Output built = Tiplib({"build", "long.txt", "--wrap", "-o", "long.ran"});
  const std::string named = "the word " + std::string(80, 'w') + "... (3000 characters) shows cut";
  // Of a line longer than what is kept of it, the length known is a floor.
  const std::string longer = "the word " + std::string(80, 'x') + "... (at least 4096 characters)";
  EXPECT_NE(built.err.find(longer), std::string::npos) << built.err.substr(0, 600);
  EXPECT_NE(built.err.find(named), std::string::npos) << built.err.substr(0, 300);
  EXPECT_LT(built.err.size(), 1000u);
}

// The option forms of GNU tools, for every command: `--` ends the options, `--opt=value` is
// `--opt value`, a long option may be cut short, several values may be one word with
// commas, and a misspelt option is named with the nearest one.
TEST(TiplibOptions, EveryCommandTakesTheFormsOfGnuTools) {
  TempDir dir;
  WriteFile("-dash.txt", "one tip\n%\nanother\n");
  WriteFile("tipparam", "0\r\n15\r\n14\r\n1\r\n");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string says;  // in the output or the messages
  };
  const Case cases[] = {
      {{"build", "-o", "a.ran", "--", "-dash.txt"}, 0, "wrote 2 tips to a.ran"},
      {{"build", "--wra", "--skip", "-dash.txt"}, 2, "unknown option -dash.txt"},
      {{"build", "--", "-dash.txt", "--wrap"}, 1, "tiplib: --wrap: No such file or directory"},
      {{"build", "--wrap=yes", "x.txt"}, 2, "--wrap takes no value"},
      {{"build", "--wrpa", "x.txt"}, 2, "unknown option --wrpa (did you mean --wrap?)"},
      {{"build", "--wr", "--sk", "-o", "b.ran", "--", "-dash.txt"}, 0, "wrote 2 tips to b.ran"},
      {{"list", "--", "a.ran"}, 0, "1\tone tip\n2\tanother\n"},
      {{"list", "--lst", "a.ran"}, 2, "unknown option --lst\n"},
      {{"check", "--", "a.ran"}, 0, "a.ran: 2 records\n"},
      {{"extract", "--", "a.ran"}, 0, "one tip\n%\nanother\n"},
      {{"show", "a.ran", "2", "--pa"}, 0, "another"},
      {{"show", "a.ran", "1", "--p"}, 0, "one tip"},
      {{"show", "--pgae", "a.ran", "2"}, 2, "unknown option --pgae (did you mean --page?)"},
      {{"init", "--", "home"}, 0, "wrote home/tipparam"},
      {{"settings", ".", "--next=5"}, 0, "next tip: 5"},
      {{"settings", "--colours=7,14,2"}, 0, "text colour: 7\nhighlight colour: 14\nbackground: 2"},
      {{"settings", "--colours", "3,4,5"}, 0, "text colour: 3\nhighlight colour: 4\nbackground: 5"},
      {{"settings", "--col", "1", "2", "3"}, 0, "text colour: 1\nhighlight colour: 2"},
      {{"settings", "--colours", "30", "14", "255"}, 0, "text colour: 30\nhighlight colour: 14"},
      {{"settings", ".", "--nxt", "5"}, 2, "unknown option --nxt (did you mean --next?)"},
      {{"settings", "--colours=1,2"}, 2, "--colours takes 3 values"},
      {{"settings", "--next"}, 2, "--next needs a value"},
  };
  for (const Case& c : cases) {
    const Output output = Tiplib(c.arguments);
    std::string name;
    for (const std::string& a : c.arguments) name += a + " ";
    EXPECT_EQ(output.status, c.status) << name << "\n" << output.err;
    EXPECT_NE((output.out + output.err).find(c.says), std::string::npos)
        << name << "\n"
        << output.out << output.err;
  }
}

using testing::Occurrences;

// The encoding is decided once a file: after ASCII, the first byte that is not UTF-8 gives one
// line with the way forward; --from reads any encoding iconv knows; a UTF-16 or UTF-32 byte
// order mark is read as such; CR-only line ends are line ends, said once.
TEST(TiplibEncodings, EachFileIsReadInItsOwnEncoding) {
  auto utf16 = [](const std::string& ascii, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : ascii) out += little ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
  };
  std::string latin1 = "plain ascii\n";
  for (int i = 0; i < 30; ++i) latin1 += "%\ncaf\xE9 " + std::to_string(i) + "\n";
  struct Case {
    const char* name;
    std::string source;
    std::vector<std::string> options;
    int status;
    std::string says;       // in the messages
    std::string extracted;  // where it builds: the first tip, as extract gives it back
  };
  const Case cases[] = {
      {"Latin-1 after an ASCII tip",
       latin1,
       {},
       1,
       "source.txt:3: not UTF-8 text; if it is Latin-1, convert it first: iconv -f latin1 -t "
       "utf-8 source.txt > tips.txt, or build it as it is with --from latin1; nothing written",
       ""},
      {"Latin-1 with --from", latin1, {"--from", "latin1"}, 0, "wrote 31 tips", "plain ascii"},
      {"Windows-1252 quotes with --from",
       "\x93quoted\x94 \x96 dash\n",
       {"--from=cp1252"},
       0,
       "wrote 1 tip",
       "\"quoted\" - dash"},
      {"UTF-16 LE with its mark", utf16("one\n%\ntwo\n", true), {}, 0, "wrote 2 tips", "one"},
      {"UTF-16 BE with its mark", utf16("one\n%\ntwo\n", false), {}, 0, "wrote 2 tips", "one"},
      {"UTF-16 named", utf16("one\n", true), {"--from", "utf-16"}, 0, "wrote 1 tip", "one"},
      {"CR-only line ends",
       "first tip\r%\rsecond tip\r",
       {},
       0,
       "its lines end with CR alone (an old Mac file); those are taken as line ends",
       "first tip"},
      {"mixed LF and CR LF", "first\r\n%\nsecond\n", {}, 0, "wrote 2 tips", "first"},
      {"an encoding iconv does not know",
       "x\n",
       {"--from", "klingon"},
       1,
       "--from klingon: an encoding iconv does not know (iconv -l lists those it does)",
       ""},
      {"not in the encoding named",
       "ok\n\xFF\n",
       {"--from", "ascii"},
       1,
       "not ascii text at byte 4",
       ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile("source.txt", c.source);
    std::vector<std::string> arguments = {"build", "source.txt", "-o", "out.ran"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Output built = Tiplib(arguments);
    EXPECT_EQ(built.status, c.status) << c.name << "\n" << built.err;
    EXPECT_NE(built.err.find(c.says), std::string::npos) << c.name << "\n" << built.err;
    EXPECT_LE(Occurrences(built.err, "UTF-8"), 2u) << c.name << ": said once\n" << built.err;
    if (c.status != 0) {
      EXPECT_FALSE(testing::FileExists("out.ran")) << c.name;
      continue;
    }
    const Output extracted = Tiplib({"extract", "out.ran"});
    EXPECT_EQ(extracted.out.substr(0, extracted.out.find('\n')), c.extracted) << c.name;
  }
}

// With --wrap too, a line over what is kept of it is named by its real length.
TEST(TiplibMessages, AHugeLineIsNamedByItsRealLengthWithWrap) {
  TempDir dir;
  std::string words;
  while (words.size() < 100000) words += "word ";
  WriteFile("huge.txt", words + "\n");
  const Output built = Tiplib({"build", "huge.txt", "--wrap", "-o", "h.ran"});
  EXPECT_EQ(built.status, 1);
  EXPECT_NE(built.err.find("huge.txt:1:1: line of " + std::to_string(words.size()) +
                           " characters, more than a tip holds even re-flowed"),
            std::string::npos)
      << built.err;
  EXPECT_EQ(built.err.find("tip of more than 8 lines"), std::string::npos) << built.err;
}

// Several sources build one library in order; the end of each file ends its last tip, and
// problems name their file.
TEST(TiplibSources, SeveralSourcesBuildOneLibraryInOrder) {
  TempDir dir;
  WriteFile("a.txt", "first\n%\nsecond");  // no final separator: its end ends the tip
  WriteFile("b.txt", "third\n%\n");
  WriteFile("c.txt", "fourth\n");
  const Output built = Tiplib({"build", "a.txt", "b.txt", "c.txt", "-o", "all.ran"});
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(Tiplib({"list", "all.ran"}).out, "1\tfirst\n2\tsecond\n3\tthird\n4\tfourth\n");
  WriteFile("bad.txt", "fine\n%\n" + std::string(81, 'x') + "\n");
  const Output failed = Tiplib({"build", "a.txt", "bad.txt", "-o", "no.ran"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("bad.txt:3:81: line longer than 80 characters"), std::string::npos)
      << failed.err;
  EXPECT_FALSE(testing::FileExists("no.ran"));
  const Output missing = Tiplib({"build", "a.txt", "gone.txt", "-o", "no.ran"});
  EXPECT_EQ(missing.err, "tiplib: gone.txt: No such file or directory\n");
}

// Over the 32767 tips a library holds, the refusal gives the way forward, and --skip keeps
// the first 32767, saying how many it left out.
TEST(TiplibSources, OverTheMostTipsSkipKeepsTheFirst) {
  TempDir dir;
  std::string many;
  for (int i = 1; i <= 32770; ++i) many += "t" + std::to_string(i) + "\n%\n";
  WriteFile("many.txt", many);
  const Output refused = Tiplib({"build", "many.txt", "-o", "m.ran"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("many.txt holds 32770 tips, and a library holds at most 32767"),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("(--skip keeps the first 32767 and leaves out the other 3)"),
            std::string::npos)
      << refused.err;
  const Output kept = Tiplib({"build", "many.txt", "-o", "m.ran", "--skip"});
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_NE(kept.err.find("3 tips past the 32767 a library holds left out"), std::string::npos)
      << kept.err;
  EXPECT_EQ(ReadFile("m.ran").size(), 32767 * kTipRecordBytes);
}

// The counts are true: --all-problems lifts every cap, "each named above" only where each
// is, and a ? is counted on its own.
TEST(TiplibMessages, CountsAndCapsAreTrue) {
  TempDir dir;
  std::string many;  // one line of 30 characters with no form: 30 problems in one tip
  for (int i = 0; i < 30; ++i) many += "\xF0\x9F\x98\x80";
  WriteFile("many.txt", many + "\n");
  const Output capped = Tiplib({"build", "many.txt", "-o", "m.ran"});
  EXPECT_EQ(Occurrences(capped.err, "has no code page 437 form"), 20u) << capped.err;
  const Output all = Tiplib({"build", "many.txt", "-o", "m.ran", "--all-problems"});
  EXPECT_EQ(Occurrences(all.err, "has no code page 437 form"), 30u) << all.err;
  const Output replaced = Tiplib({"build", "many.txt", "-o", "m.ran", "--replace"});
  EXPECT_NE(replaced.err.find("tiplib: 30 characters with no form at all written as ?"),
            std::string::npos)
      << replaced.err;
  EXPECT_EQ(replaced.err.find("nearest form"), std::string::npos) << replaced.err;

  std::string wide;  // 81 characters of short words
  for (int i = 0; i < 26; ++i) wide += "ab ";
  wide += "abc";
  std::string unfit;  // 25 tips that do not fit, and one that does
  for (int i = 0; i < 25; ++i) unfit += wide + "\n%\n";
  WriteFile("unfit.txt", unfit + "fits\n");
  const Output skipped = Tiplib({"build", "unfit.txt", "-o", "u.ran", "--skip"});
  EXPECT_NE(skipped.err.find("skipped 25 tips, the first 20 named above (--all-problems names "
                             "each)"),
            std::string::npos)
      << skipped.err;
  const Output named = Tiplib({"build", "unfit.txt", "-o", "u.ran", "--skip", "--all-problems"});
  EXPECT_NE(named.err.find("skipped 25 tips, each named above"), std::string::npos) << named.err;
}

// A text file given where a library is expected gets a build command that works as given,
// also when the text file is itself named tips.ran.
TEST(TiplibMessages, TheTextFileAdviceLeadsToALibrary) {
  TempDir dir;
  WriteFile("tips.ran", "hello\n");
  const Output listed = Tiplib({"list", "tips.ran"});
  EXPECT_EQ(listed.status, 1);
  const std::string advice = "make one of it with: tiplib build tips.ran -o tips-library.ran\n";
  ASSERT_NE(listed.err.find(advice), std::string::npos) << listed.err;
  EXPECT_EQ(Tiplib({"build", "tips.ran", "-o", "tips-library.ran"}).status, 0);
  EXPECT_EQ(Tiplib({"list", "tips-library.ran"}).out, "1\thello\n");
}

// init makes the directory the login recipe names, and takes TIPVIEW_DIR as the viewer does.
TEST(TiplibInit, MakesItsDirectoryAndFollowsTipviewDir) {
  TempDir dir;
  const Output made = Tiplib({"init", "home/.tips"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_NE(made.err.find("made the directory home/.tips"), std::string::npos) << made.err;
  EXPECT_EQ(ReadFile("home/.tips/tipparam"), "0\r\n15\r\n14\r\n1\r\n");
  EXPECT_TRUE(testing::FileExists("home/.tips/tips.ran"));
  setenv("TIPVIEW_DIR", "elsewhere", 1);
  EXPECT_EQ(Tiplib({"init"}).status, 0);
  unsetenv("TIPVIEW_DIR");
  EXPECT_TRUE(testing::FileExists("elsewhere/tipparam"));
  EXPECT_FALSE(testing::FileExists("tipparam"));
  WriteFile("plain", "");
  EXPECT_EQ(Tiplib({"init", "plain"}).status, 1);
}

// What init must not take for a place to write: standard input, an option, a tipparam that
// is a directory; and a directory named on the command line is not TIPVIEW_DIR's.
TEST(TiplibInit, RefusesWhatIsNoDirectoryOrNoFile) {
  TempDir dir;
  for (const char* word : {"-", "--colour"}) {
    const Output refused = Tiplib({"init", word});
    EXPECT_EQ(refused.status, 2) << word;
    EXPECT_NE(refused.err.find("usage: tiplib init [DIR]"), std::string::npos) << refused.err;
  }
  EXPECT_FALSE(testing::FileExists("-"));
  std::filesystem::create_directories("home/TipParam");
  const Output over_directory = Tiplib({"init", "home"});
  EXPECT_EQ(over_directory.status, 1);
  EXPECT_NE(over_directory.err.find("home/TipParam exists and is not a file (a directory)"),
            std::string::npos)
      << over_directory.err;
  EXPECT_EQ(over_directory.err.find("left as it is"), std::string::npos) << over_directory.err;
  const Output missing = Tiplib({"settings", "nowhere"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "tiplib: no directory nowhere\n");
}

// The settings as the viewer reads them, a warning for LF line ends, and new values written
// whole in CR LF, keeping what is not set.
TEST(TiplibSettings, ShowsWarnsAndSets) {
  TempDir dir;
  WriteFile("tipparam", "4\r\n7\r\n14\r\n1\r\n");
  const Output shown = Tiplib({"settings"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.out.find("next tip: 5"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("text colour: 7"), std::string::npos) << shown.out;
  EXPECT_EQ(Tiplib({"settings", ".", "--next", "9"}).status, 0);
  EXPECT_EQ(ReadFile("tipparam"), "8\r\n7\r\n14\r\n1\r\n");
  EXPECT_EQ(Tiplib({"settings", "--colours", "15", "14", "2"}).status, 0);
  EXPECT_EQ(ReadFile("tipparam"), "8\r\n15\r\n14\r\n2\r\n");

  WriteFile("tipparam", "4\n7\n14\n1\n");
  const Output lf = Tiplib({"settings"});
  EXPECT_EQ(lf.status, 1);
  EXPECT_NE(lf.err.find("ends its lines with LF alone"), std::string::npos) << lf.err;
  EXPECT_NE(lf.out.find("text colour: 0"), std::string::npos) << "as the viewer reads it";
  EXPECT_EQ(lf.out.find("first line: 0"), std::string::npos) << lf.out;
  EXPECT_NE(
      lf.out.find("what its lines say:\nnext tip: 5 (the file's first line: 4)\ntext colour: 7"),
      std::string::npos)
      << lf.out;
  EXPECT_NE(lf.err.find("mend it with: tiplib settings . --next 5 --colours 7 14 1\n"),
            std::string::npos)
      << lf.err;
  EXPECT_EQ(ReadFile("tipparam"), "4\n7\n14\n1\n") << "showing writes nothing";
  // Lines that say no tip a library can hold give the mend of the standard settings.
  WriteFile("tipparam", "40000\n7\n14\n1\n");
  const Output out_of_range = Tiplib({"settings"});
  EXPECT_EQ(out_of_range.out.find("what its lines say"), std::string::npos) << out_of_range.out;
  EXPECT_NE(out_of_range.err.find("mend it with: tiplib settings . --next 1 --colours 15 14 1\n"),
            std::string::npos)
      << out_of_range.err;
  WriteFile("tipparam", "4\n7\n14\n1\n");
  // Setting one value mends the file, keeping what its lines meant.
  EXPECT_EQ(Tiplib({"settings", "--next", "2"}).status, 0);
  EXPECT_EQ(ReadFile("tipparam"), "1\r\n7\r\n14\r\n1\r\n");

  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"settings", "--next", "0"},
        std::vector<std::string>{"settings", "--next", "40000"},
        std::vector<std::string>{"settings", "--colours", "1", "2"},
        std::vector<std::string>{"settings", "--colours", "1", "2", "256"},
        std::vector<std::string>{"settings", "--bright"}})
    EXPECT_EQ(Tiplib(wrong).status, 2) << wrong[1] << " " << (wrong.size() > 2 ? wrong[2] : "");
  EXPECT_EQ(ReadFile("tipparam"), "1\r\n7\r\n14\r\n1\r\n");
  EXPECT_EQ(Tiplib({"settings", "nowhere"}).status, 1);
}

}  // namespace
}  // namespace tipview
