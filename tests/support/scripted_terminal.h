#pragma once

#include <deque>
#include <string>
#include <vector>

#include "terminal_interface.h"
#include "text_screen.h"

namespace tipview::testing {

// A terminal for tests: keys from a script, every shown screen recorded with the time it
// was shown, and a clock that moves only when the program sleeps.
class ScriptedTerminal : public Terminal {
 public:
  struct Frame {
    Clock::time_point time;
    TextScreen screen;
  };
  // One step of the key script: a key, or a break request arriving at that point.
  struct Step {
    PcKey key;
    bool break_request = false;
  };

  static Step Key(std::uint8_t character) { return {PcKey{.character = character}, false}; }
  static Step ScanKey(std::uint8_t scan_code) { return {PcKey{.scan_code = scan_code}, false}; }
  static Step Break() { return {PcKey{}, true}; }

  explicit ScriptedTerminal(std::vector<Step> script = {})
      : script_(script.begin(), script.end()) {}

  void RequireWhole(const ScreenRect& part, std::string_view notice) override {
    required_part = part;
    too_small_notice = notice;
  }
  void Show(const TextScreen& screen) override { frames.push_back({now_, screen}); }
  bool FrameSeen() const override { return frames_seen; }
  PcKey ReadKey() override {
    ++key_reads;
    if (!frames.empty()) key_frames.push_back(frames.back().screen);
    if (script_.empty()) return PcKey{.kind = PcKey::Kind::kEndOfInput};
    const Step step = script_.front();
    script_.pop_front();
    if (step.break_request) {
      break_pending_ = true;
      return PcKey{.kind = PcKey::Kind::kInterrupted};
    }
    return step.key;
  }
  void DiscardKeys() override {
    discarded += static_cast<int>(script_.size());
    script_.clear();
  }
  void Beep() override { ++beeps; }
  Clock::time_point Now() override { return now_; }
  void SleepUntil(Clock::time_point deadline) override {
    sleeps.push_back(deadline);
    if (deadline > now_) now_ = deadline;
  }
  bool TakeBreakRequest() override { return std::exchange(break_pending_, false); }
  void Finish(const TextScreen& final_screen) override {
    finished = true;
    final = final_screen;
  }

  // Makes a break request arrive before the next operation that checks for one.
  void RequestBreak() { break_pending_ = true; }
  // Moves the clock as drawing would.
  void Advance(Clock::duration d) { now_ += d; }

  std::vector<Frame> frames;
  std::vector<TextScreen> key_frames;  // the screen shown at each wait for a key
  std::vector<Clock::time_point> sleeps;
  int beeps = 0;
  int key_reads = 0;
  int discarded = 0;
  bool finished = false;
  bool frames_seen = true;  // false: a terminal too small for the page
  TextScreen final;
  ScreenRect required_part{0, 0, 0, 0};
  std::string too_small_notice;

 private:
  std::deque<Step> script_;
  Clock::time_point now_ = Clock::time_point(std::chrono::hours(1));
  bool break_pending_ = false;
};

}  // namespace tipview::testing
