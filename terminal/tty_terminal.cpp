#include "tty_terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "environment_number.h"
#include "frame_writer.h"
#include "key_reader.h"
#include "key_trace.h"
#include "notice_lines.h"
#include "pc_keys.h"
#include "run_stops.h"
#include "signals.h"
#include "signals_blocked.h"
#include "terminal_controls.h"
#include "terminfo.h"
#include "tty_modes.h"
#include "write_all.h"

namespace tipview {

namespace {

// The escape delay: ESCDELAY in milliseconds where it says a sensible one, else ours.
Clock::duration EscapeDelay() {
  constexpr long kLongest = 10000;  // ten seconds: past that ESC would seem not to work
  const std::optional<long> ms = EnvironmentNumber("ESCDELAY", 1, kLongest);
  return ms ? Clock::duration(std::chrono::milliseconds(*ms)) : KeyDecoder::kStandardEscapeDelay;
}

// The key sequences of the terminal in use: its terminfo keys, the Enter key of its keypad
// and the normal-mode cursor keys that many entries leave out.
std::vector<KeyDecoder::Sequence> KeySequences() {
  std::vector<KeyDecoder::Sequence> sequences;
  for (const ScanCodeKey& key : ScanCodeKeys())
    if (const char* bytes = terminfo::StringCapability(key.capability))
      sequences.push_back({bytes, PcKey{.scan_code = key.scan_code}});
  if (const char* enter = terminfo::StringCapability("kent"))
    sequences.push_back({enter, PcKey{.character = 13}});
  for (const NormalModeKey& key : NormalModeKeys())
    sequences.push_back({key.sequence, PcKey{.scan_code = *ScanCodeOf(key.capability)}});
  return sequences;
}

// The terminal's size, rows first. Where the kernel says 0 (a serial console, a pty never
// sized), the size its description gives, else the PC's own 80x25.
std::pair<int, int> TerminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) size = winsize{};
  auto or_else = [](int kernel, const char* capability, int standard) {
    if (kernel > 0) return kernel;
    const int described = terminfo::NumberCapability(capability);
    return described > 0 ? described : standard;
  };
  return {or_else(size.ws_row, "lines", TextScreen::kRows),
          or_else(size.ws_col, "cols", TextScreen::kColumns)};
}

void WriteOut(std::string_view bytes) {
  // Nothing more can be shown if this fails: the terminal has gone.
  WriteAll(bytes, [](const char* data, std::size_t size, std::size_t) {
    return write(STDOUT_FILENO, data, size);
  });
}

}  // namespace

struct TtyTerminal::State {
  int input = -1;  // where keys come from: standard input, or the terminal itself
  bool own_input = false;
  bool active = false;
  bool alternate_screen = false;
  TtyModes modes;
  LifecycleControls controls;
  std::unique_ptr<FrameWriter> writer;  // what turns the terminal's screen into the model's
  std::unique_ptr<KeyReader> keys;
  std::unique_ptr<KeyTrace> trace;  // where TIPVIEW_TRACE asks for one
  int rows = 0, columns = 0;        // of the terminal
  int needed_columns = 0, needed_rows = 0;
  std::string too_small_notice;
  TextScreen shown;  // the model as last shown, for redraws
  bool have_shown = false;
  bool frame_seen = false;    // the model as last shown has been on the terminal whole
  bool needs_clear = false;   // the terminal's screen is not what the writer thinks
  bool notice_shown = false;  // the terminal is too small and says so
  // Started in the background where the terminal lets a job take it: until the job is
  // given the terminal, each wait for a key checks whether it has been.
  bool drawn_from_background = false;

  ~State() {
    if (own_input && input >= 0) close(input);
  }

  void Draw() {
    if (!active || !have_shown) return;
    std::string out;
    if (columns < needed_columns || rows < needed_rows) {
      if (!notice_shown) {
        out = controls.wipe_screen + NoticeLines(too_small_notice, rows, columns);
        notice_shown = true;
        needs_clear = true;
      }
    } else {
      if (needs_clear) {
        out = controls.wipe_screen;
        writer->Cleared(rows, columns);
        needs_clear = false;
        notice_shown = false;
      }
      writer->Write(shown, out);
      frame_seen = true;
    }
    WriteOut(out);
  }

  // What a crash hands back: the bytes of the normal hand-back and the user's modes.
  void ArmCrashRestore() {
    signals::SetCrashRestore(STDOUT_FILENO, controls.hand_back, input, modes.UserModes());
  }

  // The terminal given back: the user's modes and screen. The caller holds SIGTTOU and
  // SIGTTIN off, so that no step is cut off where the shell has already taken the
  // terminal back.
  void HandBack() {
    WriteOut(controls.hand_back);
    modes.Restore();
  }

