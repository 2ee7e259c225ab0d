// tiplib's one option parser, for every command.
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

}  // namespace
}  // namespace tipview::testing
