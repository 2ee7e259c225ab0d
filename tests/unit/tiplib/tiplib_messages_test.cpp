// What tiplib says, in the user's words: no line a name can forge, the word a refusal is
// about, the cause that is the cause.
#include <cstdint>

#include "settings_texts.h"
#include "tiplib_tests.h"

namespace tipview::testing {
namespace {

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
  WriteFile("tipparam", kStandardSettingsText);
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {{"settings", ".", "--colours", "1", "2", "3", "4"}, 2, "one argument too many: 4"},
      {{"settings", ".", "--colours", " 1", "2", "3"}, 2, "from 0 to 255, not ' 1'\n"},
      {{"settings", ".", "--colours", "1", "2", "256"}, 2, "not 256\n"},
      {{"settings", ".", "--next", " 5"}, 2, "1 to 32767, not ' 5'\n"},
      {{"settings", ".", "--next", "+5"}, 2, "not +5\n"},
      {{"settings", ".", "--next", "32768"}, 2, "not 32768\n"},
      {{"settings", ".", "--next", "32767"}, 0, "next tip: 32767"},
      {{"list", "lib.ran", "more.ran"}, 2, "one argument too many: more.ran"},
      {{"list"}, 2, "no library given"},
      {{"show", "lib.ran"}, 2, "no tip number given"},
      {{"show", "lib.ran", "1", "2"}, 2, "one argument too many: 2"},
      {{"show", "lib.ran", " 2"}, 1, "no tip ' 2' (it holds 2)"},
      {{"show", "lib.ran", "2"}, 0, "two"},
      {{"show", "lib.ran", "3"}, 1, "no tip 3 (it holds 2)"},
      {{"build"}, 2, "no SOURCE given"},
      {{"check", "lib.ran", "x"}, 2, "one argument too many: x"},
      {{"extract", "lib.ran", "x"}, 2, "one argument too many: x"},
      {{"init", "a", "b"}, 2, "one argument too many: b"},
      {{"due", "a", "b"}, 2, "one argument too many: b"},
  };
  for (const Case& c : cases) {
    const TiplibOutput output = ExpectTiplib(c.arguments, c.status, c.says);
    if (c.status == 2) {
      EXPECT_NE(output.err.find("\nusage: tiplib "), std::string::npos)
          << CommandLineShown(c.arguments);
    }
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
  // At the cap and one past it: three are all named, four name the fourth as one more.
  for (const int files : {3, 4}) {
    std::vector<std::string> few = {"build"};
    for (int file = 0; file < files; ++file) {
      std::string source;
      for (int i = 0; i < 11000; ++i) source += "t\n%\n";
      const std::string name = "few-" + std::to_string(file) + ".txt";
      WriteFile(name, source);
      few.push_back(name);
    }
    few.insert(few.end(), {"-o", "few.ran"});
    const std::string said = Tiplib(few).err;
    const std::string named = files == 3 ? "(few-0.txt, few-1.txt, few-2.txt) hold"
                                         : "(few-0.txt, few-1.txt, few-2.txt and 1 more) hold";
    EXPECT_NE(said.find(named), std::string::npos) << files << " files\n" << said;
  }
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
  // At the limit: a word of 80 characters is named whole, one of 81 by its start.
  for (const std::size_t length : {79u, 80u, 81u}) {
    WriteFile("word.txt", std::string(length, 'v') + "\n");
    const Output word = Tiplib({"build", "word.txt", "--wrap", "-o", "word.ran"});
    const std::string whole = "the word " + std::string(length, 'v') + " shows cut";
    const std::string start = "the word " + std::string(80, 'v') + "... (" +
                              std::to_string(length) + " characters) shows cut";
    EXPECT_NE(word.err.find(length <= 80 ? whole : start), std::string::npos) << length << "\n"
                                                                              << word.err;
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

// A misspelt command is named with the one meant; a next tip past the library says where
// the viewer will start instead.
TEST(TiplibMessages, ARefusalSaysWhatToDoNext) {
  TempDir dir;
  const TiplibOutput misspelt = Tiplib({"biuld", "tips.txt"});
  EXPECT_EQ(misspelt.status, 2);
  EXPECT_TRUE(
      misspelt.err.starts_with("tiplib: unknown command biuld (did you mean build? "
                               "tiplib build --help says what it takes)\n"))
      << misspelt.err;
  EXPECT_TRUE(Tiplib({"frobnicate"}).err.starts_with("tiplib: unknown command frobnicate\n"));
  ASSERT_EQ(Tiplib({"init", "."}).status, 0);
  WriteFile("tips.ran", Library({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  const TiplibOutput past = Tiplib({"settings", ".", "--next", "99"});
  EXPECT_EQ(past.status, 0);
  EXPECT_EQ(past.err, "tiplib: tips.ran holds 9 tips, so the viewer will start again at tip 1\n");
  EXPECT_EQ(Tiplib({"settings", ".", "--next", "9"}).err, "") << "the last tip is in it";
}

}  // namespace
}  // namespace tipview::testing
