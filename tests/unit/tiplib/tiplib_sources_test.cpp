// tiplib build on sources as people have them: line ends of every kind and a stray CR among
// them, encodings with and without a byte order mark on a pipe as in a file, binary files,
// endless sources turned from another encoding, long lines with --wrap.
#include <iconv.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>

#include "tip_words.h"
#include "tiplib_tests.h"

namespace tipview::testing {
namespace {

// What build made of `source` (a file), and its list of the library.
struct Built {
  TiplibOutput build;
  std::string list;
};

Built Build(const std::string& source, std::vector<std::string> options = {}) {
  WriteFile("source.txt", source);
  std::vector<std::string> arguments = {"build", "source.txt", "-o", "out.ran"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  std::filesystem::remove("out.ran");
  Built built{Tiplib(arguments), ""};
  if (built.build.status == 0) built.list = Tiplib({"list", "out.ran"}).out;
  return built;
}

// Line ends are what the file holds: CR alone only where more lines end so than with LF in
// its first piece. A stray CR in an LF file is one error at its place, not an old Mac file.
TEST(TiplibSources, LineEndsAreWhatTheFileHolds) {
  TempDir dir;
  std::string generated;
  for (int i = 1; i <= 3000; ++i)
    generated += "Tip " + std::to_string(i) + (i % 700 == 0 ? " with a\rstray CR" : "") + "\n%\n";
  struct Case {
    const char* name;
    std::string source;
    int status;
    std::string list;  // where built
    std::string says;  // in the messages
    std::string never;
  };
  const Case cases[] = {
      {"a stray CR in the first line",
       "First tip has a stray\rCR in it.\n%\nSecond tip.\n%\nThird tip.\n", 1, "",
       "source.txt:1:22: the control character U+000D", "CR alone"},
      {"a stray CR in the third line", "First tip.\n%\nSecond\rtip.\n%\nThird tip.\n", 1, "",
       "source.txt:3:7: the control character U+000D", "CR alone"},
      {"a few stray CRs in a long file", generated, 1, "",
       "source.txt:1399:15: the control character U+000D", "CR alone"},
      {"CR alone throughout", "One\rtip.\r%\rTwo.\r", 0, "1\tOne\n2\tTwo.\n",
       "its lines end with CR alone", "U+000D"},
      {"CR alone with one stray LF", "One\rtip\nhere.\r%\rTwo.\r%\rThree.\r", 1, "",
       "the control character U+000A", "U+000D"},
      {"CR LF", "One\r\ntip.\r\n%\r\nTwo.\r\n", 0, "1\tOne\n2\tTwo.\n", "wrote 2 tips", "CR alone"},
      {"LF", "One\ntip.\n%\nTwo.\n", 0, "1\tOne\n2\tTwo.\n", "wrote 2 tips", "CR alone"},
  };
  for (const Case& c : cases) {
    const Built built = Build(c.source);
    EXPECT_EQ(built.build.status, c.status) << c.name << "\n" << built.build.err;
    EXPECT_EQ(built.list, c.list) << c.name;
    EXPECT_NE(built.build.err.find(c.says), std::string::npos) << c.name << "\n" << built.build.err;
    EXPECT_EQ(built.build.err.find(c.never), std::string::npos) << c.name << "\n"
                                                                << built.build.err;
  }
}

// Runs `tiplib build - -o out.ran` in a child with `bytes` on standard input through a pipe;
// the wait status and what it said.
struct Piped {
  int status;
  std::string said;
};
Piped BuildFromAPipe(const std::string& bytes, const std::vector<std::string>& options = {}) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[1]);
    dup2(ends[0], STDIN_FILENO);
    std::vector<std::string> arguments = {"build", "-", "-o", "out.ran"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const TiplibOutput output = Tiplib(arguments);
    WriteFile("said.txt", output.err);
    _exit(output.status);
  }
  close(ends[0]);
  [[maybe_unused]] const ssize_t written = write(ends[1], bytes.data(), bytes.size());
  close(ends[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {status, ReadFile("said.txt")};
}

std::string Utf16(std::string_view ascii, bool little) {
  std::string out;
  for (const char c : ascii) out += little ? std::string{c, '\0'} : std::string{'\0', c};
  return out;
}

// A byte order mark is read on a pipe as in a file; a wide text without one is named, with
// the --from that reads it; a binary file is said to be one before anything of its lines.
TEST(TiplibSources, MarksOnPipesWideTextWithoutAMarkAndBinaryFiles) {
  TempDir dir;
  const std::string tips = "Hello tip one\n%\nSecond tip\n";
  for (const bool little : {true, false}) {
    const std::string marked = (little ? "\xFF\xFE" : "\xFE\xFF") + Utf16(tips, little);
    const Piped piped = BuildFromAPipe(marked);
    EXPECT_TRUE(WIFEXITED(piped.status) && WEXITSTATUS(piped.status) == 0) << piped.said;
    EXPECT_EQ(Tiplib({"list", "out.ran"}).out, "1\tHello tip one\n2\tSecond tip\n");

    const char* name = little ? "utf-16le" : "utf-16be";
    const Built unmarked = Build(Utf16(tips, little));
    EXPECT_EQ(unmarked.build.status, 1);
    EXPECT_NE(unmarked.build.err.find(std::string("its NUL bytes are those of ") + name +
                                      " with no byte order mark; build it with --from " + name),
              std::string::npos)
        << unmarked.build.err;
    EXPECT_EQ(Build(Utf16(tips, little), {"--from", name}).list,
              "1\tHello tip one\n2\tSecond tip\n");
  }
  // Random bytes: CRs alone and bytes that are no UTF-8 among them, and NUL bytes.
  std::string random;
  unsigned state = 12345;
  for (int i = 0; i < 100000; ++i) {
    state = state * 1103515245u + 12345u;
    random += static_cast<char>(state >> 16);
  }
  const Built binary = Build(random);
  EXPECT_EQ(binary.build.status, 1);
  EXPECT_EQ(
      binary.build.err,
      "tiplib: source.txt: not text (it holds a NUL byte: a binary file?); nothing written\n");
  // No UTF-8 from the first line on: the line is the one that holds the first such byte.
  const Built latin1 = Build("plain\nascii\n%\nstill ascii\nthen caf\xE9\n");
  EXPECT_NE(latin1.build.err.find("source.txt:5: not UTF-8 text"), std::string::npos)
      << latin1.build.err;
}

// Runs `tiplib ARGUMENTS` in a child whose files may grow to no more than 1 MiB, so that a
// copy of an endless source, where one were made, fails at once rather than fill the disk;
// standard input from `input` (-1: as it is). Its pid.
pid_t StartSmall(const std::vector<std::string>& arguments, int input = -1) {
  const pid_t pid = fork();
  if (pid == 0) {
    UseKnownProcessState();
    const rlimit size{1 << 20, 1 << 20};
    setrlimit(RLIMIT_FSIZE, &size);
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGTERM, SIG_DFL);
    if (input >= 0) dup2(input, STDIN_FILENO);
    const TiplibOutput output = Tiplib(arguments);
    WriteFile("said.txt", output.err);
    _exit(output.status);
  }
  return pid;
}

// Turned from another encoding, a source streams like any other: /dev/zero ends at its first
// NUL, and an endless one is read in the same bounded memory, with no copy of it anywhere.
TEST(TiplibSources, ASourceTurnedFromAnotherEncodingStreams) {
  TempDir dir;
  std::filesystem::create_directory("scratch");
  setenv("TMPDIR", (dir.path() + "/scratch").c_str(), 1);
  int status = testing::WaitForChild(
      StartSmall({"build", "/dev/zero", "--from", "latin1", "-o", "out.ran"}));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(ReadFile("said.txt"),
            "tiplib: /dev/zero: not text (it holds a NUL byte: a binary file?); nothing written\n");

  const testing::SignalIgnored pipe_ended(SIGPIPE);  // the feeder sees the build's end fail
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const pid_t pid = StartSmall({"build", "-", "--from", "latin1", "-o", "out.ran"}, ends[0]);
  close(ends[0]);
  std::thread feeder([write_end = ends[1]] {
    const std::string lines(65536, 'y');
    while (write(write_end, lines.data(), lines.size()) > 0) {
    }
  });
  // Some megabytes through it, while nothing is put anywhere.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(std::filesystem::is_empty("scratch")) << "a copy in TMPDIR";
  kill(pid, SIGTERM);
  status = testing::WaitForChild(pid);
  close(ends[1]);
  feeder.join();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
      << status << " " << ReadFile("said.txt");
  std::filesystem::remove("said.txt");
  EXPECT_EQ(testing::DirectoryEntries(), std::set<std::string>{"scratch"});
  unsetenv("TMPDIR");
}

// With --wrap, a line too long is named by the source line it stands on; a line that begins
// with blanks keeps them in the record; the advice to wrap comes only where it can help.
TEST(TiplibSources, WrapNamesTheLongLineAndKeepsIndents) {
  TempDir dir;
  const std::string word(90, 'w');
  const std::string long_tip =
      "First line of a tip.\nSecond line.\nThird, then the long word:\n" + word + "\n%\n";
  const Built wrapped = Build(long_tip, {"--wrap"});
  EXPECT_EQ(wrapped.build.status, 1);
  EXPECT_NE(wrapped.build.err.find("source.txt:4:81: line longer than 80 characters (90)"),
            std::string::npos)
      << wrapped.build.err;
  const Built plain = Build(long_tip);
  EXPECT_NE(plain.build.err.find("source.txt:4:81"), std::string::npos) << plain.build.err;
  EXPECT_EQ(plain.build.err.find("--wrap re-flows"), std::string::npos)
      << "no re-flow helps a word longer than a line";
  const Built breakable = Build(std::string(50, 'a') + " " + std::string(50, 'b') + "\n");
  EXPECT_NE(breakable.build.err.find("--wrap re-flows"), std::string::npos) << breakable.build.err;

  const Built quote =
      Build("A long quote that goes on\nover lines.\n    -- Somebody Famous\n", {"--wrap"});
  ASSERT_EQ(quote.build.status, 0) << quote.build.err;
  EXPECT_EQ(Tiplib({"show", "out.ran", "1"}).out,
            "A long quote that goes on over lines.\n    -- Somebody Famous\n");
  EXPECT_EQ(Tiplib({"extract", "out.ran"}).out,
            "A long quote that goes on over lines.\n    -- Somebody Famous\n");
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
      {"one line end, CR alone", "one\rtwo\r", {}, 0, "its lines end with CR alone", "one"},
      // Told by which line end is the more common, by one: the LF is then the stray.
      {"CR alone once more often than LF",
       "a\rb\rc\n",
       {},
       1,
       "line feed) has no place in a tip",
       ""},
      {"mixed LF and CR LF", "first\r\n%\nsecond\n", {}, 0, "wrote 2 tips", "first"},
      {"an encoding iconv does not know",
       "x\n",
       {"--from", "klingon"},
       1,
       "source.txt: --from klingon: an encoding iconv does not know (iconv -l lists those it "
       "does); nothing written",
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

// `utf8` in the encoding `to`, as iconv turns it.
std::string Encoded(const std::string& utf8, const char* to) {
  const iconv_t turn = iconv_open(to, "UTF-8");
  EXPECT_NE(turn, reinterpret_cast<iconv_t>(-1)) << to;  // NOLINT: iconv's own way
  std::string out(utf8.size() * 4 + 8, '\0');
  char* from = const_cast<char*>(utf8.data());
  std::size_t from_left = utf8.size();
  char* into = out.data();
  std::size_t into_left = out.size();
  iconv(turn, &from, &from_left, &into, &into_left);
  iconv_close(turn);
  out.resize(out.size() - into_left);
  return out;
}

// Tips of ASCII filler whose text, separators included, is exactly `count` characters.
std::string Filler(std::size_t count) {
  std::string text;
  auto tip = [&](std::size_t length) {  // a tip line of `length` characters, and its separator
    for (std::size_t i = 0; i < length; ++i) text += i % 5 == 4 && i + 1 < length ? ' ' : 'y';
    text += "\n%\n";
  };
  while (count >= 83 + 4) {
    tip(80);
    count -= 83;
  }
  if (count > 83) {  // two shorter tips, each of at least one character
    tip(count - 3 - 4);
    count = 4;
  }
  if (count >= 4) tip(count - 3);
  return text;
}

// At the build, each byte order mark, with --from naming its encoding and without, and a
// text with none but --from: characters of every width (é, €, and one beyond UTF-16's plane
// that takes its plain form) in every place across the end of the decoder's 16 KiB piece and
// of the line reader's 64 KiB one. What extract gives back is the text, whole.
TEST(TiplibEncodings, MarksAndCharactersAcrossTheReadPiecesAtTheBuild) {
  TempDir dir;
  struct Encoding {
    const char* name;
    const char* iconv;  // what the test writes it with
    int width;          // bytes of an ASCII character
    std::string mark;
    const char* from;  // --from, or "" for none
    bool beyond_latin1;
  };
  const std::string bom8 = "\xEF\xBB\xBF";
  const Encoding encodings[] = {
      {"UTF-8", "UTF-8", 1, "", "", true},
      {"UTF-8 marked", "UTF-8", 1, bom8, "", true},
      {"UTF-8 named", "UTF-8", 1, "", "utf-8", true},
      {"UTF-16LE marked", "UTF-16LE", 2, "\xFF\xFE", "", true},
      {"UTF-16BE marked", "UTF-16BE", 2, "\xFE\xFF", "", true},
      {"UTF-16BE marked, named UTF-16", "UTF-16BE", 2, "\xFE\xFF", "UTF-16", true},
      {"UTF-16LE named", "UTF-16LE", 2, "", "utf-16le", true},
      {"UTF-32LE marked", "UTF-32LE", 4, std::string("\xFF\xFE\0\0", 4), "", true},
      {"UTF-32BE marked", "UTF-32BE", 4, std::string("\0\0\xFE\xFF", 4), "", true},
      {"UTF-32BE named", "UTF-32BE", 4, "", "UTF-32BE", true},
      {"Latin-1 named", "LATIN1", 1, "", "latin1", false},
  };
  for (const Encoding& e : encodings) {
    const std::string special =
        e.beyond_latin1 ? "caf\xC3\xA9 \xE2\x82\xAC\xF0\x9D\x90\x80 d\xC3\xA9j\xC3\xA0\n"
                        : "caf\xC3\xA9 d\xC3\xA9j\xC3\xA0\n";
    const std::string given_back =
        e.beyond_latin1 ? "caf\xC3\xA9 EURA d\xC3\xA9j\xC3\xA0\n" : special;
    for (const std::size_t piece_end : {std::size_t{16384}, std::size_t{65536}}) {
      // The special tip's first byte, in the file, from 16 characters before the end of the
      // piece to its end, a character's width at a time: each of its characters is cut by
      // the end of the piece at each of its bytes.
      const auto width = static_cast<std::size_t>(e.width);
      for (std::size_t before = 0; before <= 16 * width; before += width) {
        const std::size_t at = piece_end - before - e.mark.size();
        const std::string text =
            Filler(at / static_cast<std::size_t>(e.width)) + special + "%\nthe last tip\n";
        WriteFile("source.txt", e.mark + Encoded(text, e.iconv));
        std::vector<std::string> arguments = {"build", "source.txt", "-o", "out.ran"};
        if (*e.from) arguments.insert(arguments.end(), {"--from", e.from});
        const std::string name = std::string(e.name) + ", " + std::to_string(before) + " before " +
                                 std::to_string(piece_end);
        const Output built = Tiplib(arguments);
        ASSERT_EQ(built.status, 0) << name << "\n" << built.err;
        const Output extracted = Tiplib({"extract", "out.ran"});
        std::string expected = text;
        expected.replace(expected.find(special), special.size(), given_back);
        EXPECT_EQ(extracted.out, expected) << name;
      }
    }
  }
}

// A line longer than what is kept of it is cut at a character's start: valid UTF-8 stays
// valid wherever the cut falls inside a character of 2, 3 or 4 bytes, its length is told in
// characters, and the tips after it are read as they are.
TEST(TiplibSources, ALongLineIsCutAtACharacter) {
  TempDir dir;
  struct Character {
    const char* utf8;
    std::size_t bytes;
  };
  for (const Character c :
       {Character{"\u00e9", 2}, Character{"\u65e5", 3}, Character{"\U0001F600", 4}})
    for (std::size_t start = 4094 - c.bytes + 1; start <= 4097; ++start) {
      // One character of `c` begins at `start`, so that some byte of it stands on each of
      // 4094 to 4097; the line runs on past the cut.
      std::string line(start, 'a');
      std::size_t characters = start;
      for (int i = 0; i < 10; ++i, ++characters) line += c.utf8;
      for (const std::vector<std::string>& options :
           {std::vector<std::string>{}, std::vector<std::string>{"--wrap", "--skip"},
            std::vector<std::string>{"--from", "utf-8"}}) {
        const Built built =
            Build("Un caf\u00e9 cr\u00e8me.\n%\n" + line + "\n%\nAfter it.\n", options);
        const std::string what = std::string(c.utf8) + " at " + std::to_string(start) +
                                 (options.empty() ? "" : " " + options[0]);
        EXPECT_EQ(built.build.err.find("not UTF-8"), std::string::npos) << what << built.build.err;
        EXPECT_EQ(built.build.err.find("invalid UTF-8"), std::string::npos) << what;
        if (!options.empty() && options[0] == "--wrap") {
          EXPECT_EQ(built.build.status, 0) << what << built.build.err;
          EXPECT_NE(built.list.find("After it."), std::string::npos) << what << built.list;
          EXPECT_NE(built.list.find("Un caf\u00e9 cr\u00e8me."), std::string::npos) << what;
        } else {
          EXPECT_NE(built.build.err.find("source.txt:3:81: line longer than 80 characters (" +
                                         std::to_string(characters) + ")"),
                    std::string::npos)
              << what << built.build.err;
        }
      }
    }
}

// Every line of a tip counts and is checked, however many blank ones it holds: text after
// long runs of blank or blank-only lines is never lost, a control character after them is an
// error at its line, and a tip too long says its whole count of lines.
TEST(TiplibSources, RunsOfBlankLinesNeverHideATip) {
  TempDir dir;
  for (const std::size_t run :
       {std::size_t{255}, std::size_t{256}, std::size_t{257}, std::size_t{330}, std::size_t{1000}})
    for (const char* blank : {"", " "}) {
      std::string lines;
      for (std::size_t i = 0; i < run; ++i) lines += std::string(blank) + "\n";
      const std::string what = std::to_string(run) + (*blank ? " blank-only" : " blank");
      // Before the text: under --wrap the page is the same, the tip is written.
      Built before = Build(lines + "hello\n%\nnext\n", {"--wrap"});
      EXPECT_EQ(before.build.status, 0) << what << before.build.err;
      EXPECT_NE(before.list.find("hello"), std::string::npos) << what << before.list;
      EXPECT_NE(before.list.find("next"), std::string::npos) << what;
      // Without --wrap, a tip of that many lines: refused with its count, never dropped.
      Built between = Build("hello\n" + lines + "world\n%\nnext\n");
      EXPECT_EQ(between.build.status, 1) << what;
      EXPECT_NE(
          between.build.err.find("tip of more than 8 lines (" + std::to_string(run + 2) + ")"),
          std::string::npos)
          << what << between.build.err;
      Built skipped = Build("hello\n" + lines + "world\n%\nnext\n", {"--skip"});
      EXPECT_EQ(skipped.build.status, 0) << what;
      EXPECT_NE(skipped.build.err.find("more than 8 lines"), std::string::npos) << what;
      Built packed = Build("hello\n" + lines + "world\n%\nnext\n", {"--wrap"});
      EXPECT_EQ(packed.build.status, 0) << what << packed.build.err;
      EXPECT_NE(packed.list.find("hello"), std::string::npos) << what << packed.list;
      // After the text: trailing blank lines are no lines of the tip.
      Built after = Build("hello\n" + lines + "%\nnext\n");
      EXPECT_EQ(after.build.status, 0) << what << after.build.err;
      EXPECT_EQ(after.list, "1\thello\n2\tnext\n") << what;
      // A control character after them is an error at its own line.
      Built bell = Build("hello\n" + lines + "a\abell\n%\n", {"--wrap"});
      EXPECT_EQ(bell.build.status, 1) << what;
      EXPECT_NE(bell.build.err.find("source.txt:" + std::to_string(run + 2) + ":2:"),
                std::string::npos)
          << what << bell.build.err;
    }
}

// Under --wrap an indented line (an attribution, a line of dialogue) keeps a line of its
// own: what follows it starts the next line, never joins it.
TEST(TiplibSources, AnIndentedLineKeepsALineOfItsOwn) {
  TempDir dir;
  const Built built = Build("A quote.\n\t\t-- Someone\nP.S. more.\n", {"--wrap"});
  ASSERT_EQ(built.build.status, 0) << built.build.err;
  EXPECT_EQ(Tiplib({"extract", "out.ran"}).out,
            "A quote.\n                -- Someone\nP.S. more.\n");
}

// Each --from names the encoding of the sources after it, and one after every source names
// them all, as it always has. Where a source read with --from is UTF-8 beyond ASCII all the
// same, that is said with the way to build it as UTF-8.
TEST(TiplibEncodings, EachSourceHasAnEncodingOfItsOwn) {
  TempDir dir;
  WriteFile("team.txt", "Un caf\u00e9 cr\u00e8me.\n");
  WriteFile("old.txt",
            "Cr\xe8me br\xfbl\xe9"
            "e.\n");
  const TiplibOutput both = Tiplib({"build", "team.txt", "--from", "latin1", "old.txt"});
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.err.find("UTF-8 with characters beyond ASCII"), std::string::npos) << both.err;
  EXPECT_EQ(Tiplib({"list", "tips.ran"}).out,
            "1\tUn caf\u00e9 cr\u00e8me.\n2\tCr\u00e8me br\u00fbl\u00e9e.\n");
  const TiplibOutput first = Tiplib(
      {"build", "--from=latin1", "old.txt", "--from", "utf-8", "team.txt", "-o", "first.ran"});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(Tiplib({"list", "first.ran"}).out,
            "1\tCr\u00e8me br\u00fbl\u00e9e.\n2\tUn caf\u00e9 cr\u00e8me.\n");
  // One --from after every source, as people write it: of them all.
  WriteFile("old2.txt", "Ni\xf1o.\n");
  const TiplibOutput all =
      Tiplib({"build", "old.txt", "old2.txt", "--from", "latin1", "-o", "all.ran"});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(Tiplib({"list", "all.ran"}).out, "1\tCr\u00e8me br\u00fbl\u00e9e.\n2\tNi\u00f1o.\n");
  // UTF-8 read as Latin-1: said, with the command that reads each right.
  const TiplibOutput wrong =
      Tiplib({"build", "team.txt", "old.txt", "--from", "latin1", "-o", "wrong.ran"});
  EXPECT_NE(wrong.err.find("tiplib: team.txt: read as latin1, but it is UTF-8 with characters "
                           "beyond ASCII; --from names the encoding of the sources after it, so "
                           "to build this one as UTF-8 name it first: tiplib build team.txt "
                           "--from latin1 OTHER-SOURCES...\n"),
            std::string::npos)
      << wrong.err;
  EXPECT_EQ(wrong.err.find("old.txt: read as"), std::string::npos) << "Latin-1 is no UTF-8";
}

// The words of the first `count` lines as the page splits them.
std::vector<std::string> PageWords(const std::vector<std::string>& lines) {
  std::vector<std::string> words;
  TipWords<std::vector<std::string>> split(lines, lines.size());
  for (std::string_view word; split.Next(word);) words.emplace_back(word);
  return words;
}

// Packed, a tip's stored lines split into the very words its source lines do, so the page is
// the same page: paragraphs, indented attributions, dialogue and runs of blank lines alike,
// each word followed by one blank, no line over 80 characters.
TEST(TiplibSources, PackingKeepsThePagesWords) {
  const std::vector<std::vector<std::string>> tips = {
      {"First paragraph of it.", "", "Second one, after a blank line.", "", "Third."},
      {"A quote that someone said once.", "                -- Someone, 1999"},
      {"\"Is it?\" she asked.", "  \"It is,\" he said.", "  \"Then go.\""},
      {"Words", "", "", "", "after blank lines", "   and   runs   of   blanks   "},
      {"", " leading", "trailing ", "x"},
  };
  for (const std::vector<std::string>& tip : tips) {
    SourceTip packed;
    std::vector<std::size_t> origins;
    const std::size_t count = PackWords(tip, tip.size(), packed, origins);
    ASSERT_GT(count, 0u) << tip[0];
    packed.resize(count);
    EXPECT_EQ(PageWords(packed), PageWords(tip)) << tip[0];
    for (const std::string& line : packed) {
      EXPECT_LE(line.size(), 80u) << line;
      EXPECT_TRUE(line.ends_with(' ')) << line;
    }
  }
  // A word that no line holds with its blank is not packed.
  SourceTip packed;
  std::vector<std::size_t> origins;
  EXPECT_EQ(PackWords({std::string(80, 'w')}, 1, packed, origins), 0u);
}

// Under --wrap a tip whose re-flowed lines are more than 8 is packed where that fits, and
// built; its page is that of its source. One whose page would not fit is refused.
TEST(TiplibSources, WrapPacksATipThePageCanShow) {
  TempDir dir;
  std::string dialogue;
  for (int i = 1; i <= 10; ++i) dialogue += "  \"Line " + std::to_string(i) + ",\" said one.\n";
  const Built built = Build(dialogue + "%\nnext\n", {"--wrap"});
  ASSERT_EQ(built.build.status, 0) << built.build.err;
  const std::string extracted = Tiplib({"extract", "out.ran"}).out;
  std::vector<std::string> stored, source;
  for (std::size_t at = 0, end; (end = extracted.find('\n', at)) != std::string::npos;
       at = end + 1) {
    const std::string line = extracted.substr(at, end - at);
    if (line == "%") break;
    stored.push_back(line);
  }
  for (std::size_t at = 0, end; (end = dialogue.find('\n', at)) != std::string::npos; at = end + 1)
    source.push_back(dialogue.substr(at, end - at));
  EXPECT_LE(stored.size(), 8u);
  EXPECT_EQ(PageWords(stored), PageWords(source));
  // Sixteen page lines of words are no page: refused under --wrap as ever.
  std::string long_tip;
  for (int i = 0; i < 120; ++i) long_tip += "word" + std::to_string(i) + "\n\n";
  const Built refused = Build(long_tip, {"--wrap"});
  EXPECT_EQ(refused.build.status, 1) << refused.build.err;
}

}  // namespace
}  // namespace tipview::testing
