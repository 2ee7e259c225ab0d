#include "curses_terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "console_stops.h"
#include "curses_api.h"
#include "frame_writer.h"
#include "key_reader.h"
#include "pc_keys.h"
#include "signals.h"
#include "terminal_controls.h"

namespace tipview {

namespace {

// How long after an ESC the bytes that follow still belong to it, unless ESCDELAY (in
// milliseconds) says otherwise: long enough for a sequence over a slow link, short enough
// that ESC alone feels instant.
constexpr int kEscapeDelayMs = 25;

Clock::duration EscapeDelay() {
  const char* setting = std::getenv("ESCDELAY");
  const int ms = setting && *setting ? std::atoi(setting) : kEscapeDelayMs;
  return std::chrono::milliseconds(ms > 0 ? ms : kEscapeDelayMs);
}

// The key sequences of the terminal in use: its terminfo keys, the Enter key of its keypad
// and the normal-mode cursor keys that many entries leave out.
std::vector<KeyDecoder::Sequence> KeySequences() {
  std::vector<KeyDecoder::Sequence> sequences;
  for (const ScanCodeKey& key : ScanCodeKeys())
    if (const char* bytes = curses::StringCapability(key.capability))
      sequences.push_back({bytes, PcKey{.scan_code = key.scan_code}});
  if (const char* enter = curses::StringCapability("kent"))
    sequences.push_back({enter, PcKey{.character = 13}});
  for (const NormalModeKey& key : NormalModeKeys())
    sequences.push_back({key.sequence, PcKey{.scan_code = *ScanCodeOf(key.capability)}});
  return sequences;
}

// The terminal's size, rows first; 0 where it does not say.
std::pair<int, int> TerminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return {0, 0};
  return {size.ws_row, size.ws_col};
}

// A notice broken into lines at its spaces to fit a terminal of this size, as the bytes
// that show it from the top-left; words longer than a line are cut.
std::string NoticeLines(std::string_view notice, int rows, int columns) {
  std::string out;
  const auto width = static_cast<std::size_t>(columns > 0 ? columns : 1);
  int row = 0;
  while (!notice.empty() && row < rows) {
    std::size_t length = std::min(notice.size(), width);
    if (length < notice.size()) {
      const std::size_t space = notice.rfind(' ', length);
      if (space != std::string_view::npos && space > 0) length = space;
    }
    if (row > 0) out += "\r\n";
    out += notice.substr(0, length);
    notice.remove_prefix(length);
    while (!notice.empty() && notice.front() == ' ') notice.remove_prefix(1);
    ++row;
  }
  return out;
}

// The modes the viewer runs in, on top of what curses set: no flow control, so Ctrl-S and
// Ctrl-Q are keys, and no quit character, so Ctrl-\ is one too.
void SetKeyModes(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  tcsetattr(fd, TCSANOW, &modes);
}

}  // namespace

struct CursesTerminal::State {
  std::unique_ptr<curses::Session> session;
  std::FILE* input = nullptr;
  bool own_input = false;
  bool active = false;
  bool alternate_screen = false;
  LifecycleControls controls;
  std::unique_ptr<FrameWriter> writer;  // what turns the terminal's screen into the model's
  std::unique_ptr<KeyReader> keys;
  int rows = 0, columns = 0;  // of the terminal
  int needed_columns = 0, needed_rows = 0;
  std::string too_small_notice;
  TextScreen shown;  // the model as last shown, for redraws
  bool have_shown = false;
  bool needs_clear = false;   // the terminal's screen is not what the writer thinks
  bool notice_shown = false;  // the terminal is too small and says so

  ~State() {
    session.reset();
    if (own_input && input) std::fclose(input);
  }

  void WriteOut(const std::string& bytes) const {
    std::size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t n = write(STDOUT_FILENO, bytes.data() + written, bytes.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // the terminal has gone; nothing more can be shown
      written += static_cast<std::size_t>(n);
    }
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
    }
    WriteOut(out);
  }

  // Acts on what the signal handlers recorded: a terminating signal ends the run; after a
  // stop or a resize the screen is drawn again whole.
  void ActOnSignals() {
    if (const int signal_number = signals::PendingTermination())
      throw TerminalSignal(signal_number);
    const bool continued = signals::TakeContinued();
    const bool resized = signals::TakeResized();
    if (resized) {
      std::tie(rows, columns) = TerminalSize(STDOUT_FILENO);
      session->Resize(rows, columns);
    }
    if (continued || resized) {
      needs_clear = true;
      Draw();
    }
  }
};

