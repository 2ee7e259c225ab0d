// Keys as terminals send them, as a PC keyboard gives them, and the trace of them.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cp437.h"
#include "e2e_support.h"
#include "test_support.h"
#include "vterm_session.h"

namespace tipview::testing {
namespace {

using namespace std::chrono_literals;

TEST(TerminalKeys, EachKeyMovesOnAsAPcKeyWould) {
  struct Key {
    const char* name;
    std::string bytes;
    int pages;
  };
  const Key keys[] = {
      {"a letter", "a", 1},
      {"space", " ", 1},
      {"Enter", "\r", 1},
      {"Backspace", "\x7f", 1},
      {"Tab", "\t", 1},
      {"Ctrl-A", "\x01", 1},
      {"Ctrl-S: no flow control", "\x13", 1},
      {"Ctrl-Q", "\x11", 1},
      {"Ctrl-\\: no quit signal", "\x1c", 1},
      {"é", "\xc3\xa9", 1},
      {"Up, normal mode", "\x1b[A", 2},
      {"Up, application mode", "\x1bOA", 2},
      {"Down", "\x1b[B", 2},
      {"Right", "\x1bOC", 2},
      {"Left", "\x1b[D", 2},
      {"Home", "\x1b[H", 2},
      {"Home, vt220", "\x1b[1~", 2},
      {"End", "\x1bOF", 2},
      {"Page Up", "\x1b[5~", 2},
      {"Page Down", "\x1b[6~", 2},
      {"Insert", "\x1b[2~", 2},
      {"Delete", "\x1b[3~", 2},
      {"F1", "\x1bOP", 2},
      {"F5", "\x1b[15~", 2},
      {"F10", "\x1b[21~", 2},
      {"F11", "\x1b[23~", 2},
      {"F12", "\x1b[24~", 2},
      {"Shift-F1", "\x1b[1;2P", 2},
      {"Ctrl-F1", "\x1b[1;5P", 2},
      {"Alt-F1", "\x1b[1;3P", 2},
      {"Ctrl-F12", "\x1b[24;5~", 2},
      {"Ctrl-Left", "\x1b[1;5D", 2},
      {"Ctrl-Up", "\x1b[1;5A", 2},
      {"Shift-Tab", "\x1b[Z", 2},
      {"keypad 5", "\x1bOE", 2},
      {"Alt-x", "\x1bx", 2},
      {"Alt-1",
       "\x1b"
       "1",
       2},
      {"Ctrl-@", std::string(1, '\0'), 2},
      {"Shift+Up", "\x1b[1;2A", 2},
      {"Alt+Left", "\x1b[1;3D", 2},
      {"Alt+Home", "\x1b[1;3H", 2},
      {"Alt+Insert", "\x1b[2;3~", 2},
      {"F1 of old xterms", "\x1b[11~", 2},
      {"F13 of a VT220", "\x1b[25~", 2},
      {"Menu", "\x1b[29~", 2},
      {"keypad +", "\x1bOk", 2},
      {"keypad -", "\x1bOm", 2},
      {"keypad 0", "\x1bOp", 2},
      {"an unknown sequence", "\x1b[99;9~", 2},
      {"Alt+]", "\x1b]", 2},
      {"Alt+Enter", "\x1b\r", 2},
      {"Alt+Tab", "\x1b\t", 2},
      {"Alt+space", "\x1b ", 2},
      {"Alt+Backspace", "\x1b\x7f", 2},
      {"Alt+,", "\x1b,", 2},
      {"Alt+=", "\x1b=", 2},
      {"Alt+O", "\x1bO", 2},
      {"Alt+[", "\x1b[", 2},
      {"Alt+Ctrl-X", "\x1b\x18", 2},
      {"Alt+é", "\x1b\xc3\xa9", 2},
      {"Alt+Up as rxvt sends it", "\x1b\x1b[A", 2},
      {"Alt+F1 as rxvt sends it", "\x1b\x1b[11~", 2},
      {"Alt+Page Down as rxvt sends it", "\x1b\x1b[6~", 2},
  };
  TempDir dir;
  WriteFile("tips.ran", Library(NumberedTips(200)));
  WriteFile("tipparam", kStandardSettings);
  VtermSession session(Viewer());
  int page = 1;
  ASSERT_TRUE(WaitForPage(session, page));
  for (const Key& key : keys) {
    session.Send(key.bytes);
    page += key.pages;
    ASSERT_TRUE(WaitForPage(session, page)) << "after " << key.name;
  }
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("tipparam"), std::to_string(page) + "\r\n15\r\n14\r\n1\r\n");
}

// TIPVIEW_TRACE appends each key's bytes, escaped, and what they were taken for; a trace
// that cannot be opened is a warning once the terminal is back, and the run goes on.
TEST(TerminalKeys, TheKeyTraceTellsWhatEachKeySent) {
  LibraryDir dir(10);
  WriteFile("trace.txt", "earlier\n");
  {
    VtermSession session(Viewer({"-s"}, {{"TIPVIEW_TRACE", "trace.txt"}}));
    ASSERT_TRUE(WaitForPage(session, 1));
    session.Send("a");
    ASSERT_TRUE(WaitForPage(session, 2));
    session.Send("\x1b\x1b[A");
    ASSERT_TRUE(WaitForPage(session, 4));
    session.Send(" \\");
    ASSERT_TRUE(WaitForPage(session, 6));
    session.Send("\r");  // Enter is 13, the terminal's CR left as it is
    ASSERT_TRUE(WaitForPage(session, 7));
    session.Send("\x1b");
    EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  }
  EXPECT_EQ(ReadFile("trace.txt"),
            "earlier\na -> 97\n\\x1b\\x1b[A -> 0 152\n\\x20 -> 32\n\\x5c -> 92\n"
            "\\x0d -> 13\n\\x1b -> 27\n");

  VtermSession session(Viewer({"-s"}, {{"TIPVIEW_TRACE", "no/such/dir/trace.txt"}}));
  ASSERT_TRUE(WaitForPage(session, 8));
  EXPECT_EQ(session.Output().find("key trace"), std::string::npos) << "said on the page";
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  const std::string after = session.Output().substr(session.Output().rfind("\x1b[?1049l"));
  EXPECT_NE(
      after.find("cannot open the key trace no/such/dir/trace.txt: No such file or directory"),
      std::string::npos)
      << after;
  EXPECT_EQ(ReadFile("tipparam"), "8\r\n15\r\n14\r\n1\r\n");

  // A trace that cannot be written is said too, after the hand-back.
  VtermSession full(Viewer({"-s"}, {{"TIPVIEW_TRACE", "/dev/full"}}));
  ASSERT_TRUE(WaitForPage(full, 9));
  full.Send("\x1b");
  EXPECT_EQ(ExitCode(full.WaitExit()), 0);
  const std::string said = full.Output().substr(full.Output().rfind("\x1b[?1049l"));
  EXPECT_NE(said.find("cannot write the key trace /dev/full: "), std::string::npos) << said;
}

// An ESCDELAY that says no sensible delay is the standard one: ESC still ends the run at
// once, and nothing overflows.
TEST(TerminalKeys, AnEscapeDelayOutOfRangeIsTheStandardOne) {
  for (const char* delay : {"99999999999", "4294967321", "-1", "0", "25ms", ""}) {
    LibraryDir dir;
    VtermSession session(Viewer({"-s"}, {{"ESCDELAY", delay}}));
    ASSERT_TRUE(WaitForPage(session, 1)) << delay;
    session.Send("\x1b");
    EXPECT_EQ(ExitCode(session.WaitExit(1000ms)), 0) << "ESCDELAY=" << delay;
  }
}

// The longest escape delay taken is ten seconds: at 10000 ms an ESC and a key 200 ms later
// are one key (Alt and the key, an extended key of two reads: two pages on), at 10001 the delay is
// the standard one and the ESC alone ends the run.
TEST(TerminalKeys, TheLongestEscapeDelayIsTenSecondsAndOneMoreIsTheStandard) {
  for (const bool at_longest : {true, false}) {
    LibraryDir dir(10);
    const char* delay = at_longest ? "10000" : "10001";
    VtermSession session(Viewer({"-s"}, {{"ESCDELAY", delay}}));
    ASSERT_TRUE(WaitForPage(session, 1)) << delay;
    session.Send("\x1b");
    std::this_thread::sleep_for(200ms);
    session.Send("x");
    if (at_longest) {
      ASSERT_TRUE(WaitForPage(session, 3)) << session.ScreenText();
      session.Send("\x03");  // an ESC alone would take the ten seconds to be one
      EXPECT_EQ(ExitCode(session.WaitExit()), 255);
    } else {
      EXPECT_EQ(ExitCode(session.WaitExit(1000ms)), 0) << delay;
    }
  }
}

// A key sequence that arrives in two pieces within the escape delay is one key: ESC, then
// the rest 60 ms later with ESCDELAY=300, moves on two pages rather than ending the run.
TEST(TerminalKeys, ASequenceInTwoPiecesWithinTheEscapeDelayIsOneKey) {
  LibraryDir dir(10);
  VtermSession session(Viewer({"-s"}, {{"ESCDELAY", "300"}}));
  ASSERT_TRUE(WaitForPage(session, 1));
  session.Send("\x1b");
  std::this_thread::sleep_for(60ms);
  session.Send("[A");
  ASSERT_TRUE(WaitForPage(session, 3)) << session.ScreenText();
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("tipparam"), "3\r\n15\r\n14\r\n1\r\n");
}

