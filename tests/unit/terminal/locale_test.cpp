// Letter case of keys and file names is ASCII's, whatever locale the program runs under.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "key_decoder.h"
#include "lookup.h"
#include "pc_keys.h"
#include "terminal_controls.h"
#include "test_support.h"

namespace tipview::testing {
namespace {

// Builds the Turkish locales, whose case folding of I is not ASCII's, into a directory of
// their own; empty where the machine cannot.
const std::string& TurkishLocales() {
  static const std::string directory = [] {
    const std::string dir = ::testing::TempDir() + "tipview-locales";
    const std::string make = "mkdir -p " + dir + " && localedef -i tr_TR -f ISO-8859-9 " + dir +
                             "/tr_TR.ISO-8859-9 >/dev/null 2>&1 && localedef -i tr_TR -f UTF-8 " +
                             dir + "/tr_TR.UTF-8 >/dev/null 2>&1";
    return std::system(make.c_str()) == 0 ? dir : std::string();
  }();
  return directory;
}

// The locale in force for the life of the object.
class InLocale {
 public:
  explicit InLocale(const char* name) {
    setenv("LOCPATH", TurkishLocales().c_str(), 1);
    active_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~InLocale() {
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
  }
  bool active() const { return active_; }

 private:
  bool active_ = false;
};

TEST(AsciiCase, KeysAndFileNamesFoldTheSameUnderATurkishLocale) {
  if (TurkishLocales().empty()) GTEST_SKIP() << "localedef cannot make tr_TR here";
  for (const char* locale : {"tr_TR.ISO-8859-9", "tr_TR.UTF-8"}) {
    InLocale in(locale);
    ASSERT_TRUE(in.active()) << locale;
    // Alt+Shift+I is Alt+I, scan code 23, and Alt+i the same.
    EXPECT_EQ(AltKeyScanCode('I'), 23) << locale;
    EXPECT_EQ(AltKeyScanCode('i'), 23) << locale;
    KeyDecoder decoder({}, true);
    decoder.Feed("\033I");
    PcKey key;
    ASSERT_EQ(decoder.Next(false, key), KeyDecoder::Status::kKey) << locale;
    EXPECT_EQ(key, PcKey{.scan_code = 23}) << locale;

    TempDir dir;
    WriteFile("TIPPARAM", "");
    WriteFile("TIPS.RAN", "");
    EXPECT_EQ(FindFileName(".", "tipparam"), "TIPPARAM") << locale;
    EXPECT_EQ(FindFileName(".", "tips.ran"), "TIPS.RAN") << locale;
  }
}

// Whether the terminal takes UTF-8 is read off the environment's locale names, in the order
// setlocale weighs them, without loading a locale.
TEST(LocaleNames, TheCodesetTellsWhetherTheTerminalTakesUtf8) {
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    bool utf8;
  };
  const Case cases[] = {
      {nullptr, nullptr, "C.UTF-8", true},
      {nullptr, nullptr, "en_US.utf8", true},
      {nullptr, nullptr, "de_DE.UTF-8@euro", true},
      {nullptr, nullptr, "C", false},
      {nullptr, nullptr, "tr_TR.ISO-8859-9", false},
      {nullptr, nullptr, nullptr, false},
      {"C", nullptr, "C.UTF-8", false},
      {"", "C.UTF-8", "C", true},
      {nullptr, "POSIX", "en_GB.UTF-8", false},
  };
  for (const Case& c : cases) {
    auto set = [](const char* name, const char* value) {
      if (value)
        setenv(name, value, 1);
      else
        unsetenv(name);
    };
    set("LC_ALL", c.lc_all);
    set("LC_CTYPE", c.lc_ctype);
    set("LANG", c.lang);
    EXPECT_EQ(LocaleIsUtf8(), c.utf8)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) unsetenv(name);
}

// Several letter cases beside each other: the exact name first, else the first in name order.
TEST(AsciiCase, TheLookupTakesTheExactNameElseTheFirstInNameOrder) {
  TempDir dir;
  for (const char* name : {"tipParam", "TipParam", "TIPPARAM", "tipparaM"}) WriteFile(name, "");
  EXPECT_EQ(FindFileName(".", "tipparam"), "TIPPARAM");
  EXPECT_EQ(FindFileName(".", "TipParam"), "TipParam");
  WriteFile("tipparam", "");
  EXPECT_EQ(FindFileName(".", "tipparam"), "tipparam");
  EXPECT_EQ(FindFileName(".", "tips.ran"), std::nullopt);
  EXPECT_EQ(FindFileName(".", "tipparam2"), std::nullopt);
}

}  // namespace
}  // namespace tipview::testing