CursesTerminal::CursesTerminal(std::unique_ptr<State> state) : state_(std::move(state)) {}

CursesTerminal::~CursesTerminal() {
  Restore();
}

std::unique_ptr<CursesTerminal> CursesTerminal::Open() {
  if (!isatty(STDOUT_FILENO)) return nullptr;
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return nullptr;

  auto state = std::make_unique<State>();
  // Keys come from the terminal even when standard input is redirected, as in less.
  if (isatty(STDIN_FILENO)) {
    state->input = stdin;
  } else {
    state->input = std::fopen("/dev/tty", "re");
    if (state->input == nullptr) return nullptr;
    state->own_input = true;
  }
  termios original_modes{};
  tcgetattr(STDOUT_FILENO, &original_modes);

  state->session = curses::Session::Start(term, stdout, state->input);
  if (!state->session) return nullptr;
  state->active = true;
  SetKeyModes(STDOUT_FILENO);
  const bool utf8 = LocaleIsUtf8();
  state->alternate_screen = curses::StringCapability("smcup") != nullptr;
  state->controls = LifecycleControlsOfTerminal();
  std::tie(state->rows, state->columns) = TerminalSize(STDOUT_FILENO);
  // Curses has cleared the screen; from here on frames are written by our own writer, so
  // that each goes out in one write with no more than it needs.
  state->writer = std::make_unique<FrameWriter>(ControlsOfTerminal(utf8), DetectDepth());
  state->writer->Cleared(state->rows, state->columns);
  state->keys = std::make_unique<KeyReader>(fileno(state->input), KeyDecoder(KeySequences(), utf8),
                                            EscapeDelay());

  signals::SetCrashRestore(STDOUT_FILENO, state->controls.hand_back, original_modes);
  signals::InstallHandlers();
  return std::unique_ptr<CursesTerminal>(new CursesTerminal(std::move(state)));
}

void CursesTerminal::RequireSize(int columns, int rows, std::string_view notice) {
  state_->needed_columns = columns;
  state_->needed_rows = rows;
  state_->too_small_notice = notice;
}

void CursesTerminal::Restore() {
  if (!state_->active) return;
  state_->active = false;
  // Curses does not know the colours our frames left set.
  state_->WriteOut(state_->controls.attributes_off);
  state_->session->Stop();
  signals::ClearCrashRestore();
  signals::RemoveHandlers();
}

void CursesTerminal::Finish(const TextScreen& final_screen) {
  if (!state_->active) return;
  // Drawn on every terminal: one that ignores the alternate screen is left with it, and no
  // page of ours must stay behind there.
  Show(final_screen);
  Restore();
  if (state_->alternate_screen) {
    // Leaving the alternate screen put the cursor back on the row where it stood.
    state_->WriteOut("\r" + state_->controls.clear_to_end);
  } else if (const char* address = curses::StringCapability("cup")) {
    // The screen drawn is the one left; leaving curses moved the cursor to its bottom row.
    state_->WriteOut(curses::Filled(address, final_screen.CursorScreenRow() - 1,
                                    final_screen.CursorScreenColumn() - 1));
  }
}

void CursesTerminal::Show(const TextScreen& screen) {
  state_->keys->Pump();
  state_->shown = screen;
  state_->have_shown = true;
  state_->Draw();
}

bool CursesTerminal::TakeBreakRequest() {
  return signals::TakeBreakRequest();
}

void CursesTerminal::DiscardKeys() {
  if (state_->active) state_->keys->Discard();
}

void CursesTerminal::Beep() {
  state_->session->Beep();
}

void CursesTerminal::SleepUntil(Clock::time_point deadline) {
  const signals::WaitGate gate;
  for (;;) {
    state_->ActOnSignals();
    if (state_->keys->Wait(deadline, nullptr, gate.WaitMask()) == KeyReader::Event::kDeadline)
      break;
  }
  state_->ActOnSignals();
}

PcKey CursesTerminal::ReadKey() {
  if (!state_->active) return PcKey{.kind = PcKey::Kind::kEndOfInput};
  const signals::WaitGate gate;
  for (;;) {
    state_->ActOnSignals();
    if (signals::BreakRequestPending()) return PcKey{.kind = PcKey::Kind::kInterrupted};
    PcKey key;
    switch (state_->keys->Wait(std::nullopt, &key, gate.WaitMask())) {
      case KeyReader::Event::kKey:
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