  // After a stop, in the foreground again: our modes over whatever the user's are now, the
  // alternate screen, and the page drawn whole.
  void TakeBack() {
    modes.TakeAgain();
    TookModes();
    WriteOut(controls.enter + controls.enable_line_drawing + controls.mark_pastes);
    signals::TakeContinued();
    Redraw();
  }

  // What depends on the modes just taken: the bytes that are the break and the stop, and
  // what a crash hands back.
  void TookModes() {
    keys->SetBreakByte(modes.BreakByte());
    keys->SetStopByte(modes.StopByte());
    ArmCrashRestore();
  }

  void Redraw() {
    std::tie(rows, columns) = TerminalSize(STDOUT_FILENO);
    needs_clear = true;
    notice_shown = false;
    Draw();
  }

  // The run cannot go on: nothing will ever continue it, or the terminal is gone. It ends
  // as after a hangup, writing nothing more to a terminal that is no longer ours.
  [[noreturn]] void EndAsHungUp() {
    active = false;
    signals::ClearCrashRestore();
    throw RunEnded(SIGHUP);
  }

  // The stop key: the terminal goes back to the user while the process is stopped, and is
  // taken again, with our modes over whatever the user's are now, once it continues in the
  // foreground.
  void Suspend() {
    const SignalsBlocked held(signals::TerminalStops());
    HandBack();
    if (!signals::StopJob(input)) EndAsHungUp();
    TakeBack();
  }

  // Continued after a stop that was not ours (SIGSTOP from outside): the shell may have put
  // its own modes back meanwhile, and the user may have reset the terminal (its alternate
  // screen left, its line drawing gone), so all of it is taken again. Continued in the
  // background (`bg`, or a SIGCONT from outside while the shell has the terminal), the
  // terminal is the shell's, its screen and readline's modes: nothing of it is touched (no
  // modes, no screen, no output) until the job is given the terminal again, as `less` does.
  // Pushed out for good (orphaned: the shell took the terminal back and no one can give it
  // to us again), the modes and the screen we left it in are handed back where the terminal
  // still holds them, as after ESC; what a shell has made its own since is left alone.
  void Continued() {
    if (!signals::InForeground(input)) {
      const SignalsBlocked held(signals::TerminalStops());
      if (!signals::WaitForForeground(input)) {
        if (modes.StillOurs()) HandBack();
        EndAsHungUp();
      }
    }
    TakeBack();
  }

  // Drawn from the background where the terminal let it (SIGTTOU ignored): the page is
  // the viewer's own doing, so the terminal is handed back before the wait for the
  // foreground, and taken again once the job has it.
  void WaitForTheForegroundAfterDrawing() {
    {
      const SignalsBlocked held(signals::TerminalStops());
      HandBack();
      if (!signals::WaitForForeground(input)) EndAsHungUp();
    }
    TakeBack();
    drawn_from_background = false;
  }

  // Acts on what the signal handlers recorded: a signal that ends the run ends it; the
  // stop key stops; after a continue or a resize the screen is drawn again whole.
  void ActOnSignals() {
    if (const int signal_number = signals::PendingTermination()) throw RunEnded(signal_number);
    // Where no one could continue the run, a stop from outside is not obeyed either.
    const bool stop_key = keys->TakeStop();
    if ((signals::TakeStopRequest() || stop_key) && modes.StopAllowed()) Suspend();
    if (signals::TakeContinued() || keys->TakeRefused()) {
      signals::TakeResized();
      Continued();
    } else if (signals::TakeResized()) {
      Redraw();
    }
  }

  // A break request, from the signal or as a byte read with the keys.
  bool BreakPending() {
    if (keys->TakeBreak()) signals::RecordBreakRequest();
    return signals::BreakRequestPending();
  }
};

TtyTerminal::TtyTerminal(std::unique_ptr<State> state) : state_(std::move(state)) {}

TtyTerminal::~TtyTerminal() {
  Restore();
}