// A paste is one action of the user: one key, one page, however long, and the ESC typed
// after it ends the run at once. Where the terminal's description says it marks pastes,
// the viewer asks it to, and puts that back at the end; elsewhere a burst no hand can type
// is one paste too. Keys typed one by one, even during the animation, are each a page.
TEST(TerminalKeys, APasteIsOneKey) {
  struct Kind {
    const char* term;
    bool marks_pastes;
  };
  const std::string text = [] {
    std::string words;
    while (words.size() < 10000) words += "pasted words, \"quoted\" -- and\tmore ";
    return words.substr(0, 10000);
  }();
  for (const Kind kind : {Kind{"xterm-256color", true}, Kind{"screen", false}}) {
    LibraryDir dir(10);
    VtermSession session(Viewer({"-s"}, {{"TERM", kind.term}}));
    ASSERT_TRUE(WaitForPage(session, 1)) << kind.term;
    EXPECT_EQ(session.Output().find("\x1b[?2004h") != std::string::npos, kind.marks_pastes)
        << kind.term;
    session.Send(kind.marks_pastes ? "\x1b[200~" + text + "\x1b[201~" : text);
    ASSERT_TRUE(WaitForPage(session, 2)) << kind.term << "\n" << session.ScreenText();
    EXPECT_FALSE(WaitForPage(session, 3, 600ms)) << kind.term << ": more than one page";
    const auto esc = std::chrono::steady_clock::now();
    session.Send("\x1b");
    EXPECT_EQ(ExitCode(session.WaitExit()), 0) << kind.term;
    EXPECT_LT(std::chrono::steady_clock::now() - esc, 1s) << kind.term;
    EXPECT_EQ(ReadFile("tipparam"), "2\r\n15\r\n14\r\n1\r\n") << kind.term;
    if (kind.marks_pastes) {
      const std::string& out = session.Output();
      EXPECT_GT(out.rfind("\x1b[?2004l"), out.rfind("\x1b[?2004h")) << "put back at the end";
    }
  }
  // At the burst's limit, typed at once where the terminal marks no pastes: fifteen
  // characters are fifteen keys, sixteen are a paste, one key.
  for (const int count : {15, 16}) {
    LibraryDir dir(40);
    VtermSession session(Viewer({"-s"}, {{"TERM", "screen"}}));
    ASSERT_TRUE(WaitForPage(session, 1));
    session.Send(std::string(static_cast<std::size_t>(count), 'k'));
    const int page = count == 16 ? 2 : 1 + count;
    ASSERT_TRUE(WaitForPage(session, page)) << count << "\n" << session.ScreenText();
    EXPECT_FALSE(WaitForPage(session, page + 1, 400ms)) << count << ": more pages";
    session.Send("\x1b");
    EXPECT_EQ(ExitCode(session.WaitExit()), 0) << count;
  }
  // A fast typist's keys during the animation: each its own page.
  LibraryDir dir(10);
  VtermSession session(Viewer({"-s"}, {{"TERM", "screen"}}));
  ASSERT_TRUE(WaitForPage(session, 1));
  for (const char* key : {"a", "b", "c", "d"}) {
    session.Send(key);
    std::this_thread::sleep_for(60ms);
  }
  ASSERT_TRUE(WaitForPage(session, 5)) << session.ScreenText();
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("tipparam"), "5\r\n15\r\n14\r\n1\r\n");
}

// Ctrl-V, Ctrl-O and Ctrl-Y are keys like any other: the driver's extensions (literal next,
// discard, delayed suspend) are off while the viewer runs, so each is a page of its own and
// none swallows the key after it.
TEST(TerminalKeys, CtrlVCtrlOAndCtrlYAreKeys) {
  LibraryDir dir(10);
  VtermSession session(Viewer());
  ASSERT_TRUE(WaitForPage(session, 1));
  int page = 1;
  for (const char* key : {"\x16", "x", "\x0f", "\x19"}) {
    session.Send(key);
    ASSERT_TRUE(WaitForPage(session, ++page)) << "after key " << int(key[0]) << "\n"
                                              << session.ScreenText();
  }
  EXPECT_EQ(session.ModesNow().c_lflag & IEXTEN, 0u);
  session.Send("\x1b");
  EXPECT_EQ(ExitCode(session.WaitExit()), 0);
  EXPECT_EQ(ReadFile("tipparam"), "5\r\n15\r\n14\r\n1\r\n");
}

}  // namespace
}  // namespace tipview::testing
