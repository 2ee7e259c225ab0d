#include "console.h"

#include <gtest/gtest.h>

#include <csignal>

#include "run_stops.h"
#include "screen_rows.h"
#include "scripted_terminal.h"
#include "test_support.h"

namespace tipview {
namespace {

using testing::ScriptedTerminal;
using namespace std::chrono_literals;

TEST(Console, KeyWithoutCharacterArrivesAsZeroThenScanCodeWithoutWaiting) {
  ScriptedTerminal terminal(
      {ScriptedTerminal::Key('a'), ScriptedTerminal::ScanKey(72), ScriptedTerminal::Key(13)});
  Console console(terminal);
  EXPECT_EQ(console.GetKey(), 'a');
  EXPECT_EQ(console.GetKey(), 0);
  EXPECT_EQ(terminal.key_reads, 2);
  EXPECT_EQ(console.GetKey(), 72);
  EXPECT_EQ(terminal.key_reads, 2);  // the scan code came without a read
  EXPECT_EQ(console.GetKey(), 13);
}

TEST(Console, ClosedInputEndsTheRunAsAHangup) {
  ScriptedTerminal terminal;
  Console console(terminal);
  try {
    console.GetKey();
    FAIL() << "closed input must end the run";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.signal, SIGHUP);
  }
}

TEST(Console, GetKeyShowsTheScreenBeforeWaiting) {
  ScriptedTerminal terminal({ScriptedTerminal::Key('x')});
  Console console(terminal);
  console.WriteText("prompt");
  console.GetKey();
  ASSERT_EQ(terminal.frames.size(), 1u);
  EXPECT_EQ(testing::RowText(terminal.frames[0].screen, 1, 1, 6), "prompt");
}

TEST(Console, BreakIsActedOnAtTextOutput) {
  ScriptedTerminal terminal({ScriptedTerminal::Key('a'), ScriptedTerminal::Key('b')});
  Console console(terminal);
  console.WriteText("one");
  terminal.RequestBreak();
  console.SetWindow(1, 1, 80, 25);  // cell operations do not act on it; cursor home
  EXPECT_THROW(console.WriteText("two"), BreakRequest);
  EXPECT_EQ(terminal.discarded, 2);  // pending keys dropped
  // "^C" and a line end at the cursor, which followed "two".
  EXPECT_EQ(testing::RowText(console.Screen(), 1, 1, 6), "two^C ");
  EXPECT_EQ(console.Screen().CursorRow(), 2);
}

TEST(Console, BreakIsActedOnAtLineEndAndAtKeyReads) {
  {
    ScriptedTerminal terminal;
    Console console(terminal);
    terminal.RequestBreak();
    EXPECT_THROW(console.WriteLineEnd(), BreakRequest);
  }
  {
    // A break that arrives during the wait ends the read.
    ScriptedTerminal terminal({ScriptedTerminal::Break(), ScriptedTerminal::Key('x')});
    Console console(terminal);
    EXPECT_THROW(console.GetKey(), BreakRequest);
  }
  {
    // Even the pending scan code of a key gives way to a break.
    ScriptedTerminal terminal({ScriptedTerminal::ScanKey(80)});
    Console console(terminal);
    EXPECT_EQ(console.GetKey(), 0);
    terminal.RequestBreak();
    EXPECT_THROW(console.GetKey(), BreakRequest);
  }
}

TEST(Console, BellsInTextBeepTheTerminal) {
  ScriptedTerminal terminal;
  Console console(terminal);
  console.WriteText("\a-\a");
  EXPECT_EQ(terminal.beeps, 2);
}

TEST(Console, PausesKeepAbsoluteDeadlines) {
  ScriptedTerminal terminal;
  Console console(terminal);
  const auto start = terminal.Now();
  for (int i = 0; i < 5; ++i) {
    terminal.Advance(3ms);  // drawing time between pauses does not add up
    console.Pause(10);
  }
  ASSERT_EQ(terminal.sleeps.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(terminal.sleeps[i] - start, 3ms + 10ms * static_cast<int>(i + 1));
  EXPECT_EQ(terminal.frames.size(), 5u);  // each step shown before its pause
}

// Behind its deadline by anything less than one delay (drawing took long), the next pause
// keeps to the deadlines, so the steps do not drift: 10 ms after the last one, not after now.
TEST(Console, APauseBehindByLessThanADelayKeepsToTheDeadlines) {
  for (const auto late : {1ms, 6ms, 9ms}) {
    ScriptedTerminal terminal;
    Console console(terminal);
    console.Pause(10);
    const auto first = terminal.sleeps.back();
    terminal.Advance(late);  // past the first deadline by `late`
    console.Pause(10);
    EXPECT_EQ(terminal.sleeps.back(), first + 10ms) << late.count() << " ms late";
  }
}

TEST(Console, PauseStartsAfreshAfterALongGapAndReturnsAtOnceForZero) {
  ScriptedTerminal terminal;
  Console console(terminal);
  console.Pause(10);
  terminal.Advance(500ms);  // waiting for a key
  const auto resumed = terminal.Now();
  console.Pause(10);
  EXPECT_EQ(terminal.sleeps.back(), resumed + 10ms);
  console.Pause(0);
  EXPECT_EQ(terminal.sleeps.size(), 2u);
}

TEST(Console, AKeyReadStartsTheNextPausesAfreshEvenWhenTheKeyCameAtOnce) {
  ScriptedTerminal terminal({ScriptedTerminal::Key('x')});
  Console console(terminal);
  console.Pause(10);
  // Drawing, then a key typed ahead: less than one delay, so only the key read can make the
  // next pause start afresh rather than keep to the old deadline.
  terminal.Advance(std::chrono::milliseconds(4));
  console.GetKey();
  const auto after_key = terminal.Now();
  console.Pause(10);
  EXPECT_EQ(terminal.sleeps.back(), after_key + std::chrono::milliseconds(10));
}

}  // namespace
}  // namespace tipview