std::unique_ptr<TtyTerminal> TtyTerminal::Open() {
  if (!isatty(STDOUT_FILENO)) return nullptr;
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return nullptr;

  auto state = std::make_unique<State>();
  // Keys come from the terminal even when standard input is redirected, as in less.
  if (isatty(STDIN_FILENO)) {
    state->input = STDIN_FILENO;
  } else {
    state->input = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (state->input < 0) return nullptr;
    state->own_input = true;
  }
  if (!terminfo::Load(term, STDOUT_FILENO)) return nullptr;
  state->controls = LifecycleControlsOfTerminal();
  state->alternate_screen = !state->controls.enter.empty();
  std::tie(state->rows, state->columns) = TerminalSize(STDOUT_FILENO);
  state->writer = std::make_unique<FrameWriter>(ControlsOfTerminal(LocaleIsUtf8()), DetectDepth());
  state->keys = std::make_unique<KeyReader>(
      state->input, KeyDecoder(KeySequences(), LocaleIsUtf8(), EscapeDelay()));

  if (const char* trace = std::getenv("TIPVIEW_TRACE"); trace && *trace)
    state->trace = std::make_unique<KeyTrace>(trace);

  // Started in the background (`tipview -s &`): stopped, as a job that wants the terminal
  // is, until it is brought to the foreground; an ending signal meanwhile ends it as it
  // would end any stopped program.
  if (signals::InBackground(state->input) && !signals::WaitForForeground(state->input))
    throw RunEnded(SIGHUP);
  // The signals first, so that none finds the terminal in our modes without a handler.
  signals::InstallHandlers();
  if (!state->modes.Take(state->input)) {
    signals::RemoveHandlers();
    return nullptr;
  }
  state->active = true;
  state->drawn_from_background = signals::AnotherInForeground(state->input);
  state->TookModes();
  WriteOut(state->controls.enter + state->controls.enable_line_drawing +
           state->controls.mark_pastes + state->controls.wipe_screen);
  state->writer->Cleared(state->rows, state->columns);
  return std::unique_ptr<TtyTerminal>(new TtyTerminal(std::move(state)));
}

void TtyTerminal::RequireWhole(const ScreenRect& part, std::string_view notice) {
  state_->needed_columns = part.right;
  state_->needed_rows = part.bottom;
  state_->too_small_notice = notice;
  state_->writer->CentreOn(part);
  // Nothing is drawn yet: the terminal is as Open left it, blank, the cursor at its top-left.
  state_->writer->Cleared(state_->rows, state_->columns);
}

void TtyTerminal::Restore() {
  if (!state_->active) return;
  state_->active = false;
  const SignalsBlocked held(signals::TerminalStops());
  state_->HandBack();
  signals::ClearCrashRestore();
  // The handlers stay: the process ends next, and a signal meanwhile is only recorded.
}

void TtyTerminal::Finish(const TextScreen& final_screen) {
  if (!state_->active) return;
  // Drawn on every terminal: one that ignores the alternate screen is left with it, and no
  // page of ours must stay behind there. The cursor stands where the model has it.
  Show(final_screen);
  Restore();
  // Leaving the alternate screen put the cursor back on the row where it stood.
  if (state_->alternate_screen) WriteOut("\r" + state_->controls.clear_to_end);
}

void TtyTerminal::Show(const TextScreen& screen) {
  // No read of keys here: the pause or the key wait that follows every frame reads them.
  state_->shown = screen;
  state_->have_shown = true;
  state_->frame_seen = false;
  state_->Draw();
}

std::string TtyTerminal::Warnings() const {
  return state_->trace ? state_->trace->Warning() : std::string();
}

bool TtyTerminal::FrameSeen() const {
  return state_->frame_seen;
}

bool TtyTerminal::TakeBreakRequest() {
  // A break that comes as a byte is seen only once it is read.
  if (state_->active && state_->modes.BreakByte() >= 0) state_->keys->Pump();
  const bool from_keys = state_->keys->TakeBreak();
  const bool from_signal = signals::TakeBreakRequest();
  return from_keys || from_signal;
}

void TtyTerminal::DiscardKeys() {
  if (state_->active) state_->keys->Discard();
}

void TtyTerminal::Beep() {
  if (state_->active) WriteOut(state_->controls.bell);
}

void TtyTerminal::SleepUntil(Clock::time_point deadline) {
  for (;;) {
    state_->ActOnSignals();
    if (state_->keys->Wait(deadline, nullptr, signals::WaitMask()) == KeyReader::Event::kDeadline)
      break;
  }
  state_->ActOnSignals();
}

PcKey TtyTerminal::ReadKey() {
  if (!state_->active) return PcKey{.kind = PcKey::Kind::kEndOfInput};
  for (;;) {
    state_->ActOnSignals();
    if (state_->BreakPending()) return PcKey{.kind = PcKey::Kind::kInterrupted};
    // Keys go to the foreground only. Drawn from the background (where the terminal lets a
    // job write), the viewer waits, stopped, to be given the terminal, as a job that reads
    // does; `fg` then continues it, and nothing is left waiting in the shell's modes.
    if (state_->drawn_from_background) {
      if (signals::AnotherInForeground(state_->input)) {
        state_->WaitForTheForegroundAfterDrawing();
        continue;
      }
      state_->drawn_from_background = false;
    }
    PcKey key;
    switch (state_->keys->Wait(std::nullopt, &key, signals::WaitMask())) {
      case KeyReader::Event::kKey:
        if (state_->trace) state_->trace->Record(state_->keys->LastKeyBytes(), key);
        return key;
      case KeyReader::Event::kEndOfInput:
        return PcKey{.kind = PcKey::Kind::kEndOfInput};
      case KeyReader::Event::kDeadline:
      case KeyReader::Event::kSignal:
        break;
    }
  }
}

}  // namespace tipview
