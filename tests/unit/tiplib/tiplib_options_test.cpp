// tiplib's one option parser, for every command.
#include "settings_texts.h"
#include "tiplib_tests.h"

namespace tipview::testing {
namespace {

// The option forms of GNU tools, for every command: `--` ends the options, `--opt=value` is
// `--opt value`, a long option may be cut short, several values may be one word with
// commas, and a misspelt option is named with the nearest one.
TEST(TiplibOptions, EveryCommandTakesTheFormsOfGnuTools) {
  TempDir dir;
  WriteFile("-dash.txt", "one tip\n%\nanother\n");
  WriteFile("tipparam", kStandardSettingsText);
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
  for (const Case& c : cases) ExpectTiplib(c.arguments, c.status, c.says);
}

// A value holds the characters the parser splits on as any others where they split nothing:
// `=` after the first, commas in an option of one value. An empty value, or one with
// blanks, is repeated by a refusal as the one word it was.
TEST(TiplibOptions, ValuesThatHoldTheSeparatorsOrNothing) {
  TempDir dir;
  WriteFile("source.txt", "one tip\n");
  WriteFile("tipparam", kStandardSettingsText);
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string says;
    const char* made = nullptr;  // the file written
  };
  const Case cases[] = {
      {{"build", "--output=a=b.ran", "source.txt"}, 0, "wrote 1 tip to a=b.ran", "a=b.ran"},
      {{"build", "--output", "c=d.ran", "source.txt"}, 0, "wrote 1 tip to c=d.ran", "c=d.ran"},
      {{"build", "-o", "a,b.ran", "source.txt"}, 0, "wrote 1 tip to a,b.ran", "a,b.ran"},
      {{"build", "-oc,d.ran", "source.txt"}, 0, "wrote 1 tip to c,d.ran", "c,d.ran"},
      {{"build", "--output=e,f=g.ran", "source.txt"}, 0, "wrote 1 tip to e,f=g.ran", "e,f=g.ran"},
      {{"settings", "--colours=1,,3"}, 2, "from 0 to 255, not ''\n"},
      {{"settings", "--colours=,2,3"}, 2, "from 0 to 255, not ''\n"},
      {{"settings", "--colours", "1", "2", "3 "}, 2, "from 0 to 255, not '3 '\n"},
      {{"settings", "--next="}, 2, "1 to 32767, not ''\n"},
      {{"settings", "--next", "5=6"}, 2, "1 to 32767, not '5=6'\n"},
      {{"due", "--every="}, 2, "time or login, not ''\n"},
      {{"show", "a=b.ran", ""}, 1, "a=b.ran: no tip '' (it holds 1)"},
      {{"show", "a=b.ran", "1,2"}, 1, "a=b.ran: no tip 1,2 (it holds 1)"},
      {{"init", ".", ""}, 2, "one argument too many: ''\n"},
  };
  for (const Case& c : cases) {
    ExpectTiplib(c.arguments, c.status, c.says);
    if (c.made) {
      EXPECT_EQ(ReadFile(c.made).size(), 648u) << CommandLineShown(c.arguments);
    }
  }
}

// The variables the programs read, set but empty, are as if unset; naming a file where a
// folder is meant, they are refused with the name.
TEST(TiplibOptions, EnvironmentVariablesEmptyOrNamingAFile) {
  TempDir dir;
  WriteFile("source.txt", "one tip\n");
  WriteFile("a-file", "");
  struct Case {
    const char* name;
    const char* variable;
    const char* value;
    std::vector<std::string> arguments;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"TMPDIR a file",
       "TMPDIR",
       "a-file",
       {"build", "source.txt", "-o", "-"},
       1,
       "the scratch copy in a-file: Not a directory (TMPDIR names another folder)"},
      {"TIPVIEW_DIR empty: the current directory",
       "TIPVIEW_DIR",
       "",
       {"init"},
       0,
       "wrote tipparam"},
      {"TIPVIEW_DIR a file",
       "TIPVIEW_DIR",
       "a-file",
       {"init"},
       1,
       "a-file: exists and is not a directory"},
      {"TIPVIEW_DIR empty for due", "TIPVIEW_DIR", "", {"due"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setenv(c.variable, c.value, 1);
    ExpectTiplib(c.arguments, c.status, c.says);
    unsetenv(c.variable);
  }
  EXPECT_TRUE(FileExists("tipparam")) << "init made its files here";
  EXPECT_TRUE(FileExists("tipshown")) << "due marked here";

  // TMPDIR empty: the scratch copy in /tmp, not in the current directory, which here (/proc)
  // takes no file.
  const std::string source = dir.path() + "/source.txt";
  ASSERT_EQ(chdir("/proc"), 0);
  setenv("TMPDIR", "", 1);
  ExpectTiplib({"build", source, "-o", "-"}, 0, "wrote 1 tip to standard output");
  unsetenv("TMPDIR");
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

}  // namespace
}  // namespace tipview::testing

namespace tipview {
namespace {

// The usage lines made from the declarations, each option by its short form where it has
// one, a choice of two as one; and every declared option in the command's help, once.
TEST(TiplibOptions, TheUsageLinesAreMadeFromTheDeclarations) {
  const std::map<std::string, std::string> usage = {
      {"build",
       "tiplib build SOURCE... [-o FILE] [--from ENCODING] [--wrap] [--skip] [--replace] "
       "[--all-problems]"},
      {"check", "tiplib check LIB"},
      {"due", "tiplib due [DIR] [--every day|Nh|time|login] [--off|--on]"},
      {"extract", "tiplib extract LIB"},
      {"init", "tiplib init [DIR]"},
      {"list", "tiplib list LIB"},
      {"settings", "tiplib settings [DIR] [--next N] [--colours TEXT HIGH BACK]"},
      {"show", "tiplib show LIB N [--page]"},
  };
  ASSERT_EQ(Commands().size(), usage.size());
  for (const Command* command : Commands()) {
    EXPECT_EQ(command->usage, usage.at(command->name)) << command->name;
    for (const DeclaredOption& option : command->options)
      EXPECT_EQ(testing::Occurrences(
                    command->help,
                    std::string("  ") + (option.name.letter ? std::string("-") + option.name.letter
                                                            : std::string(option.name.name))),
                1u)
          << command->name << " " << option.name.name;
  }
}

}  // namespace
}  // namespace tipview
