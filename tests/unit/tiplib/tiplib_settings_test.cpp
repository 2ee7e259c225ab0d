// tiplib init and tiplib settings: the files the viewer reads, made and set.
#include "safe_text.h"
#include "settings_texts.h"
#include "tiplib_tests.h"

namespace tipview::testing {
namespace {

// init makes the directory the login recipe names, and takes TIPVIEW_DIR as the viewer does.
TEST(TiplibInit, MakesItsDirectoryAndFollowsTipviewDir) {
  TempDir dir;
  const Output made = Tiplib({"init", "home/.tips"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_NE(made.err.find("made the directory home/.tips"), std::string::npos) << made.err;
  EXPECT_EQ(ReadFile("home/.tips/tipparam"), kStandardSettingsText);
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
  // The current directory, named or not, is no part of the file's name in what is said.
  const std::string whole =
      "tipparam, as the viewer reads it:\nnext tip: 5 (the file's first line: 4)\n"
      "text colour: 7\nhighlight colour: 14\nbackground: 1\n";
  EXPECT_EQ(shown.out, whole);
  EXPECT_EQ(Tiplib({"settings", "."}).out, whole);
  const Output set = Tiplib({"settings", ".", "--next", "9"});
  EXPECT_EQ(set.status, 0);
  EXPECT_TRUE(set.out.starts_with("wrote tipparam:\nnext tip: 9")) << set.out;
  EXPECT_EQ(ReadFile("tipparam"), "8\r\n7\r\n14\r\n1\r\n");
  EXPECT_EQ(Tiplib({"settings", "--colours", "15", "14", "2"}).status, 0);
  EXPECT_EQ(ReadFile("tipparam"), "8\r\n15\r\n14\r\n2\r\n");

  WriteFile("tipparam", "4\n7\n14\n1\n");
  const Output lf = Tiplib({"settings"});
  EXPECT_EQ(lf.status, 1);
  EXPECT_NE(lf.err.find("tiplib: tipparam does not end every line with CR LF, so the viewer, "
                        "which ends lines at CR, reads it as tip 1 and colours 0, 0, 0; "),
            std::string::npos)
      << lf.err;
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
  // A first line that says no tip a library can hold gives the first tip; the colours stay.
  WriteFile("tipparam", "40000\n7\n14\n1\n");
  const Output out_of_range = Tiplib({"settings"});
  EXPECT_NE(out_of_range.out.find("what its lines say:\nnext tip: 1"), std::string::npos)
      << out_of_range.out;
  EXPECT_NE(out_of_range.err.find("mend it with: tiplib settings . --next 1 --colours 7 14 1\n"),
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

// The mends repeat what the file says, read as the viewer reads its lines, whatever the
// spacing: blanks and tabs around a number, blank lines between, words after it, signs and
// hexadecimal; only a value missing or out of range is the standard one (15 14 1, tip 1).
TEST(TiplibSettings, MendsEchoTheFileWhateverItsSpacing) {
  TempDir dir;
  const std::string meant = "mend it with: tiplib settings . --next 5 --colours 7 12 3\n";
  auto mend = [](const char* values) {
    return "mend it with: tiplib settings . " + std::string(values) + "\n";
  };
  struct Case {
    const char* name;
    std::string file;
    std::string mend;
  };
  const Case cases[] = {
      {"as written", "4\n7\n12\n3\n", meant},
      {"blanks and tabs around", "  4 \n\t7\t\n 12\n3  \n", meant},
      {"no line end at the end", "4\t\n7\n12\n3", meant},
      {"blank lines between", "4\n\n7\n\n \n12\n\n3\n", meant},
      {"words after the colours", "4\n7 text\n12 high\n3 back\n", meant},
      {"signs and hexadecimal", "+4\n$7\n+12\n$03\n", meant},
      {"the highest of each", "32766\n255\n255\n255\n", mend("--next 32767 --colours 255 255 255")},
      {"the background missing", "4\n7\n12\n", mend("--next 5 --colours 7 12 1")},
      {"only the index", "3\n", mend("--next 4 --colours 15 14 1")},
      {"a colour in words", "4\n7\ntwelve\n3\n", mend("--next 5 --colours 7 14 3")},
      {"a colour past 255", "4\n7\n12\n256\n", mend("--next 5 --colours 7 12 1")},
      {"an index past the most tips", "32767\n7\n12\n3\n", mend("--next 1 --colours 7 12 3")},
      {"the first line holding more", "4 tips\n7\n12\n3\n", mend("--next 1 --colours 7 12 3")},
  };
  for (const Case& c : cases) {
    WriteFile("tipparam", c.file);
    const Output output = Tiplib({"settings"});
    EXPECT_EQ(output.status, 1) << c.name;
    EXPECT_NE(output.err.find(c.mend), std::string::npos) << c.name << "\n" << output.err;
  }
  // A first line that reads as 0 for a blank or tab around its number is named as it is.
  for (const char* first : {"3\t", " 3 ", "\t3"}) {
    WriteFile("tipparam", std::string(first) + "\r\n15\r\n14\r\n1\r\n");
    const Output output = Tiplib({"settings"});
    EXPECT_NE(output.err.find("its first line \"" + SafeText(first) + "\" reads as 0"),
              std::string::npos)
        << output.err;
    EXPECT_NE(output.err.find("mend it with: tiplib settings . --next 4\n"), std::string::npos)
        << output.err;
  }
}

}  // namespace
}  // namespace tipview::testing
